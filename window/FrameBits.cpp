// The bit panel's place in the window: View > Bits, the panel under the
// Binary field, and a flipped bit that replaces the line.
#include "TallyvoxCalculatorMainFrame.h"

#include "Accessibility.h"
#include "Settings.h"

#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

void TallyvoxCalculatorMainFrame::AddBitsPanel()
{
    if (settings::Get(settings::bitsPanelShown))
        ShowBitsPanel(true);
}

void TallyvoxCalculatorMainFrame::MakeBitsPanel()
{
    // Made when first shown: its controls and its smaller font would add to
    // the start-up of every window that never shows it.
    BitPanel::Owner owner;
    owner.flip = [this](unsigned bit) { return FlipBit(bit); };
    owner.heightChanged = [this] {
        if (m_bitPanel != nullptr && m_bitPanel->IsShown())
            CallAfter(&TallyvoxCalculatorMainFrame::FixHeightToLayout);
    };
    m_bitPanel = new BitPanel(this, ID_BIT_PANEL, GetFont(), std::move(owner));
    m_bitPanel->Hide();
    accessibility::NameControl(m_bitPanel, wxT("Bit panel"));
    // Under the Binary field, and next after it in the Tab order.
    wxSizer* sizer = GetSizer();
    std::size_t index = 0;
    for (const wxSizerItem* item : sizer->GetChildren()) {
        ++index;
        if (item->GetWindow() == m_binaryResult)
            break;
    }
    sizer->Insert(index, m_bitPanel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 6);
    m_bitPanel->MoveAfterInTabOrder(m_binaryResult);
}

bool TallyvoxCalculatorMainFrame::BitsPanelShown() const
{
    return m_bitPanel != nullptr && m_bitPanel->IsShown();
}

void TallyvoxCalculatorMainFrame::ShowBitsPanel(bool shown)
{
    m_viewMenu->Check(ID_VIEW_BITS, shown);
    if (BitsPanelShown() == shown)
        return;
    if (m_bitPanel == nullptr)
        MakeBitsPanel();
    m_bitPanel->Show(shown);
    ShowEvaluationInBitPanel();
    FixHeightToLayout();
}

void TallyvoxCalculatorMainFrame::OnBitsCommand(wxCommandEvent&)
{
    ShowBitsPanel(!BitsPanelShown());
    settings::Set(settings::bitsPanelShown, BitsPanelShown());
}

void TallyvoxCalculatorMainFrame::ShowEvaluationInBitPanel()
{
    // A hidden panel is brought up to date when it is shown.
    if (m_bitPanel == nullptr || !m_bitPanel->IsShown())
        return;
    if (m_showingResults && m_calculator.HasResults())
        m_bitPanel->ShowEvaluation(m_calculator.Line(), m_calculator.Type(), m_calculator.Result());
    else
        m_bitPanel->ShowNoValue(m_calculator.Type());
}

std::optional<std::string> TallyvoxCalculatorMainFrame::FlipBit(unsigned bit)
{
    // The model flips the bit of its evaluation, which the panel shows, and
    // the flipped line replaces the line as one undo step.
    tallyvox::Calculator::Flip flip = m_calculator.FlipBit(bit);
    if (flip.status != tallyvox::FlipStatus::Flipped) {
        wxBell();
        return flip.message;
    }
    ShowChanges(flip.changes);
    return std::nullopt;
}
