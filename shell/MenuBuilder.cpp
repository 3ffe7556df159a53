/*
 * Builds Qt menus recursively from MenuItem trees and ties each command action to the
 * CommandTable. The table runs commands by id and sets each action's state from its data. States
 * are set once when an item is added and again each time its menu is about to show.
 */
#include "shell/MenuBuilder.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "shell/CommandTable.h"

namespace svt {
namespace {

// Before the menu shows: every command item follows its rules.
void UpdateOnShow(QMenu* menu, const CommandTable& commands) {
    // Submenus are skipped here because each gets its own handler from its own FillMenu call. The
    // table is captured by reference, so it must outlive the menu.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, &commands] {
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator() && !action->menu()) commands.Update(action);
        }
    });
}

}  // namespace

void FillMenu(QMenu* menu, const QList<MenuItem>& items, const CommandTable& commands) {
    for (const MenuItem& item : items) {
        if (item.separator) {
            menu->addSeparator();
        } else if (item.IsPopup()) {
            FillMenu(menu->addMenu(item.text), item.children, commands);
        } else {
            QAction* action = menu->addAction(item.text);
            const int id = item.commandId;
            action->setData(id);
            // The command rules decide the check mark, not the click.
            QObject::connect(action, &QAction::triggered, menu,
                             [&commands, id] { commands.Run(id); });
            commands.Update(action);
        }
    }
    UpdateOnShow(menu, commands);
}

void FillMenuBar(QMenuBar* bar, const QList<MenuItem>& items, const CommandTable& commands) {
    // clear() only drops the bar's actions; the old popup menus themselves are freed through
    // deleteLater.
    for (QAction* action : bar->actions()) {
        if (action->menu()) action->menu()->deleteLater();
    }
    bar->clear();
    for (const MenuItem& item : items) {
        // Top-level separators and command items are skipped; only popups become menu-bar entries.
        if (!item.IsPopup()) continue;
        FillMenu(bar->addMenu(item.text), item.children, commands);
    }
}

QMenu* BuildPopupMenu(const QList<MenuItem>& items, const CommandTable& commands, QWidget* parent) {
    auto* menu = new QMenu(parent);
    FillMenu(menu, items, commands);
    return menu;
}

}  // namespace svt
