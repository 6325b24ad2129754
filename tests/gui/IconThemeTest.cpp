// The icon theme read in a thread while the window is built: what the
// window's first drawing then looks up comes from that reading, not from a
// second one on the main thread.
#include "IconTheme.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <sys/stat.h>

namespace {

using tallyvox::test::TempDir;

// A theme of one icon, "tallyvox-test-icon", in `folder`/icons; returns the
// icon's file. Every path is named through the folder, innermost first, so
// that all of it is removed with the folder.
std::string WriteTheme(TempDir& folder)
{
    const std::string icon = folder.File("icons/tallyvox-test/16x16/tallyvox-test-icon.png");
    const std::string index = folder.File("icons/tallyvox-test/index.theme");
    const std::string size = folder.File("icons/tallyvox-test/16x16");
    const std::string theme = folder.File("icons/tallyvox-test");
    mkdir(folder.File("icons").c_str(), 0755);
    mkdir(theme.c_str(), 0755);
    mkdir(size.c_str(), 0755);
    std::ofstream(index) << "[Icon Theme]\nName=Test\nDirectories=16x16\n\n[16x16]\nSize=16\nType=Fixed\n";
    std::ofstream(icon) << "";
    return icon;
}

GtkIconTheme* ThemeIn(const std::string& icons)
{
    GtkIconTheme* theme = gtk_icon_theme_new();
    gtk_icon_theme_set_screen(theme, gdk_screen_get_default());
    const char* path[] = {icons.c_str()};
    gtk_icon_theme_set_search_path(theme, path, 1);
    gtk_icon_theme_set_custom_theme(theme, "tallyvox-test");
    return theme;
}

TEST(IconTheme, ReadInTheBackgroundIsWhatTheNextLookUpUses)
{
    TempDir folder;
    const std::string icon = WriteTheme(folder);
    const std::string icons = folder.Path() + "/icons";
    GtkIconTheme* readInBackground = ThemeIn(icons);
    {
        icontheme::BackgroundRead read(readInBackground);
        read.Wait();
    }
    // The toolkit reads a theme's folders again only after some seconds, so
    // an icon removed now is still known to the theme read before, and
    // unknown to one read after.
    ASSERT_EQ(std::remove(icon.c_str()), 0);
    GtkIconTheme* readNow = ThemeIn(icons);
    EXPECT_TRUE(gtk_icon_theme_has_icon(readInBackground, "tallyvox-test-icon"));
    EXPECT_FALSE(gtk_icon_theme_has_icon(readNow, "tallyvox-test-icon"));
    g_object_unref(readNow);
    g_object_unref(readInBackground);
}

} // namespace
