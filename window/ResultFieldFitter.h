// Keeps every result text whole on one line. A text wider than its field is
// drawn in a smaller size of the field's font, just small enough to fit, and
// in the normal size again as soon as it fits; sizes never go below
// `minimumReadablePoints`. The window's minimum width is made large enough
// for the longest texts the calculator can show at that size.
#ifndef TALLYVOX_WINDOW_RESULTFIELDFITTER_H
#define TALLYVOX_WINDOW_RESULTFIELDFITTER_H

#include "Evaluation.h"

#include <wx/font.h>
#include <wx/string.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

class wxSizeEvent;
class wxStaticText;
class wxWindow;

class ResultFieldFitter {
public:
    // The smallest size a result text is drawn in, in points. Points follow
    // the screen's resolution, so this is the same physical size on every
    // screen. At 96 dots per inch it is 10 pixels: the float texts of
    // 47 characters fit a half-width field of the window at its start width.
    static constexpr double minimumReadablePoints = 7.5;

    // `normalFont` is the font the fields use whenever their text fits.
    explicit ResultFieldFitter(const wxFont& normalFont);

    // Takes care of a result field that shows the result text `shows`: its
    // text stays on one line, and it is fitted again whenever its size
    // changes. Its label now is its caption.
    void Manage(wxStaticText* field, tallyvox::ViewIndex shows);
    // Fits every managed field to the text it shows now. Call after changing
    // labels.
    void FitAll();
    void Fit(wxStaticText* field);

    // A number is never shown cut: while the field shows `full` (or its short
    // form), it shows `shortForm` instead whenever `full` cannot show whole
    // even at the smallest readable size, and `full` again when it can.
    void SetShortForm(wxStaticText* field, const wxString& full, const wxString& shortForm);
    // The whole text the field stands for: the full text while it shows the
    // short form, otherwise what it shows.
    wxString FullText(const wxStaticText* field) const;

    // The texts are drawn with their digits grouped, `separator` between two
    // groups (tallyvox::GroupDigits); none for an empty separator.
    void SetGrouping(const std::string& separator) { m_groupSeparator = separator; }

    // The smallest client width of the window at which every shown field
    // can show each text it may ever hold at a readable size: every value
    // text of every type, its caption and the error texts. Texts that would
    // need a client width above `limit` are left out: they show their
    // beginning followed by an ellipsis until the window is wide enough (the
    // largest doubles have 309 digits, and a syntax error's remainder is as
    // long as the rest of the line). The sizer of each field is taken to span
    // the client area.
    int ClientWidthForLongestTexts(int limit);

    // Measures the face at the next size that a fit of the longest text of
    // a field in some type tries at the field's width now, if one is left
    // unmeasured; false when none is. The first measurement at a size loads
    // the font in that size, 1.5 to 2.5 ms each, and a fit may try several
    // sizes: the first 64-digit binary text alone took 11 ms. Run from idle
    // time, one size a call, so that no keystroke waits for it.
    bool MeasureNextSize();
    // The fields shown or the grouping changed: MeasureNextSize plans its
    // fits again, for the texts the fields may show now.
    void PlanSizesAgain()
    {
        m_sizesPlanned = false;
        m_sizesToMeasure.clear();
    }

    // The font size the field shows its text in now, in points.
    static double PointsOf(const wxStaticText* field);

private:
    const wxFont& FontOfSize(double points);
    int TextWidth(const wxWindow* window, const wxString& text, const wxFont& font);
    void OnFieldSize(wxSizeEvent& event);

    wxFont m_normalFont;
    double m_normalPoints;
    // Fonts of the sizes used so far, by size in hundredths of a point: a
    // field given the same font object again needs no new measurement.
    std::map<int, wxFont> m_fonts;
    // The advance of every printable ASCII character at each size used, in
    // pixels, by size in hundredths of a point; 0 where they differ.
    std::map<int, int> m_advances;
    // The width of a thin space at each size used, in pixels and fractions;
    // 0 where texts with thin spaces are measured.
    std::map<int, double> m_thinAdvances;
    struct Field {
        wxStaticText* field;
        tallyvox::ViewIndex shows;
        wxString caption;
    };
    std::vector<Field> m_fields;

    struct Fitted {
        wxString text;
        int width = -1;
    };
    std::map<const wxStaticText*, Fitted> m_fitted;
    struct ShortForm {
        wxString full;
        wxString shortForm;
    };
    std::map<const wxStaticText*, ShortForm> m_shortForms;
    // The fits MeasureNextSize has still to go through.
    struct PlannedFit {
        wxStaticText* field;
        wxString text;
    };
    std::deque<PlannedFit> m_sizesToMeasure;
    bool m_sizesPlanned = false;
    std::string m_groupSeparator;
};

#endif
