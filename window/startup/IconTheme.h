// GTK's icon theme, read in a thread of its own while the window is built.
//
// The theme's index files (hicolor's alone lists some 650 folders) are read
// the first time any icon is looked up, and the first icon the window needs
// is the arrow of its drop-down lists, at its first drawing: several
// milliseconds between showing the window and its first appearance on
// screen. Read here on the second CPU while the main thread builds the
// window, it is ready by then.
//
// The toolkit is not thread-safe, so the rule is strict: from the start of
// the reading until Wait returns, the main thread must not look up an icon
// (nothing does while the window is built; the toolkit's first lookup is in
// its first drawing), and Wait must return before the window is shown. The
// theme object is made and let go of on the main thread; only the reading
// of its files runs in the thread, and the main thread meanwhile only asks
// the screen for the object (the style sheet's icon values keep a reference
// to it and connect to its "changed" signal, which the reading never
// emits).
#ifndef TALLYVOX_WINDOW_ICONTHEME_H
#define TALLYVOX_WINDOW_ICONTHEME_H

#include <thread>

typedef struct _GtkIconTheme GtkIconTheme;

namespace icontheme {

class BackgroundRead {
public:
    // Starts reading the default screen's icon theme, the one the window
    // draws with. Needs the toolkit started; does nothing where the toolkit
    // has no icon theme.
    BackgroundRead();
    // Starts reading `theme`, which no other thread uses until Wait.
    explicit BackgroundRead(GtkIconTheme* theme);
    // Waits for the reading, if Wait did not.
    ~BackgroundRead();
    BackgroundRead(const BackgroundRead&) = delete;
    BackgroundRead& operator=(const BackgroundRead&) = delete;

    // Returns once the theme has been read. Call before showing the window.
    void Wait();

private:
    GtkIconTheme* m_theme = nullptr;
    std::thread m_reader;
};

} // namespace icontheme

#endif
