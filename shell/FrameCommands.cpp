// The command table of the frame: every command id with its operation and
// its check and enable rules. Commands of the session go to TunerView; the
// rest are the frame's (dialogs, Always on Top, help and web pages, Exit).
#include <QApplication>
#include <QDesktopServices>
#include <QSettings>

#include "resources/ResourceModule.h"
#include "shell/CMainFrame.h"
#include "shell/CommandIds.h"
#include "shell/ExternalPages.h"
#include "shell/LanguageSelector.h"
#include "tuner/ProfileStore.h"
#include "tuner/TunerView.h"

namespace svt {
namespace {

// Entry i is the zoom of command kCmdZoom1 + i; the seven entries match the seven consecutive zoom
// ids.
constexpr int kZoomOfCommand[] = {1, 2, 4, 8, 16, 32, 64};  // Alt+0 .. Alt+6
constexpr int kHelpFileString = 61305;

// Pairs a Help-menu web command with the resource string that holds its address.
struct WebPage {
    int command;
    int addressString;
};
constexpr WebPage kWebPages[] = {{kCmdOnlineInformation, 61300},
                                 {kCmdOnlineFaq, 61301},
                                 {kCmdOnlineForum, 61302},
                                 {kCmdOnlineCheckUpdate, 61303}};

// The maker's site: "Web"/"Site" of the settings file when set (an address
// such as https://example.org), else the host the resource string names.
QString WebSite(const ProfileStore& store) {
    // An unset key yields an empty string, and WebPageUrl then leaves the address unchanged.
    return QSettings(store.Path(), QSettings::IniFormat).value("Web/Site").toString();
}

}  // namespace

void CMainFrame::AddCommands() {
    // The lambdas keep a reference to the view, so the view must outlive the command table.
    TunerView& v = *view_;
    // Builds a check rule per mode, so exactly the current mode's item is checked.
    auto modeIs = [&v](TuneMode m) { return [&v, m] { return v.Mode() == m; }; };
    commands_.Add(kCmdTuneChromatic, {[&v] { v.OnTuneChromatic(); }, modeIs(TuneMode::Chromatic)});
    commands_.Add(kCmdTuneManual, {[&v] { v.OnTuneManual(); }, modeIs(TuneMode::Manual)});
    commands_.Add(kCmdTuneSound, {[&v] { v.OnTuneSound(); }, modeIs(TuneMode::Sound)});
    commands_.Add(kCmdTuneOff, {[&v] { v.OnTuneOff(); }, modeIs(TuneMode::Off)});

    commands_.Add(kCmdNoiseReduction,
                  {[&v] { v.ToggleNoiseReduction(); }, [&v] { return v.NoiseReduction(); }});
    // Commands given only an operation show no check mark and are always enabled.
    commands_.Add(kCmdCaptureNoisePrint, {[&v] { v.OnCaptureNoisePrint(); }});
    commands_.Add(kCmdCaptureNoisePrintKey, {[&v] { v.OnCaptureNoisePrintKey(); }});
    // The cent keys step by 0.01 and the tenth keys by 0.1; 0.01 shows as 1 in the calibration
    // dialog.
    commands_.Add(kCmdCalibUpCent, {[&v] { v.StepCalibration(+0.01); }});
    commands_.Add(kCmdCalibDownCent, {[&v] { v.StepCalibration(-0.01); }});
    commands_.Add(kCmdCalibUpTenth, {[&v] { v.StepCalibration(+0.1); }});
    commands_.Add(kCmdCalibDownTenth, {[&v] { v.StepCalibration(-0.1); }});

    AddInputCommands();
    commands_.Add(kCmdRecordControl, {[] { StartRecordControl(); }});

    AddViewCommands();
    AddOptionCommands();
    AddFrameCommands();
}

void CMainFrame::AddViewCommands() {
    TunerView& v = *view_;
    commands_.Add(kCmdViewWaveform, {[&v] { v.SetViewMode(ViewMode::Waveform); },
                                     [&v] { return v.View() == ViewMode::Waveform; }});
    commands_.Add(kCmdViewSpectrum, {[&v] { v.SetViewMode(ViewMode::Spectrum); },
                                     [&v] { return v.View() == ViewMode::Spectrum; }});
    commands_.Add(
        kCmdToggleView, {[&v] {
            v.SetViewMode(v.View() == ViewMode::Waveform ? ViewMode::Spectrum : ViewMode::Waveform);
        }});
    commands_.Add(kCmdHarmonicsGrid,
                  {[&v] { v.ToggleHarmonicsGrid(); }, [&v] { return v.HarmonicsGrid(); }});
    commands_.Add(kCmdZoomIn, {[&v] { v.StepZoom(+1, ZoomGesture::Command); }});
    commands_.Add(kCmdZoomOut, {[&v] { v.StepZoom(-1, ZoomGesture::Command); }});
    // Zoom 0 is auto-scale, and this item is checked while it is in effect.
    commands_.Add(kCmdAutoScale, {[&v] { v.SetZoom(0); }, [&v] { return v.Zoom() == 0; }});
    // Relies on the zoom ids being consecutive. For example, i = 3 binds kCmdZoom1 + 3 to zoom 8.
    for (int i = 0; i <= kCmdZoom64 - kCmdZoom1; ++i) {
        const int zoom = kZoomOfCommand[i];
        commands_.Add(kCmdZoom1 + i, {[&v, zoom] { v.SetZoom(zoom); }});
    }
}

void CMainFrame::AddOptionCommands() {
    TunerView& v = *view_;
    // Style k is bound to kStyleCommands[k], so the menu order and the style numbers agree.
    for (int style = 0; style < 8; ++style) {
        commands_.Add(kStyleCommands[style], {[&v, style] { v.SetSyllableStyle(style); },
                                              [&v, style] { return v.SyllableStyle() == style; }});
    }
    const std::pair<int, HalfNoteStyle> halfNotes[] = {
        {kCmdHalfNoteAuto, HalfNoteStyle::Auto},
        {kCmdHalfNoteSharp, HalfNoteStyle::SharpAlways},
        {kCmdHalfNoteFlat, HalfNoteStyle::FlatAlways}};
    for (const auto& [id, style] : halfNotes) {
        commands_.Add(id, {[&v, style] { v.SetHalfNoteStyle(style); },
                           [&v, style] { return v.HalfNotes() == style; }});
    }
    const std::pair<int, InstrumentMode> instruments[] = {{kCmdInstrumentGeneral, General},
                                                          {kCmdInstrumentGuitar, Guitar},
                                                          {kCmdInstrumentPiano, Piano}};
    for (const auto& [id, mode] : instruments) {
        commands_.Add(id, {[&v, mode] { v.SetInstrument(mode); },
                           [&v, mode] { return v.Instrument() == mode; }});
    }
    commands_.Add(kCmdRotateInstrument, {[&v] { v.RotateInstrument(); }});
    // Stretching the harmonics means something only while a piano is tuned.
    auto pianoTuning = [&v] { return IsAnalysing(v.Mode()) && v.Instrument() == Piano; };
    // The empty check rule gives no check mark. The enable rule greys the item out, and Run
    // refuses it, unless a piano is being analysed.
    commands_.Add(kCmdInharmonicsExpand, {[&v] { v.StepInharmonicity(+1); }, nullptr, pianoTuning});
    commands_.Add(kCmdInharmonicsShrink, {[&v] { v.StepInharmonicity(-1); }, nullptr, pianoTuning});

    commands_.Add(kCmdCalibration, {[this] {
                      // An empty call point makes the command do nothing. A cancelled dialog
                      // returns nullopt, and the view is left unchanged.
                      if (!dialogs_.calibration) return;
                      if (auto cents = dialogs_.calibration(this, *view_))
                          view_->SetCalibrationCents(*cents);
                  }});
    commands_.Add(kCmdSetInharmonics, {[this] {
                      if (!dialogs_.inharmonics) return;
                      if (auto ratio = dialogs_.inharmonics(this, *view_))
                          view_->SetInharmonicityRatio(*ratio);
                  }});
    commands_.Add(kCmdClefChange, {[this] {
                      if (!dialogs_.clefChange) return;
                      if (auto bounds = dialogs_.clefChange(this, *view_))
                          view_->SetClefBounds(bounds->first, bounds->second);
                  }});
    commands_.Add(kCmdPreferences, {[this] {
                      if (!dialogs_.preferences) return;
                      PreferenceChoice current;
                      // The dialog's load choice is one less than the view's display interval:
                      // DisplayEvery 3 shows choice 2.
                      current.processingLoad = view_->DisplayEvery() - 1;
                      // With no language selector, the choice is not Korean and Korean is not
                      // offered.
                      current.korean = language_ && language_->IsKorean();
                      current.koreanOffered = language_ && language_->CanSwitch();
                      if (auto choice = dialogs_.preferences(this, current))
                          ApplyPreferences(*choice);
                  }});
}

void CMainFrame::AddFrameCommands() {
    // The operation flips the current state, and the check rule reads the same flag.
    commands_.Add(kCmdAlwaysOnTop, {[this] { SetAlwaysOnTop(!alwaysOnTop_, true); },
                                    [this] { return alwaysOnTop_; }});
    commands_.Add(kCmdTipOfTheDay, {[this] {
                      if (dialogs_.tipOfTheDay) dialogs_.tipOfTheDay(this);
                  }});
    commands_.Add(kCmdAbout, {[this] {
                      if (dialogs_.about) dialogs_.about(this);
                  }});
    commands_.Add(kCmdExit, {[this] { close(); }});
    commands_.Add(kCmdHelp, {[this] {
                      // The help file name is read from the current module on each run, so a
                      // language switch takes effect at once. If no page is found, nothing opens.
                      const QString page =
                          FindHelpPage(ResourceModule::Instance().String(kHelpFileString),
                                       language_ && language_->IsKorean());
                      if (!page.isEmpty()) QDesktopServices::openUrl(QUrl::fromLocalFile(page));
                  }});
    for (const WebPage& page : kWebPages) {
        const int string = page.addressString;
        // Only the string id is captured. The address and the site are read again on every run,
        // and an empty address opens nothing.
        commands_.Add(page.command, {[this, string] {
                          const QString address = ResourceModule::Instance().String(string);
                          if (address.isEmpty()) return;
                          QDesktopServices::openUrl(WebPageUrl(address, WebSite(store_)));
                      }});
    }
}

}  // namespace svt
