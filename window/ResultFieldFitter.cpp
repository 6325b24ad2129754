#include "ResultFieldFitter.h"

#include "BitPattern.h"
#include "Evaluation.h"

#include <wx/event.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include <algorithm>
#include <optional>
#include <cmath>
#include <set>
#include <string>

namespace {

// Sizes are handled in hundredths of a point, chosen in steps of a tenth.
constexpr int sizeStep = 10;

int Hundredths(double points)
{
    return static_cast<int>(std::lround(points * 100.0));
}

// Lines whose results include the longest text of every field in every
// type: all bits set, the lowest signed value at each width, the largest
// float magnitudes of each precision, infinities and NaN, and the three
// error displays (the captions come from the fields themselves).
constexpr const char* extremeLines[] = {
    "-1", "~(~0>>1)", "1<<7", "1<<15", "1<<31", "1<<63", "-3.4028235e38", "-1.7976931348623157e308",
    "1/0", "-1/0", "0/0", "-(0/0)", "1+",
    // The Char view's longest texts: a character outside the first plane
    // with its glyph, and the last scalar value (with none).
    "0x1F600", "0x10FFFF",
};

struct ExtremeText {
    tallyvox::ResultTexts texts;
    bool isValue; // not an error text: its digits may be grouped
};

// The result texts of the extreme lines in every type, the More group's
// views with them.
const std::vector<ExtremeText>& ExtremeTexts()
{
    static const std::vector<ExtremeText> texts = [] {
        std::vector<ExtremeText> all;
        tallyvox::EquationSolver solver;
        for (const tallyvox::PrimitiveTypeInfo& type : tallyvox::PrimitiveTypes())
            for (const char* line : extremeLines) {
                const tallyvox::Evaluation evaluation = tallyvox::EvaluateEquation(solver, type.type, line);
                ExtremeText extreme{evaluation.texts, evaluation.status == tallyvox::SolveStatus::Success};
                if (extreme.isValue)
                    for (const tallyvox::ViewInfo& view : tallyvox::views)
                        if (view.group != tallyvox::ViewGroup::Main
                            && !tallyvox::FormatView(evaluation.Value(), view.index, extreme.texts[view.index]))
                            extreme.texts[view.index] = tallyvox::notApplicableText;
                all.push_back(std::move(extreme));
            }
        return all;
    }();
    return texts;
}

int MeasuredWidth(const wxWindow* window, const wxString& text, const wxFont& font)
{
    int width = 0;
    int height = 0;
    window->GetTextExtent(text, &width, &height, nullptr, nullptr, &font);
    return width;
}

// Every printable ASCII character, the characters of the value texts, the
// captions and the English error texts.
const wxString& PrintableAscii()
{
    static const wxString all = [] {
        wxString chars;
        for (wxChar c = 0x20; c < 0x7f; ++c)
            chars += c;
        return chars;
    }();
    return all;
}

// Texts up to this length are measured by their length where the face has
// a fixed width.
constexpr size_t longestCountedText = 256;

// The thin space that grouped digits have between their groups, and how
// many of them the width of one is measured from.
constexpr wxChar thinSpace = 0x2009;
constexpr std::size_t thinSample = 16;

// The width of `ascii` characters of a fixed `advance` and `thins` thin
// spaces `thin` pixels wide each, rounded up, and a pixel more for the
// rounding of the layout: a text counted this way is never wider drawn.
int CountedWidth(int ascii, int thins, int advance, double thin)
{
    return ascii * advance + int(std::ceil(thins * thin)) + 1;
}

// The size, in hundredths of a point, for a text `normalWidth` pixels wide in
// the normal size to fit `width`: the largest size in steps of a tenth of a
// point, down to `smallest`. `fits(size)` tells whether the text fits at a
// size, or nothing when it cannot tell yet; the search then gives nothing.
template <typename Fits>
std::optional<int> SizeToFit(int normal, int smallest, int width, int normalWidth, Fits&& fits)
{
    int size = normal;
    if (width <= 0 || normalWidth < width)
        return size;
    // Text width grows nearly in proportion to the font size: start from
    // the proportional size and correct it by measuring.
    size = static_cast<int>(double(normal) * (width - 1) / normalWidth) / sizeStep * sizeStep;
    size = std::clamp(size, smallest, normal - sizeStep);
    while (size > smallest) {
        const std::optional<bool> fitting = fits(size);
        if (!fitting)
            return std::nullopt;
        if (*fitting)
            break;
        size = std::max(smallest, size - sizeStep);
    }
    while (size + sizeStep < normal) {
        const std::optional<bool> fitting = fits(size + sizeStep);
        if (!fitting)
            return std::nullopt;
        if (!*fitting)
            break;
        size += sizeStep;
    }
    return size;
}

} // namespace

ResultFieldFitter::ResultFieldFitter(const wxFont& normalFont)
    : m_normalFont(normalFont), m_normalPoints(normalFont.GetFractionalPointSize())
{
}

int ResultFieldFitter::TextWidth(const wxWindow* window, const wxString& text, const wxFont& font)
{
    // Asking the toolkit lays the text out afresh each time, which for a
    // 64-digit binary text is most of a keystroke's cost. In a fixed-width
    // face, where every printable ASCII character has the same whole-pixel
    // advance, an ASCII text's width is its length times that advance. That
    // is checked once per size by measuring a text as long as the longest one
    // counted this way; sizes and texts it does not hold for are measured.
    const int key = Hundredths(font.GetFractionalPointSize());
    auto found = m_advances.find(key);
    if (found == m_advances.end()) {
        const int advance = MeasuredWidth(window, wxString(wxT('0')), font);
        wxString sample;
        while (sample.length() < longestCountedText)
            sample += PrintableAscii();
        sample.Truncate(longestCountedText);
        const bool fixed = advance > 0 && MeasuredWidth(window, sample, font) == int(longestCountedText) * advance;
        found = m_advances.emplace(key, fixed ? advance : 0).first;
        // Grouped digits have thin spaces between them, which the face may
        // draw narrower than its digits, in a fraction of a pixel: their
        // width is taken from a run of them, and holds where a grouped
        // sample measures as counted.
        double thin = 0;
        if (fixed) {
            const wxString space(thinSpace);
            wxString run, grouped;
            for (std::size_t n = 0; n < thinSample; ++n) {
                run += space;
                grouped += wxT("0000") + space;
            }
            thin = double(MeasuredWidth(window, run, font)) / double(thinSample);
            const int counted = CountedWidth(int(4 * thinSample), int(thinSample), advance, thin);
            if (thin <= 0 || std::abs(MeasuredWidth(window, grouped, font) - counted) > 1)
                thin = 0;
        }
        m_thinAdvances[key] = thin;
    }
    const int advance = found->second;
    if (advance > 0 && !text.empty() && text.length() <= longestCountedText) {
        int ascii = 0;
        int thins = 0;
        for (wxUniChar c : text) {
            if (c >= 0x20 && c < 0x7f)
                ++ascii;
            else if (c == thinSpace)
                ++thins;
            else
                return MeasuredWidth(window, text, font);
        }
        if (thins == 0)
            return ascii * advance;
        const double thin = m_thinAdvances[key];
        if (thin > 0)
            return CountedWidth(ascii, thins, advance, thin);
    }
    return MeasuredWidth(window, text, font);
}

void ResultFieldFitter::Manage(wxStaticText* field, tallyvox::ViewIndex shows)
{
#ifdef __WXGTK__
    // A GTK label wraps at blanks when it is narrower than its text, which in
    // a field one line high hides everything after the first blank. A text
    // that cannot fit even at the smallest size (only a long remainder can)
    // ends in an ellipsis instead of being cut off unseen.
    // A smaller size is centred in the field's height, which stays that of
    // the normal size.
    GtkLabel* label = GTK_LABEL(field->GetHandle());
    gtk_label_set_line_wrap(label, FALSE);
    gtk_label_set_ellipsize(label, PANGO_ELLIPSIZE_END);
    gtk_label_set_yalign(label, 0.5f);
#endif
    m_fields.push_back({field, shows, field->GetLabelText()});
    field->Bind(wxEVT_SIZE, &ResultFieldFitter::OnFieldSize, this);
}

void ResultFieldFitter::OnFieldSize(wxSizeEvent& event)
{
    event.Skip();
    Fit(static_cast<wxStaticText*>(event.GetEventObject()));
}

void ResultFieldFitter::FitAll()
{
    // A hidden field needs no size; it is fitted when it shows and gets its size.
    for (const Field& managed : m_fields)
        if (managed.field->IsShown())
            Fit(managed.field);
}

const wxFont& ResultFieldFitter::FontOfSize(double points)
{
    const int key = Hundredths(points);
    if (key == Hundredths(m_normalPoints))
        return m_normalFont;
    auto found = m_fonts.find(key);
    if (found == m_fonts.end()) {
        wxFont font(m_normalFont);
        font.SetFractionalPointSize(key / 100.0);
        found = m_fonts.emplace(key, font).first;
    }
    return found->second;
}

void ResultFieldFitter::SetShortForm(wxStaticText* field, const wxString& full, const wxString& shortForm)
{
    m_shortForms[field] = {full, shortForm};
}

wxString ResultFieldFitter::FullText(const wxStaticText* field) const
{
    const wxString shown = field->GetLabelText();
    const auto found = m_shortForms.find(field);
    if (found != m_shortForms.end() && shown == found->second.shortForm)
        return found->second.full;
    return shown;
}

void ResultFieldFitter::Fit(wxStaticText* field)
{
    wxString text = field->GetLabelText();
    const int width = field->GetClientSize().x;
    const auto shortForm = m_shortForms.find(field);
    if (width > 0 && shortForm != m_shortForms.end()
        && (text == shortForm->second.full || text == shortForm->second.shortForm)) {
        const wxString& full = shortForm->second.full;
        const bool fullFits = TextWidth(field, full, FontOfSize(minimumReadablePoints)) < width;
        const wxString& shown = fullFits || shortForm->second.shortForm.empty() ? full : shortForm->second.shortForm;
        if (shown != text) {
            field->SetLabelText(shown);
            text = shown;
        }
    }
    Fitted& fitted = m_fitted[field];
    if (fitted.width == width && fitted.text == text)
        return;
    fitted.text = text;
    fitted.width = width;

    // A text fits when it ends at least a pixel inside the field: extents are
    // rounded to whole pixels, and the label would otherwise lose its last
    // fraction of a pixel to the ellipsis.
    const auto fits = [&](int size) {
        return std::optional<bool>(TextWidth(field, text, FontOfSize(size / 100.0)) < width);
    };
    const int size = *SizeToFit(Hundredths(m_normalPoints), Hundredths(minimumReadablePoints), width,
                                TextWidth(field, text, m_normalFont), fits);
    const wxFont& font = FontOfSize(size / 100.0);
    if (Hundredths(field->GetFont().GetFractionalPointSize()) != size)
        field->SetFont(font);
}

bool ResultFieldFitter::MeasureNextSize()
{
    if (!m_sizesPlanned) {
        // The longest text of each field in every type, at the field's
        // width now; the types' binary texts, for one, have one length each.
        // A hidden field has no width to fit to: it is planned when shown.
        m_sizesPlanned = true;
        for (const Field& managed : m_fields) {
            if (!managed.field->IsShown())
                continue;
            std::set<wxString> texts;
            for (const ExtremeText& shown : ExtremeTexts())
                texts.insert(wxString::FromUTF8(
                    !m_groupSeparator.empty() && shown.isValue
                        ? tallyvox::GroupDigits(managed.shows, shown.texts[managed.shows], m_groupSeparator)
                        : shown.texts[managed.shows]));
            for (const wxString& text : texts)
                m_sizesToMeasure.push_back({managed.field, text});
        }
    }
    while (!m_sizesToMeasure.empty()) {
        const auto& [field, text] = m_sizesToMeasure.front();
        const int width = field->GetClientSize().x;
        std::optional<int> missing;
        const auto fits = [&](int size) -> std::optional<bool> {
            if (m_advances.count(size) == 0) {
                missing = size;
                return std::nullopt;
            }
            return TextWidth(field, text, FontOfSize(size / 100.0)) < width;
        };
        const int normal = Hundredths(m_normalPoints);
        if (m_advances.count(normal) == 0)
            missing = normal;
        else
            SizeToFit(normal, Hundredths(minimumReadablePoints), width, TextWidth(field, text, m_normalFont), fits);
        if (missing) {
            // One size a call: the search goes on from there at the next.
            TextWidth(field, wxString(wxT('0')), FontOfSize(*missing / 100.0));
            return true;
        }
        m_sizesToMeasure.pop_front();
    }
    return false;
}

double ResultFieldFitter::PointsOf(const wxStaticText* field)
{
    return field->GetFont().GetFractionalPointSize();
}

int ResultFieldFitter::ClientWidthForLongestTexts(int limit)
{
    static const wxString digits(tallyvox::hexDigits.data(), tallyvox::hexDigits.size());
    const wxFont& smallest = FontOfSize(minimumReadablePoints);
    if (m_fields.empty())
        return 0;

    // Texts are measured with every digit replaced by the widest digit, so
    // that the width holds for every value of the same length.
    wxChar widest = '0';
    int widestWidth = 0;
    for (wxChar digit : digits) {
        const int digitWidth = TextWidth(m_fields.front().field, wxString(digit), smallest);
        if (digitWidth > widestWidth) {
            widest = digit;
            widestWidth = digitWidth;
        }
    }

    int clientWidth = 0;
    for (const Field& managed : m_fields) {
        wxStaticText* const field = managed.field;
        // A hidden field (of the More group) needs no width.
        if (!field->IsShown())
            continue;
        std::set<wxString> texts{managed.caption};
        for (const ExtremeText& shown : ExtremeTexts()) {
            const std::string& plain = shown.texts[managed.shows];
            wxString widened = wxString::FromUTF8(!m_groupSeparator.empty() && shown.isValue
                                                      ? tallyvox::GroupDigits(managed.shows, plain, m_groupSeparator)
                                                      : plain);
            const bool hex = widened.StartsWith("0x");
            for (size_t n = 0; n < widened.length(); ++n) {
                const wxChar c = widened[n];
                if ((c >= '0' && c <= '9') || (hex && n >= 2 && c >= 'a' && c <= 'f'))
                    widened[n] = widest;
            }
            texts.insert(widened);
        }
        // The field's share of the client width: one column of its grid
        // sizer, less its borders.
        int columns = 1;
        int borders = 0;
        if (wxSizer* sizer = field->GetContainingSizer()) {
            if (const auto* grid = dynamic_cast<const wxGridSizer*>(sizer))
                columns = std::max(1, grid->GetCols());
            if (const wxSizerItem* item = sizer->GetItem(field)) {
                const int sides = ((item->GetFlag() & wxLEFT) ? 1 : 0) + ((item->GetFlag() & wxRIGHT) ? 1 : 0);
                borders = sides * item->GetBorder();
            }
        }
        for (const wxString& text : texts) {
            // One pixel more than the text: the pixel the fit keeps free.
            const int needed = columns * (TextWidth(field, text, smallest) + 1 + borders);
            if (needed <= limit)
                clientWidth = std::max(clientWidth, needed);
        }
    }
    return clientWidth;
}
