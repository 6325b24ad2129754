/*
 * Synthesizes key presses over its own X connection, through a function pointer looked up at run
 * time. Press and Type use both unchecked, so call them only after Usable has returned true. Type
 * hands each character to Press, which finds the key, adds the modifiers and flushes the events.
 */
#include "XKeyboard.h"

#include <wx/defs.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <dlfcn.h>

XKeyboard::XKeyboard() : m_display(XOpenDisplay(nullptr))
{
    // libXtst is already loaded: the toolkit links it for its own simulator.
    // Taking the one function from it spares a build dependency on its header.
    m_library = dlopen("libXtst.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (m_library != nullptr)
        m_fakeKeyEvent = reinterpret_cast<FakeKeyEvent>(dlsym(m_library, "XTestFakeKeyEvent"));
}

XKeyboard::~XKeyboard()
{
    if (m_display != nullptr)
        XCloseDisplay(m_display);
    if (m_library != nullptr)
        dlclose(m_library);
}

bool XKeyboard::Usable() const
{
    return m_display != nullptr && m_fakeKeyEvent != nullptr;
}

bool XKeyboard::Press(unsigned long keysym, int modifiers)
{
    const KeyCode key = XKeysymToKeycode(m_display, keysym);
    if (key == 0)
        return false;
    // Level 0 is the key's plain symbol and level 1 the shifted one: on a US layout 'A' finds the
    // key of 'a', fails at level 0, matches at level 1 and gains Shift.
    if (XkbKeycodeToKeysym(m_display, key, 0, 0) != keysym) {
        if (XkbKeycodeToKeysym(m_display, key, 0, 1) != keysym)
            return false;
        modifiers |= wxMOD_SHIFT;
    }
    const KeyCode shift = XKeysymToKeycode(m_display, XK_Shift_L);
    const KeyCode control = XKeysymToKeycode(m_display, XK_Control_L);
    if (modifiers & wxMOD_CONTROL)
        m_fakeKeyEvent(m_display, control, True, 0);
    if (modifiers & wxMOD_SHIFT)
        m_fakeKeyEvent(m_display, shift, True, 0);
    m_fakeKeyEvent(m_display, key, True, 0);
    m_fakeKeyEvent(m_display, key, False, 0);
    if (modifiers & wxMOD_SHIFT)
        m_fakeKeyEvent(m_display, shift, False, 0);
    if (modifiers & wxMOD_CONTROL)
        m_fakeKeyEvent(m_display, control, False, 0);
    XFlush(m_display);
    return true;
}

bool XKeyboard::Type(const std::string& text)
{
    // Printable ASCII codes equal their keysyms. A failure stops here with the earlier characters
    // already sent.
    for (const char ch : text)
        if (ch < 0x20 || ch > 0x7e || !Press(static_cast<unsigned char>(ch)))
            return false;
    return true;
}
