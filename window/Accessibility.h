// What assistive technologies (screen readers such as Orca, braille displays)
// are told about the calculator window's controls. The names are set on the
// toolkit's own accessibility objects, so nothing drawn on the screen changes.
#ifndef TALLYVOX_WINDOW_ACCESSIBILITY_H
#define TALLYVOX_WINDOW_ACCESSIBILITY_H

#include <wx/string.h>

#include <vector>

class wxChoice;
class wxStaticText;
class wxTextCtrl;
class wxWindow;

namespace accessibility {

// The name of the view a result field shows, by the field's control ID:
// "Hex", "Int", "Float", "Unsigned int" or "Binary"; empty for other IDs.
// A screen reader announces a field as this name followed by its text, so the
// name does not change when the field shows its caption or a result.
wxString ResultViewName(int fieldId);

struct CalculatorControls {
    wxTextCtrl* equation = nullptr;
    std::vector<wxStaticText*> resultFields;
    wxStaticText* typeLabel = nullptr;
    wxChoice* widthList = nullptr;
    wxChoice* kindList = nullptr;
};

// Gives a control the name a screen reader announces it by.
void NameControl(wxWindow* control, const wxString& name);
// Gives a control the description a screen reader reads after its name.
void DescribeControl(wxWindow* control, const wxString& description);
// Relates `control` to the `description` that tells more about it
// (described-by / description-for).
void RelateDescription(wxWindow* description, wxWindow* control);

// Names the equation field "Equation", each result field after its view and
// the lists "Primitive type width" and "Primitive type kind", and relates both
// lists to the "Primitive Type:" label (labelled-by / label-for). The result
// fields keep reporting their text changes as labels do; their names stay
// when their texts change.
void DescribeControls(const CalculatorControls& controls);

} // namespace accessibility

#endif
