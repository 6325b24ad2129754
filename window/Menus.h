// The calculator window's commands: one table gives each command its menu,
// its label, its keys and what it does. The menus, the accelerator table for
// the keys a menu does not show, and the help's list of keys all read it.
#ifndef TALLYVOX_WINDOW_MENUS_H
#define TALLYVOX_WINDOW_MENUS_H

#include <wx/string.h>

#include <vector>

class wxAcceleratorTable;
class wxMenu;

namespace menus {

enum class Menu { File, Edit, View, Help };

struct Command {
    int id;
    Menu menu;
    bool separatorBefore; // a separator line above the item
    bool check;           // a check item
    wxString label;       // with its mnemonic, without the keys
    wxString keys;        // the shortcut the menu shows ("Ctrl+Q"); empty for none
    wxString moreKeys;    // another shortcut for the same command, not shown ("F1"); empty for none
    wxString statusHelp;  // the item's help string
    wxString does;        // what the keys do, as the help says it ("quits")
};

// Every command, menu by menu, in the order of its menu. The Edit menu has
// one Copy command per view, in the views' order (Ctrl+1 onwards).
const std::vector<Command>& Commands();
// The command of `id`; it must be in the table.
const Command& CommandOf(int id);

// Appends the commands of `menu` to `items`.
void AppendItems(wxMenu* items, Menu menu);
// The keys of the commands that their menus do not show.
wxAcceleratorTable MoreKeys();

// "Ctrl+H", or "F1 or Ctrl+?" where a command has a second shortcut.
wxString KeysOf(int id);
// One sentence per command with keys, in the table's order:
// "Ctrl+Q quits."
wxString KeysSentences();

} // namespace menus

#endif
