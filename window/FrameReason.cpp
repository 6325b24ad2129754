// Why a refused line was refused: the reason shows in the row of the Float
// and uInt fields (empty while the line is refused), under "Equation Error
// at:" in the Int field and above the rest of the line in the Binary field,
// which both stay as they are. It takes the row's height and no more, so
// that nothing moves and the window keeps its height from one keystroke to
// the next: on one line where it fits, else on two, and a reason longer
// than two lines (an unknown name of many characters) ends in an ellipsis.
// Its tool tip and what a screen reader reads ("Reason", then the text)
// are always the whole text.
#include "TallyvoxCalculatorMainFrame.h"

#include "Reasons.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <gtk/gtk.h>

#include <algorithm>

namespace {

// The largest size of the reason's font, in points: the size of the window's
// other small texts, its notices. The smallest is the result fields' smallest.
constexpr double largestReasonPoints = ResultFieldFitter::minimumReadablePoints + 1.5;

} // namespace

void TallyvoxCalculatorMainFrame::FitReasonFonts(int height)
{
    // In half points, the largest sizes at which one line, and two, fit.
    const auto largestFitting = [&](int lines) {
        wxFont font = GetFont();
        for (double points = largestReasonPoints;; points -= 0.5) {
            font.SetFractionalPointSize(points);
            int width = 0;
            int lineHeight = 0;
            m_reasonText->GetTextExtent(wxT("Ag"), &width, &lineHeight, nullptr, nullptr, &font);
            if (lines * lineHeight <= height || points - 0.5 < ResultFieldFitter::minimumReadablePoints)
                return font;
        }
    };
    m_reasonOneLine = largestFitting(1);
    m_reasonTwoLines = largestFitting(2);
    m_reasonFontHeight = height;
}

void TallyvoxCalculatorMainFrame::ShowReason(const tallyvox::Evaluation* evaluation)
{
    const bool refused = evaluation != nullptr && evaluation->status == tallyvox::SolveStatus::SyntaxError
        && evaluation->diagnosis;
    wxSizer* const row = m_reasonText->GetContainingSizer();
    if (!refused) {
        if (m_reasonText->IsShown()) {
            row->Hide(m_reasonText);
            row->Show(m_middleFields);
            Layout();
        }
        return;
    }
    const wxString text = wxString::FromUTF8(tallyvox::ReasonText(evaluation->diagnosis));
    const bool appears = !m_reasonText->IsShown();
    if (appears) {
        // The row's height as the two fields have it now (before the first
        // layout, as they will).
        const int height = std::max(m_middleFields->GetSize().y, m_middleFields->CalcMin().y);
        if (height != m_reasonFontHeight)
            FitReasonFonts(height);
        m_reasonText->SetMinSize(wxSize(1, height));
        row->Hide(m_middleFields);
        row->Show(m_reasonText);
        // Wrapped at a blank, or inside a word too long for a line; two
        // lines at most, the second ending in an ellipsis when the text is
        // longer.
        GtkLabel* const label = GTK_LABEL(m_reasonText->GetHandle());
        gtk_label_set_line_wrap(label, TRUE);
        gtk_label_set_line_wrap_mode(label, PANGO_WRAP_WORD_CHAR);
        gtk_label_set_lines(label, 2);
        gtk_label_set_ellipsize(label, PANGO_ELLIPSIZE_END);
        gtk_label_set_xalign(label, 0);
        gtk_label_set_yalign(label, 0.5);
    }
    // A keystroke that leaves the reason as it was costs nothing more.
    if (m_reasonText->GetLabelText() != text) {
        m_reasonText->SetLabelText(text);
        m_reasonText->SetToolTip(text);
    } else if (!appears) {
        return;
    }
    if (appears)
        Layout();
    PickReasonFont();
}

void TallyvoxCalculatorMainFrame::PickReasonFont()
{
    if (m_reasonFontHeight == 0)
        return;
    if (!m_reasonSizeBound) {
        // A window made narrower or wider may take the other size.
        m_reasonSizeBound = true;
        m_reasonText->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            event.Skip();
            PickReasonFont();
        });
    }
    // The larger size where the text fits on one line.
    int width = 0;
    int lineHeight = 0;
    m_reasonText->GetTextExtent(m_reasonText->GetLabelText(), &width, &lineHeight, nullptr, nullptr,
                                &m_reasonOneLine);
    const wxFont& font = width <= m_reasonText->GetClientSize().x ? m_reasonOneLine : m_reasonTwoLines;
    if (m_reasonText->GetFont() != font)
        m_reasonText->SetFont(font);
}
