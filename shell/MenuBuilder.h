// Qt menus from the menus of the resource module. Every command item becomes
// an action whose data is its command id; choosing it runs the command
// through the command table, and each menu asks the table for the check
// marks and enabled states of its items just before it shows. UI thread only.
#pragma once

#include <QList>

#include "resources/ResourceTypes.h"

class QMenu;
class QMenuBar;
class QWidget;

namespace svt {

class CommandTable;

// Fills `menu` with `items` (popups become submenus).
void FillMenu(QMenu* menu, const QList<MenuItem>& items, const CommandTable& commands);

// Replaces the contents of `bar` with the top-level popups of `items`.
void FillMenuBar(QMenuBar* bar, const QList<MenuItem>& items, const CommandTable& commands);

// A popup menu of `items`, owned by `parent`.
QMenu* BuildPopupMenu(const QList<MenuItem>& items, const CommandTable& commands, QWidget* parent);

}  // namespace svt
