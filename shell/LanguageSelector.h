// The language of the user interface: English from the program itself, or
// Korean from the language module when the system is Korean and the module
// is present. The choice is remembered in "Locale"/"LCID" (1033 English,
// 1042 Korean), which is read and written only on Korean systems. UI thread
// only.
#pragma once

#include <QString>

namespace svt {

class ProfileStore;

inline constexpr int kLcidEnglish = 1033;
inline constexpr int kLcidKorean = 1042;

class LanguageSelector {
  public:
    // `systemKorean`: the system locale is Korean. `modulePath`: the Korean
    // module file, empty when there is none.
    LanguageSelector(ProfileStore& store, bool systemKorean, QString modulePath);

    // Picks the language at start-up and makes its module current.
    void SelectAtStartUp();
    // Korean to English or back; does nothing unless the system is Korean
    // and the module was available at start-up. Writes "Locale"/"LCID" and
    // makes the new module current at once; the caller reloads what shows.
    void SwitchLanguage();

    bool IsKorean() const { return uiLanguage_ == kLcidKorean; }
    // The Korean choice can be offered (the switch can do something).
    bool CanSwitch() const { return systemKorean_ && moduleAvailable_; }
    int UiLanguage() const { return uiLanguage_; }

  private:
    bool LoadModule();

    ProfileStore& store_;
    bool systemKorean_;
    QString modulePath_;
    bool moduleAvailable_ = false;
    int uiLanguage_ = kLcidEnglish;
};

}  // namespace svt
