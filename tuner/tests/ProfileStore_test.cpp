/*
 * Tests for ProfileStore, an INI-style settings store whose integer entries are read with
 * GetProfileInt and written with WriteProfileInt, and which reports its troubles through
 * LoadFailed and a Problems list. Each test builds files in a fresh temporary folder, opens a
 * store on them, and checks what reaches disk. Some tests reopen the path with a second store to
 * prove a save persisted. Others fork child processes, either to drop root privileges or to kill a
 * save midway. The expected behaviour: a save replaces the file by renaming a new one into place,
 * damaged or unreadable files are moved aside first, and lines the store does not own are kept
 * byte for byte.
 */
#include "tuner/ProfileStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

namespace svt {
namespace {

// Every test gets its own QTemporaryDir, and Path() puts the settings file in a "Sonvale"
// subfolder under the same name DefaultPath builds from XDG_CONFIG_HOME.
class ProfileStoreTest : public ::testing::Test {
  protected:
    QString Path() const { return dir.path() + "/Sonvale/Sonvale Tuner 2.2.ini"; }

    // The folder is made first because the temporary directory starts empty; an ASSERT failure
    // here returns only from this helper, so the calling test still runs.
    void WriteFile(const QByteArray& bytes) const {
        QDir().mkpath(dir.path() + "/Sonvale");
        QFile f(Path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QByteArray ReadFile(const QString& path) const {
        QFile f(path);
        // A missing or unreadable file yields an empty array, so comparing it with expected bytes
        // fails cleanly.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

TEST_F(ProfileStoreTest, DefaultPathFollowsXdgConfigHome) {
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    EXPECT_EQ(ProfileStore::DefaultPath(), dir.path() + "/Sonvale/Sonvale Tuner 2.2.ini");
    // isNull tells "unset" apart from "set to empty", so the environment is put back exactly as it
    // was for later tests.
    if (old.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", old);
}

// A missing file is not a load failure: every read gives the caller's default until the first
// write creates the file and its folder.
TEST_F(ProfileStoreTest, MissingFileGivesDefaultsAndFirstWriteCreatesIt) {
    ProfileStore store(Path());
    EXPECT_FALSE(store.LoadFailed());
    EXPECT_EQ(store.GetProfileInt("Settings", "RefCent", -3), -3);
    EXPECT_TRUE(store.WriteProfileInt("Settings", "RefCent", -7));
    EXPECT_TRUE(store.WriteProfileInt("Tips", "Number", 4));
    EXPECT_EQ(store.GetProfileInt("Settings", "RefCent", 0), -7);

    // A second store on the same path proves that each WriteProfileInt saves at once, without
    // BeginUpdate/EndUpdate.
    const ProfileStore again(Path());
    EXPECT_EQ(again.GetProfileInt("Settings", "RefCent", 0), -7);
    EXPECT_EQ(again.GetProfileInt("Tips", "Number", 0), 4);
    EXPECT_TRUE(again.Problems().isEmpty());
    const QByteArray text = ReadFile(Path());
    EXPECT_TRUE(text.contains("[Settings]\nRefCent=-7\n")) << text.constData();
    EXPECT_TRUE(text.contains("[Tips]\nNumber=4\n")) << text.constData();
}

// Only plain decimal integers that fit int32 after trimming spaces, with an optional sign, are
// accepted; hex, fractions, lists, empty text, typed values and 99999999999 (beyond 2147483647)
// fall back to the default 42.
TEST_F(ProfileStoreTest, ValuesThatAreNotIntegersGiveTheDefault) {
    struct Row {
        const char* stored;
        int32_t expected;  // with default 42
    };
    const Row rows[] = {
        {"abc", 42},
        {"12.5", 42},
        {"0x10", 42},
        {"1, 2", 42},
        {"", 42},
        {"99999999999", 42},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483648LL},
        {" 7 ", 7},
        {"-600", -600},
        {"+5", 5},
        {"@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x2)", 42},
    };
    // Keys V0, V1, ... match the row index, so a failure message points straight to the row.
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
    // V0 has been read twice, in the loop and on the line above, yet exactly one problem names it.
    EXPECT_EQ(store.Problems().filter("\"V0\"").size(), 1);
}

TEST_F(ProfileStoreTest, DamagedFileIsReadAsFarAsPossibleKeptAndReplacedByAValidOne) {
    static const char kDamaged[] =
        "\x00\x01\xff\xfe garbage [[[\n=\n[Settings\nDisplay=1\n[Tips]\nNumber=3\n";
    // The text holds zero bytes, so its length comes from sizeof minus the terminator rather than
    // from the first zero.
    const QByteArray damaged(kDamaged, sizeof(kDamaged) - 1);
    WriteFile(damaged);

    ProfileStore store(Path());
    EXPECT_TRUE(store.LoadFailed());
    ASSERT_FALSE(store.Problems().isEmpty());
    EXPECT_TRUE(store.Problems().first().contains("damaged"));
    // Reading goes on past the garbage and the unclosed "[Settings" header, so the [Tips] entry is
    // still recovered.
    EXPECT_EQ(store.GetProfileInt("Tips", "Number", 0), 3);
    EXPECT_EQ(store.GetProfileInt("Settings", "RefCent", 11), 11);

    ASSERT_TRUE(store.WriteProfileInt("Settings", "RefCent", 25));
    // The first save moves the damaged bytes, unchanged, to Path()+".damaged" before writing a
    // valid file.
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
    // A folder sitting at the file's path makes both the load and the save fail, while the written
    // value is still kept in memory and the folder is left alone.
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
    // The inode is recorded because a rename-based replacement gives the name a new inode, whereas
    // writing in place would keep the old one.
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(Path()).constData(), &before), 0);

    ProfileStore store(Path());
    store.BeginUpdate();
    // Between BeginUpdate and EndUpdate the 20 writes make a single save, and EndUpdate reports
    // whether it succeeded.
    for (int i = 0; i < 20; ++i) store.WriteProfileInt("Settings", QString("K%1").arg(i), i);
    ASSERT_TRUE(store.EndUpdate());

    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(Path()).constData(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino);  // a new file took the name
    // Hidden files are counted too, since temporary files start with a dot; only the settings file
    // may remain.
    EXPECT_EQ(QDir(dir.path() + "/Sonvale").entryList(QDir::Files | QDir::Hidden).size(), 1);

    const ProfileStore again(Path());
    EXPECT_EQ(again.GetProfileInt("Settings", "K19", -1), 19);
    EXPECT_EQ(again.GetProfileInt("Settings", "Display", -1), 0);
    EXPECT_TRUE(ReadFile(Path()).contains("[Other]\nName=some text, with comma\n"));
}

TEST_F(ProfileStoreTest, SettingsFileThatIsALinkStaysALink) {
    QDir().mkpath(dir.path() + "/Sonvale");
    QDir().mkpath(dir.path() + "/dotfiles");
    const QString real = dir.path() + "/dotfiles/tuner.ini";
    {
        QFile f(real);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Settings]\nDispTimes=2\n");
    }
    // The settings path is a symbolic link, so the save must write through to its target and leave
    // the link in place.
    ASSERT_TRUE(QFile::link(real, Path()));

    ProfileStore store(Path());
    EXPECT_EQ(store.GetProfileInt("Settings", "DispTimes", 1), 2);
    ASSERT_TRUE(store.WriteProfileInt("Settings", "DispTimes", 3));
    EXPECT_TRUE(QFileInfo(Path()).isSymLink());
    EXPECT_EQ(ReadFile(real), "[Settings]\nDispTimes=3\n");
}

TEST_F(ProfileStoreTest, RepeatedSavesAreSeenByTheNextStore) {
    // Files of the same size written within one millisecond (a memory file
    // system makes saves that fast): a stale read would show here.
    const QString base = QDir("/dev/shm").exists() ? "/dev/shm" : QDir::tempPath();
    // A memory file system makes saves fast enough that two files can share a timestamp and size;
    // the value cycles through 0..9, so the size never changes.
    QTemporaryDir fast(base + "/svt-profile-XXXXXX");
    ASSERT_TRUE(fast.isValid());
    const QString path = fast.path() + "/Sonvale Tuner 2.2.ini";
    for (int i = 0; i < 200; ++i) {
        ProfileStore store(path);
        // The default passed equals the expected value, so this catches a store that reads an
        // older content, not one that finds no key.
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
    // QTemporaryDir creates its folder private to its owner, and 0755 lets the unprivileged child
    // reach the Sonvale folder.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);

    // Root may write anywhere, so the store runs in a child without privileges.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exit codes 10–14 name the check that failed, and 0 means every check passed; _exit skips
        // destructors, so the child's copy of the fixture does not delete the shared temporary
        // folder.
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
    // 400 keys make each save long enough for a kill to land inside it, and the growing sleep (20,
    // 27, 34 ms...) moves the kill point round by round.
    constexpr int kKeys = 400;
    for (int round = 0; round < 12; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ProfileStore store(Path());
            // The child loops until SIGKILL, writing the same generation to every key, so a mixed
            // file would show as differing values.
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

        // Opening the store is what should clear the killed save's temporary and lock files;
        // removeAll also passes when the file was never written.
        const ProfileStore store(Path());
        // The next store clears what the killed save left behind (a slow
        // first round may be killed before the file was ever written).
        QStringList left = QDir(dir.path() + "/Sonvale").entryList(QDir::Files | QDir::Hidden);
        left.removeAll("Sonvale Tuner 2.2.ini");
        EXPECT_EQ(left, QStringList()) << "round " << round;
        ASSERT_FALSE(store.LoadFailed()) << "round " << round;
        // If the child was killed before any save, every key reads the default -1 and they still
        // agree.
        const int32_t generation = store.GetProfileInt("Settings", "K0", -1);
        for (int k = 1; k < kKeys; ++k)
            ASSERT_EQ(store.GetProfileInt("Settings", QString("K%1").arg(k), -1), generation)
                << "round " << round << " key " << k;
    }
}

// Lines the store does not own come back exactly as they were: other
// programs' typed values, comments, text that is not UTF-8, line ends.
TEST_F(ProfileStoreTest, EntriesTheStoreDoesNotOwnAreKeptByteForByte) {
    static const char kFile[] =
        "; written by hand\n"
        "[Settings]\n"
        "Geometry=@Rect(1 2 3)\n"
        "State=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x2)\n"
        "Name=caf\xe9 \xff\xfe\n"
        "  RefCent =  12  \r\n"
        "\n"
        "# other program\n"
        "[Other]\n"
        "Path=\"C:\\dir\"\n";
    // The raw bytes include non-UTF-8 text and a CRLF line end, so sizeof minus the terminator
    // gives the length.
    const QByteArray original(kFile, sizeof(kFile) - 1);
    WriteFile(original);
    ProfileStore store(Path());
    EXPECT_FALSE(store.LoadFailed());
    EXPECT_EQ(store.GetProfileInt("Settings", "RefCent", 0), 12);
    ASSERT_TRUE(store.WriteProfileInt("Settings", "RefCent", -5));
    ASSERT_TRUE(store.WriteProfileInt("Settings", "DispTimes", 2));
    ASSERT_TRUE(store.WriteProfileInt("Tips", "Number", 1));

    QByteArray expected = original;
    // Only the value of the RefCent line changes: its indent, key spacing and CRLF stay, while the
    // spaces after the old value go. The new DispTimes goes straight after the section's last
    // entry, and the new [Tips] section is appended after a blank line.
    expected.replace("  RefCent =  12  \r\n", "  RefCent =-5\r\nDispTimes=2\n");
    expected += "\n[Tips]\nNumber=1\n";
    EXPECT_EQ(ReadFile(Path()), expected);
    EXPECT_EQ(ProfileStore(Path()).GetProfileInt("Settings", "RefCent", 0), -5);
}

// Runs `body` in a child process that cannot read the settings file: as
// root, a second user (nobody) owning the folder while root owns the file
// with mode 600, as after a run with sudo; otherwise the file made
// unreadable. Returns the child's exit status (0: all its checks passed).
template <typename Body>
int RunUnableToReadFile(const QString& folder, const QString& file, Body body) {
    const QByteArray folderName = QFile::encodeName(folder);
    const bool root = geteuid() == 0;
    if (root) {
        // Failures in setup return 100–105, kept apart from the codes the body returns.
        if (::chown(folderName.constData(), 65534, 65534) != 0) return 100;
        if (::chmod(QFile::encodeName(file).constData(), 0600) != 0) return 101;
    } else if (::chmod(QFile::encodeName(file).constData(), 0) != 0) {
        return 102;
    }
    const pid_t child = fork();
    if (child < 0) return 103;
    if (child == 0) {
        if (root && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(104);
        // _exit skips destructors, so the forked copy of the fixture's QTemporaryDir does not
        // delete the folder the parent still checks.
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Ownership and mode 600 are restored so the parent process can read the file again
    // afterwards.
    if (root) ::chown(folderName.constData(), 0, 0);
    ::chmod(QFile::encodeName(file).constData(), 0600);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 105;
}

// The unreadable file is moved to ".unreadable" on the first save, and a second save keeps it once
// without making ".unreadable.1". The new file holds only what was written, since the old entries
// could not be read.
TEST_F(ProfileStoreTest, UnreadableFileIsMovedAsideNeverReplaced) {
    const QByteArray original = "[Settings]\nRefCent=-75\n";
    WriteFile(original);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const int status = RunUnableToReadFile(dir.path() + "/Sonvale", Path(), [&] {
        ProfileStore store(Path());
        if (!store.LoadFailed() || store.Problems().size() != 1) return 1;
        if (!store.Problems().first().contains("cannot be read")) return 2;
        if (!store.WriteProfileInt("Settings", "DispTimes", 2)) return 3;
        if (!store.Problems().last().contains(".unreadable")) return 4;
        if (!store.WriteProfileInt("Settings", "DispTimes", 3)) return 5;
        return 0;
    });
    ASSERT_EQ(status, 0);
    EXPECT_EQ(ReadFile(Path() + ".unreadable"), original);
    EXPECT_EQ(ReadFile(Path()), "[Settings]\nDispTimes=3\n");
    EXPECT_FALSE(QFile::exists(Path() + ".unreadable.1"));  // kept once
}

TEST_F(ProfileStoreTest, FileThatCannotBeKeptIsNotReplaced) {
    // A damaged file whose every keeping name is taken.
    const QByteArray damaged = "[Settings]\nRefCent=-75\nbroken line\n";
    WriteFile(damaged);
    // The name ".damaged" plus ".damaged.1" to ".damaged.99" are all taken, so the damaged file
    // cannot be kept aside and the store refuses to replace it.
    for (int n = 0; n < 100; ++n) {
        QFile f(Path() + ".damaged" + (n ? QString(".%1").arg(n) : QString()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ProfileStore store(Path());
    EXPECT_EQ(store.GetProfileInt("Settings", "RefCent", 0), -75);
    EXPECT_FALSE(store.WriteProfileInt("Settings", "RefCent", 10));
    EXPECT_FALSE(store.WriteProfileInt("Settings", "RefCent", 11));
    EXPECT_EQ(store.Problems().filter("not saved").size(), 1);  // said once
    EXPECT_EQ(store.GetProfileInt("Settings", "RefCent", 0), 11);
    EXPECT_EQ(ReadFile(Path()), damaged);

    // An unreadable file in a folder the store cannot rename in.
    const QByteArray unreadable = "[Settings]\nDispTimes=2\n";
    WriteFile(unreadable);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const int status = RunUnableToReadFile(dir.path() + "/Sonvale", Path(), [&] {
        // The child makes the folder read-only so the move aside fails, then restores it before
        // returning; 2 means the save wrongly succeeded.
        if (::chmod(QFile::encodeName(dir.path() + "/Sonvale").constData(), 0555) != 0) return 1;
        ProfileStore store(Path());
        const bool saved = store.WriteProfileInt("Settings", "DispTimes", 3);
        ::chmod(QFile::encodeName(dir.path() + "/Sonvale").constData(), 0755);
        return saved ? 2 : 0;
    });
    ASSERT_EQ(status, 0);
    EXPECT_EQ(ReadFile(Path()), unreadable);
}

TEST_F(ProfileStoreTest, StaleLockAndTemporaryFilesAreRemovedAtStart) {
    WriteFile("[Settings]\nDispTimes=2\n");
    const QString folder = dir.path() + "/Sonvale";
    // Leftover temporary files look like a dot, the settings file name, a dot and six characters;
    // each holds a truncated save.
    for (const char* name : {".Sonvale Tuner 2.2.ini.a1B2c3", ".Sonvale Tuner 2.2.ini.Zz9Yy8"}) {
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Settings]\nDisp");
    }
    // A lock taken by a process that died holding it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // _exit skips QLockFile's destructor, so the lock file stays behind, held by a process
        // that no longer exists.
        QLockFile lock(Path() + ".lock");
        _exit(lock.tryLock(0) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(QFile::exists(Path() + ".lock"));
    {
        QFile other(folder + "/notes.txt");  // not the store's: stays
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    }

    ProfileStore store(Path());
    EXPECT_EQ(store.GetProfileInt("Settings", "DispTimes", 1), 2);
    // Sorted by name, only the settings file and the unrelated notes.txt remain.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"Sonvale Tuner 2.2.ini", "notes.txt"}));
}

}  // namespace
}  // namespace svt
