/*
 * Builds the context menu from the first popup of the current module's menu resource. Nested
 * popups are built recursively. Each command item copies the state of the frame's matching QAction
 * and triggers that action when chosen. The states are refreshed just before they are copied, and
 * the menu is rebuilt and destroyed on every request.
 */
#include "shell/ContextMenu.h"

#include <QAction>
#include <QMenu>

#include "resources/ResourceModule.h"

namespace svt {
namespace {

void AddItems(QMenu& menu, const QList<MenuItem>& items, const CommandSource& commands) {
    for (const MenuItem& item : items) {
        if (item.separator) {
            menu.addSeparator();
        } else if (item.IsPopup()) {
            // A popup becomes a submenu filled from its children, to any depth.
            AddItems(*menu.addMenu(item.text), item.children, commands);
        } else {
            QAction* entry = menu.addAction(item.text);
            QAction* command = commands.action ? commands.action(item.commandId) : nullptr;
            entry->setData(item.commandId);
            // Without an action the item stays in the menu but is greyed out.
            if (command == nullptr) {
                entry->setEnabled(false);
                continue;
            }
            entry->setCheckable(command->isCheckable());
            entry->setChecked(command->isChecked());
            entry->setEnabled(command->isEnabled());
            // The state is a snapshot taken at build time. Using the command action as the
            // connection's context drops the link if that action is deleted.
            QObject::connect(entry, &QAction::triggered, command, [command] { command->trigger(); });
        }
    }
}

}  // namespace

std::unique_ptr<QMenu> BuildContextMenu(const CommandSource& commands, QWidget* parent) {
    const QList<MenuItem> bar = ResourceModule::Instance().Menu(kContextMenuId);
    // The resource must start with a popup, and only that first popup's children are used.
    if (bar.isEmpty() || !bar.first().IsPopup()) return nullptr;
    // States are refreshed first, so the copied check marks and enabled flags are current.
    if (commands.updateStates) commands.updateStates();
    auto menu = std::make_unique<QMenu>(parent);
    AddItems(*menu, bar.first().children, commands);
    return menu;
}

void ShowContextMenu(QPoint screenPoint, const CommandSource& commands, QWidget* parent) {
    // Loaded anew for every request, so a language switch shows at once.
    if (std::unique_ptr<QMenu> menu = BuildContextMenu(commands, parent)) menu->exec(screenPoint);
}

}  // namespace svt
