#include "tuner/ProfileStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace svt {

namespace {

// How long a save waits for another process's save to finish.
constexpr int kLockWaitMs = 2000;

// An advisory lock on the settings folder, held while saving. It needs no
// file of its own, so a process killed while holding it leaves nothing
// behind, and the system releases it with the process.
class FolderLock {
  public:
    explicit FolderLock(const QString& folder)
        : fd_(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);  // releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool TryLock() { return fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }
    // Waits up to `ms` milliseconds for a save of another process to end.
    bool Lock(int ms) {
        for (int waited = 0;; waited += 10) {
            if (TryLock()) return true;
            if (fd_ < 0 || errno != EWOULDBLOCK || waited >= ms) return false;
            ::usleep(10000);
        }
    }

  private:
    int fd_;
};

QString ErrnoText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Reads a regular file of at most `limit` bytes without ever blocking (a FIFO
// or device in its place is refused, not opened for reading).
enum class ReadResult { Ok, Missing, NotAFile, Unreadable, TooLarge };
ReadResult ReadRegularFile(const QString& path, qint64 limit, QByteArray* bytes) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Unreadable;
    struct stat st {};
    ReadResult result = ReadResult::Ok;
    if (::fstat(fd, &st) != 0) {
        result = ReadResult::Unreadable;
    } else if (!S_ISREG(st.st_mode)) {
        result = ReadResult::NotAFile;
    } else if (st.st_size > limit) {
        result = ReadResult::TooLarge;
    } else {
        bytes->clear();
        char chunk[16384];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result = ReadResult::Unreadable;
                break;
            }
            if (n == 0) break;
            bytes->append(chunk, n);
            if (bytes->size() > limit) {
                result = ReadResult::TooLarge;  // it grew while being read
                break;
            }
        }
    }
    ::close(fd);
    return result;
}

// Flushes a file or folder to disk; failures only weaken durability, so they
// are not reported.
void SyncToDisk(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

QString ProfileStore::DefaultPath() {
    // GenericConfigLocation follows $XDG_CONFIG_HOME and falls back to ~/.config.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Sonvale/Sonvale Tuner 2.2.ini");
}

ProfileStore::ProfileStore(const QString& path) : path_(path) {
    RemoveStaleFiles();
    Load();
}

void ProfileStore::Load() {
    QByteArray bytes;
    switch (ReadRegularFile(path_, kMaxFileBytes, &bytes)) {
        case ReadResult::Missing:
            return;
        case ReadResult::NotAFile:
            loadFailed_ = true;
            originalState_ = Original::NotAFile;
            Report(QStringLiteral(
                       "The settings file \"%1\" is not a file; the default settings are used.")
                       .arg(path_));
            return;
        case ReadResult::Unreadable:
        case ReadResult::TooLarge:
            loadFailed_ = true;
            originalState_ = Original::Unreadable;
            Report(QStringLiteral(
                       "The settings file \"%1\" cannot be read; the default settings are used.")
                       .arg(path_));
            return;
        case ReadResult::Ok:
            break;
    }
    if (document_.Parse(bytes) > 0) {
        loadFailed_ = true;
        originalState_ = Original::Damaged;
        original_ = bytes;
        Report(QStringLiteral("The settings file \"%1\" is damaged; the values that could not be "
                              "read take their defaults.")
                   .arg(path_));
    }
}

// Removes the temporary files of saves that were killed midway. Saves hold
// the folder's lock, so while this store holds it every temporary file is
// a leftover. Earlier versions locked the file with a lock file of its own;
// one whose owner has gone is removed too.
void ProfileStore::RemoveStaleFiles() const {
    const QFileInfo info(TargetPath());
    if (!info.absoluteDir().exists()) return;
    const QString legacyLock = info.absoluteFilePath() + QStringLiteral(".lock");
    if (QFileInfo::exists(legacyLock)) {
        QLockFile lock(legacyLock);
        if (lock.tryLock(0)) lock.unlock();  // taking a stale lock removes it
    }
    FolderLock lock(info.absolutePath());
    if (!lock.TryLock()) return;  // a save is running; its file is no leftover
    const QString prefix = QStringLiteral(".") + info.fileName() + QStringLiteral(".");
    const QFileInfoList temps = info.absoluteDir().entryInfoList(
        {prefix + QStringLiteral("??????")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& temp : temps) {
        if (!temp.isSymLink()) QFile::remove(temp.absoluteFilePath());
    }
}

int32_t ProfileStore::GetProfileInt(const QString& section, const QString& name,
                                    int32_t defaultValue) const {
    const std::optional<QByteArray> stored = document_.Value(section.toUtf8(), name.toUtf8());
    if (!stored) return defaultValue;
    bool ok = false;
    const int32_t value = stored->toInt(&ok, 10);
    if (ok) return value;
    const QString key = section + QLatin1Char('/') + name;
    if (!reportedKeys_.contains(key)) {
        reportedKeys_.append(key);
        Report(QStringLiteral("The setting \"%1\" in section \"%2\" is not an integer (\"%3\"); "
                              "its default is used instead.")
                   .arg(name, section, QString::fromUtf8(*stored)));
    }
    return defaultValue;
}

bool ProfileStore::WriteProfileInt(const QString& section, const QString& name, int32_t value) {
    document_.SetValue(section.toUtf8(), name.toUtf8(), QByteArray::number(value));
    dirty_ = true;
    if (updateDepth_ > 0) return true;
    return Save();
}

void ProfileStore::BeginUpdate() {
    ++updateDepth_;
}

bool ProfileStore::EndUpdate() {
    if (updateDepth_ == 0 || --updateDepth_ > 0 || !dirty_) return true;
    return Save();
}

// A settings file that is a symbolic link stays one: the file it points to is
// the one replaced, in its own folder.
QString ProfileStore::TargetPath() const {
    if (const QFileInfo link(path_); link.isSymLink()) return link.symLinkTarget();
    return path_;
}

bool ProfileStore::Save() {
    dirty_ = false;
    const QString target = TargetPath();
    if (originalState_ == Original::NotAFile) {
        Report(QStringLiteral("Cannot save the settings: \"%1\" is not a file.").arg(path_));
        return false;
    }
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    if (!QDir().mkpath(folder)) {
        Report(QStringLiteral("Cannot save the settings: the folder \"%1\" cannot be created.")
                   .arg(folder));
        return false;
    }
    // One save at a time, so that a starting store can tell leftovers from
    // a running save's temporary file.
    FolderLock lock(folder);
    if (!lock.Lock(kLockWaitMs)) {
        Report(
            QStringLiteral("Cannot save the settings to \"%1\": %2")
                .arg(path_,
                     errno == EWOULDBLOCK
                         ? QStringLiteral("another program keeps saving it.")
                         : QStringLiteral("the folder cannot be locked (%1).").arg(ErrnoText())));
        return false;
    }
    // The new file is written beside the old one so that the rename below
    // stays on one file system and replaces the old file in one step.
    QTemporaryFile temp(folder + QStringLiteral("/.") + info.fileName() +
                        QStringLiteral(".XXXXXX"));
    if (!temp.open()) {
        Report(QStringLiteral("Cannot save the settings to \"%1\": %2")
                   .arg(path_, temp.errorString()));
        return false;
    }
    const QByteArray text = document_.Text();
    if (temp.write(text) != text.size() || !temp.flush()) {
        Report(QStringLiteral("Cannot save the settings to \"%1\": writing \"%2\" failed.")
                   .arg(path_, temp.fileName()));
        return false;
    }
    ::fsync(temp.handle());
    temp.close();
    // A file that was not read in full is kept before anything replaces it.
    if (originalState_ != Original::Fine && originalState_ != Original::Kept) {
        if (!KeepOriginal(target)) return false;
        originalState_ = Original::Kept;
        original_.clear();
    }
    if (::rename(QFile::encodeName(temp.fileName()).constData(),
                 QFile::encodeName(target).constData()) != 0) {
        Report(QStringLiteral("Cannot save the settings to \"%1\": %2").arg(path_, ErrnoText()));
        return false;
    }
    temp.setAutoRemove(false);
    SyncToDisk(folder);
    return true;
}

// Keeps the file that could not be read in full under a new name beside it:
// a damaged file is copied from the bytes read at load, an unreadable one is
// renamed, which needs no read access. An existing file is never overwritten.
// False, and no save, when neither works; that is reported once.
bool ProfileStore::KeepOriginal(const QString& file) {
    const bool unreadable = originalState_ == Original::Unreadable;
    const QString suffix = unreadable ? QStringLiteral(".unreadable") : QStringLiteral(".damaged");
    int lastErrno = EEXIST;
    for (int n = 0; n < 100; ++n) {
        const QString kept = file + suffix + (n == 0 ? QString() : QStringLiteral(".%1").arg(n));
        const QByteArray keptName = QFile::encodeName(kept);
        bool ok = false;
        if (unreadable) {
            const QByteArray from = QFile::encodeName(file);
            ok = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, keptName.constData(),
                             RENAME_NOREPLACE) == 0;
            if (!ok && errno == EINVAL) {  // a file system without the no-replace flag
                errno = EEXIST;
                ok = !QFileInfo::exists(kept) &&
                     ::rename(from.constData(), keptName.constData()) == 0;
            }
            if (!ok && errno == ENOENT) return true;  // gone meanwhile: nothing to keep
        } else {
            const int fd =
                ::open(keptName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd >= 0) {
                ok = ::write(fd, original_.constData(), original_.size()) == original_.size() &&
                     ::fsync(fd) == 0;
                ::close(fd);
                if (!ok) ::unlink(keptName.constData());
            }
        }
        if (ok) {
            Report(QStringLiteral("The settings file that could not be read was kept as \"%1\".")
                       .arg(kept));
            return true;
        }
        lastErrno = errno;
        if (errno != EEXIST) break;
    }
    if (!keepFailedReported_) {
        keepFailedReported_ = true;
        errno = lastErrno;
        Report(QStringLiteral("The settings are not saved: the settings file \"%1\" could not be "
                              "read and cannot be kept aside (%2), so it is left as it is.")
                   .arg(file, ErrnoText()));
    }
    return false;
}

void ProfileStore::Report(const QString& message) const {
    problems_.append(message);
    qWarning("%s", qUtf8Printable(message));
}

}  // namespace svt
