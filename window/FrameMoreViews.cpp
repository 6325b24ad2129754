// The More group of views and grouped digits: View > More Views shows the
// fields of the view table's More group under the five, View > Group Digits
// draws the digits of every result in groups with a thin space between them.
// Both are remembered like the bit panel.
#include "TallyvoxCalculatorMainFrame.h"

#include "Settings.h"

#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

void TallyvoxCalculatorMainFrame::AddMoreViews()
{
    m_digitsGrouped = settings::Get(settings::digitsGrouped);
    m_resultFitter.SetGrouping(m_digitsGrouped ? groupSeparator : "");
    m_viewMenu->Check(ID_GROUP_DIGITS, m_digitsGrouped);
    if (settings::Get(settings::moreViewsShown))
        ShowMoreViews(true);
}

bool TallyvoxCalculatorMainFrame::MoreViewsShown() const
{
    for (const tallyvox::ViewInfo& view : tallyvox::views)
        if (view.group == tallyvox::ViewGroup::More)
            return m_resultFields[view.index]->IsShown();
    return false;
}

void TallyvoxCalculatorMainFrame::ShowMoreViews(bool shown)
{
    m_viewMenu->Check(ID_VIEW_MORE_VIEWS, shown);
    if (MoreViewsShown() == shown)
        return;
    for (const tallyvox::ViewInfo& view : tallyvox::views) {
        if (view.group != tallyvox::ViewGroup::More)
            continue;
        wxStaticText* field = m_resultFields[view.index];
        if (wxSizer* sizer = field->GetContainingSizer())
            sizer->Show(field, shown);
        else
            field->Show(shown);
    }
    // The fields were left alone while hidden: they show the value shown now.
    if (shown) {
        if (m_showingResults)
            ShowShownAgain();
        else
            for (const tallyvox::ViewInfo& view : tallyvox::views)
                if (view.group == tallyvox::ViewGroup::More)
                    m_resultFields[view.index]->SetLabel(Caption(view.caption));
    }
    FixHeightToLayout();
    FitResultFields();
    if (IsShown())
        FixMinimumWidth();
    if (shown)
        MeasureFontSizesAgain();
}

void TallyvoxCalculatorMainFrame::GroupDigits(bool grouped)
{
    m_viewMenu->Check(ID_GROUP_DIGITS, grouped);
    if (m_digitsGrouped == grouped)
        return;
    m_digitsGrouped = grouped;
    m_resultFitter.SetGrouping(grouped ? groupSeparator : "");
    if (m_showingResults)
        ShowShownAgain();
    if (IsShown())
        FixMinimumWidth();
    MeasureFontSizesAgain();
}

void TallyvoxCalculatorMainFrame::OnMoreViewsCommand(wxCommandEvent&)
{
    ShowMoreViews(!MoreViewsShown());
    settings::Set(settings::moreViewsShown, MoreViewsShown());
}

void TallyvoxCalculatorMainFrame::OnGroupDigitsCommand(wxCommandEvent&)
{
    GroupDigits(!m_digitsGrouped);
    settings::Set(settings::digitsGrouped, m_digitsGrouped);
}

void TallyvoxCalculatorMainFrame::ShowShownAgain()
{
    if (m_calculator.HasResults()) {
        EvaluateExpression(m_calculator.Type());
        return;
    }
    // The line was emptied by typing: the fields keep the last results, an
    // error's texts (never grouped, and the More group empty) or a value's.
    tallyvox::Evaluation shown;
    if (!m_showingError) {
        shown.status = tallyvox::SolveStatus::Success;
        shown.type = m_shownValue.type;
        shown.bits = m_shownValue.bits;
        shown.integerBits = m_shownValue.integerBits;
        shown.floatValue = m_shownValue.floatValue;
        shown.floatValueIsDouble = m_shownValue.floatValueIsDouble;
        tallyvox::FormatViews(m_shownValue, shown.texts);
        ShowTexts(shown);
    } else {
        ShowMoreTexts(shown);
        FitResultFields();
    }
}

wxString TallyvoxCalculatorMainFrame::ShownText(tallyvox::ViewIndex view, const std::string& text, bool isValue) const
{
    if (!m_digitsGrouped || !isValue)
        return wxString::FromUTF8(text);
    return wxString::FromUTF8(tallyvox::GroupDigits(view, text, groupSeparator));
}

void TallyvoxCalculatorMainFrame::ShowMoreTexts(const tallyvox::Evaluation& evaluation)
{
    const bool isValue = evaluation.status == tallyvox::SolveStatus::Success;
    const tallyvox::ViewValue value = evaluation.Value();
    std::string text;
    for (const tallyvox::ViewInfo& view : tallyvox::views) {
        wxStaticText* field = m_resultFields[view.index];
        if (view.group != tallyvox::ViewGroup::More || !field->IsShown())
            continue;
        text.clear();
        // A view that does not apply to the type shows a dash, as the
        // command-line tool prints it; an error leaves the group empty.
        if (isValue && !tallyvox::FormatView(value, view.index, text))
            text = tallyvox::notApplicableText;
        field->SetLabelText(ShownText(view.index, text, isValue));
    }
}
