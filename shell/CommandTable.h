// The one table of commands: for each command id, the operation it runs and
// the rules for its check mark and enabled state. The menu bar, the context
// menu and the accelerators all run commands through it, and menus ask it for
// their check marks just before they show. UI thread only.
#pragma once

#include <QList>
#include <functional>
#include <map>

class QAction;

namespace svt {

struct Command {
    std::function<void()> run = nullptr;
    std::function<bool()> checked = nullptr;  // empty: the item never shows a check mark
    std::function<bool()> enabled = nullptr;  // empty: always enabled
};

class CommandTable {
  public:
    // Adds or replaces the command `id`.
    void Add(int id, Command command);
    bool Contains(int id) const { return commands_.count(id) != 0; }
    const Command* Find(int id) const;
    QList<int> Ids() const;

    bool IsEnabled(int id) const;
    bool IsChecked(int id) const;

    // Runs the command when it is known and enabled; returns whether it ran.
    bool Run(int id) const;

    // Shows the rules of the command in `action` (its data holds the id):
    // check mark and enabled state. Actions of unknown ids are disabled.
    void Update(QAction* action) const;

  private:
    std::map<int, Command> commands_;
};

}  // namespace svt
