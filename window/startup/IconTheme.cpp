#include "IconTheme.h"

#include <system_error>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace icontheme {

namespace {

GtkIconTheme* DefaultTheme()
{
#ifdef __WXGTK__
    // Made here, on the main thread: the theme object belongs to the screen
    // and follows the toolkit's settings. The settings come first, as when
    // the toolkit makes them for the window's first control: their style
    // sheet makes the screen's theme object while it is read, and a theme
    // asked for before that would be made twice.
    if (!gtk_settings_get_default())
        return nullptr;
    return gtk_icon_theme_get_default();
#else
    return nullptr;
#endif
}

} // namespace

BackgroundRead::BackgroundRead() : BackgroundRead(DefaultTheme()) {}

BackgroundRead::BackgroundRead(GtkIconTheme* theme)
{
#ifdef __WXGTK__
    if (!theme)
        return;
    // Held until Wait, which lets go of it on this thread.
    m_theme = GTK_ICON_THEME(g_object_ref(theme));
    try {
        m_reader = std::thread([theme] {
            // Any question about the theme reads its files first; the name
            // is the one the window's first drawing looks up.
            gtk_icon_theme_has_icon(theme, "pan-down-symbolic");
        });
    } catch (const std::system_error&) {
        // No thread to be had: the first drawing reads the theme, as the
        // toolkit does by itself.
        Wait();
    }
#else
    (void)theme;
#endif
}

BackgroundRead::~BackgroundRead()
{
    Wait();
}

void BackgroundRead::Wait()
{
    if (m_reader.joinable())
        m_reader.join();
#ifdef __WXGTK__
    if (m_theme)
        g_object_unref(m_theme);
#endif
    m_theme = nullptr;
}

} // namespace icontheme
