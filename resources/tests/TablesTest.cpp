// The string table, menus, accelerators and dialog templates of the English
// module, and their Korean counterparts.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QResource>
#include <QTemporaryDir>
#include <utility>
#include <vector>

#include "resources/ResourceModule.h"
#include "resources/tests/TestSupport.h"

namespace svt {
namespace {

// Returns a reference to the singleton's program table, so every test that calls it reads the same
// English data.
const ResourceTable& English() {
    return ResourceModule::Instance().ProgramTable();
}

// Mounts the Korean module under a root of its own, loads its tables into a fresh ResourceTable
// and unmounts it again, so the result holds only what that module carries; each call repeats the
// mount and returns a separate table.
ResourceTable Korean() {
    // Read the Korean tables on their own, without falling back to English.
    QResource::registerResource(test::KoreanModulePath(), "/tables_test_ko");
    ResourceTable table;
    QString error;
    // A failed load is recorded as a test failure with the loader's message, but the table is
    // still returned to the caller.
    EXPECT_TRUE(table.Load(":/tables_test_ko", &error)) << error.toStdString();
    QResource::unregisterResource(test::KoreanModulePath(), "/tables_test_ko");
    return table;
}

TEST(Strings, ErrorTexts) {
    const std::vector<std::pair<int, const char*>> texts = {
        {61206, "Cannot start play"},
        {61207, "Cannot resume play"},
        {61208, "Error in reading wave file to play"},
        {61209, "Empty wave file error"},
        {61210, "Cannot open sound play device"},
        {61211, "Error in playing sound"},
        {61212, "Failed to receive input signal from the capture device.\nTry Again."},
        {61213, "Cannot find sound input device"},
        {61214, "Cannot open sound input device"},
        {61215, "Cannot create wave file to record sound"},
        {61216, "Error in sound input process"},
        {61217, "Cannot assign wave file while recording"},
        {61218, "You must stop recording first before clearing recording device"},
        {61219, "Cannot create input buffer"},
        {61220, "PGM_ERR: Cannot start tuning process"},
        {61221, "PGM_ERR: Cannot start tuning process: Invalid parameter"},
        {61222, "PGM_ERR: Cannot set a note: Invalid parameter"},
        {61223, "PGM_ERR: Cannot set harmonics scale: Invalid parameter"},
    };
    ResourceModule& rm = ResourceModule::Instance();
    // Drops any loaded language module first so String answers from the English data, whatever an
    // earlier test in the same process left loaded.
    rm.UnloadLanguageModule();
    // Each pair is compared exactly, including the embedded newline of 61212; the id is streamed
    // so a failure names the string.
    for (const auto& [id, text] : texts) EXPECT_EQ(rm.String(id), text) << id;
    // 61205 is long and holds a web address, so only its opening and the presence of an https link
    // are checked rather than its whole text.
    const QString first = rm.String(61205);
    EXPECT_TRUE(
        first.startsWith("Audio Capture Initialization Error\nCheck that the sound server"));
    EXPECT_TRUE(first.contains(" https://"));
    EXPECT_EQ(rm.String(57344), "Sonvale Tuner 2.2");
    EXPECT_EQ(rm.String(128), "Sonvale Tuner");
    // 57344 and 61305 are the two strings the Korean test requires to stay identical across
    // languages.
    EXPECT_EQ(rm.String(61305), "svtuner.chm");
}

TEST(Strings, TipsAndWebAddressesAreComplete) {
    const ResourceTable& en = English();
    // Ids 61235 through 61269 inclusive are checked as tips, except 61268, which the loop skips.
    for (int id = 61235; id <= 61269; ++id) {
        if (id == 61268) continue;  // not a tip
        // value_or("") turns an absent string into an empty one, so a missing id fails the same
        // way as a blank or whitespace-only one.
        EXPECT_FALSE(en.String(id).value_or("").trimmed().isEmpty()) << id;
    }
    EXPECT_TRUE(en.String(61265)->endsWith("please send an email to support@sonvale.example."));
    const char* queries[] = {"?page=svtuner", "?page=svtuner_faq", "?page=svtuner_forum",
                             "?page=svtuner_ver&version=220"};
    // The four web-address strings are consecutive: 61300 + i pairs with queries[i], so 61300 must
    // end with the first query and 61303 with the version query.
    for (int i = 0; i < 4; ++i) {
        // A missing id becomes an empty string and then fails the https prefix check.
        const QString url = en.String(61300 + i).value_or("");
        EXPECT_TRUE(url.startsWith("https://")) << url.toStdString();
        EXPECT_TRUE(url.endsWith(queries[i])) << url.toStdString();
    }
}

// A menu flattened to "id text" lines, popups as "> text", separators "-".
void Flatten(const QList<MenuItem>& items, QStringList* out) {
    // Walks the items in order, recursing into popups, so the output list keeps both the menu
    // order and the nesting.
    for (const MenuItem& item : items) {
        if (item.separator) {
            *out << "-";
        } else if (item.IsPopup()) {
            *out << "> " + item.text;
            // Children land between the popup's "> text" line and its closing "<", so a nested
            // popup such as the syllable styles inside Options shows as a second "> ... <" pair
            // before the items that follow it.
            Flatten(item.children, out);
            *out << "<";
        } else {
            *out << QString::number(item.commandId) + " " + item.text;
        }
    }
}

TEST(Menus, MainMenuCommandsAndTexts) {
    QStringList flat;
    Flatten(*English().Menu(128), &flat);
    const QStringList expected = {
        "> &File",
        "57665 E&xit",
        "<",
        "> &Tune",
        "32776 &Manual\tM",
        "32775 &Chromatic\tC",
        "-",
        "32780 &Off\tO",
        "-",
        "32777 &Sound\tS",
        "<",
        "> &View",
        "32784 Sound &Waveform\tW",
        "32785 Frequency &Spectrum",
        "-",
        "32826 &Harmonics Grid\tH",
        "-",
        "32842 Zoom &In\t+",
        "32843 Zoom &Out\t-",
        "32793 &Auto Scale\tZ",
        "<",
        "> &Options",
        "> &Note Syllables Style",
        "32824 &Note Key (C D E F G A B)",
        "32858 &Deutsch (C D E F G A H)",
        "32825 &Solfeggio (Do Re Mi Fa Sol La Si)",
        "32848 Sol&fege (Do Re Mi Fa So La Ti)",
        "32854 &Japanese (Do Re Mi Fa Sol La Si)",
        "32855 Ja&panese (Ha Ni Ho He To I Ro)",
        "32856 &Korean (Do Re Mi Fa Sol La Si)",
        "32857 Ko&rean (Da La Ma Ba Sa Ga Na)",
        "<",
        "32781 &Calibration...\tCtrl+C",
        "32868 C&ontrol Clef Change...",
        "> &Half Note",
        "32796 &Auto Change\tA",
        "32795 Flat (&b) always\tb",
        "32794 Sharp (&#) always\t#",
        "<",
        "-",
        "> Ins&trument",
        "32849 Ge&neral     \tI",
        "32850 &Guitar",
        "32851 &Piano",
        "<",
        "> Piano &Inharmonics",
        "32804 &Expand\t->",
        "32805 &Shrink\t<-",
        "32782 Set &Inharmonics...\tCtrl+P",
        "<",
        "-",
        "32837 &Preferences...",
        "32869 Always on &Top",
        "<",
        "> &Input",
        "32801 &Microphone\tCtrl+M",
        "32802 &Line-In\tCtrl+L",
        "32806 &Record Control...\tCtrl+R",
        "-",
        "32783 Microphone &Boost\tCtrl+B",
        "-",
        "32822 &Noise Reduction\tN",
        "32823 &Capture Noise Print\tCtrl+N",
        "<",
        "> &Help",
        "32771 &Help...\tF1",
        "32829 &Tip of the Day...",
        "-",
        "32773 Online &Information...",
        "32846 Online &FAQ...",
        "32847 Online &User's Forum...",
        "32774 Online &Check Update...",
        "-",
        "57664 &About Sonvale Tuner...",
        "<",
    };
    // Comparing the whole flattened list at once checks order, command ids, mnemonic ampersands
    // and the tab-separated shortcut texts together.
    EXPECT_EQ(flat, expected);
}

TEST(Menus, ContextMenuIsTheFirstPopupOf4049) {
    // Menu 4049 holds the context menu as the children of its first top-level item; the two
    // assertions stop the test before indexing an empty list or reading a non-popup entry.
    const QList<MenuItem> menu = *English().Menu(4049);
    ASSERT_FALSE(menu.isEmpty());
    ASSERT_TRUE(menu[0].IsPopup());
    QStringList flat;
    Flatten(menu[0].children, &flat);
    // Both sides are joined with "|" into single strings so a mismatch prints as two readable
    // lines. The top-level texts carry no mnemonic, while the submenu items keep the same texts,
    // ampersands and shortcuts as in the main menu.
    EXPECT_EQ(flat.join("|"), QStringList({"32869 Always on Top",
                                           "-",
                                           "32776 Manual Tune",
                                           "32775 Chromatic Tune",
                                           "32780 Tune Off",
                                           "32777 Sound Tune",
                                           "-",
                                           "32784 Sound Waveform View",
                                           "32785 Frequency Spectrum View",
                                           "-",
                                           "> Note Syllables Style",
                                           "32824 &Note Key (C D E F G A B)",
                                           "32858 &Deutsch (C D E F G A H)",
                                           "32825 &Solfeggio (Do Re Mi Fa Sol La Si)",
                                           "32848 Sol&fege (Do Re Mi Fa So La Ti)",
                                           "32854 &Japanese (Do Re Mi Fa Sol La Si)",
                                           "32855 Ja&panese (Ha Ni Ho He To I Ro)",
                                           "32856 &Korean (Do Re Mi Fa Sol La Si)",
                                           "32857 Ko&rean (Da La Ma Ba Sa Ga Na)",
                                           "<",
                                           "> Half Note",
                                           "32796 &Auto Change\tA",
                                           "32795 Flat (&b) always\tb",
                                           "32794 Sharp (&#) always\t#",
                                           "<",
                                           "> Instrument",
                                           "32849 Ge&neral     \tI",
                                           "32850 &Guitar",
                                           "32851 &Piano",
                                           "<",
                                           "-",
                                           "32847 Online User's Forum...",
                                           "-",
                                           "57665 Exit"})
                                  .join("|"));
}

TEST(Accelerators, KeysAndCommands) {
    const QList<Accelerator> table = *English().Accelerators(128);
    // Counts every entry that matches key, modifiers and the typed flag exactly, and returns the
    // command only when exactly one entry matches.
    auto commandOf = [&](int key, Qt::KeyboardModifiers mods, bool typed) {
        int found = 0, command = 0;
        for (const Accelerator& a : table)
            if (a.key == key && a.modifiers == mods && a.typedCharacter == typed) {
                ++found;
                command = a.commandId;
            }
        // No match gives 0 and two matches give -2; command ids are positive, so neither result
        // can equal an expected command, and the number shows how many entries matched.
        return found == 1 ? command : -found;  // -n when missing or ambiguous
    };
    // A default-constructed KeyboardModifiers is the empty set, so none means no modifier at all,
    // not any modifier.
    const Qt::KeyboardModifiers none, ctrl(Qt::ControlModifier), alt(Qt::AltModifier);
    struct Row {
        int key;
        Qt::KeyboardModifiers mods;
        // typed marks entries that match a typed character rather than a physical key, which is
        // how the '+', '-' and '#' rows are listed.
        bool typed;
        int command;
    } rows[] = {
        {Qt::Key_Plus, none, true, 32842},       {Qt::Key_Plus, Qt::KeypadModifier, false, 32842},
        {Qt::Key_Minus, none, true, 32843},      {Qt::Key_Minus, Qt::KeypadModifier, false, 32843},
        {Qt::Key_0, alt, false, 32786},          {Qt::Key_6, alt, false, 32792},
        {Qt::Key_NumberSign, none, true, 32794}, {Qt::Key_A, none, false, 32796},
        {Qt::Key_B, none, false, 32795},         {Qt::Key_B, ctrl, false, 32783},
        {Qt::Key_C, none, false, 32775},         {Qt::Key_C, ctrl, false, 32781},
        {Qt::Key_F, none, false, 32849},         {Qt::Key_F, ctrl, false, 32868},
        {Qt::Key_I, none, false, 32852},         {Qt::Key_N, ctrl, false, 32853},
        {Qt::Key_P, ctrl, false, 32782},         {Qt::Key_R, ctrl, false, 32806},
        {Qt::Key_W, none, false, 32844},         {Qt::Key_Z, none, false, 32793},
        {Qt::Key_Up, none, false, 32809},        {Qt::Key_Up, ctrl, false, 32807},
        {Qt::Key_Down, ctrl, false, 32808},      {Qt::Key_Left, none, false, 32805},
        {Qt::Key_Right, none, false, 32804},     {Qt::Key_PageUp, none, false, 32811},
        {Qt::Key_PageDown, none, false, 32812},  {Qt::Key_F1, none, false, 32771},
    };
    // Failures are labelled with the key's name from QKeySequence, since the raw key code is hard
    // to read.
    for (const Row& r : rows)
        EXPECT_EQ(commandOf(r.key, r.mods, r.typed), r.command)
            << QKeySequence(r.key).toString().toStdString();
    // The table holds more entries than the rows above cover; the count catches added or dropped
    // entries that the lookups would not see.
    EXPECT_EQ(table.size(), 43);
    // The entry for 32782 must give Ctrl+P as its sequence, the same shortcut the main menu shows
    // beside that command.
    for (const Accelerator& a : table)
        if (a.commandId == 32782) {
            EXPECT_EQ(a.Sequence(), QKeySequence(Qt::CTRL | Qt::Key_P));
        }
}

// Feeds key presses, with the modifiers and text a keyboard would report, through MatchAccelerator
// and expects the command, or 0 when nothing should fire.
TEST(Accelerators, KeyPressesFindTheirCommands) {
    const QList<Accelerator> table = *English().Accelerators(128);
    // altGr is expressed as Control and Alt set together, so the '#' press with both must still
    // reach its command through the typed text.
    const Qt::KeyboardModifiers none, shift(Qt::ShiftModifier), ctrl(Qt::ControlModifier),
        alt(Qt::AltModifier), keypad(Qt::KeypadModifier),
        altGr(Qt::ControlModifier | Qt::AltModifier);
    struct Press {
        int key;
        Qt::KeyboardModifiers mods;
        const char* text;
        // text is the character the press produces; an empty text stands for keys that type
        // nothing, and "\x02" is the control character Ctrl+B types.
        int command;
    } presses[] = {
        {Qt::Key_Plus, shift, "+", 32842},  // '+' on the main keyboard needs Shift
        {Qt::Key_Plus, keypad, "+", 32842},
        {Qt::Key_Minus, none, "-", 32843},
        {Qt::Key_NumberSign, shift, "#", 32794},  // Shift+3
        {Qt::Key_NumberSign, altGr, "#", 32794},  // layouts with # on AltGr
        {Qt::Key_B, none, "b", 32795},
        {Qt::Key_B, ctrl, "\x02", 32783},
        {Qt::Key_B, shift, "B", 0},  // letters match without Shift only
        {Qt::Key_0, alt, "", 32786},
        {Qt::Key_Up, none, "", 32809},
        {Qt::Key_Up, keypad, "", 32809},
        {Qt::Key_Up, ctrl, "", 32807},
        {Qt::Key_F1, none, "", 32771},
        {Qt::Key_Q, none, "q", 0},
        {Qt::Key_Plus, ctrl, "+", 0},
    };
    // Matching uses key, modifiers and text together: '+' with Shift still reaches 32842 through
    // its typed text, while '+' with Ctrl must return 0.
    for (const Press& p : presses)
        EXPECT_EQ(MatchAccelerator(table, p.key, p.mods, QString::fromLatin1(p.text)), p.command)
            << QKeySequence(p.key).toString().toStdString() << " " << p.mods.toInt();
}

TEST(Dialogs, CalibrationTemplate) {
    const DialogTemplate d = *English().Dialog(135);
    EXPECT_EQ(d.caption, "Calibration");
    // Only the size of the dialog rect is compared here, not its position.
    EXPECT_EQ(d.rect.size(), QSize(205, 103));
    EXPECT_EQ(d.fontFace, "Arial");
    using K = DialogControl::Kind;
    struct Row {
        K kind;
        // id is -1 for controls that carry no identifier, such as the group box and the static
        // labels.
        int id;
        const char* text;
        // rect is left, top, width, height, as QRect's constructor takes them; the slider, for
        // example, starts at x 15 and is 173 wide, so its right edge is at 187.
        QRect rect;
    } rows[] = {
        {K::GroupBox, -1, "Calibration Reference Frequency", {10, 5, 183, 67}},
        {K::Static, -1, "Calibration Ratio", {20, 20, 57, 11}},
        {K::Edit, 1000, "", {83, 20, 25, 12}},
        {K::SpinButton, 1001, "", {108, 19, 9, 14}},
        {K::Static, -1, "Cents", {120, 21, 21, 11}},
        {K::PushButton, 3, "Reset", {148, 21, 35, 13}},
        {K::Slider, 1002, "", {15, 35, 173, 16}},
        {K::Static, -1, "-600", {15, 55, 15, 10}},
        {K::Static, -1, "-400", {41, 55, 15, 10}},
        {K::Static, -1, "-200", {67, 55, 15, 10}},
        {K::Static, -1, "0", {93, 55, 15, 10}},
        {K::Static, -1, "+200", {119, 55, 15, 10}},
        {K::Static, -1, "+400", {145, 55, 15, 10}},
        {K::Static, -1, "+600", {171, 55, 15, 10}},
        {K::DefaultButton, 1, "OK", {78, 81, 50, 14}},
        {K::PushButton, 2, "Cancel", {143, 81, 50, 14}},
    };
    // Asserting the count first keeps the loop from indexing past the end of either list when a
    // control is added or dropped.
    ASSERT_EQ(d.controls.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        // controls is indexed with qsizetype while rows is walked with size_t, hence the cast.
        const DialogControl& c = d.controls[qsizetype(i)];
        EXPECT_EQ(c.kind, rows[i].kind) << i;
        EXPECT_EQ(c.id, rows[i].id) << i;
        EXPECT_EQ(c.text, rows[i].text) << i;
        EXPECT_EQ(c.rect, rows[i].rect) << i;
    }
    // Control looks a control up by its id and returns a pointer that is null when none has that
    // id, so it is checked before use.
    const DialogControl* edit = d.Control(1000);
    ASSERT_NE(edit, nullptr);
    // The style is compared as the exact OR of the flags, so any extra or missing flag fails.
    EXPECT_EQ(edit->style,
              quint32(DialogControl::AlignRight | DialogControl::Number | DialogControl::Border));
    EXPECT_EQ(d.Control(1002)->style, quint32(DialogControl::AutoTicks));
}

// For each listed dialog, checks the size, a non-empty caption and that every control's rect lies
// inside the dialog's rect.
TEST(Dialogs, EveryTemplateIsPresentAndItsControlsFitInside) {
    const std::vector<std::pair<int, QSize>> sizes = {
        {135, {205, 103}}, {136, {191, 103}}, {672, {197, 134}},
        {469, {203, 143}}, {332, {243, 119}}, {100, {286, 159}},
    };
    for (const auto& [id, size] : sizes) {
        const std::optional<DialogTemplate> d = English().Dialog(id);
        ASSERT_TRUE(d.has_value()) << id;
        EXPECT_EQ(d->rect.size(), size) << id;
        EXPECT_FALSE(d->caption.isEmpty()) << id;
        for (const DialogControl& c : d->controls) {
            // A drop-down list's height is that of its open list, which may
            // reach below the dialog.
            QRect r = c.rect;
            if (c.kind == DialogControl::Kind::DropDownList) r.setHeight(12);
            // QRect::contains with a rect is true only when the whole control lies inside, so a
            // control that pokes out by one unit fails; the dialog id and the control's text
            // identify it.
            EXPECT_TRUE(d->rect.contains(r)) << id << " control " << c.text.toStdString();
        }
    }
    // A few fixed contents are checked as well: the language list of 469 with its leading spaces,
    // the bitmap ids of the second control of 332 and the first of 100, and the text of control
    // 1044 of 672.
    EXPECT_EQ(English().Dialog(469)->Control(1041)->items, QStringList({"  English", "  Korean"}));
    EXPECT_EQ(English().Dialog(332)->controls[1].bitmap, 570);
    EXPECT_EQ(English().Dialog(100)->controls[0].bitmap, 459);
    EXPECT_EQ(English().Dialog(672)->Control(1044)->text, "A2");
}

// Texts that read the same in every language.
bool Neutral(const QString& text) {
    // Matches a text that is empty or made only of digits, signs and spaces, or is exactly "A2" or
    // "Static"; so "-600", "+200" and "0" count as neutral, and an empty text counts too.
    static const QRegularExpression kNeutral("^[-+0-9 ]*$|^A2$|^Static$");
    return kNeutral.match(text).hasMatch();
}

// True as soon as one character lies in the Unicode Hangul Syllables block U+AC00 to U+D7A3; Latin
// text or lone Hangul jamo do not count.
bool HasHangul(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3) return true;
    return false;
}

TEST(Korean, EveryStringIsTranslated) {
    const ResourceTable ko = Korean();
    // Names that must not change with the language: the settings key of the
    // program and the help file name.
    const QList<int> same = {57344, 61305};
    // The loop runs over English keys only, so a Korean table with extra ids would pass it; the
    // size check after the loop catches those.
    for (auto it = English().Strings().begin(); it != English().Strings().end(); ++it) {
        const std::optional<QString> k = ko.String(it.key());
        // Asserting here stops at the first missing id instead of dereferencing an empty optional
        // below.
        ASSERT_TRUE(k.has_value()) << "no Korean string " << it.key();
        if (same.contains(it.key())) {
            EXPECT_EQ(*k, it.value()) << it.key();
        } else if (!it.value().startsWith("https://")) {
            EXPECT_TRUE(HasHangul(*k)) << "string " << it.key() << " is not translated";
        }
    }
    EXPECT_EQ(ko.Strings().size(), English().Strings().size());
}

// Same shape, same commands, same shortcut texts; every text translated.
void CompareMenus(const QList<MenuItem>& en, const QList<MenuItem>& ko, const QString& where) {
    // Lists must have equal length at every level, so an extra or missing entry in any submenu
    // stops the comparison there; where is the path of English texts down to this level, used in
    // every failure message.
    ASSERT_EQ(en.size(), ko.size()) << where.toStdString();
    for (qsizetype i = 0; i < en.size(); ++i) {
        const QString here = where + " / " + en[i].text;
        EXPECT_EQ(en[i].separator, ko[i].separator) << here.toStdString();
        EXPECT_EQ(en[i].commandId, ko[i].commandId) << here.toStdString();
        // Separators carry no text, so only their flag and command id are compared.
        if (en[i].separator) continue;
        EXPECT_TRUE(HasHangul(ko[i].text)) << here.toStdString();
        // section('\t', 1) takes the text after the first tab, the shortcut shown beside the item:
        // "&Manual\tM" gives "M", and an item without a tab gives an empty string, which the other
        // language must match.
        EXPECT_EQ(en[i].text.section('\t', 1), ko[i].text.section('\t', 1)) << here.toStdString();
        // Only the presence of an ampersand is compared, not which letter it marks, since the
        // translated text has different letters.
        EXPECT_EQ(en[i].text.contains('&'), ko[i].text.contains('&')) << here.toStdString();
        // Recursion walks popups with here as the new path; for plain items both children lists
        // must be equally long, which the size check at the next level enforces.
        CompareMenus(en[i].children, ko[i].children, here);
    }
}

TEST(Korean, MenusAndDialogsMatchTheEnglishOnes) {
    const ResourceTable ko = Korean();
    // Equal counts plus every English id found in Korean means both tables hold the same set of
    // menu ids.
    ASSERT_EQ(ko.Menus().keys().size(), English().Menus().size());
    for (auto it = English().Menus().begin(); it != English().Menus().end(); ++it) {
        ASSERT_TRUE(ko.Menu(it.key()).has_value()) << it.key();
        CompareMenus(it.value(), *ko.Menu(it.key()), QString::number(it.key()));
    }
    ASSERT_EQ(ko.Dialogs().size(), English().Dialogs().size());
    for (auto it = English().Dialogs().begin(); it != English().Dialogs().end(); ++it) {
        const std::optional<DialogTemplate> k = ko.Dialog(it.key());
        ASSERT_TRUE(k.has_value()) << it.key();
        const DialogTemplate& e = it.value();
        EXPECT_TRUE(HasHangul(k->caption)) << it.key();
        // Dialog rects must match exactly, position and size, so the Korean layout reuses the
        // English geometry.
        EXPECT_EQ(k->rect, e.rect);
        ASSERT_EQ(k->controls.size(), e.controls.size()) << it.key();
        for (qsizetype i = 0; i < e.controls.size(); ++i) {
            // a is the English control and b the Korean one at the same index; everything except
            // the texts must be equal, so the controls line up one to one.
            const DialogControl &a = e.controls[i], &b = k->controls[i];
            EXPECT_EQ(a.kind, b.kind);
            EXPECT_EQ(a.id, b.id);
            EXPECT_EQ(a.rect, b.rect);
            EXPECT_EQ(a.style, b.style);
            EXPECT_EQ(a.bitmap, b.bitmap);
            EXPECT_EQ(a.items.size(), b.items.size());
            // Neutral texts such as the calibration scale labels must be identical; every other
            // control text needs Hangul, and since an empty text is neutral, an empty English text
            // forces an empty Korean one.
            if (Neutral(a.text))
                EXPECT_EQ(a.text, b.text);
            else
                EXPECT_TRUE(HasHangul(b.text)) << it.key() << ": " << a.text.toStdString();
        }
    }
    // The language list stays sorted with English first in both languages.
    const QStringList items = ko.Dialog(469)->Control(1041)->items;
    // The first item must sort before the second both by locale collation and by plain code-unit
    // comparison, so the order holds whichever comparison a list uses.
    EXPECT_LT(items[0].localeAwareCompare(items[1]), 0);
    EXPECT_LT(items[0], items[1]);
}

// Every text a user reads, in both languages, names what is true on Linux:
// no other platform's components or tools.
void CollectMenuTexts(const QList<MenuItem>& items, QStringList* out) {
    // Appends each item's text, popup titles included, then recurses into its children in order.
    for (const MenuItem& item : items) {
        out->append(item.text);
        CollectMenuTexts(item.children, out);
    }
}

TEST(Strings, NoTextNamesAnotherPlatform) {
    // Case-insensitive search for other platforms' names, their file extensions and two Hangul
    // terms; a match anywhere inside a text fails it, even as part of a longer word.
    const QRegularExpression foreign(
        QStringLiteral("windows|directx|directsound|sndvol|\\.exe|\\.dll|registry|윈도|다이렉트"),
        QRegularExpression::CaseInsensitiveOption);
    const ResourceTable ko = Korean();
    // Runs the same collection and check over the English table and the separately loaded Korean
    // one.
    for (const ResourceTable* table : {&English(), &ko}) {
        QStringList texts = table->Strings().values();
        for (const QList<MenuItem>& menu : table->Menus()) CollectMenuTexts(menu, &texts);
        for (const DialogTemplate& d : table->Dialogs()) {
            texts.append(d.caption);
            // The comma expression appends both the control's text and every entry of its item
            // list.
            for (const DialogControl& c : d.controls) texts.append(c.text), texts.append(c.items);
        }
        // Requiring more than 100 texts makes sure the collection actually found strings, menus
        // and dialogs, so an empty table cannot pass the check vacuously.
        ASSERT_GT(texts.size(), 100);
        for (const QString& text : texts)
            EXPECT_FALSE(text.contains(foreign)) << text.toStdString();
    }
}

}  // namespace
}  // namespace svt

namespace svt {
namespace {

// Writes one malformed file per case into an empty temporary folder and loads it over a copy of
// the English table; each load must fail, name the file in its error and leave the table
// unchanged.
TEST(TableLoad, MalformedDataIsRefusedWithTheFileNamed) {
    // Each case is a file name and its whole content; the cases cover bad ids, wrong value types,
    // missing fields, short coordinate lists, a negative hotspot, empty lists and unknown kinds,
    // keys, modifiers and flags.
    struct Case {
        const char* file;
        const char* json;
    } cases[] = {
        {"strings.json", R"({"128": "ok", "x12": "bad id"})"},
        {"strings.json", R"({"128": 5})"},
        {"strings.json", R"(["not", "an", "object"])"},
        {"menus.json", R"({"128": [{"text": "&File", "popup": [{"text": "no id"}]}]})"},
        {"menus.json", R"({"128": [{"text": "&File", "popup": []}]})"},
        {"menus.json", R"({"128": [{"id": 1, "text": "x", "flags": ["blinking"]}]})"},
        {"accelerators.json", R"({"128": [{"key": "Hyper", "command": 1}]})"},
        {"accelerators.json", R"({"128": [{"key": "A", "modifiers": ["meta"], "command": 1}]})"},
        {"accelerators.json", R"({"128": [{"key": "A"}]})"},
        {"dialogs.json", R"({"135": {"caption": "c", "size": [10, 10], "font": ["Arial", 8],
                           "controls": [{"kind": "knob", "rect": [0, 0, 1, 1]}]}})"},
        {"dialogs.json", R"({"135": {"caption": "c", "size": [10, 10], "font": ["Arial", 8],
                           "controls": [{"kind": "static", "rect": [0, 0, 1]}]}})"},
        {"dialogs.json",
         R"({"135": {"caption": "c", "size": [10], "font": ["Arial", 8], "controls": []}})"},
        {"dialogs.json", R"({"135": {"caption": "c", "size": [10, 10], "font": ["Arial", 8],
                           "controls": [{"kind": "picture", "rect": [0, 0, 1, 1]}]}})"},
        {"cursors.json", R"({"414": {"hotspot": [1, 1]}})"},
        {"cursors.json", R"({"414": {"bitmap": 5, "hotspot": [-1, 1]}})"},
        {"icons.json", R"({"128": []})"},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE adds the case's JSON to every failure in this iteration, so cases that
        // share a file name can be told apart.
        SCOPED_TRACE(c.json);
        // A fresh temporary folder per case means each load sees only that one file; the folder is
        // removed when dir leaves scope at the end of the iteration.
        QTemporaryDir dir;
        QFile f(dir.path() + "/" + c.file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.json);
        f.close();
        // A copy of the program table, so the failed load cannot touch the shared English data,
        // and its string 128 serves as the reference for the unchanged check.
        ResourceTable table = English();
        QString error;
        EXPECT_FALSE(table.Load(dir.path(), &error));
        // The error must contain the file's name, for example "menus.json", so the broken file can
        // be found from the message.
        EXPECT_TRUE(error.contains(c.file)) << error.toStdString();
        // A failed load leaves the table as it was.
        EXPECT_EQ(table.String(128), "Sonvale Tuner");
    }
}

}  // namespace
}  // namespace svt
