// The bit panel under the Binary field: the chosen type's bits drawn one by
// one (bit 0 at the right, groups of four, a wider gap between bytes, the
// index under the lowest bit of each group), the fields of a float told apart
// by colour and a label, and the anatomy of the value under the bits.
//
// The bits are one Tab stop. Left and Right move between bits, Up and Down
// between rows, Home and End to the ends; Space or a click flips the bit;
// Shift with an arrow or a click selects a range, which Ctrl+C or the context
// menu copies as a C expression. A flip goes to the panel's owner, whose model
// gives the new line (FlipBit) and its evaluation, which the panel then shows;
// a pattern without a literal rings the bell and says so.
#ifndef TALLYVOX_WINDOW_BITPANEL_H
#define TALLYVOX_WINDOW_BITPANEL_H

#include "BitAnatomy.h"
#include "Evaluation.h"
#include "PrimitiveTypes.h"

#include <wx/font.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class wxBoxSizer;
class wxFlexGridSizer;
class wxStaticText;
class wxTextCtrl;
class BitGrid;

class BitPanel : public wxScrolled<wxPanel> {
public:
    // `flip` flips a bit of the value shown: the owner has the model flip it
    // and shows the new line and its evaluation, or gives why it could not
    // be flipped (the bell has rung). `heightChanged` is called when the
    // panel needs another height (the kind of type changed, or the rows were
    // rearranged for a new width).
    struct Owner {
        std::function<std::optional<std::string>(unsigned bit)> flip;
        std::function<void()> heightChanged;
    };

    BitPanel(wxWindow* parent, int id, const wxFont& font, Owner owner);

    // Shows the bits and the anatomy of `evaluation`, the result of `line` in
    // `type`. A failed evaluation dims the panel: the bits stay as they were
    // (in the new type's width) and nothing can be flipped.
    void ShowEvaluation(const std::string& line, tallyvox::PrimitiveType type,
                        const tallyvox::Evaluation& evaluation);
    // Dims the panel, as for a line that does not parse (an empty line).
    void ShowNoValue(tallyvox::PrimitiveType type);

    // Makes the panel up to `excess` pixels lower than its content, which
    // then scrolls: the anatomy gives way, down to its first line, the bits
    // and the line under them never. 0 gives the panel its whole height.
    void GiveWay(int excess);
    // Page Up and Page Down in the bits: the panel scrolls by `pages` of
    // its height while it gives way, so that the anatomy can be read without
    // a mouse. False when it shows everything or is at that end already.
    bool ScrollPages(int pages);

    // What the panel shows, for tests and screen readers.
    wxWindow* Grid() const;
    unsigned Width() const { return m_layout.bits; }
    std::uint64_t Pattern() const { return m_pattern; }
    // The bits as drawn, the highest first, e.g. "10000001" for i8 -127.
    wxString BitsText() const;
    bool Dimmed() const { return !m_active; }
    unsigned FocusedBit() const { return m_focus; }
    unsigned RowLength() const;
    // "Focused: bit 5, 1" while the bits have the focus; empty otherwise.
    wxString FocusedText() const;
    // The range shown ("bits 7:4 = 0xa = 10") or the last message.
    wxString StatusText() const;
    // The anatomy line of `label` ("Exact value", "Set bits", ...) as shown;
    // empty when the panel has no such line now.
    wxString AnatomyText(const wxString& label) const;
    // Where bit `bit` is drawn, in screen coordinates.
    wxRect BitScreenRect(unsigned bit) const;

protected:
    // The content's height, or the lower one the panel was given.
    wxSize DoGetBestSize() const override;

private:
    friend class BitGrid;

    // From the grid: the user moved, selected, flipped or asked for a copy.
    void FocusMoved();
    void Flip(unsigned bit);
    void CopyRange();
    void ShowStatus(const wxString& text);
    // Lays the content out again and the panel around it.
    void Relayout();
    void BuildAnatomy();
    void ShowAnatomy(const tallyvox::BitAnatomy& anatomy);
    void SetType(tallyvox::PrimitiveType type);
    // The range selected: the anchor and the focused bit, high first.
    unsigned RangeHigh() const;
    unsigned RangeLow() const;

    Owner m_owner;
    wxFont m_smallFont;
    // The one child: the bits and the anatomy lie on it.
    wxPanel* m_content = nullptr;
    BitGrid* m_grid = nullptr;
    wxStaticText* m_focusText = nullptr;
    wxStaticText* m_statusText = nullptr;
    wxStaticText* m_integerText = nullptr;
    wxFlexGridSizer* m_floatSizer = nullptr;
    wxBoxSizer* m_sizer = nullptr;
    struct AnatomyLine {
        wxString label;
        wxStaticText* caption = nullptr;
        wxStaticText* value = nullptr; // short values
        wxTextCtrl* longValue = nullptr; // values that can run to many lines
        wxString text;                    // what the line shows
    };
    std::vector<AnatomyLine> m_anatomyLines;

    tallyvox::PrimitiveType m_type = tallyvox::defaultPrimitiveType;
    tallyvox::BitLayout m_layout;
    std::uint64_t m_pattern = 0;
    bool m_active = false;
    std::string m_line;
    tallyvox::Evaluation m_evaluation;
    unsigned m_focus = 0;
    bool m_gridFocused = false;
    wxString m_focusDescription; // the grid's accessible description
    unsigned m_anchor = 0;
    bool m_ranged = false;
    int m_limitedHeight = 0; // 0: the content's whole height
};

#endif
