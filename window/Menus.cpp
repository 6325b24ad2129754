/*
 * Builds one table of command rows on first use and derives the menu items, the extra accelerators
 * and the help's key sentences from it. The order of the rows is the order of the items in each
 * menu and of the sentences in the help. AddMenus, which needs the menu bar to exist already,
 * fills three menus from the table, puts them in the bar, installs the extra keys and binds
 * command IDs to the frame's handlers. A menu item and an extra key of the same row send the same
 * ID, so one binding serves both.
 */
#include "Menus.h"

#include "TallyvoxCalculatorMainFrame.h"
#include "Views.h"

#include <wx/menu.h>

#include <wx/accel.h>
#include <wx/intl.h>
#include <wx/menu.h>

#include <algorithm>
#include <cstdlib>

namespace menus {

namespace {

using Frame = TallyvoxCalculatorMainFrame;

std::vector<Command> MakeCommands()
{
    const wxString redoMoreKeys = "Ctrl+Y";
    // Rows are filled by position: the two flags are separatorBefore and then check, and the last
    // four strings are keys, moreKeys, statusHelp and does. Swapped neighbours of the same type
    // would still compile.
    std::vector<Command> commands = {
        {wxID_EXIT, Menu::File, false, false, _("&Quit"), "Ctrl+Q", "", _("Close the calculator"), _("quits")},
        {Frame::ID_UNDO_LINE, Menu::Edit, false, false, _("&Undo"), "Ctrl+Z", "",
         _("Undo the last change of the line"), _("undoes a change of the line (typing, Clear, a paste)")},
        {Frame::ID_REDO_LINE, Menu::Edit, false, false, _("&Redo"), "Ctrl+Shift+Z", redoMoreKeys,
         wxString::Format(_("Redo what was undone (also %s)"), redoMoreKeys), _("redoes it")},
    };
    // Every view, the More group's after the Main group's: Ctrl+1 to Ctrl+9,
    // then Ctrl+0. The More group's commands stay in the menu while the
    // group is hidden, disabled then.
    // The Main group's items are marked by the names' first letters; the
    // More group's by the first letter of the name that no item above has.
    wxString marked = "UR";
    for (const tallyvox::ViewInfo& view : tallyvox::views) {
        const wxString name = wxString::FromUTF8(view.accessibleName);
        // Index 0 is tested first so that the entry before it is never read. The lookup relies on
        // a view's index being its position in the table.
        const bool firstOfGroup = view.index == 0 || tallyvox::views[view.index - 1].group != view.group;
        std::size_t mark = 0;
        // With U, R and B taken, a name "Bytes" outside the Main group would skip B and become
        // "B&ytes". The search ends at the last character at the latest, even if that letter is
        // taken.
        if (view.group != tallyvox::ViewGroup::Main)
            while (mark + 1 < name.length()
                   && (!wxIsalpha(name[mark]) || marked.Find(wxToupper(name[mark])) != wxNOT_FOUND))
                ++mark;
        marked += wxToupper(name[mark]);
        // Index 8 gives Ctrl+9 and index 9 gives 10 % 10, so Ctrl+0; an eleventh view would get
        // Ctrl+1 a second time.
        commands.push_back({Frame::CopyCommandId(view.index), Menu::Edit, firstOfGroup, false,
                            wxString::Format(_("Copy %s"), name.Left(mark) + "&" + name.Mid(mark)),
                            wxString::Format("Ctrl+%d", (int(view.index) + 1) % 10),
                            "", wxString::Format(_("Copy the %s result"), name),
                            wxString::Format(_("copies the %s result"), wxString::FromUTF8(view.label))});
    }
    // Kept apart from the first rows because the Copy commands have to come between Redo and the
    // history items of the Edit menu.
    const std::vector<Command> rest = {
        {Frame::ID_KEEP_HISTORY, Menu::Edit, true, true, _("&Keep History"), "", "",
         _("Save kept lines in the history file (what is saved stays until Clear History)"), ""},
        {Frame::ID_CLEAR_HISTORY, Menu::Edit, false, false, _("C&lear History..."), "", "",
         _("Empty the history list and its file"), ""},
        {Frame::ID_VIEW_HISTORY, Menu::View, false, true, _("&History"), "Ctrl+H", "",
         _("Show or hide the list of kept lines"), _("shows or hides the history list")},
        {Frame::ID_VIEW_BITS, Menu::View, false, true, _("&Bits"), "Ctrl+B", "",
         _("Show or hide the bits of the result, to read and flip them"), _("shows or hides the bit panel")},
        {Frame::ID_VIEW_MORE_VIEWS, Menu::View, false, true, _("&More Views"), "", "",
         _("Show or hide more views of the result: octal, character, bytes in memory, byte-swapped, shortest float"),
         ""},
        {Frame::ID_GROUP_DIGITS, Menu::View, false, true, _("&Group Digits"), "", "",
         _("Group the digits of the results: hex and binary by four, decimal by three (copies stay plain)"), ""},
        {Frame::ID_VIEW_NOTES, Menu::View, false, true, _("C &Notes"), "", "",
         _("Show or hide where C would not give this answer: undefined behaviour, wrapped values, "
           "floating-point exceptions, octal literals"),
         ""},
        {wxID_ABOUT, Menu::Help, false, false, _("About Tallyvox"), "", "", _("Get information about Tallyvox"), ""},
        {wxID_HELP_CONTENTS, Menu::Help, false, false, _("Help me Tallyvox!"), "Ctrl+?", "F1",
         _("Click on me for help with using Tallyvox"), _("opens this help")},
    };
    commands.insert(commands.end(), rest.begin(), rest.end());
    return commands;
}

} // namespace

const std::vector<Command>& Commands()
{
    // The labels are translated while the table is built, so the language must be set before the
    // first call; a later change does not reach them. The table does not change afterwards, so
    // references to its rows stay valid.
    static const std::vector<Command> commands = MakeCommands();
    return commands;
}

const Command& CommandOf(int id)
{
    const std::vector<Command>& commands = Commands();
    const auto found = std::find_if(commands.begin(), commands.end(), [id](const Command& c) { return c.id == id; });
    if (found == commands.end())
        std::abort(); // every command the window makes is a row of the table
    return *found;
}

void AppendItems(wxMenu* items, Menu menu)
{
    for (const Command& command : Commands()) {
        if (command.menu != menu)
            continue;
        if (command.separatorBefore)
            items->AppendSeparator();
        // wxWidgets takes what follows the tab as the item's shortcut, as in "&Quit" and "Ctrl+Q"
        // with a tab between them.
        const wxString text = command.keys.empty() ? command.label : command.label + "\t" + command.keys;
        items->Append(command.id, text, command.statusHelp, command.check ? wxITEM_CHECK : wxITEM_NORMAL);
    }
}

wxAcceleratorTable MoreKeys()
{
    std::vector<wxAcceleratorEntry> keys;
    for (const Command& command : Commands()) {
        if (command.moreKeys.empty())
            continue;
        wxAcceleratorEntry entry;
        // Parsing yields only the modifiers and the key code, so Set adds the command's ID to
        // them. A text that does not parse is left out without a message.
        if (entry.FromString(command.moreKeys)) {
            entry.Set(entry.GetFlags(), entry.GetKeyCode(), command.id);
            keys.push_back(entry);
        }
    }
    return wxAcceleratorTable(int(keys.size()), keys.data());
}

wxString KeysOf(int id)
{
    const Command& command = CommandOf(id);
    // The shortcut shown in the menu comes first: Redo gives "Ctrl+Shift+Z or Ctrl+Y".
    return command.moreKeys.empty() ? command.keys : command.keys + _(" or ") + command.moreKeys;
}

wxString KeysSentences()
{
    wxString text;
    for (const Command& command : Commands()) {
        // Rows without keys may leave `does` empty, as they end here; a row with keys needs it to
        // make a whole sentence.
        if (command.keys.empty())
            continue;
        if (!text.empty())
            text << " ";
        text << KeysOf(command.id) << " " << command.does << ".";
    }
    return text;
}

} // namespace menus

// The frame's menus, before the panels that a setting shows at start.
void TallyvoxCalculatorMainFrame::AddMenus()
{
    using menus::Menu;
    wxMenu* fileMenu = new wxMenu;
    menus::AppendItems(fileMenu, Menu::File);
    m_editMenu = new wxMenu;
    menus::AppendItems(m_editMenu, Menu::Edit);
    m_viewMenu = new wxMenu;
    menus::AppendItems(m_viewMenu, Menu::View);
    // Before the Help menu that the form made.
    m_menuBar->Insert(0, fileMenu, _("&File"));
    // Each insertion moves the Help menu one place to the right, so it ends up last. The menu bar
    // owns the inserted menus.
    m_menuBar->Insert(1, m_editMenu, _("&Edit"));
    m_menuBar->Insert(2, m_viewMenu, _("&View"));
    SetAcceleratorTable(menus::MoreKeys());

    // Close sends the frame a close event, so quitting from the menu takes the same path as
    // closing the window.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, wxID_EXIT);
    // The range takes in both end IDs and whatever lies between them, so an ID placed between Undo
    // and Redo would reach this handler too.
    Bind(wxEVT_MENU, &TallyvoxCalculatorMainFrame::OnUndoCommand, this, ID_UNDO_LINE, ID_REDO_LINE);
    // One handler serves every view, which needs CopyCommandId to rise with the view's index.
    Bind(wxEVT_MENU, &TallyvoxCalculatorMainFrame::OnCopyCommand, this, CopyCommandId(tallyvox::ViewIndex(0)),
         CopyCommandId(tallyvox::ViewIndex(tallyvox::viewCount - 1)));
    // Menu open and close events are not bound by ID here, so both handlers also receive those of
    // the other menus.
    Bind(wxEVT_MENU_OPEN, &TallyvoxCalculatorMainFrame::OnEditMenuOpen, this);
    Bind(wxEVT_MENU_CLOSE, &TallyvoxCalculatorMainFrame::OnEditMenuClose, this);
    Bind(wxEVT_MENU, &TallyvoxCalculatorMainFrame::OnHistoryCommand, this, ID_VIEW_HISTORY, ID_HISTORY_DELETE);
    Bind(wxEVT_MENU, &TallyvoxCalculatorMainFrame::OnBitsCommand, this, ID_VIEW_BITS);
    Bind(wxEVT_MENU, &TallyvoxCalculatorMainFrame::OnMoreViewsCommand, this, ID_VIEW_MORE_VIEWS);
    Bind(wxEVT_MENU, &TallyvoxCalculatorMainFrame::OnGroupDigitsCommand, this, ID_GROUP_DIGITS);
    Bind(wxEVT_MENU, &TallyvoxCalculatorMainFrame::OnNotesCommand, this, ID_VIEW_NOTES);
}
