// Drives a calculator window the way a person does: real key presses and
// mouse clicks through the X server, list selections with the keyboard, and
// the five result fields read back as they are shown.
#ifndef TALLYVOX_TESTS_GUI_CALCULATORDRIVER_H
#define TALLYVOX_TESTS_GUI_CALCULATORDRIVER_H

#include "TallyvoxCalculatorMainFrame.h"

#include <wx/string.h>

#include <functional>
#include <ostream>

class wxChoice;
class wxTextCtrl;

// The five result fields as shown on screen.
struct ResultFields {
    wxString hex;
    wxString intText;
    wxString floatText;
    wxString uintText;
    wxString binary;

    bool operator==(const ResultFields& other) const;
};
std::ostream& operator<<(std::ostream& out, const ResultFields& fields);
// Lets test failures print toolkit strings as text.
void PrintTo(const wxString& text, std::ostream* out);

// Lets pending toolkit events run until `done` holds or the time runs out.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);
// Lets pending toolkit events run for a while.
void Settle(int ms = 100);

// Starts the window through the application's own start-up code and waits
// until it is on screen; null when no new calculator window appeared.
// Starts a window as at the first start: the settings and history of earlier
// windows of the run are forgotten, unless `keepSavedState`.
TallyvoxCalculatorMainFrame* StartCalculatorWindow(bool keepSavedState = false);
void ForgetSavedState();
// Closes the window as the user does and waits until it is destroyed.
bool CloseCalculatorWindow(TallyvoxCalculatorMainFrame* frame);

class CalculatorDriver {
public:
    explicit CalculatorDriver(TallyvoxCalculatorMainFrame* frame);

    TallyvoxCalculatorMainFrame* Frame() const { return m_frame; }
    wxTextCtrl* Equation() const;
    wxChoice* Kind() const;
    wxChoice* Width() const;
    wxWindow* Control(int id) const;

    ResultFields Results() const;
    wxString EquationText() const;

    // Types `text` into the equation field at its insertion point.
    void Type(const wxString& text);
    // Selects the whole line with Ctrl+A and types `text` over it.
    void Retype(const wxString& text);
    // Selects the whole line with Ctrl+A and deletes it with Backspace.
    void EraseLine();
    // Deletes the character before the insertion point with Backspace.
    void Backspace();
    // Presses a key (with modifiers) while the equation field has the focus.
    void PressInEquation(int keyCode, int modifiers = 0);
    // Presses a key (with modifiers) while `window` has the focus.
    void PressIn(wxWindow* window, int keyCode, int modifiers = 0);
    // Clicks with the left mouse button at a point of the screen, with
    // modifier keys held (wxMOD_SHIFT).
    void ClickAt(const wxPoint& screenPosition, int modifiers = 0);
    // Picks the item `text` of a list with the keyboard, as a user does.
    void Choose(wxChoice* choice, const wxString& text);
    // Clicks a control with the left mouse button.
    void Click(wxWindow* window);

private:
    void FocusOn(wxWindow* window);
    void SelectAll();

    TallyvoxCalculatorMainFrame* m_frame;
};

#endif
