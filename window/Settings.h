// What the window remembers between runs (the panels shown, Keep History),
// kept with wxConfig in the user's configuration directory:
// $XDG_CONFIG_HOME/tallyvox/tallyvox.conf, by default ~/.config/tallyvox/.
// The first start, with no settings, has both panels hidden, shows the
// notes and keeps history (the values `firstStart` below).
#ifndef TALLYVOX_WINDOW_SETTINGS_H
#define TALLYVOX_WINDOW_SETTINGS_H

namespace settings {

// The keys, each with its value at the first start.
struct Flag {
    const char* key;
    bool firstStart;
};
inline constexpr Flag historyPanelShown{"/View/History", false};
inline constexpr Flag bitsPanelShown{"/View/Bits", false};
// The More group of views (View > More Views) and grouped digits (View >
// Group Digits), both off at the first start.
inline constexpr Flag moreViewsShown{"/View/MoreViews", false};
inline constexpr Flag digitsGrouped{"/View/GroupDigits", false};
// The notes of a line (View > C Notes), on at the first start.
inline constexpr Flag notesShown{"/View/Notes", true};
inline constexpr Flag keepHistory{"/History/Keep", true};

// Makes wxConfig use the file above, once; later calls do nothing.
void Install();

bool Get(const Flag& flag);
// Sets and writes the value at once (through a temporary file and a rename).
void Set(const Flag& flag, bool value);

} // namespace settings

#endif
