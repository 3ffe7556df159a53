// The non-image resources of one module (strings, menus, accelerator tables,
// dialog templates, cursors and icons), read from the module's JSON data files.
#pragma once

#include <QHash>
#include <optional>

#include "resources/ResourceTypes.h"

namespace svt {

class ResourceTable {
  public:
    // Reads strings.json, menus.json, accelerators.json, dialogs.json,
    // cursors.json and icons.json under
    // `root` (a resource or file-system directory). A module may leave a file
    // out; a file that is present but malformed fails the whole load, with the
    // file and the fault in *error.
    bool Load(const QString& root, QString* error);

    std::optional<QString> String(int id) const;
    std::optional<QList<MenuItem>> Menu(int id) const;
    std::optional<QList<Accelerator>> Accelerators(int id) const;
    std::optional<DialogTemplate> Dialog(int id) const;
    std::optional<CursorResource> Cursor(int id) const;
    // The bitmaps that make up icon `id`, one per size.
    std::optional<QList<int>> Icon(int id) const;

    const QHash<int, QString>& Strings() const { return strings_; }
    const QHash<int, QList<MenuItem>>& Menus() const { return menus_; }
    const QHash<int, DialogTemplate>& Dialogs() const { return dialogs_; }

  private:
    QHash<int, QString> strings_;
    QHash<int, QList<MenuItem>> menus_;
    QHash<int, QList<Accelerator>> accelerators_;
    QHash<int, DialogTemplate> dialogs_;
    QHash<int, CursorResource> cursors_;
    QHash<int, QList<int>> icons_;
};

}  // namespace svt
