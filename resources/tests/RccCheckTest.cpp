// A damaged language module must be refused before Qt reads it: cut short or
// with bytes changed anywhere, the check either refuses it or everything in it
// can be read without leaving the buffer (the sanitizer builds watch that).
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QResource>
#include <random>

#include "resources/RccCheck.h"
#include "resources/tests/TestSupport.h"

namespace svt {
namespace {

// Registers `rcc` as Qt would and reads every file in it.
void ReadEverything(const QByteArray& rcc) {
    const auto* bytes = reinterpret_cast<const uchar*>(rcc.constData());
    if (!QResource::registerResource(bytes, "/rcc_check_test")) return;
    QDirIterator it(":/rcc_check_test", QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly)) f.readAll();
    }
    QResource::unregisterResource(bytes, "/rcc_check_test");
}

TEST(RccCheck, AcceptsTheBuiltModules) {
    for (const QString& path : {test::KoreanModulePath(), test::TestModulePath("nostrings.rcc")}) {
        QString error;
        EXPECT_TRUE(CheckRccData(test::ReadAll(path), &error)) << error.toStdString();
    }
}

TEST(RccCheck, RefusesEveryTruncation) {
    const QByteArray good = test::ReadAll(test::TestModulePath("nostrings.rcc"));
    ASSERT_GT(good.size(), 24);
    for (qsizetype n = 0; n < good.size(); ++n) {
        QString error;
        EXPECT_FALSE(CheckRccData(good.left(n), &error)) << "length " << n;
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(RccCheck, ChangedBytesNeverLeadOutsideTheFile) {
    const QByteArray good = test::ReadAll(test::TestModulePath("nostrings.rcc"));
    ASSERT_GT(good.size(), 24);
    std::mt19937 random(20261217);
    int refused = 0;
    for (int round = 0; round < 5000; ++round) {
        QByteArray bad = good;
        const int changes = 1 + int(random() % 3);
        for (int i = 0; i < changes; ++i) bad[qsizetype(random() % bad.size())] = char(random());
        QString error;
        if (CheckRccData(bad, &error))
            ReadEverything(bad);
        else
            ++refused;
    }
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace svt
