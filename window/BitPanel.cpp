#include "BitPanel.h"

#include "Accessibility.h"
#include "BitFlip.h"
#include "BitPattern.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcbuffer.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Lines shown for the anatomy values that can be long (every digit of an
// exact value); they wrap and scroll within these.
unsigned LinesOfLongValue(std::string_view jsonKey)
{
    if (jsonKey == "exact")
        return 3;
    if (jsonKey == "significand" || jsonKey == "ulp")
        return 2;
    // Zero tells BuildAnatomy to use a one-line label instead of a scrolling text.
    return 0;
}

// The least height at which a multi-line text's scroll bar fits; GTK
// complains when it gets less.
int ScrollBarMinimum(wxTextCtrl* text)
{
#ifdef __WXGTK__
    GtkWidget* widget = text->GetHandle();
    if (widget == nullptr || !GTK_IS_SCROLLED_WINDOW(widget))
        return 0;
    GtkWidget* bar = gtk_scrolled_window_get_vscrollbar(GTK_SCROLLED_WINDOW(widget));
    int minimum = 0;
    if (bar != nullptr)
        gtk_widget_get_preferred_height(bar, &minimum, nullptr);
    return minimum;
#else
    (void)text;
    return 0;
#endif
}

// Blends per channel, with `share` as the part taken from `a`; it must lie in 0..1 for the result
// to fit a byte. The 0.5 rounds to nearest: 0 and 255 at 0.55 give 114.75 + 0.5, cut to 115.
wxColour Mix(const wxColour& a, const wxColour& b, double share)
{
    const auto channel = [share](unsigned char x, unsigned char y) {
        return static_cast<unsigned char>(x * share + y * (1 - share) + 0.5);
    };
    return wxColour(channel(a.Red(), b.Red()), channel(a.Green(), b.Green()), channel(a.Blue(), b.Blue()));
}

wxString FieldCaption(tallyvox::BitField field)
{
    switch (field) {
    case tallyvox::BitField::Sign:
        return wxT("sign");
    case tallyvox::BitField::Exponent:
        return wxT("exponent");
    case tallyvox::BitField::Mantissa:
        return wxT("mantissa");
    case tallyvox::BitField::Integer:
        break;
    }
    return wxString();
}

// A long anatomy value: read-only, wrapped and scrolled, selectable with the
// mouse, but no Tab stop of its own, so that the panel stays one.
class AnatomyValue : public wxTextCtrl {
public:
    explicit AnatomyValue(wxWindow* parent)
        : wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                     wxTE_MULTILINE | wxTE_READONLY | wxTE_CHARWRAP | wxBORDER_NONE)
    {
#ifdef __WXGTK__
        // GTK's own focus chain passes over the text view too.
        if (GtkWidget* widget = GetHandle(); widget != nullptr && GTK_IS_SCROLLED_WINDOW(widget))
            if (GtkWidget* view = gtk_bin_get_child(GTK_BIN(widget)))
                gtk_widget_set_can_focus(view, FALSE);
#endif
        // A value shown is no edit: nothing above hears of it.
        Bind(wxEVT_TEXT, [](wxCommandEvent&) {});
    }
    bool AcceptsFocusFromKeyboard() const override { return false; }

    // Shows `text` from its start. The toolkit's own way of setting a text
    // also places the cursor, which lays out the whole wrapped paragraph at
    // once: up to a millisecond for the 1,100 digits of the smallest ulp, on
    // every keystroke. The buffer is set directly and laid out when drawn.
    void SetText(const wxString& text)
    {
#ifdef __WXGTK__
        if (GtkWidget* widget = GetHandle(); widget != nullptr && GTK_IS_SCROLLED_WINDOW(widget))
            if (GtkWidget* view = gtk_bin_get_child(GTK_BIN(widget)); view != nullptr && GTK_IS_TEXT_VIEW(view)) {
                // This goes past wxTextCtrl's own setter; -1 means the text ends at its
                // terminating zero.
                gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)), text.utf8_str(), -1);
                return;
            }
#endif
        ChangeValue(text);
    }
};

} // namespace

// The drawn bits: one focusable window, so that the panel is one Tab stop.
class BitGrid : public wxWindow {
public:
    BitGrid(BitPanel* panel, wxWindow* parent, const wxFont& font, const wxFont& smallFont)
        : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE),
          m_panel(panel), m_smallFont(smallFont)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        SetFont(font);
        Bind(wxEVT_PAINT, &BitGrid::OnPaint, this);
        Bind(wxEVT_SIZE, &BitGrid::OnSize, this);
        Bind(wxEVT_KEY_DOWN, &BitGrid::OnKey, this);
        Bind(wxEVT_LEFT_DOWN, &BitGrid::OnClick, this);
        Bind(wxEVT_CONTEXT_MENU, &BitGrid::OnContextMenu, this);
        Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) { FocusChanged(true); event.Skip(); });
        Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) { FocusChanged(false); event.Skip(); });
        Measure();
    }

    bool AcceptsFocus() const override { return true; }

    // Bits per row for the grid's width: 32, or fewer when 32 do not fit
    // (never more than the type has, never a cut row).
    unsigned RowLength() const { return m_rowLength; }
    // Exact as long as the row length divides the bit count, which Arrange aims at by halving. It
    // relies on Arrange having run for the current layout.
    unsigned Rows() const { return m_panel->m_layout.bits / m_rowLength; }

    // Recomputes the rows for the type and the width; true when the height
    // changed.
    bool Arrange()
    {
        const unsigned bits = m_panel->m_layout.bits;
        const int width = GetClientSize().x;
        // Starts at 32 bits, or the whole type if smaller, and halves until the row fits: 64 bits
        // in a narrow window go 32, 16, 8. Eight is the floor even if it is too wide, and a width
        // of 0, before the first sizing, skips the test.
        unsigned length = std::min(bits, 32u);
        while (length > 8 && width > 0 && RowWidth(length) > width)
            length /= 2;
        const bool floatLabels = m_panel->m_layout.isFloat;
        const bool changed = length != m_rowLength || floatLabels != m_floatLabels;
        m_rowLength = length;
        // Must be set before the minimum size is computed, because RowHeight depends on it through
        // LabelHeight.
        m_floatLabels = floatLabels;
        // The minimum width is that of an 8-bit row, not of the current one, so that the window
        // can still be narrowed and the rows then shortened. The height is that of the current
        // rows.
        const wxSize minimum(RowWidth(std::min(bits, 8u)), int(Rows()) * RowHeight());
        if (GetMinSize() != minimum) {
            SetMinSize(minimum);
            return true;
        }
        return changed;
    }

    // The rectangle of bit `bit` in client coordinates.
    wxRect CellRect(unsigned bit) const
    {
        // With 64 bits in rows of 32, bit 37 has row 2 - 1 - 1 = 0, the top one, and column 31 - 5
        // = 26. Six gaps precede it: narrow ones at 4, 12 and 20, wide ones at 8, 16 and 24.
        const unsigned rows = Rows();
        const unsigned row = rows - 1 - bit / m_rowLength; // the high row on top
        const unsigned column = m_rowLength - 1 - bit % m_rowLength; // from the left
        int x = Left() + int(column) * m_cell.x;
        // Gaps before this column: after every group of four, wider after a byte.
        for (unsigned c = 4; c <= column; c += 4)
            x += (c % 8 == 0) ? m_byteGap : m_groupGap;
        const int y = int(row) * RowHeight() + LabelHeight();
        return wxRect(x, y, m_cell.x, m_cell.y);
    }

private:
    void Measure()
    {
        const wxSize digit = GetTextExtent(wxT("0"));
        m_cell = wxSize(digit.x + 6, digit.y + 6);
        // A digit 8 pixels wide gives gaps of 4 and 10. The floor of 3 keeps groups apart in tiny
        // fonts.
        m_groupGap = std::max(3, digit.x / 2);
        m_byteGap = m_groupGap * 2 + 2;
        wxClientDC dc(this);
        dc.SetFont(m_smallFont);
        m_smallHeight = dc.GetCharHeight();
    }

    // Must follow the same gap rule as CellRect, or rows would overflow or sit off centre. A
    // 16-bit row has narrow gaps at 4 and 12 and a wide one at 8; the 4 added is a margin of 2 on
    // either side.
    int RowWidth(unsigned length) const
    {
        int width = int(length) * m_cell.x;
        for (unsigned c = 4; c < length; c += 4)
            width += (c % 8 == 0) ? m_byteGap : m_groupGap;
        return width + 4;
    }
    int LabelHeight() const { return m_floatLabels ? m_smallHeight + 1 : 2; }
    // From top to bottom: the field label or a small margin, the cell, the bit index below it, and
    // spare space.
    int RowHeight() const { return LabelHeight() + m_cell.y + m_smallHeight + 4; }
    int Left() const { return std::max(2, (GetClientSize().x - RowWidth(m_rowLength)) / 2 + 2); }

    void OnSize(wxSizeEvent& event)
    {
        event.Skip();
        // The owner is told only when Arrange reports a change, so a resize that leaves the rows
        // as they are does not set off another round of layout.
        if (Arrange() && m_panel->m_owner.heightChanged)
            m_panel->m_owner.heightChanged();
        Refresh();
    }

    // The bit at a client position, if any.
    std::optional<unsigned> BitAt(const wxPoint& position) const
    {
        // Tests the drawn rectangles themselves, so gaps, labels and index numbers count as no
        // bit, and a change to CellRect carries over to clicks.
        for (unsigned bit = 0; bit < m_panel->m_layout.bits; ++bit)
            if (CellRect(bit).Contains(position))
                return bit;
        return std::nullopt;
    }

    void OnPaint(wxPaintEvent&)
    {
        wxAutoBufferedPaintDC dc(this);
        const BitPanel& panel = *m_panel;
        const wxColour background = wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVEBORDER);
        const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
        const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
        const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
        const wxColour highlightText = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
        const wxColour grey = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
        const wxColour labelText = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
        dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour().IsOk() ? GetParent()->GetBackgroundColour()
                                                                             : background));
        dc.Clear();

        const unsigned bits = panel.m_layout.bits;
        const bool active = panel.m_active;
        const unsigned high = panel.RangeHigh();
        const unsigned low = panel.RangeLow();
        // The fields of a float: the sign most strongly tinted, the exponent
        // less, the mantissa plain, each also labelled above its bits.
        const auto fill = [&](unsigned bit) {
            // FieldOfBit decides per bit, so the tint follows the type; integer bits fall through
            // to the plain window colour.
            switch (tallyvox::FieldOfBit(panel.m_type, bit)) {
            case tallyvox::BitField::Sign:
                return Mix(highlight, window, 0.55);
            case tallyvox::BitField::Exponent:
                return Mix(highlight, window, 0.3);
            case tallyvox::BitField::Mantissa:
            case tallyvox::BitField::Integer:
                break;
            }
            return window;
        };

        for (unsigned bit = 0; bit < bits; ++bit) {
            const wxRect cell = CellRect(bit);
            const bool set = (panel.m_pattern >> bit) & 1u;
            // Without a range nothing is highlighted; RangeHigh and RangeLow then both give the
            // focused bit, which has its own frame instead.
            const bool selected = panel.m_ranged && bit <= high && bit >= low;
            wxColour cellFill = selected ? highlight : fill(bit);
            wxColour digit = selected ? highlightText : text;
            // Without a current value the cells keep 40 % of their colour over the background and
            // the digits turn grey, so that an old pattern does not pass for a live one.
            if (!active) {
                cellFill = Mix(cellFill, background, 0.4);
                digit = grey;
            }
            dc.SetPen(wxPen(Mix(text, cellFill, 0.35)));
            dc.SetBrush(wxBrush(cellFill));
            dc.DrawRectangle(cell);
            dc.SetFont(GetFont());
            wxFont digitFont = GetFont();
            if (set)
                digitFont.MakeBold();
            dc.SetFont(digitFont);
            dc.SetTextForeground(digit);
            const wxString value = set ? wxT("1") : wxT("0");
            // Measured after the bold font is chosen, since a bold digit can be wider than a plain
            // one.
            const wxSize extent = dc.GetTextExtent(value);
            dc.DrawText(value, cell.x + (cell.width - extent.x) / 2, cell.y + (cell.height - extent.y) / 2);
            // The frame depends on keyboard focus, which is why the focus events in the
            // constructor trigger a repaint.
            if (bit == panel.m_focus && HasFocus()) {
                dc.SetPen(wxPen(text, 2));
                dc.SetBrush(*wxTRANSPARENT_BRUSH);
                dc.DrawRectangle(wxRect(cell).Inflate(1));
            }
            // The index under the lowest bit of each group of four.
            dc.SetFont(m_smallFont);
            dc.SetTextForeground(active ? labelText : grey);
            if (bit % 4 == 0) {
                const wxString index = wxString::Format(wxT("%u"), bit);
                const wxSize size = dc.GetTextExtent(index);
                dc.DrawText(index, cell.x + (cell.width - size.x) / 2, cell.GetBottom() + 2);
            }
        }

        // A label over each field of a float, in each row it has bits in.
        if (panel.m_layout.isFloat) {
            dc.SetFont(m_smallFont);
            dc.SetTextForeground(active ? labelText : grey);
            for (unsigned row = 0; row < Rows(); ++row) {
                // Rows are counted here from the low bits up, so row 0 is the bottom one on
                // screen; CellRect does the turning over.
                const unsigned rowLow = row * m_rowLength;
                const unsigned rowHigh = rowLow + m_rowLength - 1;
                unsigned bit = rowHigh;
                // Walks the row from its high bit down, one run of equal fields at a time. An IEEE
                // single in one row of 32 gives 31, 30..23 and 22..0. In rows of 16 the mantissa
                // is split into 22..16 and 15..0 and labelled twice.
                while (true) {
                    const tallyvox::BitField field = tallyvox::FieldOfBit(panel.m_type, bit);
                    unsigned last = bit;
                    while (last > rowLow && tallyvox::FieldOfBit(panel.m_type, last - 1) == field)
                        --last;
                    const wxRect left = CellRect(bit);
                    const wxRect right = CellRect(last);
                    const wxString caption = FieldCaption(field);
                    const wxSize size = dc.GetTextExtent(caption);
                    const int spanLeft = left.x;
                    const int spanWidth = right.GetRight() - left.x;
                    // A one-bit field (the sign) starts its label at its bit.
                    const int x = size.x < spanWidth ? spanLeft + (spanWidth - size.x) / 2 : spanLeft;
                    dc.DrawText(caption, x, left.y - size.y - 1);
                    // Leaving before the subtraction matters: in the lowest row `last` is 0 and
                    // `last - 1` would wrap round.
                    if (last == rowLow)
                        break;
                    bit = last - 1;
                }
            }
        }
    }

    // The focused bit is marked, and named under the bits, only while the
    // grid has the focus.
    void FocusChanged(bool focused)
    {
        m_panel->m_gridFocused = focused;
        m_panel->FocusMoved();
        Refresh();
    }

    void Move(unsigned to, bool extend)
    {
        BitPanel& panel = *m_panel;
        if (extend) {
            // The anchor is taken from the old focus, before it moves, and stays put while the
            // range is extended. With focus 5, Shift+Left gives anchor 5 and focus 6, the range
            // 6:5.
            if (!panel.m_ranged) {
                panel.m_anchor = panel.m_focus;
                panel.m_ranged = true;
            }
        } else {
            panel.m_ranged = false;
        }
        panel.m_focus = to;
        // Called after the focus and range are both updated, as the texts are made from them.
        panel.FocusMoved();
        Refresh();
    }

    void OnKey(wxKeyEvent& event)
    {
        BitPanel& panel = *m_panel;
        const unsigned bits = panel.m_layout.bits;
        const unsigned focus = panel.m_focus;
        const bool shift = event.ShiftDown();
        switch (event.GetKeyCode()) {
        case WXK_LEFT:
        case WXK_NUMPAD_LEFT:
            if (focus + 1 < bits)
                Move(focus + 1, shift);
            return;
        case WXK_RIGHT:
        case WXK_NUMPAD_RIGHT:
            if (focus > 0)
                Move(focus - 1, shift);
            return;
        case WXK_UP:
        case WXK_NUMPAD_UP:
            if (focus + m_rowLength < bits)
                Move(focus + m_rowLength, shift);
            return;
        case WXK_DOWN:
        case WXK_NUMPAD_DOWN:
            if (focus >= m_rowLength)
                Move(focus - m_rowLength, shift);
            return;
        case WXK_HOME:
        case WXK_NUMPAD_HOME:
            Move(bits - 1, shift);
            return;
        case WXK_END:
        case WXK_NUMPAD_END:
            Move(0, shift);
            return;
        case WXK_SPACE:
        case WXK_NUMPAD_SPACE:
            panel.Flip(focus);
            return;
        case WXK_PAGEUP:
        case WXK_NUMPAD_PAGEUP:
        case WXK_PAGEDOWN:
        case WXK_NUMPAD_PAGEDOWN:
            if (event.GetModifiers() == wxMOD_NONE) {
                const int code = event.GetKeyCode();
                if (!panel.ScrollPages(code == WXK_PAGEUP || code == WXK_NUMPAD_PAGEUP ? -1 : 1))
                    wxBell();
                return;
            }
            break;
        default:
            break;
        }
        if (event.GetModifiers() == wxMOD_CONTROL && (event.GetKeyCode() == 'C' || event.GetKeyCode() == WXK_INSERT)) {
            panel.CopyRange();
            return;
        }
        event.Skip();
    }

    void OnClick(wxMouseEvent& event)
    {
        SetFocus();
        const std::optional<unsigned> bit = BitAt(event.GetPosition());
        if (!bit)
            return;
        if (event.ShiftDown()) {
            Move(*bit, true);
            return;
        }
        // Move comes first because it clears the status line: after Flip it would wipe out the
        // message of a refused flip. Shift+click returned earlier, so extending a range does not
        // change a bit.
        Move(*bit, false);
        m_panel->Flip(*bit);
    }

    void OnContextMenu(wxContextMenuEvent&)
    {
        BitPanel& panel = *m_panel;
        wxMenu menu;
        // The caption names what CopyRange will take: the range, or the focused bit when there is
        // none. The item is disabled without a current value.
        const wxString what = panel.RangeHigh() == panel.RangeLow()
                                  ? wxString::Format(_("Copy bit %u as C expression"), panel.RangeLow())
                                  : wxString::Format(_("Copy bits %u:%u as C expression"), panel.RangeHigh(),
                                                     panel.RangeLow());
        menu.Append(wxID_COPY, what);
        menu.Enable(wxID_COPY, panel.m_active);
        if (GetPopupMenuSelectionFromUser(menu) == wxID_COPY)
            panel.CopyRange();
    }

    BitPanel* m_panel;
    wxFont m_smallFont;
    wxSize m_cell;
    int m_groupGap = 4;
    int m_byteGap = 10;
    int m_smallHeight = 10;
    unsigned m_rowLength = 32;
    bool m_floatLabels = false;
};

BitPanel::BitPanel(wxWindow* parent, int id, const wxFont& font, Owner owner)
    : wxScrolled<wxPanel>(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxVSCROLL),
      m_owner(std::move(owner)),
      m_smallFont(font.Scaled(0.8f)), m_layout(tallyvox::LayoutOf(m_type))
{
    SetFont(font);
    // Everything lies on one panel inside: where the panel gives way and
    // scrolls, the toolkit moves that one visible window, never a hidden
    // control (which it would complain about).
    m_content = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    m_content->SetFont(font);
    m_sizer = new wxBoxSizer(wxVERTICAL);
    m_grid = new BitGrid(this, m_content, font, m_smallFont);
    accessibility::NameControl(m_grid, wxT("Bits"));
    m_sizer->Add(m_grid, 0, wxEXPAND | wxTOP, 4);

    wxBoxSizer* status = new wxBoxSizer(wxHORIZONTAL);
    m_focusText = new wxStaticText(m_content, wxID_ANY, wxEmptyString);
    m_focusText->SetFont(m_smallFont);
    accessibility::NameControl(m_focusText, wxT("Focused bit"));
    status->Add(m_focusText, 0, wxRIGHT, 12);
    m_statusText = new wxStaticText(m_content, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                    wxALIGN_RIGHT | wxST_ELLIPSIZE_END);
    m_statusText->SetFont(m_smallFont);
    accessibility::NameControl(m_statusText, wxT("Bit range"));
    status->Add(m_statusText, 1, 0, 0);
    m_sizer->Add(status, 0, wxEXPAND | wxTOP, 2);

    m_integerText = new wxStaticText(m_content, wxID_ANY, wxEmptyString);
    m_integerText->SetFont(m_smallFont);
    accessibility::NameControl(m_integerText, wxT("Set bits"));
    m_sizer->Add(m_integerText, 0, wxEXPAND | wxTOP, 4);

    BuildAnatomy();
    m_sizer->Add(m_floatSizer, 0, wxEXPAND | wxTOP, 4);
    m_content->SetSizer(m_sizer);
    wxBoxSizer* const outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(m_content, 1, wxEXPAND, 0);
    SetSizer(outer);
    SetType(m_type);
    ShowNoValue(m_type);
}

void BitPanel::BuildAnatomy()
{
    // One line per item the engine gives for a float; a NaN's items include
    // the payload, so they are all the lines any float needs.
    const tallyvox::PrimitiveType nanType = [] {
        for (const tallyvox::PrimitiveTypeInfo& info : tallyvox::PrimitiveTypes())
            if (info.isFloat)
                return info.type;
        return tallyvox::defaultPrimitiveType;
    }();
    const tallyvox::BitLayout layout = tallyvox::LayoutOf(nanType);
    const std::uint64_t nan = ((std::uint64_t(1) << layout.exponentBits) - 1) << layout.mantissaBits | 1u;
    m_floatSizer = new wxFlexGridSizer(2, 2, 6);
    m_floatSizer->AddGrowableCol(1, 1);
    const int lineHeight = [this] {
        wxClientDC dc(this);
        dc.SetFont(m_smallFont);
        return dc.GetCharHeight();
    }();
    for (const tallyvox::AnatomyItem& item : tallyvox::AnatomyItems(tallyvox::AnatomyOf(nanType, nan))) {
        AnatomyLine line;
        line.label = wxString::FromUTF8(item.label.data(), item.label.size());
        line.caption = new wxStaticText(m_content, wxID_ANY, line.label + wxT(":"));
        line.caption->SetFont(m_smallFont);
        m_floatSizer->Add(line.caption, 0, 0, 0);
        if (const unsigned lines = LinesOfLongValue(item.jsonKey)) {
            line.longValue = new AnatomyValue(m_content);
            line.longValue->SetFont(m_smallFont);
            line.longValue->SetMinSize(
                wxSize(60, std::max(int(lines) * (lineHeight + 1) + 4, ScrollBarMinimum(line.longValue) + 2)));
            accessibility::NameControl(line.longValue, line.label);
            m_floatSizer->Add(line.longValue, 1, wxEXPAND, 0);
        } else {
            // A short value takes its column's width, whatever it shows, and
            // one line: a new value needs neither a measurement nor a new
            // layout. A value too long for the column ends in an ellipsis
            // (its accessible text stays whole).
            line.value = new wxStaticText(m_content, wxID_ANY, wxT("0"), wxDefaultPosition, wxDefaultSize,
                                          wxST_NO_AUTORESIZE);
            line.value->SetFont(m_smallFont);
#ifdef __WXGTK__
            gtk_label_set_line_wrap(GTK_LABEL(line.value->GetHandle()), FALSE);
            gtk_label_set_ellipsize(GTK_LABEL(line.value->GetHandle()), PANGO_ELLIPSIZE_END);
#endif
            line.value->SetMinSize(wxSize(1, line.value->GetBestSize().y));
            line.value->SetLabelText(wxEmptyString);
            accessibility::NameControl(line.value, line.label);
            m_floatSizer->Add(line.value, 1, wxEXPAND, 0);
        }
        m_anatomyLines.push_back(line);
    }
}

void BitPanel::GiveWay(int excess)
{
    int limit = 0;
    if (excess > 0) {
        const int whole = m_sizer->CalcMin().y;
        int least = whole;
        if (m_sizer->IsShown(m_floatSizer))
            least = whole - m_floatSizer->GetMinSize().y + m_integerText->GetBestSize().y + 6;
        limit = std::max(least, whole - excess);
        if (limit >= whole)
            limit = 0;
    }
    if (limit == m_limitedHeight)
        return;
    m_limitedHeight = limit;
    SetScrollRate(0, limit > 0 ? m_integerText->GetBestSize().y : 0);
    if (limit == 0)
        Scroll(0, 0);
    InvalidateBestSize();
}

bool BitPanel::ScrollPages(int pages)
{
    int unitX = 0, unitY = 0;
    GetScrollPixelsPerUnit(&unitX, &unitY);
    if (m_limitedHeight == 0 || unitY <= 0)
        return false;
    int x = 0, y = 0;
    GetViewStart(&x, &y);
    const int page = std::max(1, GetClientSize().y / unitY - 1);
    const int last = std::max(0, (GetVirtualSize().y - GetClientSize().y + unitY - 1) / unitY);
    const int to = std::clamp(y + pages * page, 0, last);
    if (to == y)
        return false;
    Scroll(-1, to);
    return true;
}

void BitPanel::Relayout()
{
    m_content->Layout();
    Layout();
}

wxSize BitPanel::DoGetBestSize() const
{
    wxSize best = m_sizer->GetMinSize();
    if (m_limitedHeight > 0)
        best.y = m_limitedHeight;
    return best;
}

wxWindow* BitPanel::Grid() const
{
    return m_grid;
}

unsigned BitPanel::RowLength() const
{
    return m_grid->RowLength();
}

void BitPanel::SetType(tallyvox::PrimitiveType type)
{
    const bool kindChanged = tallyvox::LayoutOf(type).isFloat != m_layout.isFloat;
    m_type = type;
    m_layout = tallyvox::LayoutOf(type);
    if (m_focus >= m_layout.bits)
        m_focus = m_layout.bits - 1;
    if (m_anchor >= m_layout.bits)
        m_anchor = m_layout.bits - 1;
    m_sizer->Show(m_integerText, !m_layout.isFloat);
    m_sizer->Show(m_floatSizer, m_layout.isFloat);
    // The lines just shown get their places (a new value never moves them).
    if (kindChanged)
        Relayout();
    const bool arranged = m_grid->Arrange();
    if ((kindChanged || arranged) && m_owner.heightChanged)
        m_owner.heightChanged();
}

void BitPanel::ShowEvaluation(const std::string& line, tallyvox::PrimitiveType type,
                              const tallyvox::Evaluation& evaluation)
{
    const bool sameType = type == m_type;
    if (!sameType)
        m_ranged = false;
    SetType(type);
    m_line = line;
    m_evaluation = evaluation;
    m_active = evaluation.status == tallyvox::SolveStatus::Success;
    if (m_active) {
        m_pattern = evaluation.bits;
        m_pattern &= tallyvox::WidthMask(m_layout.bits);
        ShowAnatomy(tallyvox::AnatomyOf(type, m_pattern));
    } else if (!sameType) {
        m_pattern = 0;
    }
    for (wxWindow* child : m_content->GetChildren())
        if (child != m_grid)
            child->Enable(m_active);
    FocusMoved();
    m_grid->Refresh();
}

void BitPanel::ShowNoValue(tallyvox::PrimitiveType type)
{
    if (type != m_type)
        m_pattern = 0;
    SetType(type);
    m_active = false;
    m_ranged = false;
    for (wxWindow* child : m_content->GetChildren())
        if (child != m_grid)
            child->Enable(false);
    FocusMoved();
    m_grid->Refresh();
}

void BitPanel::ShowAnatomy(const tallyvox::BitAnatomy& anatomy)
{
    const std::vector<tallyvox::AnatomyItem> items = tallyvox::AnatomyItems(anatomy);
    if (!m_layout.isFloat) {
        const auto textOf = [&](std::size_t n) {
            return n < items.size() ? wxString::FromUTF8(items[n].text) : wxString();
        };
        // Set bits, Highest set bit, Lowest set bit, in the engine's order.
        const wxString text = wxString::Format(_("Set bits: %s, highest: %s, lowest: %s"), textOf(0), textOf(1),
                                               textOf(2));
        if (m_integerText->GetLabelText() != text)
            m_integerText->SetLabelText(text);
        return;
    }
    // Only what changed is set, and the lines keep their places: setting
    // and measuring them is most of the cost of a keystroke while the panel
    // is shown.
    // The lines were made from the items of a float's anatomy, which are
    // the same for every float type and pattern, in the same order.
    for (std::size_t n = 0; n < m_anatomyLines.size(); ++n) {
        AnatomyLine& line = m_anatomyLines[n];
        const wxString text = n < items.size() ? wxString::FromUTF8(items[n].text) : wxString();
        if (line.text == text)
            continue;
        line.text = text;
        if (line.value != nullptr)
            line.value->SetLabelText(text);
        if (line.longValue != nullptr)
            static_cast<AnatomyValue*>(line.longValue)->SetText(text);
    }
}

unsigned BitPanel::RangeHigh() const
{
    // The focus may lie on either side of the anchor: anchor 2 with focus 5 and anchor 5 with
    // focus 2 both give 5:2.
    return m_ranged ? std::max(m_anchor, m_focus) : m_focus;
}

unsigned BitPanel::RangeLow() const
{
    return m_ranged ? std::min(m_anchor, m_focus) : m_focus;
}

void BitPanel::FocusMoved()
{
    const wxString focused =
        wxString::Format(_("Focused: %s"), wxString::FromUTF8(tallyvox::BitDescription(m_type, m_focus, m_pattern)));
    if (m_focusDescription != focused) {
        m_focusDescription = focused;
        // The grid's accessible description follows the focused bit, so that
        // a screen reader can read it from the Tab stop itself.
        accessibility::DescribeControl(m_grid, focused);
    }
    // Under the bits only while they have the focus: typing in the line
    // leaves the panel's focused bit, which it then does not name.
    const wxString shown = m_gridFocused ? focused : wxString();
    if (m_focusText->GetLabelText() != shown) {
        m_focusText->SetLabelText(shown);
        Relayout();
    }
    if (m_ranged && m_active)
        ShowStatus(wxString::FromUTF8(
            tallyvox::DescribeBitRange(m_line, m_type, m_evaluation, RangeHigh(), RangeLow()).text));
    else
        ShowStatus(wxString());
}

void BitPanel::ShowStatus(const wxString& text)
{
    if (m_statusText->GetLabelText() != text) {
        m_statusText->SetLabelText(text);
        Relayout();
    }
}

void BitPanel::Flip(unsigned bit)
{
    if (!m_active) {
        wxBell();
        return;
    }
    if (!m_owner.flip)
        return;
    // The flipped value comes back through ShowEvaluation, a single bit
    // selected.
    const bool ranged = m_ranged;
    m_ranged = false;
    if (const std::optional<std::string> refused = m_owner.flip(bit)) {
        m_ranged = ranged;
        if (!refused->empty())
            ShowStatus(wxString::FromUTF8(*refused));
    }
}

void BitPanel::CopyRange()
{
    if (!m_active) {
        wxBell();
        return;
    }
    const tallyvox::BitRangeText range =
        tallyvox::DescribeBitRange(m_line, m_type, m_evaluation, RangeHigh(), RangeLow());
    wxClipboardLocker clipboard;
    // The locker keeps the clipboard open until the method returns. If it could not be opened, the
    // data object is not even created; otherwise SetData takes ownership of it.
    if (!clipboard || !wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(range.expression))))
        wxBell();
}

wxString BitPanel::BitsText() const
{
    wxString text;
    // The decrement sits in the test, so the unsigned counter visits bit 0 and then stops. Pattern
    // 5 in 8 bits gives "00000101".
    for (unsigned bit = m_layout.bits; bit-- > 0;)
        text += ((m_pattern >> bit) & 1u) ? wxT('1') : wxT('0');
    return text;
}

wxString BitPanel::FocusedText() const
{
    return m_focusText->GetLabelText();
}

wxString BitPanel::StatusText() const
{
    return m_statusText->GetLabelText();
}

wxString BitPanel::AnatomyText(const wxString& label) const
{
    // For an integer the one label known here returns the whole line, with the highest and lowest
    // set bit too.
    if (!m_layout.isFloat)
        return label == wxT("Set bits") ? m_integerText->GetLabelText() : wxString();
    for (const AnatomyLine& line : m_anatomyLines)
        if (line.label == label)
            return line.value != nullptr ? line.value->GetLabelText() : line.longValue->GetValue();
    return wxString();
}

wxRect BitPanel::BitScreenRect(unsigned bit) const
{
    // CellRect gives client coordinates of the grid, not of the panel, so the grid does the
    // conversion.
    const wxRect cell = m_grid->CellRect(bit);
    return wxRect(m_grid->ClientToScreen(cell.GetTopLeft()), cell.GetSize());
}
