/*
 * Keeps one map from command id to its operation and its check and enable rules. Menus,
 * accelerators and QAction updates all query and run commands through this map. Add replaces an
 * existing entry. Run checks IsEnabled first, then runs a copy of the operation.
 */
#include "shell/CommandTable.h"

#include <QAction>

namespace svt {

void CommandTable::Add(int id, Command command) {
    commands_[id] = std::move(command);
}

const Command* CommandTable::Find(int id) const {
    const auto it = commands_.find(id);
    // The pointer stays tied to the map entry; a later Add for the same id overwrites the Command
    // it points at.
    return it == commands_.end() ? nullptr : &it->second;
}

QList<int> CommandTable::Ids() const {
    QList<int> ids;
    for (const auto& [id, command] : commands_) ids << id;
    return ids;
}

bool CommandTable::IsEnabled(int id) const {
    const Command* c = Find(id);
    // A command with no operation is disabled; an empty enabled rule counts as enabled.
    return c && c->run && (!c->enabled || c->enabled());
}

bool CommandTable::IsChecked(int id) const {
    const Command* c = Find(id);
    // Unknown ids and commands without a check rule report unchecked.
    return c && c->checked && c->checked();
}

bool CommandTable::Run(int id) const {
    if (!IsEnabled(id)) return false;
    // The operation may replace the table's entries (a language switch
    // rebuilds menus, not commands), so run a copy.
    const std::function<void()> run = Find(id)->run;
    run();
    return true;
}

void CommandTable::Update(QAction* action) const {
    const int id = action->data().toInt();
    const Command* c = Find(id);
    // Unknown ids and commands without a check rule lose checkability, and IsEnabled disables
    // unknown ids.
    action->setCheckable(c && c->checked);
    if (c && c->checked) action->setChecked(c->checked());
    action->setEnabled(IsEnabled(id));
}

}  // namespace svt
