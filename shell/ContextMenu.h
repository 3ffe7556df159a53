// The main window's context menu: the first popup of menu resource 4049 of
// the current language, whose items act through the frame's own command
// actions, with the same check marks and enabled states.
#pragma once

#include <QPoint>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QWidget;

namespace svt {

struct CommandSource {
    // The frame's action for a command id, or null for a command it lacks.
    std::function<QAction*(int commandId)> action;
    // Runs the check and enable rules of every command; may be empty.
    std::function<void()> updateStates;
};

inline constexpr int kContextMenuId = 4049;

// Builds the menu (null when no module has the resource). Each item copies
// its command action's state and triggers that action.
std::unique_ptr<QMenu> BuildContextMenu(const CommandSource& commands, QWidget* parent);

// Opens the menu at `screenPoint` and runs the chosen command.
void ShowContextMenu(QPoint screenPoint, const CommandSource& commands, QWidget* parent);

}  // namespace svt
