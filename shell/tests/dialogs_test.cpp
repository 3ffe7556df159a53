// The template-built dialogs, the tip of the day and the about box,
// offscreen: data exchange, validation, coupling, Reset,
// Cancel, the tip cycle and its settings, and pictures of every dialog in
// English and Korean written to the build tree.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "resources/ResourceModule.h"
#include "shell/AboutBox.h"
#include "shell/CalibrationDialog.h"
#include "shell/ClefChangeDialog.h"
#include "shell/InharmonicsDialog.h"
#include "shell/PreferenceDialog.h"
#include "shell/TipDialog.h"
#include "tuner/ProfileStore.h"

namespace svt {
namespace {

// Creates a single QApplication before any test runs and destroys it after the last one. The
// offscreen platform is used unless QT_QPA_PLATFORM is already set.
class QtEnvironment final : public ::testing::Environment {
  public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // These are static because QApplication keeps references to argc and argv for its whole
        // lifetime.
        static int argc = 1;
        static char name[] = "dialogs_tests";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

  private:
    std::unique_ptr<QApplication> app_;
};
// Registering at static initialisation gives the environment to gtest, which owns and deletes it.
const auto* const kQt = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// In these tests id 1 is OK, id 2 is Cancel and id 3 is Reset.
QPushButton* Button(const TemplateDialog& d, int id) {
    return d.ControlAs<QPushButton>(id);
}

// Pressing the OK button; true when the dialog closed with OK.
bool PressOk(TemplateDialog& d) {
    QTest::mouseClick(Button(d, 1), Qt::LeftButton);
    // Both conditions are required: a validation prompt leaves the dialog visible and not
    // accepted.
    return !d.isVisible() && d.result() == QDialog::Accepted;
}

// ---- Calibration and inharmonics -------------------------------------------------

struct RangeCase {
    const char* name;
    // A factory builds a fresh dialog for each test. `reset` is the value the Reset button
    // restores.
    std::function<std::unique_ptr<RangeValueDialog>()> make;
    int minimum, maximum, reset;
};

// Lets gtest print the case by its name instead of as raw bytes.
void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << c.name;
}

class RangeDialogTest : public ::testing::TestWithParam<RangeCase> {
  protected:
    void SetUp() override {
        dialog_ = GetParam().make();
        ASSERT_TRUE(dialog_->Built());
        // Prompts are collected as text instead of being shown as message boxes. This lets the
        // test count them and keeps it from waiting on a modal box.
        dialog_->SetPromptHandler([this](const QString& text) { prompts_ << text; });
    }
    void Open(int value) {
        // The value is set before show because showing loads it into the edit and the slider.
        dialog_->value = value;
        dialog_->show();
    }
    std::unique_ptr<RangeValueDialog> dialog_;
    QStringList prompts_;
};

TEST_P(RangeDialogTest, SpinStopsAtTheLimitsAndKeepsEditAndSliderInStep) {
    const RangeCase& c = GetParam();
    Open(c.maximum);
    EXPECT_EQ(dialog_->Edit()->text(), QString::number(c.maximum));
    EXPECT_EQ(dialog_->Slider()->value(), c.maximum);
    // At the maximum, Up leaves the value unchanged, while Down moves the value, edit and slider
    // together.
    QTest::mouseClick(dialog_->Spin()->Up(), Qt::LeftButton);
    EXPECT_EQ(dialog_->value, c.maximum);
    QTest::mouseClick(dialog_->Spin()->Down(), Qt::LeftButton);
    EXPECT_EQ(dialog_->value, c.maximum - 1);
    EXPECT_EQ(dialog_->Edit()->text(), QString::number(c.maximum - 1));
    EXPECT_EQ(dialog_->Slider()->value(), c.maximum - 1);

    dialog_->value = c.minimum;
    // Hiding and showing again reloads the controls from the new minimum.
    dialog_->hide();
    dialog_->show();
    QTest::mouseClick(dialog_->Spin()->Down(), Qt::LeftButton);
    EXPECT_EQ(dialog_->value, c.minimum);
    dialog_->Spin()->setFocus();
    QTest::keyClick(dialog_->Spin(), Qt::Key_Up);
    EXPECT_EQ(dialog_->value, c.minimum + 1) << "the arrow keys step too";
}

TEST_P(RangeDialogTest, SliderShowsInTheEditAtOnceAndResetRestores) {
    const RangeCase& c = GetParam();
    Open(c.reset);
    // For Calibration this gives -600 + 1200/3 = -200, and for Inharmonics 0 + 100/3 = 33.
    const int target = c.minimum + (c.maximum - c.minimum) / 3;
    // setValue emits the same valueChanged signal that a drag does.
    dialog_->Slider()->setValue(target);  // as a drag does
    EXPECT_EQ(dialog_->Edit()->text(), QString::number(target));
    EXPECT_EQ(dialog_->value, target);
    QTest::mouseClick(Button(*dialog_, 3), Qt::LeftButton);
    EXPECT_EQ(dialog_->value, c.reset);
    EXPECT_EQ(dialog_->Edit()->text(), QString::number(c.reset));
    EXPECT_EQ(dialog_->Slider()->value(), c.reset);
}

TEST_P(RangeDialogTest, OutOfRangeOrNonNumberKeepsTheDialogOpenWithThePrompt) {
    const RangeCase& c = GetParam();
    // Three invalid inputs are tried: above the maximum, empty, and digits mixed with a letter.
    // Each must give exactly one prompt that names both limits.
    for (const QString& typed :
         {QString::number(c.maximum + 100), QString(), QStringLiteral("12a")}) {
        Open(c.reset);
        prompts_.clear();
        dialog_->Edit()->setText(typed);
        EXPECT_FALSE(PressOk(*dialog_)) << typed.toStdString();
        EXPECT_TRUE(dialog_->isVisible());
        ASSERT_EQ(prompts_.size(), 1);
        EXPECT_TRUE(prompts_[0].contains(QString::number(c.minimum)));
        EXPECT_TRUE(prompts_[0].contains(QString::number(c.maximum)));
        // Hiding between rounds lets the next Open reload the reset value.
        dialog_->hide();
    }
    // The text field accepts digits only.
    Open(c.reset);
    dialog_->Edit()->clear();
    // The minus sign and the letter are refused as they are typed. A negative value that the
    // dialog itself shows is still accepted, as the calibration test shows.
    QTest::keyClicks(dialog_->Edit(), QStringLiteral("-4x2"));
    EXPECT_EQ(dialog_->Edit()->text(), QStringLiteral("42"));
}

TEST_P(RangeDialogTest, TypedValueIsAppliedOnOkAndCancelReadsNothing) {
    const RangeCase& c = GetParam();
    Open(c.reset);
    dialog_->Edit()->setText(QString::number(c.maximum + 100));
    // Cancel with invalid text produces no prompt and leaves the value as it was opened.
    QTest::mouseClick(Button(*dialog_, 2), Qt::LeftButton);
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_EQ(dialog_->result(), QDialog::Rejected);
    EXPECT_TRUE(prompts_.isEmpty()) << "Cancel never validates";
    EXPECT_EQ(dialog_->value, c.reset);

    Open(c.reset);
    // For example, 593 for Calibration or 93 for Inharmonics.
    dialog_->Edit()->setText(QString::number(c.maximum - 7));
    EXPECT_TRUE(PressOk(*dialog_));
    EXPECT_EQ(dialog_->value, c.maximum - 7);
}

TEST_P(RangeDialogTest, LeavingTheEditValidatesAndMovesTheSlider) {
    const RangeCase& c = GetParam();
    Open(c.reset);
    // Validation on leaving the edit depends on the active window and the pointer position. The
    // pointer is parked in the corner, away from Cancel, Reset and the slider.
    QApplication::setActiveWindow(dialog_.get());
    QCursor::setPos(dialog_->mapToGlobal(QPoint(1, 1)));  // not over Cancel, Reset or the slider
    dialog_->Edit()->setFocus();
    dialog_->Edit()->setText(QString::number(c.maximum - 3));
    // Moving the focus to OK triggers the edit's focus-out validation.
    Button(*dialog_, 1)->setFocus();
    EXPECT_EQ(dialog_->value, c.maximum - 3);
    EXPECT_EQ(dialog_->Slider()->value(), c.maximum - 3);

    dialog_->Edit()->setFocus();
    dialog_->Edit()->setText(QString::number(c.maximum + 50));
    Button(*dialog_, 1)->setFocus();
    EXPECT_EQ(prompts_.size(), 1);
    // An invalid value stays in the field, the slider is clamped to its maximum, and focus goes
    // back to the edit.
    EXPECT_EQ(dialog_->value, c.maximum + 50) << "the typed value is kept for the user to correct";
    EXPECT_EQ(dialog_->Slider()->value(), c.maximum) << "the slider shows its nearest end";
    EXPECT_TRUE(dialog_->Edit()->hasFocus());

    // With the pointer on Reset (or Cancel, or the slider) leaving the box
    // does not validate: the press there must not meet a prompt.
    prompts_.clear();
    dialog_->Edit()->setText(QString::number(c.maximum + 60));
    // With the pointer over Reset, leaving the edit does not validate, so the value stays at
    // maximum + 50 rather than + 60.
    QCursor::setPos(Button(*dialog_, 3)->mapToGlobal(QPoint(3, 3)));
    Button(*dialog_, 1)->setFocus();
    EXPECT_TRUE(prompts_.isEmpty());
    EXPECT_EQ(dialog_->value, c.maximum + 50);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, RangeDialogTest,
    ::testing::Values(RangeCase{"Calibration", [] { return std::make_unique<CalibrationDialog>(); },
                                -600, 600, 0},
                      RangeCase{"Inharmonics", [] { return std::make_unique<InharmonicsDialog>(); },
                                0, 100, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CalibrationDialogTest, TemplateValuesAndNegativeCents) {
    CalibrationDialog calibration;
    EXPECT_EQ(calibration.cents, 0);
    EXPECT_EQ(calibration.windowTitle(), QStringLiteral("Calibration"));
    calibration.cents = -200;
    calibration.show();
    EXPECT_EQ(calibration.Edit()->text(), QStringLiteral("-200"));
    EXPECT_TRUE(PressOk(calibration)) << "a negative value shown by the dialog passes";
    EXPECT_EQ(calibration.cents, -200);
    InharmonicsDialog inharmonics;
    EXPECT_EQ(inharmonics.ratio, 10);
}

// ---- Clef change ------------------------------------------------------------------------

TEST(ClefChangeDialogTest, BoundaryNames) {
    // The names are checked at the ends of the range: keys 6 and 40, just outside it, give an
    // empty name.
    const std::pair<int, const char*> names[] = {{6, ""},    {7, "A1"},  {8, "B1"},
                                                 {9, "C2"},  {14, "A2"}, {23, "C4"},
                                                 {28, "A4"}, {39, "E6"}, {40, ""}};
    for (const auto& [key, name] : names)
        EXPECT_EQ(ClefBoundaryName(key), QString::fromUtf8(name)) << key;
}

TEST(ClefChangeDialogTest, BassNeverPassesTrebleAndResetGivesC4) {
    ClefChangeDialog d;
    d.bassBoundary = 16;
    d.trebleBoundary = 23;
    d.show();
    EXPECT_EQ(d.BassSlider()->value(), 16);
    EXPECT_EQ(d.ControlAs<QLabel>(1044)->text(), QStringLiteral("C3"));
    // The bass boundary is clamped to the treble boundary of 23, and the treble slider cannot go
    // below the bass one.
    d.BassSlider()->setValue(30);
    EXPECT_EQ(d.bassBoundary, 23);
    EXPECT_EQ(d.BassSlider()->value(), 23);
    d.TrebleSlider()->setValue(10);
    EXPECT_EQ(d.trebleBoundary, 23);
    d.TrebleSlider()->setValue(35);
    EXPECT_EQ(d.trebleBoundary, 35);
    EXPECT_EQ(d.ControlAs<QLabel>(1045)->text(), QStringLiteral("A5"));
    // Reset sets both boundaries to 23, which the name table shows as C4.
    QTest::mouseClick(d.ControlAs<QPushButton>(3), Qt::LeftButton);
    EXPECT_EQ(d.bassBoundary, 23);
    EXPECT_EQ(d.trebleBoundary, 23);
    EXPECT_EQ(d.ControlAs<QLabel>(1044)->text(), QStringLiteral("C4"));
    EXPECT_EQ(d.ControlAs<QLabel>(1045)->text(), QStringLiteral("C4"));
    EXPECT_TRUE(PressOk(d));
}

// ---- Preferences --------------------------------------------------------------------------

TEST(PreferenceDialogTest, ChoicesAndTheLanguageList) {
    // The second argument decides whether the list holds a Korean entry as well as the English
    // one. Entries are indented by two spaces.
    PreferenceDialog english(nullptr, false);
    ASSERT_EQ(english.LanguageList()->count(), 1);
    EXPECT_EQ(english.LanguageList()->itemText(0), QStringLiteral("  English"));

    PreferenceDialog both(nullptr, true);
    ASSERT_EQ(both.LanguageList()->count(), 2);
    EXPECT_EQ(both.LanguageList()->itemText(1), QStringLiteral("  Korean"));
    both.loadChoice = 0;
    both.languageChoice = 0;
    both.show();
    EXPECT_TRUE(both.ControlAs<QRadioButton>(1028)->isChecked());
    // Control 1028 corresponds to load choice 0, 1029 to 1, and 1030 to 2, as the checks below
    // show.
    QTest::mouseClick(both.ControlAs<QRadioButton>(1029), Qt::LeftButton);
    both.LanguageList()->setCurrentIndex(1);
    EXPECT_TRUE(PressOk(both));
    EXPECT_EQ(both.loadChoice, 1);
    EXPECT_EQ(both.languageChoice, 1);

    // A language choice of -1 selects nothing; Cancel leaves the fields.
    both.languageChoice = -1;
    both.loadChoice = 2;
    both.show();
    EXPECT_EQ(both.LanguageList()->currentIndex(), -1);
    EXPECT_TRUE(both.ControlAs<QRadioButton>(1030)->isChecked());
    QTest::mouseClick(both.ControlAs<QRadioButton>(1028), Qt::LeftButton);
    // Cancel discards the click on 1028, so loadChoice stays 2.
    QTest::mouseClick(both.ControlAs<QPushButton>(2), Qt::LeftButton);
    EXPECT_EQ(both.loadChoice, 2);
}

// ---- Tip of the day -------------------------------------------------------------------------

class TipDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Each test gets its own empty settings file in a temporary folder.
        store_ = std::make_unique<ProfileStore>(dir_.filePath("tuner.ini"));
    }
    // The fallback of -99 tells a missing key apart from any stored value.
    int Stored(const char* name, int fallback = -99) {
        return store_->GetProfileInt(QStringLiteral("Tips"), QString::fromUtf8(name), fallback);
    }
    QTemporaryDir dir_;
    std::unique_ptr<ProfileStore> store_;
};

TEST_F(TipDialogTest, StartsAtTheStoredNumberAndStoresTheNextOne) {
    {
        TipDialog first(*store_);
        EXPECT_TRUE(first.TipText().startsWith(QStringLiteral("To tune guitar")));
    }
    struct Case {
        int stored;  // -1: nothing stored
        int shown;
        int next;
    };
    // With nothing stored, tip 0 is shown and 1 is stored. The last tip, 33, wraps to 0, and an
    // out-of-range or negative number starts again at 0.
    for (const Case c :
         {Case{-1, 0, 1}, Case{33, 33, 0}, Case{50, 0, 1}, Case{5, 5, 6}, Case{-7, 0, 1}}) {
        if (c.stored != -1)
            store_->WriteProfileInt(QStringLiteral("Tips"), QStringLiteral("Number"), c.stored);
        TipDialog tip(*store_);
        EXPECT_EQ(tip.ShownTip(), c.shown) << "stored " << c.stored;
        EXPECT_EQ(tip.TipText(),
                  ResourceModule::Instance().String(TipDialog::TipStringId(c.shown)));
        tip.show();
        // Button 2 closes the dialog, and closing stores the next tip number.
        QTest::mouseClick(tip.ControlAs<QPushButton>(2), Qt::LeftButton);
        EXPECT_FALSE(tip.isVisible());
        EXPECT_EQ(Stored("Number"), c.next) << "stored " << c.stored;
    }
}

TEST_F(TipDialogTest, ThirtyFourPressesShowEveryTipOnceAndComeBack) {
    TipDialog tip(*store_);
    QSet<QString> seen{tip.TipText()};
    for (int i = 0; i < 34; ++i) {
        // Button 3 advances one tip. Thirty-four presses visit 34 distinct texts and come back to
        // tip 0.
        QTest::mouseClick(tip.ControlAs<QPushButton>(3), Qt::LeftButton);
        EXPECT_FALSE(tip.TipText().isEmpty()) << "tip " << tip.ShownTip();
        seen.insert(tip.TipText());
    }
    EXPECT_EQ(tip.ShownTip(), 0);
    EXPECT_EQ(seen.size(), 34);
}

TEST_F(TipDialogTest, TheCheckBoxDecidesTheStartUpShowing) {
    // With nothing stored, tips are shown at start-up.
    EXPECT_TRUE(TipDialog::ShowAtStartUp(*store_));
    {
        TipDialog tip(*store_);
        tip.show();
        EXPECT_TRUE(tip.ShowTipsBox()->isChecked());
        QTest::mouseClick(tip.ShowTipsBox(), Qt::LeftButton);
        // Closing with Escape still stores the cleared check box.
        QTest::keyClick(&tip, Qt::Key_Escape);
        EXPECT_FALSE(tip.isVisible());
    }
    EXPECT_EQ(Stored("ShowTips"), 0);
    EXPECT_FALSE(TipDialog::ShowAtStartUp(*store_));
    TipDialog again(*store_);
    EXPECT_FALSE(again.ShowTipsBox()->isChecked());
}

// ---- About box -------------------------------------------------------------

TEST(AboutBoxTest, PictureFillsTheBoxAndAClickClosesIt) {
    AboutDialog about;
    about.show();
    EXPECT_GE(about.width(), 500);
    EXPECT_GE(about.height(), 300);
    EXPECT_NE(about.cursor().shape(), Qt::ArrowCursor);
    // A click anywhere on the box closes it, and the non-arrow cursor hints that it can be
    // clicked.
    QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(250, 150));
    EXPECT_FALSE(about.isVisible());
}

// ---- Layout in both languages -----------------------------------------------------------------

// Every dialog, built from the current module: each text fits its control,
// and a picture of it goes to the build tree.
void CheckAndPicture(TemplateDialog& d, const QString& file) {
    d.show();
    // Push buttons need their text width plus 6 pixels, other buttons need their size hint, and
    // plain unwrapped labels need their text width. Hidden controls and controls without text are
    // skipped.
    for (QWidget* w : d.findChildren<QWidget*>()) {
        QString text;
        int needed = 0;
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            text = b->text();
            needed = b->fontMetrics().horizontalAdvance(text) + 6;
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            text = b->text();
            needed = b->sizeHint().width();
        } else if (auto* l = qobject_cast<QLabel*>(w);
                   l && l->pixmap().isNull() && !l->wordWrap()) {
            text = l->text();
            needed = l->fontMetrics().horizontalAdvance(text);
        }
        if (text.isEmpty() || !w->isVisible()) continue;
        EXPECT_GE(w->width(), needed)
            << file.toStdString() << ": \"" << text.toStdString() << "\" is cut";
        // Each checked control must lie wholly inside the dialog.
        EXPECT_TRUE(d.rect().contains(w->geometry()))
            << file.toStdString() << ": \"" << text.toStdString() << "\" leaves the dialog";
    }
    QDir().mkpath(SVT_TEST_OUTPUT_DIR);
    d.grab().save(QStringLiteral(SVT_TEST_OUTPUT_DIR "/%1.png").arg(file));
}

void PictureEveryDialog(const QString& language) {
    // The tip dialog writes to a temporary store, so no real settings are touched.
    QTemporaryDir dir;
    ProfileStore store(dir.filePath("tuner.ini"));
    CalibrationDialog calibration;
    calibration.cents = -8;
    CheckAndPicture(calibration, language + "-calibration");
    InharmonicsDialog inharmonics;
    CheckAndPicture(inharmonics, language + "-inharmonics");
    ClefChangeDialog clef;
    clef.bassBoundary = 16;
    clef.trebleBoundary = 30;
    CheckAndPicture(clef, language + "-clef");
    PreferenceDialog preference(nullptr, true);
    // The selected language matches the module that is currently loaded.
    preference.languageChoice = language == "ko" ? 1 : 0;
    CheckAndPicture(preference, language + "-preference");
    TipDialog tip(store);
    CheckAndPicture(tip, language + "-tip");
    AboutDialog about;
    CheckAndPicture(about, language + "-about");
}

TEST(DialogPictures, English) {
    PictureEveryDialog("en");
}

TEST(DialogPictures, Korean) {
    ResourceModule& module = ResourceModule::Instance();
    ASSERT_TRUE(module.LoadLanguageModule(QStringLiteral(SVT_KOREAN_MODULE)))
        << module.LastError().toStdString();
    CalibrationDialog calibration;
    // The title comes from the loaded module, which shows the load really took effect.
    EXPECT_EQ(calibration.windowTitle(), QString::fromUtf8("기준음 보정"));
    PictureEveryDialog("ko");
    // The module is unloaded so that later tests in the same process get the English strings
    // again.
    module.UnloadLanguageModule();
}

}  // namespace
}  // namespace svt
