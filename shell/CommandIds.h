// The numbered commands of the menus, the context menu and the accelerator
// table. The numbers are part of the resource modules' contract.
#pragma once

namespace svt {

enum CommandId : int {
    // Tune
    kCmdTuneChromatic = 32775,
    kCmdTuneManual = 32776,
    kCmdTuneSound = 32777,
    kCmdTuneOff = 32780,
    // View
    kCmdViewWaveform = 32784,
    kCmdViewSpectrum = 32785,
    kCmdToggleView = 32844,
    kCmdHarmonicsGrid = 32826,
    kCmdZoomIn = 32842,
    kCmdZoomOut = 32843,
    kCmdAutoScale = 32793,
    kCmdZoom1 = 32786,  // ... kCmdZoom64 = 32792, Alt+0 .. Alt+6
    kCmdZoom64 = 32792,
    // Note-name styles, style numbers 0..7 in order
    kCmdStyleLetters = 32824,
    kCmdStyleSolfeggio = 32825,
    kCmdStyleSolfege = 32848,
    kCmdStyleJapaneseSolfeggio = 32854,
    kCmdStyleJapaneseIroha = 32855,
    kCmdStyleKoreanSolfeggio = 32856,
    kCmdStyleKoreanLetters = 32857,
    kCmdStyleGerman = 32858,
    // Options
    kCmdCalibration = 32781,
    kCmdClefChange = 32868,
    kCmdHalfNoteAuto = 32796,
    kCmdHalfNoteSharp = 32794,
    kCmdHalfNoteFlat = 32795,
    kCmdInstrumentGeneral = 32849,
    kCmdInstrumentGuitar = 32850,
    kCmdInstrumentPiano = 32851,
    kCmdRotateInstrument = 32852,
    kCmdInharmonicsExpand = 32804,
    kCmdInharmonicsShrink = 32805,
    kCmdSetInharmonics = 32782,
    kCmdPreferences = 32837,
    kCmdAlwaysOnTop = 32869,
    // Input
    kCmdMicrophone = 32801,
    kCmdLineIn = 32802,
    kCmdRecordControl = 32806,
    kCmdLevelUp = 32807,
    kCmdLevelDown = 32808,
    kCmdMicBoost = 32783,
    kCmdNoiseReduction = 32822,
    kCmdCaptureNoisePrint = 32823,
    kCmdCaptureNoisePrintKey = 32853,
    // Calibration keys
    kCmdCalibUpCent = 32809,
    kCmdCalibDownCent = 32810,
    kCmdCalibUpTenth = 32811,
    kCmdCalibDownTenth = 32812,
    // Help
    kCmdHelp = 32771,
    kCmdTipOfTheDay = 32829,
    kCmdOnlineInformation = 32773,
    kCmdOnlineFaq = 32846,
    kCmdOnlineForum = 32847,
    kCmdOnlineCheckUpdate = 32774,
    kCmdAbout = 57664,
    kCmdExit = 57665,
};

// The style numbers' commands, style k at index k.
inline constexpr int kStyleCommands[8] = {kCmdStyleLetters,       kCmdStyleSolfeggio,
                                          kCmdStyleSolfege,       kCmdStyleJapaneseSolfeggio,
                                          kCmdStyleJapaneseIroha, kCmdStyleKoreanSolfeggio,
                                          kCmdStyleKoreanLetters, kCmdStyleGerman};

// Resource numbers the frame reads.
inline constexpr int kMainMenuId = 128;       // menu bar and accelerator table
inline constexpr int kCaptionStringId = 128;  // window title
inline constexpr int kContextMenuId = 4049;   // its first popup is the context menu

}  // namespace svt
