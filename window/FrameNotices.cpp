// Notices in the strip at the bottom of the window, and the longest line:
// a paste or a keystroke that would make the line longer than the field
// accepts is refused with a notice.
#include "TallyvoxCalculatorMainFrame.h"

#include "Accessibility.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

void TallyvoxCalculatorMainFrame::ShowNotice(const wxString& title, const wxString& text)
{
    if (NoticeByHook(m_equationText, title, text))
        return;
    // Lines in the strip at the bottom of the window, which take no focus
    // and move no control: typing and clicking go on as before. The strip
    // grows to hold the whole text, wrapped to the window's width, and the
    // window with it; it goes after a while, or with the next notice.
    if (m_noticeLine == nullptr) {
        m_noticeLine = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                        wxST_NO_AUTORESIZE);
        wxFont small = GetFont();
        small.SetFractionalPointSize(ResultFieldFitter::minimumReadablePoints + 1.5);
        m_noticeLine->SetFont(small);
        m_noticeLine->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
        accessibility::NameControl(m_noticeLine, wxT("Notice"));
        m_noticeTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            m_noticeLine->Hide();
            PlaceNotice();
        });
        Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            event.Skip();
            CallAfter([this] { PlaceNotice(); });
        });
        m_noticeStripHeight = GetSizer()->GetChildren().back()->GetMinSize().y;
    }
    // A title that the text itself begins with is not said twice.
    m_noticeText = text.StartsWith(title) ? text : title + ": " + text;
    m_noticeWrapWidth = 0;
    m_noticeLine->SetToolTip(m_noticeText);
    m_noticeLine->Show();
    PlaceNotice();
    m_noticeTimer.StartOnce(10000);
}

void TallyvoxCalculatorMainFrame::PlaceNotice()
{
    if (m_noticeLine == nullptr)
        return;
    // Over the strip that ends the layout, the width of the window, which
    // is as tall as the wrapped text while the notice shows.
    wxSizerItem* strip = GetSizer()->GetChildren().back();
    const int width = std::max(GetClientSize().x - 12, 1);
    int height = m_noticeStripHeight;
    if (m_noticeLine->IsShown()) {
        if (m_noticeWrapWidth != width) {
            m_noticeLine->SetLabelText(m_noticeText);
            m_noticeLine->Wrap(width);
            m_noticeLine->InvalidateBestSize();
            m_noticeWrapWidth = width;
        }
        height = std::max(height, m_noticeLine->GetBestSize().y + 4);
    }
    if (strip->GetMinSize().y != height) {
        strip->AssignSpacer(wxSize(0, height));
        FixHeightToLayout();
    }
    const wxRect area = strip->GetRect();
    m_noticeLine->SetSize(wxRect(6, area.y, width, std::max(area.height, height)));
    // The notes give way to the notice, and come back after it.
    PlaceNotes();
}

void TallyvoxCalculatorMainFrame::OnEquationPaste(wxClipboardTextEvent& event)
{
    // GTK's own paste would delete the selection first and then drop the
    // whole text when it does not fit, losing the selected part of the line.
    wxString pasted;
    {
        wxClipboardLocker clipboard;
        wxTextDataObject data;
        if (!!clipboard && wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && wxTheClipboard->GetData(data))
            pasted = data.GetText();
    }
    long from = 0;
    long to = 0;
    m_equationText->GetSelection(&from, &to);
    const std::size_t kept = static_cast<std::size_t>(m_equationText->GetLastPosition() - (to - from));
    const std::size_t length = kept + pasted.length();
    if (!tallyvox::TooLongToEvaluate(length)) {
        m_nextChangeIsStep = true;
        event.Skip();
        return;
    }
    // A cut line could still be valid and show a value the user never
    // typed: the paste is refused whole, and the line and results stay.
    RefuseLongerLine(_("Paste refused"), length);
}

void TallyvoxCalculatorMainFrame::OnEquationFull(wxCommandEvent&)
{
    // The field holds the most it accepts and the toolkit dropped what was
    // typed: the same notice as for a paste that would not fit.
    const auto length = static_cast<std::size_t>(m_equationText->GetLastPosition()) + 1;
    RefuseLongerLine(_("Typing refused"), length);
}

void TallyvoxCalculatorMainFrame::RefuseLongerLine(const wxString& title, std::size_t length)
{
    wxBell();
    ShowNotice(title, wxString::Format(_("The line would have %zu characters; at most %zu are accepted. "
                                         "The line is unchanged."),
                                       length, tallyvox::maxEquationLength));
}
