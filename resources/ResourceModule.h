// Numbered resources (bitmaps, strings, menus, accelerators, dialog templates,
// cursors). The English module is compiled into the program; a language
// module (svtunkor.rcc) can be loaded at run time and is searched first, so it
// replaces an item by carrying the same identifier.
#pragma once

#include <QImage>
#include <QString>

namespace svt {

class ResourceModule {
public:
    // The process-wide module set. UI thread only.
    static ResourceModule& Instance();

    // Loads a language module file; lookups try it before the program's own
    // resources. Returns false (and keeps the current state) when the file
    // cannot be loaded.
    bool LoadLanguageModule(const QString& rccPath);
    // Drops the language module; lookups find the program's resources only.
    void UnloadLanguageModule();
    bool HasLanguageModule() const;

    // Skin image by identifier, RGB32; a null image when no module has it.
    QImage Bitmap(int id) const;
    // String-table entry by identifier; empty when no module has it.
    QString String(int id) const;
};

}  // namespace svt
