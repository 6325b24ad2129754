// Presses keys through the X server's XTest extension, as the toolkit's
// wxUIActionSimulator does, but without the pause of some 20 ms that the
// simulator makes after each key event; the caller waits for the events it
// needs instead. Keys are named by their X keysyms (X11/keysym.h).
#ifndef TALLYVOX_TESTS_SOAK_XKEYBOARD_H
#define TALLYVOX_TESTS_SOAK_XKEYBOARD_H

#include <string>

struct _XDisplay;

class XKeyboard {
public:
    // Opens its own connection to the display named by DISPLAY.
    XKeyboard();
    ~XKeyboard();
    XKeyboard(const XKeyboard&) = delete;
    XKeyboard& operator=(const XKeyboard&) = delete;

    // Whether the display and the XTest extension could be reached.
    bool Usable() const;

    // Presses and releases the key of `keysym`, holding the wxMOD_SHIFT and
    // wxMOD_CONTROL modifiers given; Shift is added when the keysym sits on
    // the key's shifted level. False when no key produces the keysym.
    bool Press(unsigned long keysym, int modifiers = 0);

    // Types printable ASCII text, one key press per character.
    bool Type(const std::string& text);

private:
    using FakeKeyEvent = int (*)(_XDisplay*, unsigned int keycode, int isPress, unsigned long delay);

    _XDisplay* m_display = nullptr;
    void* m_library = nullptr;
    FakeKeyEvent m_fakeKeyEvent = nullptr;
};

#endif
