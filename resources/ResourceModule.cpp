#include "resources/ResourceModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QResource>
#include <QtGlobal>

#include "resources/RccCheck.h"
#include "resources/ResourcePaths.h"

// The English module, compiled in by rcc; a static library would drop it
// without this explicit call.
static void InitProgramModule() { Q_INIT_RESOURCE(svt_en); }

namespace svt {
namespace {

// A language module file above this size is refused rather than read whole.
constexpr qint64 kMaxModuleBytes = 256ll << 20;

// Cursors and icons are stored as 24-bit images whose magenta (255, 0, 255)
// pixels stand for transparency.
QImage KeyedToAlpha(const QImage& image) {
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
    static ResourceModule instance;
    return instance;
}

ResourceModule::ResourceModule() {
    InitProgramModule();
    QString error;
    if (!program_.Load(kProgramRoot, &error)) qWarning("svt resources: %s", qPrintable(error));
}

bool ResourceModule::LoadLanguageModule(const QString& rccPath) {
    QFile file(rccPath);
    if (rccPath.isEmpty() || !file.exists()) {
        lastError_ = QStringLiteral("Language module not found: %1").arg(rccPath);
        return false;
    }
    if (file.size() > kMaxModuleBytes || !file.open(QIODevice::ReadOnly)) {
        lastError_ = QStringLiteral("Language module cannot be read: %1").arg(rccPath);
        return false;
    }
    Language language;
    // Read into memory so that a file changed or cut short while in use
    // cannot pull the data away under Qt's reader.
    language.data = file.readAll();
    QString fault;
    if (language.data.size() != file.size() || !CheckRccData(language.data, &fault)) {
        lastError_ = QStringLiteral("Language module is damaged: %1 (%2)")
                         .arg(rccPath, fault.isEmpty() ? QStringLiteral("short read") : fault);
        return false;
    }
    language.root = QStringLiteral("/svtlang%1").arg(++registrations_);
    const auto* bytes = reinterpret_cast<const uchar*>(language.data.constData());
    if (!QResource::registerResource(bytes, language.root)) {
        lastError_ = QStringLiteral("Language module is damaged: %1").arg(rccPath);
        return false;
    }
    const QString root = ":" + language.root;
    if (!QFile::exists(root + "/strings.json")) {
        fault = QStringLiteral("it carries no string table");
    } else if (!language.table.Load(root, &fault)) {
        // fault names the broken data file
    } else {
        fault.clear();
    }
    if (!fault.isEmpty()) {
        QResource::unregisterResource(bytes, language.root);
        lastError_ = QStringLiteral("Language module is damaged: %1 (%2)").arg(rccPath, fault);
        return false;
    }
    UnloadLanguageModule();
    language_ = std::move(language);
    lastError_.clear();
    return true;
}

void ResourceModule::Unregister(Language& language) {
    QResource::unregisterResource(reinterpret_cast<const uchar*>(language.data.constData()),
                                  language.root);
}

void ResourceModule::UnloadLanguageModule() {
    if (!language_) return;
    Unregister(*language_);
    language_.reset();
}

bool ResourceModule::HasLanguageModule() const { return language_.has_value(); }

QString ResourceModule::FindLanguageModule() {
    const QString dir = QCoreApplication::applicationDirPath();
    for (const QString& candidate : {dir + "/svtunkor.rcc", dir + "/../svtunkor.rcc",
                                     dir + "/../share/svtuner/svtunkor.rcc"}) {
        if (QFileInfo(candidate).isFile()) return QDir::cleanPath(candidate);
    }
    return {};
}

QImage ResourceModule::Find(QString (*pathOf)(const QString&, int), int id) const {
    for (const QString& root : {language_ ? ":" + language_->root : QString(), kProgramRoot}) {
        if (root.isEmpty()) continue;
        const QString path = pathOf(root, id);
        if (!QFile::exists(path)) continue;
        QImage image(path);
        if (!image.isNull()) return image.convertToFormat(QImage::Format_RGB32);
        qWarning("svt resources: image %s cannot be decoded", qPrintable(path));
    }
    return {};
}

QImage ResourceModule::Bitmap(int id) const { return Find(BitmapPath, id); }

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
    return program_.Dialog(id);
}

QCursor ResourceModule::Cursor(int id) const {
    const QImage image = Find(CursorPath, id);
    if (image.isNull()) return QCursor(Qt::ArrowCursor);
    const QImage shape = KeyedToAlpha(image);
    // Hot spot: the middle painted pixel of the topmost painted row.
    for (int y = 0; y < shape.height(); ++y) {
        QList<int> painted;
        for (int x = 0; x < shape.width(); ++x)
            if (qAlpha(shape.pixel(x, y)) != 0) painted.append(x);
        if (!painted.isEmpty())
            return QCursor(QPixmap::fromImage(shape), painted[painted.size() / 2], y);
    }
    return QCursor(Qt::ArrowCursor);
}

QIcon ResourceModule::Icon(int id) const {
    const QImage image = Find(IconPath, id);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(KeyedToAlpha(image)));
}

}  // namespace svt
