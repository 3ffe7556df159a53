#include "tuner/ProfileStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>

namespace svt {

namespace {

QString Key(const QString& section, const QString& name) { return section + QLatin1Char('/') + name; }

// Flushes a file or folder to disk; failures only weaken durability, so they
// are not reported.
void SyncToDisk(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool ModificationTime(const QString& path, timespec* out) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    *out = st.st_mtim;
    return true;
}

// QSettings keeps the files it has read in a process-wide cache and re-reads
// one only when its size or millisecond modification time changed. A file that
// replaces another of the same size within the same millisecond would be
// taken for the old one, so the new file is moved one millisecond on.
void AvoidSameModificationTime(const QString& newFile, const QString& oldFile) {
    timespec oldTime{}, newTime{};
    if (!ModificationTime(oldFile, &oldTime) || !ModificationTime(newFile, &newTime)) return;
    if (oldTime.tv_sec != newTime.tv_sec || oldTime.tv_nsec / 1000000 != newTime.tv_nsec / 1000000)
        return;
    timespec times[2];
    times[0].tv_nsec = UTIME_OMIT;
    times[0].tv_sec = 0;
    times[1] = newTime;
    times[1].tv_nsec = (newTime.tv_nsec / 1000000 + 1) * 1000000;
    if (times[1].tv_nsec >= 1000000000) {
        times[1].tv_sec += 1;
        times[1].tv_nsec -= 1000000000;
    }
    ::utimensat(AT_FDCWD, QFile::encodeName(newFile).constData(), times, 0);
}

}  // namespace

QString ProfileStore::DefaultPath() {
    // GenericConfigLocation follows $XDG_CONFIG_HOME and falls back to ~/.config.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Sonvale/Sonvale Tuner 2.2.ini");
}

ProfileStore::ProfileStore(const QString& path) : path_(path) { Load(); }

void ProfileStore::Load() {
    const QFileInfo info(path_);
    if (!info.exists()) return;
    if (!info.isFile()) {
        loadFailed_ = true;
        Report(QStringLiteral("The settings file \"%1\" is not a file; the default settings are used.")
                   .arg(path_));
        return;
    }
    QSettings settings(path_, QSettings::IniFormat);
    for (const QString& key : settings.allKeys()) {
        // A damaged file can yield entries without a name; they cannot be kept.
        if (key.isEmpty() || key.startsWith(QLatin1Char('/')) || key.endsWith(QLatin1Char('/')))
            continue;
        values_.insert(key, settings.value(key));
    }
    if (settings.status() == QSettings::AccessError) {
        loadFailed_ = true;
        Report(QStringLiteral("The settings file \"%1\" cannot be read; the default settings are used.")
                   .arg(path_));
    } else if (settings.status() == QSettings::FormatError) {
        loadFailed_ = true;
        Report(QStringLiteral("The settings file \"%1\" is damaged; the values that could not be read "
                              "take their defaults.")
                   .arg(path_));
    }
}

int32_t ProfileStore::GetProfileInt(const QString& section, const QString& name,
                                    int32_t defaultValue) const {
    const QString key = Key(section, name);
    const auto it = values_.constFind(key);
    if (it == values_.constEnd()) return defaultValue;
    bool ok = false;
    int32_t value = 0;
    if (it->typeId() == QMetaType::QString) value = it->toString().trimmed().toInt(&ok, 10);
    if (ok) return value;
    if (!reportedKeys_.contains(key)) {
        reportedKeys_.append(key);
        Report(QStringLiteral("The setting \"%1\" in section \"%2\" is not an integer (\"%3\"); "
                              "%4 is used instead.")
                   .arg(name, section, it->toStringList().join(QStringLiteral(", ")))
                   .arg(defaultValue));
    }
    return defaultValue;
}

bool ProfileStore::WriteProfileInt(const QString& section, const QString& name, int32_t value) {
    values_.insert(Key(section, name), QString::number(value));
    dirty_ = true;
    if (updateDepth_ > 0) return true;
    return Save();
}

void ProfileStore::BeginUpdate() { ++updateDepth_; }

bool ProfileStore::EndUpdate() {
    if (updateDepth_ == 0 || --updateDepth_ > 0 || !dirty_) return true;
    return Save();
}

bool ProfileStore::Save() {
    dirty_ = false;
    const QFileInfo info(path_);
    const QString folder = info.absolutePath();
    if (!QDir().mkpath(folder)) {
        Report(QStringLiteral("Cannot save the settings: the folder \"%1\" cannot be created.")
                   .arg(folder));
        return false;
    }
    // The new file is written beside the old one so that the rename below
    // stays on one file system and replaces the old file in one step.
    QTemporaryFile temp(folder + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    if (!temp.open()) {
        Report(QStringLiteral("Cannot save the settings to \"%1\": %2").arg(path_, temp.errorString()));
        return false;
    }
    temp.close();
    {
        QSettings out(temp.fileName(), QSettings::IniFormat);
        for (auto it = values_.constBegin(); it != values_.constEnd(); ++it)
            out.setValue(it.key(), it.value());
        out.sync();
        if (out.status() != QSettings::NoError) {
            Report(QStringLiteral("Cannot save the settings to \"%1\": writing \"%2\" failed.")
                       .arg(path_, temp.fileName()));
            return false;
        }
    }
    SyncToDisk(temp.fileName());
    AvoidSameModificationTime(temp.fileName(), path_);
    if (loadFailed_ && !damagedKept_) {
        KeepDamagedFile();
        damagedKept_ = true;
    }
    if (::rename(QFile::encodeName(temp.fileName()).constData(),
                 QFile::encodeName(path_).constData()) != 0) {
        Report(QStringLiteral("Cannot save the settings to \"%1\": %2")
                   .arg(path_, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    temp.setAutoRemove(false);
    SyncToDisk(folder);
    return true;
}

// Keeps a file that could not be read in full under a new name before the
// first save replaces it, so that nothing the user had is lost. A hard link
// needs no read access; a copy is the fallback.
void ProfileStore::KeepDamagedFile() {
    if (!QFileInfo(path_).isFile()) return;
    for (int n = 0; n < 100; ++n) {
        const QString kept = path_ + QStringLiteral(".damaged") +
                             (n == 0 ? QString() : QStringLiteral(".%1").arg(n));
        if (QFileInfo::exists(kept)) continue;
        const bool ok = ::link(QFile::encodeName(path_).constData(),
                               QFile::encodeName(kept).constData()) == 0 ||
                        QFile::copy(path_, kept);
        if (ok) {
            Report(QStringLiteral("The damaged settings file was kept as \"%1\".").arg(kept));
            return;
        }
        break;
    }
    Report(QStringLiteral("The damaged settings file \"%1\" could not be kept; it is replaced.")
               .arg(path_));
}

void ProfileStore::Report(const QString& message) const {
    problems_.append(message);
    qWarning("%s", qUtf8Printable(message));
}

}  // namespace svt
