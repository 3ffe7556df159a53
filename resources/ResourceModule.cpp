#include "resources/ResourceModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

QImage ResourceModule::Bitmap(int id) const {
    for (const QString& root : {language_ ? ":" + language_->root : QString(), kProgramRoot}) {
        if (root.isEmpty()) continue;
        const QString path = BitmapPath(root, id);
        if (!QFile::exists(path)) continue;
        QImage image(path);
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
    return program_.Dialog(id);
}

QCursor ResourceModule::Cursor(int id) const {
    const QImage image = Bitmap(id);
    if (image.isNull()) return QCursor(Qt::ArrowCursor);
    QImage shape = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = qRgb(255, 0, 255) & 0xffffff;
    int hotY = -1;
    QList<int> topRow;  // painted x positions of the topmost painted row
    for (int y = 0; y < shape.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(shape.scanLine(y));
        for (int x = 0; x < shape.width(); ++x) {
            if ((line[x] & 0xffffff) == key) {
                line[x] = 0;
            } else if (hotY < 0 || hotY == y) {
                hotY = y;
                topRow.append(x);
            }
        }
    }
    if (topRow.isEmpty()) return QCursor(Qt::ArrowCursor);
    return QCursor(QPixmap::fromImage(shape), topRow[topRow.size() / 2], hotY);
}

}  // namespace svt
