/*
 * Loads or drops the Korean language module from the system locale and the stored choice.
 * SelectAtStartUp must run first: it sets moduleAvailable_, which SwitchLanguage checks through
 * CanSwitch. Each switch is written back to the store.
 */
#include "shell/LanguageSelector.h"

#include <cstdio>

#include "resources/ResourceModule.h"
#include "tuner/ProfileStore.h"

namespace svt {

LanguageSelector::LanguageSelector(ProfileStore& store, bool systemKorean, QString modulePath)
    : store_(store), systemKorean_(systemKorean), modulePath_(std::move(modulePath)) {}

bool LanguageSelector::LoadModule() {
    if (modulePath_.isEmpty()) return false;
    ResourceModule& resources = ResourceModule::Instance();
    if (resources.LoadLanguageModule(modulePath_)) return true;
    // A damaged module leaves the interface in English; say why on the
    // console, since nothing else would.
    std::fprintf(stderr, "svtuner: Korean language module not used: %s\n",
                 qPrintable(resources.LastError()));
    return false;
}

void LanguageSelector::SelectAtStartUp() {
    uiLanguage_ = kLcidEnglish;
    if (!systemKorean_) return;
    if (!LoadModule()) return;
    moduleAvailable_ = true;
    // Any stored value other than 1042 unloads the module again but keeps moduleAvailable_ set, so
    // the switch stays offered.
    uiLanguage_ = store_.GetProfileInt("Locale", "LCID", kLcidKorean);
    if (uiLanguage_ != kLcidKorean) ResourceModule::Instance().UnloadLanguageModule();
}

void LanguageSelector::SwitchLanguage() {
    if (!CanSwitch()) return;
    if (IsKorean()) {
        ResourceModule::Instance().UnloadLanguageModule();
        uiLanguage_ = kLcidEnglish;
    } else if (LoadModule()) {
        uiLanguage_ = kLcidKorean;
    } else {
        // A failed load disables later switches, and the unchanged English value is still written
        // back.
        moduleAvailable_ = false;
    }
    store_.WriteProfileInt("Locale", "LCID", uiLanguage_);
}

}  // namespace svt
