// The notes of the line shown (Notes.h): where C itself would not give the
// value shown, or would give it only with a word said. They show in one line
// in the strip at the bottom of the window, where notices show, and each
// operator, literal or name they are about is marked in the equation field
// with the theme's wavy error underline. The line never changes the window's
// height and moves no control: it takes the strip's height, in the largest
// size of the window's small texts whose line fits it, and a text wider than
// the window ends in an ellipsis; its tool tip and what a screen reader reads
// ("Notes", then the text) are always the whole text. While they show, the
// equation field's description is the notes too, so that a screen reader
// following the typing hears them when they change. View > C Notes turns
// both off; it is on at the first start, and remembered like the panels.
#include "TallyvoxCalculatorMainFrame.h"

#include "Accessibility.h"
#include "CharacterCount.h"
#include "Settings.h"

#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

namespace {

// The notes' largest size, in points: the size of the window's notices. The
// smallest is the result fields' smallest.
constexpr double largestNotesPoints = ResultFieldFitter::minimumReadablePoints + 1.5;
// The most notes marked in the equation field, the first of the line: the
// toolkit lays the field's text out in a run of its own between two marks,
// which costs a keystroke some microseconds a mark (a line of 83 notes,
// 0.7 ms). The notes' line lists them all.
constexpr std::size_t mostMarks = 24;
// What stands between two notes of the line.
const char* const noteSeparator = "; ";

// The strip gives the line its size; however long its text, it asks for
// no more.
class NotesText : public wxStaticText {
public:
    NotesText(wxWindow* parent, int id)
        : wxStaticText(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE)
    {
    }

protected:
    wxSize DoGetBestSize() const override { return wxSize(1, 1); }
};

// A GDK colour channel (0 to 1) as Pango's (0 to 65535).
guint16 PangoChannel(double channel)
{
    return guint16(std::clamp(channel, 0.0, 1.0) * 65535.0 + 0.5);
}

// The relative luminance of a colour, as WCAG reckons contrast.
double Luminance(const GdkRGBA& colour)
{
    const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

double Contrast(const GdkRGBA& a, const GdkRGBA& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The mark's colour on `base`: the theme's error colour, mixed towards
// white on a dark background (black on a light one) where it would stand
// out from it by less than 3:1 (a dark theme's red on its dark field).
GdkRGBA MarkColour(GdkRGBA error, const GdkRGBA& base)
{
    const double towards = Luminance(base) < 0.5 ? 1.0 : 0.0;
    for (int step = 0; step < 10 && Contrast(error, base) < 3.0; ++step) {
        error.red += (towards - error.red) * 0.2;
        error.green += (towards - error.green) * 0.2;
        error.blue += (towards - error.blue) * 0.2;
    }
    return error;
}

} // namespace

void TallyvoxCalculatorMainFrame::AddNotes()
{
    m_notesOn = settings::Get(settings::notesShown);
    m_viewMenu->Check(ID_VIEW_NOTES, m_notesOn);
}

void TallyvoxCalculatorMainFrame::OnNotesCommand(wxCommandEvent&)
{
    m_notesOn = !m_notesOn;
    m_viewMenu->Check(ID_VIEW_NOTES, m_notesOn);
    settings::Set(settings::notesShown, m_notesOn);
    ShowNotes(m_showingResults && m_calculator.HasResults() ? &m_calculator.Result() : nullptr);
}

void TallyvoxCalculatorMainFrame::ShowNotes(const tallyvox::Evaluation* evaluation)
{
    const tallyvox::Notes* notes = nullptr;
    if (m_notesOn && evaluation != nullptr && evaluation->status == tallyvox::SolveStatus::Success
        && !evaluation->notes.empty())
        notes = &evaluation->notes;
    MarkNotes(notes);
    wxString text;
    if (notes != nullptr) {
        text = wxString::FromUTF8(tallyvox::texts::noteLabel);
        for (std::size_t n = 0; n < notes->size(); ++n) {
            if (n > 0)
                text << noteSeparator;
            text << wxString::FromUTF8((*notes)[n].text);
        }
    }
    // A keystroke that leaves the notes as they were costs nothing more; a
    // line without notes after one without costs nothing at all (the first
    // start makes nothing of this).
    if (text == m_notesText)
        return;
    m_notesText = text;
    if (m_notesLine == nullptr) {
        m_notesLine = new NotesText(this, ID_NOTES_TEXT);
        m_notesLine->Hide();
        GtkLabel* const label = GTK_LABEL(m_notesLine->GetHandle());
        gtk_label_set_single_line_mode(label, TRUE);
        gtk_label_set_ellipsize(label, PANGO_ELLIPSIZE_END);
        gtk_label_set_xalign(label, 0);
        gtk_label_set_yalign(label, 0.5);
        accessibility::NameControl(m_notesLine, wxT("Notes"));
        // The field the notes are about is described by them. The toolkit
        // tells no one of a description's first setting: the field's own
        // (its tool tip) is set first, so that the notes are told.
        accessibility::RelateDescription(m_notesLine, m_equationText);
        accessibility::DescribeControl(m_equationText, m_equationText->GetToolTipText());
    }
    if (!text.empty()) {
        m_notesLine->SetLabelText(text);
        m_notesLine->SetToolTip(text);
        accessibility::DescribeControl(m_notesLine, text);
        accessibility::DescribeControl(m_equationText, text);
    } else {
        // The field's own description again: its tool tip.
        accessibility::DescribeControl(m_equationText, m_equationText->GetToolTipText());
    }
    PlaceNotes();
}

void TallyvoxCalculatorMainFrame::PlaceNotes()
{
    if (m_notesLine == nullptr)
        return;
    const bool noticeShown = m_noticeLine != nullptr && m_noticeLine->IsShown();
    if (m_notesText.empty() || noticeShown) {
        if (m_notesLine->IsShown())
            m_notesLine->Hide();
        return;
    }
    if (!m_notesSizeBound) {
        // A window made narrower, wider or taller places the line again,
        // once the layout has followed.
        m_notesSizeBound = true;
        Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            event.Skip();
            CallAfter([this] { PlaceNotes(); });
        });
    }
    // The strip that ends the layout, across the window (as a notice).
    const wxRect area = GetSizer()->GetChildren().back()->GetRect();
    if (area.height != m_notesFontHeight) {
        m_notesFontHeight = area.height;
        wxFont font = GetFont();
        for (double points = largestNotesPoints;; points -= 0.5) {
            font.SetFractionalPointSize(points);
            int width = 0;
            int lineHeight = 0;
            m_notesLine->GetTextExtent(wxT("Ag"), &width, &lineHeight, nullptr, nullptr, &font);
            if (lineHeight <= area.height || points - 0.5 < ResultFieldFitter::minimumReadablePoints)
                break;
        }
        if (m_notesLine->GetFont() != font)
            m_notesLine->SetFont(font);
    }
    const wxRect place(6, area.y, std::max(GetClientSize().x - 12, 1), std::max(area.height, 1));
    if (m_notesLine->GetRect() != place)
        m_notesLine->SetSize(place);
    if (!m_notesLine->IsShown())
        m_notesLine->Show();
}

void TallyvoxCalculatorMainFrame::MarkNotes(const tallyvox::Notes* notes)
{
    // Pango counts in bytes of the field's text, the model's line in UTF-8;
    // the notes count characters.
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    if (notes != nullptr) {
        const std::string& line = m_calculator.Line();
        for (const tallyvox::Note& note : *notes) {
            if (ranges.size() == mostMarks)
                break;
            const std::size_t from = tallyvox::BytesOfCharacters(line, note.at);
            const std::size_t to = tallyvox::BytesOfCharacters(line, note.at + note.length);
            if (to > from)
                ranges.emplace_back(from, to);
        }
    }
    if (ranges == m_markedRanges)
        return;
    m_markedRanges = ranges;
    GtkWidget* const widget = m_equationText->GetHandle();
    if (widget == nullptr || !GTK_IS_ENTRY(widget))
        return;
    // The theme's error colour, where it names one (light and dark themes
    // alike; see MarkColour); else the underline takes the text's colour.
    GtkStyleContext* const style = gtk_widget_get_style_context(widget);
    GdkRGBA colour;
    const bool coloured = gtk_style_context_lookup_color(style, "error_color", &colour);
    if (GdkRGBA base; coloured && gtk_style_context_lookup_color(style, "theme_base_color", &base))
        colour = MarkColour(colour, base);
    PangoAttrList* const marks = pango_attr_list_new();
    // The colour applies to underlines only: one attribute over all of them.
    if (coloured && !ranges.empty()) {
        PangoAttribute* const tint = pango_attr_underline_color_new(
            PangoChannel(colour.red), PangoChannel(colour.green), PangoChannel(colour.blue));
        tint->start_index = guint(std::min_element(ranges.begin(), ranges.end())->first);
        tint->end_index = guint(std::max_element(ranges.begin(), ranges.end(),
                                                 [](const auto& a, const auto& b) { return a.second < b.second; })
                                    ->second);
        pango_attr_list_insert(marks, tint);
    }
    for (const auto& [from, to] : ranges) {
        PangoAttribute* const underline = pango_attr_underline_new(PANGO_UNDERLINE_ERROR);
        underline->start_index = guint(from);
        underline->end_index = guint(to);
        pango_attr_list_insert(marks, underline);
    }
    gtk_entry_set_attributes(GTK_ENTRY(widget), marks);
    pango_attr_list_unref(marks);
}
