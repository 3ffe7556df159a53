// The window pictures in docs/ are what the program draws: the real main
// frame (menu bar and panel) tuning a tone of a fixed number of blocks, in
// English and in Korean, grabbed and compared with the files in docs/. With
// SVT_WRITE_DOCS=1 (the `docs_pictures` build target) the test writes the
// files instead.
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QMenuBar>
#include <QTest>

#include "shell/CommandIds.h"
#include "shell/tests/FrameFixture.h"
#include "tuner/tests/support/PictureCompare.h"

using svt::test::DifferingPixels;
using svt::test::FrameFixture;

namespace svt {
namespace {

// The picture shows the state after exactly this many blocks. The capture
// thread waits for the window to show each block before it sends the next,
// so once this many have gone through, all of them are on the panel.
constexpr int kBlocks = 24;

// Tunes `frequency` in Chromatic mode and grabs the frame's client area;
// a null image (with the reason in *why) on failure.
QImage Render(bool korean, double frequency, const char** why) {
    FrameFixture f(korean);
    f.tone.frequency = frequency;
    f.tone.blockLimit = kBlocks;
    f.frame->show();
    if (!QTest::qWaitForWindowExposed(f.frame.get())) {
        *why = "the window was not shown";
        return {};
    }
    f.frame->RunCommand(kCmdTuneChromatic);
    if (!QTest::qWaitFor([&] { return f.tone.delivered == kBlocks; }, 20000)) {
        *why = "the tone was not delivered";
        return {};
    }
    QCoreApplication::processEvents();
    QImage image = f.frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
    f.frame->RunCommand(kCmdTuneOff);
    return image;
}

}  // namespace

class WindowPicturesTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        // Without installed fonts the menu bar would show boxes or nothing,
        // and the pictures would still match themselves.
        FrameFixture f;
        const QFont font = f.frame->menuBar()->font();
        const QString family = QFontInfo(font).family();
        QVERIFY2(QFontDatabase::families().contains(family) && QFontMetrics(font).inFont('F'),
                 qPrintable("the menu bar has no installed font: " + family));
        QVERIFY2(!QFontDatabase::families(QFontDatabase::Korean).isEmpty(),
                 "no installed font has Hangul for the Korean menu bar");
        qInfo() << "menu bar font:" << family
                << "Hangul:" << QFontDatabase::families(QFontDatabase::Korean).first();
        QDir().mkpath(QStringLiteral(SVT_BINARY_DIR "/pictures"));
    }

    void MatchesWhatTheProgramDraws_data() {
        QTest::addColumn<bool>("korean");
        QTest::addColumn<double>("frequency");
        QTest::newRow("svtuner-window") << false << 440.0;
        QTest::newRow("svtuner-window-ko") << true << 329.63;
    }
    void MatchesWhatTheProgramDraws() {
        QFETCH(bool, korean);
        QFETCH(double, frequency);
        const QString name = QTest::currentDataTag();
        const char* why = "";
        const QImage drawn = Render(korean, frequency, &why);
        QVERIFY2(!drawn.isNull(), why);
        // A second rendering of the same state is identical, so the picture
        // does not depend on timing and the comparison below means something.
        const QImage again = Render(korean, frequency, &why);
        QVERIFY2(!again.isNull(), why);
        QCOMPARE(DifferingPixels(drawn, again), 0);

        const QString path = QStringLiteral(SVT_SOURCE_DIR "/docs/") + name + ".png";
        if (qEnvironmentVariableIntValue("SVT_WRITE_DOCS") == 1) {
            QVERIFY2(drawn.save(path, "PNG"), qPrintable(path));
            return;
        }
        drawn.save(QStringLiteral(SVT_BINARY_DIR "/pictures/") + name + ".png", "PNG");
        const QImage stored = QImage(path).convertToFormat(QImage::Format_RGB32);
        QVERIFY2(!stored.isNull(), qPrintable(path + " is missing"));
        QCOMPARE(stored.size(), drawn.size());
        QVERIFY2(DifferingPixels(stored, drawn) <= svt::test::kPictureTolerance,
                 qPrintable(path + " differs from what the program draws; rewrite it with "
                                   "`cmake --build --preset release --target docs_pictures`"));
    }
};

}  // namespace svt

QTEST_MAIN(svt::WindowPicturesTest)
#include "WindowPicturesTest.moc"
