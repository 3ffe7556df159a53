/*
 * Shows the preference template dialog with its three load radio buttons and its language list set
 * from loadChoice and languageChoice. Only OnOk reads them back into those fields, so the caller
 * sets both before showing and reads them after the dialog closes.
 */
#include "shell/PreferenceDialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QRadioButton>

#include "resources/ResourceModule.h"

namespace svt {
namespace {

constexpr int kRadioIds[3] = {1028, 1029, 1030};
constexpr int kLanguageList = 1041;

}  // namespace

bool PreferenceDialog::KoreanModuleAvailable() {
    // True when the module is already loaded or a module file can be found.
    return ResourceModule::Instance().HasLanguageModule() ||
           !ResourceModule::FindLanguageModule().isEmpty();
}

PreferenceDialog::PreferenceDialog(QWidget* parent, bool koreanAvailable)
    : TemplateDialog(469, parent) {
    QComboBox* list = LanguageList();
    // Item 1 is the Korean entry; removing it leaves English only, so a languageChoice of 1 then
    // shows no selection.
    if (list && !koreanAvailable && list->count() > 1) list->removeItem(1);
}

QComboBox* PreferenceDialog::LanguageList() const {
    return ControlAs<QComboBox>(kLanguageList);
}

void PreferenceDialog::showEvent(QShowEvent* event) {
    for (int i = 0; i < 3; ++i) {
        auto* radio = ControlAs<QRadioButton>(kRadioIds[i]);
        if (radio == nullptr) continue;
        // An exclusive group cannot be cleared; a choice outside 0..2 shows none.
        QButtonGroup* group = radio->group();
        if (group) group->setExclusive(false);
        radio->setChecked(i == loadChoice);
        if (group) group->setExclusive(true);
    }
    if (QComboBox* list = LanguageList())
        list->setCurrentIndex(languageChoice >= 0 && languageChoice < list->count() ? languageChoice
                                                                                    : -1);
    TemplateDialog::showEvent(event);
}

void PreferenceDialog::OnOk() {
    loadChoice = -1;
    for (int i = 0; i < 3; ++i) {
        auto* radio = ControlAs<QRadioButton>(kRadioIds[i]);
        // With no radio checked, loadChoice stays -1.
        if (radio && radio->isChecked()) loadChoice = i;
    }
    // -1 when the list shows nothing.
    if (QComboBox* list = LanguageList()) languageChoice = list->currentIndex();
    accept();
}

}  // namespace svt
