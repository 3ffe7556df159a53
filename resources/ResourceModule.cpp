/*
 * Loads the program's resources and an optional language module, and answers every lookup from
 * them. The singleton registers the compiled-in module and loads its table in its constructor.
 * LoadLanguageModule reads a module file into memory, checks its structure, registers it with
 * QResource under a fresh root and loads its table. Only after all of that does it replace the
 * current module. Each lookup asks the language table first and falls back to the program table,
 * so a module may override only some entries.
 */
#include "resources/ResourceModule.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QResource>
#include <QtGlobal>
#include <cerrno>

#include "resources/RccCheck.h"
#include "resources/ResourcePaths.h"

// The English module, compiled in by rcc; a static library would drop it
// without this explicit call.
static void InitProgramModule() {
    Q_INIT_RESOURCE(svt_en);
}

namespace svt {
namespace {

// A language module file above this size is refused rather than read whole
// (the modules hold strings and a few small skin images).
constexpr qint64 kMaxModuleBytes = 32ll << 20;

// LoadLanguageModule maps each outcome other than Ok to its own message.
enum class ModuleRead { Ok, Missing, NotAFile, TooLarge, Unreadable };

// Reads a regular file whole into memory, so that a file changed or cut short
// while in use cannot pull the data away under Qt's reader. A device, FIFO or
// folder in its place is refused without blocking or reading from it.
ModuleRead ReadModuleFile(const QString& path, QByteArray* data) {
    if (path.isEmpty()) return ModuleRead::Missing;
    // A missing file is told apart through errno right after open. Every other open failure counts
    // as unreadable.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ModuleRead::Missing : ModuleRead::Unreadable;
    // Each branch only sets result, so the descriptor is closed exactly once, after the branches.
    ModuleRead result = ModuleRead::Ok;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        result = ModuleRead::Unreadable;
    } else if (!S_ISREG(st.st_mode)) {
        result = ModuleRead::NotAFile;
    } else if (st.st_size > kMaxModuleBytes) {
        result = ModuleRead::TooLarge;
    } else {
        QFile file;
        // DontCloseHandle leaves fd to the ::close after the branches, so it is not closed twice.
        if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
            result = ModuleRead::Unreadable;
        } else {
            // One byte more than the limit tells a file that grew meanwhile.
            *data = file.read(kMaxModuleBytes + 1);
            // With the 32 MiB limit of 33554432 bytes, a read that returns 33554433 bytes means
            // the file grew after fstat passed it.
            if (data->size() > kMaxModuleBytes)
                result = ModuleRead::TooLarge;
            else if (file.error() != QFileDevice::NoError)
                result = ModuleRead::Unreadable;
        }
    }
    ::close(fd);
    return result;
}

// Cursors and icons are stored as 24-bit images whose magenta (255, 0, 255)
// pixels stand for transparency.
QImage KeyedToAlpha(const QImage& image) {
    // ARGB32 makes each pixel a writable QRgb. Masking off alpha compares only the colour, and a
    // keyed pixel becomes 0, which is fully transparent.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] & 0xffffff) == 0xff00ff) line[x] = 0;
    }
    return out;
}

}  // namespace

ResourceModule& ResourceModule::Instance() {
    // The instance is built on the first call, which also registers the compiled-in module.
    static ResourceModule instance;
    return instance;
}

ResourceModule::ResourceModule() {
    // The compiled-in data must be registered before program_.Load reads from kProgramRoot. A load
    // failure is only warned about, and lookups then fall back to empty values.
    InitProgramModule();
    QString error;
    if (!program_.Load(kProgramRoot, &error)) qWarning("svt resources: %s", qPrintable(error));
}

bool ResourceModule::LoadLanguageModule(const QString& rccPath) {
    // The new module is assembled in a local and moved into language_ only after every check
    // passes, so a failed load keeps the current module.
    Language language;
    switch (ReadModuleFile(rccPath, &language.data)) {
        case ModuleRead::Ok:
            break;
        case ModuleRead::Missing:
            lastError_ = QStringLiteral("Language module not found: %1").arg(rccPath);
            return false;
        case ModuleRead::NotAFile:
            lastError_ = QStringLiteral("Language module is not a file: %1").arg(rccPath);
            return false;
        case ModuleRead::TooLarge:
            lastError_ = QStringLiteral("Language module is too large: %1").arg(rccPath);
            return false;
        case ModuleRead::Unreadable:
            lastError_ = QStringLiteral("Language module cannot be read: %1").arg(rccPath);
            return false;
    }
    QString fault;
    if (!CheckRccData(language.data, &fault)) {
        lastError_ = QStringLiteral("Language module is damaged: %1 (%2)").arg(rccPath, fault);
        return false;
    }
    // Roots are numbered /svtlang1, /svtlang2 and so on. The new module is registered while the
    // old one still is, so the two need distinct roots.
    language.root = QStringLiteral("/svtlang%1").arg(++registrations_);
    // The registration points into language.data. UnloadLanguageModule later unregisters with
    // language_->data.constData() and the same root.
    const auto* bytes = reinterpret_cast<const uchar*>(language.data.constData());
    if (!QResource::registerResource(bytes, language.root)) {
        lastError_ = QStringLiteral("Language module is damaged: %1").arg(rccPath);
        return false;
    }
    const QString root = ":" + language.root;
    if (!QFile::exists(root + "/strings.json"))
        fault = QStringLiteral("it carries no string table");
    else
        language.table.Load(root, &fault);  // names the broken data file on failure
    // An empty fault means the table loaded. Otherwise the new root is unregistered before
    // language.data goes out of scope.
    if (!fault.isEmpty()) {
        QResource::unregisterResource(bytes, language.root);
        lastError_ = QStringLiteral("Language module is damaged: %1 (%2)").arg(rccPath, fault);
        return false;
    }
    // The old module is dropped only once the new one is fully loaded.
    UnloadLanguageModule();
    language_ = std::move(language);
    lastError_.clear();
    return true;
}

void ResourceModule::UnloadLanguageModule() {
    if (!language_) return;
    QResource::unregisterResource(reinterpret_cast<const uchar*>(language_->data.constData()),
                                  language_->root);
    language_.reset();
}

bool ResourceModule::HasLanguageModule() const {
    return language_.has_value();
}

// Candidates are tried in order, and the first regular file wins. When none is found, the empty
// result makes LoadLanguageModule report Missing.
QString ResourceModule::FindLanguageModule() {
    const QString dir = QCoreApplication::applicationDirPath();
    for (const QString& candidate : {dir + "/svtunkor.rcc", dir + "/../svtunkor.rcc",
                                     dir + "/../share/svtuner/svtunkor.rcc"}) {
        if (QFileInfo(candidate).isFile()) return QDir::cleanPath(candidate);
    }
    return {};
}

QImage ResourceModule::Bitmap(int id) const {
    // An empty root stands for "no language module" and is skipped. A file that exists but will
    // not decode is warned about and falls through to the program root.
    for (const QString& root : {language_ ? ":" + language_->root : QString(), kProgramRoot}) {
        if (root.isEmpty()) continue;
        const QString path = BitmapPath(root, id);
        if (!QFile::exists(path)) continue;
        QImage image(path);
        // RGB32 drops any alpha. Cursor and Icon then make magenta pixels transparent through
        // KeyedToAlpha.
        if (!image.isNull()) return image.convertToFormat(QImage::Format_RGB32);
        qWarning("svt resources: image %s cannot be decoded", qPrintable(path));
    }
    return {};
}

QString ResourceModule::String(int id) const {
    if (language_)
        if (auto s = language_->table.String(id)) return *s;
    return program_.String(id).value_or(QString());
}

QList<MenuItem> ResourceModule::Menu(int id) const {
    if (language_)
        if (auto m = language_->table.Menu(id)) return *m;
    return program_.Menu(id).value_or(QList<MenuItem>());
}

QList<Accelerator> ResourceModule::Accelerators(int id) const {
    if (language_)
        if (auto a = language_->table.Accelerators(id)) return *a;
    return program_.Accelerators(id).value_or(QList<Accelerator>());
}

std::optional<DialogTemplate> ResourceModule::Dialog(int id) const {
    if (language_)
        if (auto d = language_->table.Dialog(id)) return d;
    // Unlike the other lookups, this gives nullopt rather than an empty value when neither table
    // has the id.
    return program_.Dialog(id);
}

QCursor ResourceModule::Cursor(int id) const {
    std::optional<CursorResource> entry = language_ ? language_->table.Cursor(id) : std::nullopt;
    if (!entry) entry = program_.Cursor(id);
    // A non-null image implies entry is set, which makes the entry-> accesses below valid.
    const QImage image = entry ? Bitmap(entry->bitmap) : QImage();
    if (image.isNull()) return QCursor(Qt::ArrowCursor);
    const QImage shape = KeyedToAlpha(image);
    // A hot spot outside the image is ignored and the computed one is used instead.
    if (entry->hotSpot && shape.rect().contains(*entry->hotSpot))
        return QCursor(QPixmap::fromImage(shape), entry->hotSpot->x(), entry->hotSpot->y());
    // No usable hot spot given: the middle painted pixel of the topmost painted row.
    for (int y = 0; y < shape.height(); ++y) {
        // For example, painted pixels at x = 3, 4, 5, 6 give painted.size() / 2 = 2, so the hot
        // spot's x is 5.
        QList<int> painted;
        for (int x = 0; x < shape.width(); ++x)
            if (qAlpha(shape.pixel(x, y)) != 0) painted.append(x);
        if (!painted.isEmpty())
            return QCursor(QPixmap::fromImage(shape), painted[painted.size() / 2], y);
    }
    return QCursor(Qt::ArrowCursor);
}

QIcon ResourceModule::Icon(int id) const {
    // The language table's list replaces the program's list whole, and it is not merged with it.
    // Bitmaps that fail to load are skipped, so the icon may come back empty.
    std::optional<QList<int>> bitmaps = language_ ? language_->table.Icon(id) : std::nullopt;
    if (!bitmaps) bitmaps = program_.Icon(id);
    QIcon icon;
    for (int bitmap : bitmaps.value_or(QList<int>())) {
        const QImage image = Bitmap(bitmap);
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(KeyedToAlpha(image)));
    }
    return icon;
}

}  // namespace svt
