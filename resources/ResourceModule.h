// Numbered resources (bitmaps, strings, menus, accelerators, dialog templates,
// cursors). The English module is compiled into the program; a language
// module (svtunkor.rcc) can be loaded at run time and is searched first, so it
// replaces an item by carrying the same identifier.
#pragma once

#include <QByteArray>
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QString>
#include <optional>

#include "resources/ResourceTable.h"
#include "resources/ResourceTypes.h"

namespace svt {

class ResourceModule {
  public:
    // The process-wide module set. UI thread only (so are all other methods).
    static ResourceModule& Instance();

    // Loads a language module file; lookups try it before the program's own
    // resources. Returns false (and keeps the current state) when the file
    // cannot be loaded; LastError() then says why.
    bool LoadLanguageModule(const QString& rccPath);
    // Drops the language module; lookups find the program's resources only.
    void UnloadLanguageModule();
    bool HasLanguageModule() const;
    // Why the last LoadLanguageModule failed; empty after a success.
    QString LastError() const { return lastError_; }

    // The Korean module file "svtunkor.rcc" beside the program, one folder up
    // (the build tree) or in ../share/svtuner; empty when there is none.
    static QString FindLanguageModule();

    // Skin image by identifier, RGB32; a null image when no module has it.
    QImage Bitmap(int id) const;
    // String-table entry by identifier; empty when no module has it.
    QString String(int id) const;
    // Menu by identifier: its top-level items; empty when no module has it.
    QList<MenuItem> Menu(int id) const;
    // Accelerator table by identifier; empty when no module has it.
    QList<Accelerator> Accelerators(int id) const;
    // Dialog template by identifier; nothing when no module has it.
    std::optional<DialogTemplate> Dialog(int id) const;
    // Cursor by identifier (cursors are numbered apart from bitmaps: cursor
    // 414 is the hand, bitmap 414 a stave image). Its picture is the bitmap
    // its entry names, magenta (255, 0, 255) pixels transparent; the hot spot
    // is the entry's or else the middle of the topmost painted row. The
    // system's arrow when no module has it.
    QCursor Cursor(int id) const;
    // Icon by identifier from its bitmaps (one per size, magenta
    // transparent); null when no module has it.
    QIcon Icon(int id) const;

    // The tables of the program's own (English) module, for checks.
    const ResourceTable& ProgramTable() const { return program_; }

  private:
    ResourceModule();
    ~ResourceModule() { UnloadLanguageModule(); }
    ResourceModule(const ResourceModule&) = delete;
    ResourceModule& operator=(const ResourceModule&) = delete;

    // A registered language module: its bytes (Qt reads them in place), the
    // root they are registered under and their tables.
    struct Language {
        QByteArray data;
        QString root;
        ResourceTable table;
    };

    ResourceTable program_;
    std::optional<Language> language_;
    int registrations_ = 0;
    QString lastError_;
};

}  // namespace svt
