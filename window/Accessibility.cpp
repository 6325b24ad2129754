#include "Accessibility.h"

#include "MacCalculatorMainFrame.h"

#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#ifndef __WXGTK__
#error "The calculator window's accessible names are set through GTK's ATK objects"
#endif

#include <gtk/gtk.h>

namespace accessibility {

namespace {

// The accessibility object that GTK keeps for the control's widget and hands
// to the AT-SPI bridge.
AtkObject* AccessibleOf(wxWindow* control)
{
    GtkWidget* widget = control->GetHandle();
    return widget != nullptr ? gtk_widget_get_accessible(widget) : nullptr;
}

// An explicitly set name takes precedence over the one the widget derives:
// a label's own text, or a combo box's current item.
void SetName(wxWindow* control, const wxString& name)
{
    if (AtkObject* accessible = AccessibleOf(control))
        atk_object_set_name(accessible, name.utf8_str());
}

// Both directions, as a screen reader looks for either. Adding a relation
// that is already there changes nothing.
void RelateLabel(wxWindow* label, wxWindow* control)
{
    AtkObject* labelAccessible = AccessibleOf(label);
    AtkObject* controlAccessible = AccessibleOf(control);
    if (labelAccessible == nullptr || controlAccessible == nullptr)
        return;
    atk_object_add_relationship(controlAccessible, ATK_RELATION_LABELLED_BY, labelAccessible);
    atk_object_add_relationship(labelAccessible, ATK_RELATION_LABEL_FOR, controlAccessible);
}

} // namespace

wxString ResultViewName(int fieldId)
{
    const tallyvox::ViewIndex view = MacCalculatorMainFrame::ViewOfFieldId(fieldId);
    if (view == tallyvox::viewCount)
        return wxString();
    return wxString::FromUTF8(tallyvox::views[view].accessibleName);
}

void NameControl(wxWindow* control, const wxString& name)
{
    // A list with columns takes the focus in its tree view, inside the
    // scrolled window that is its handle: the tree view is what is read.
    if (auto* list = wxDynamicCast(control, wxDataViewCtrl)) {
        if (AtkObject* accessible = gtk_widget_get_accessible(list->GtkGetTreeView()))
            atk_object_set_name(accessible, name.utf8_str());
    }
    SetName(control, name);
}

void DescribeControl(wxWindow* control, const wxString& description)
{
    if (AtkObject* accessible = AccessibleOf(control))
        atk_object_set_description(accessible, description.utf8_str());
}

void RelateDescription(wxWindow* description, wxWindow* control)
{
    AtkObject* descriptionAccessible = AccessibleOf(description);
    AtkObject* controlAccessible = AccessibleOf(control);
    if (descriptionAccessible == nullptr || controlAccessible == nullptr)
        return;
    atk_object_add_relationship(controlAccessible, ATK_RELATION_DESCRIBED_BY, descriptionAccessible);
    atk_object_add_relationship(descriptionAccessible, ATK_RELATION_DESCRIPTION_FOR, controlAccessible);
}

void DescribeControls(const CalculatorControls& controls)
{
    SetName(controls.equation, wxT("Equation"));
    for (wxStaticText* field : controls.resultFields)
        SetName(field, ResultViewName(field->GetId()));
    SetName(controls.widthList, wxT("Primitive type width"));
    SetName(controls.kindList, wxT("Primitive type kind"));
    // The toolkit relates the label to the first list only (as its mnemonic
    // widget); a label with an explicit label-for relation no longer adds
    // that one by itself, so both lists are related here.
    RelateLabel(controls.typeLabel, controls.widthList);
    RelateLabel(controls.typeLabel, controls.kindList);
}

} // namespace accessibility
