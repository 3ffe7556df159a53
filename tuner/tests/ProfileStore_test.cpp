#include "tuner/ProfileStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

namespace svt {
namespace {

class ProfileStoreTest : public ::testing::Test {
protected:
    QString Path() const { return dir.path() + "/Sonvale/Sonvale Tuner 2.2.ini"; }

    void WriteFile(const QByteArray& bytes) const {
        QDir().mkpath(dir.path() + "/Sonvale");
        QFile f(Path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QByteArray ReadFile(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

TEST_F(ProfileStoreTest, DefaultPathFollowsXdgConfigHome) {
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    EXPECT_EQ(ProfileStore::DefaultPath(), dir.path() + "/Sonvale/Sonvale Tuner 2.2.ini");
    qputenv("XDG_CONFIG_HOME", old);
}

TEST_F(ProfileStoreTest, MissingFileGivesDefaultsAndFirstWriteCreatesIt) {
    ProfileStore store(Path());
    EXPECT_FALSE(store.LoadFailed());
    EXPECT_EQ(store.GetProfileInt("Settings", "RefCent", -3), -3);
    EXPECT_TRUE(store.WriteProfileInt("Settings", "RefCent", -7));
    EXPECT_TRUE(store.WriteProfileInt("Tips", "Number", 4));
    EXPECT_EQ(store.GetProfileInt("Settings", "RefCent", 0), -7);

    const ProfileStore again(Path());
    EXPECT_EQ(again.GetProfileInt("Settings", "RefCent", 0), -7);
    EXPECT_EQ(again.GetProfileInt("Tips", "Number", 0), 4);
    EXPECT_TRUE(again.Problems().isEmpty());
    const QByteArray text = ReadFile(Path());
    EXPECT_TRUE(text.contains("[Settings]\nRefCent=-7\n")) << text.constData();
    EXPECT_TRUE(text.contains("[Tips]\nNumber=4\n")) << text.constData();
}

TEST_F(ProfileStoreTest, ValuesThatAreNotIntegersGiveTheDefault) {
    struct Row {
        const char* stored;
        int32_t expected;  // with default 42
    };
    const Row rows[] = {
        {"abc", 42},          {"12.5", 42},        {"0x10", 42},   {"1, 2", 42},
        {"", 42},             {"99999999999", 42}, {"2147483647", 2147483647},
        {"-2147483648", -2147483648LL},            {" 7 ", 7},     {"-600", -600},
        {"+5", 5},            {"@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x2)", 42},
    };
    QByteArray file = "[Settings]\n";
    for (size_t i = 0; i < std::size(rows); ++i)
        file += "V" + QByteArray::number(qulonglong(i)) + "=" + rows[i].stored + "\n";
    WriteFile(file);

    const ProfileStore store(Path());
    EXPECT_FALSE(store.LoadFailed());
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(store.GetProfileInt("Settings", QString("V%1").arg(i), 42), rows[i].expected)
            << "stored \"" << rows[i].stored << "\"";
    // Each bad value is reported once, by name.
    EXPECT_EQ(store.GetProfileInt("Settings", "V0", 42), 42);
    EXPECT_EQ(store.Problems().filter("\"V0\"").size(), 1);
}

TEST_F(ProfileStoreTest, DamagedFileIsReadAsFarAsPossibleKeptAndReplacedByAValidOne) {
    const QByteArray damaged("\x00\x01\xff\xfe garbage [[[\n=\n[Settings\nDisplay=1\n[Tips]\nNumber=3\n",
                             60);
    WriteFile(damaged);

    ProfileStore store(Path());
    EXPECT_TRUE(store.LoadFailed());
    ASSERT_FALSE(store.Problems().isEmpty());
    EXPECT_TRUE(store.Problems().first().contains("damaged"));
    EXPECT_EQ(store.GetProfileInt("Tips", "Number", 0), 3);
    EXPECT_EQ(store.GetProfileInt("Settings", "RefCent", 11), 11);

    ASSERT_TRUE(store.WriteProfileInt("Settings", "RefCent", 25));
    EXPECT_EQ(ReadFile(Path() + ".damaged"), damaged);
    const ProfileStore again(Path());
    EXPECT_FALSE(again.LoadFailed());
    EXPECT_TRUE(again.Problems().isEmpty());
    EXPECT_EQ(again.GetProfileInt("Settings", "RefCent", 0), 25);
    EXPECT_EQ(again.GetProfileInt("Tips", "Number", 0), 3);

    // Only the damaged original is kept, not every later save.
    ASSERT_TRUE(store.WriteProfileInt("Settings", "RefCent", 26));
    EXPECT_FALSE(QFile::exists(Path() + ".damaged.1"));
}

TEST_F(ProfileStoreTest, UnreadablePathGivesDefaultsAndAFailedSave) {
    QDir().mkpath(Path());  // a folder where the file should be
    ProfileStore store(Path());
    EXPECT_TRUE(store.LoadFailed());
    EXPECT_EQ(store.GetProfileInt("Settings", "DispTimes", 1), 1);
    EXPECT_FALSE(store.WriteProfileInt("Settings", "DispTimes", 2));
    EXPECT_EQ(store.GetProfileInt("Settings", "DispTimes", 1), 2);  // kept in memory
    EXPECT_TRUE(QFileInfo(Path()).isDir());
    EXPECT_TRUE(store.Problems().last().startsWith("Cannot save the settings"));
}

TEST_F(ProfileStoreTest, SaveReplacesTheFileInOneStepAndLeavesNoTemporaryFile) {
    WriteFile("[Settings]\nDisplay=0\n[Other]\nName=some text, with comma\n");
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(Path()).constData(), &before), 0);

    ProfileStore store(Path());
    store.BeginUpdate();
    for (int i = 0; i < 20; ++i) store.WriteProfileInt("Settings", QString("K%1").arg(i), i);
    ASSERT_TRUE(store.EndUpdate());

    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(Path()).constData(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino);  // a new file took the name
    EXPECT_EQ(QDir(dir.path() + "/Sonvale").entryList(QDir::Files | QDir::Hidden).size(), 1);

    const ProfileStore again(Path());
    EXPECT_EQ(again.GetProfileInt("Settings", "K19", -1), 19);
    EXPECT_EQ(again.GetProfileInt("Settings", "Display", -1), 0);
    EXPECT_TRUE(ReadFile(Path()).contains("[Other]\nName=some text, with comma\n"));
}

TEST_F(ProfileStoreTest, RepeatedSavesAreSeenByTheNextStore) {
    // Files of the same size written within one millisecond (a memory file
    // system makes saves that fast): a stale read would show here.
    const QString base = QDir("/dev/shm").exists() ? "/dev/shm" : QDir::tempPath();
    QTemporaryDir fast(base + "/svt-profile-XXXXXX");
    ASSERT_TRUE(fast.isValid());
    const QString path = fast.path() + "/Sonvale Tuner 2.2.ini";
    for (int i = 0; i < 200; ++i) {
        ProfileStore store(path);
        ASSERT_EQ(store.GetProfileInt("Settings", "N", i % 10), i % 10) << "round " << i;
        ASSERT_TRUE(store.WriteProfileInt("Settings", "N", (i + 1) % 10));
    }
}

// A save that cannot finish leaves the old file as it was: in a read-only
// folder the file itself is writable, yet it must not be written in place.
TEST_F(ProfileStoreTest, ReadOnlyFolderKeepsTheOldFileAndReportsTheFailedSave) {
    const QByteArray original = "[Settings]\nRefCent=-75\nDispTimes=2\n";
    WriteFile(original);
    const QByteArray folder = QFile::encodeName(dir.path() + "/Sonvale");
    ASSERT_EQ(::chmod(QFile::encodeName(Path()).constData(), 0666), 0);
    ASSERT_EQ(::chmod(folder.constData(), 0555), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);

    // Root may write anywhere, so the store runs in a child without privileges.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        ProfileStore store(Path());
        if (store.GetProfileInt("Settings", "RefCent", 0) != -75) _exit(11);
        if (store.WriteProfileInt("Settings", "RefCent", 30)) _exit(12);
        if (store.Problems().isEmpty()) _exit(13);
        if (store.GetProfileInt("Settings", "RefCent", 0) != 30) _exit(14);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ::chmod(folder.constData(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile(Path()), original);
}

// A process killed at any moment of a save leaves either the old or the new
// file, never a mixture or a half-written one.
TEST_F(ProfileStoreTest, KilledDuringSavesLeavesACompleteFile) {
    constexpr int kKeys = 400;
    for (int round = 0; round < 12; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ProfileStore store(Path());
            for (int generation = 1;; ++generation) {
                store.BeginUpdate();
                for (int k = 0; k < kKeys; ++k)
                    store.WriteProfileInt("Settings", QString("K%1").arg(k), generation);
                store.EndUpdate();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + 7 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        const ProfileStore store(Path());
        ASSERT_FALSE(store.LoadFailed()) << "round " << round;
        const int32_t generation = store.GetProfileInt("Settings", "K0", -1);
        for (int k = 1; k < kKeys; ++k)
            ASSERT_EQ(store.GetProfileInt("Settings", QString("K%1").arg(k), -1), generation)
                << "round " << round << " key " << k;
    }
}

}  // namespace
}  // namespace svt
