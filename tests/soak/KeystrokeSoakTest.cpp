// A keystroke soak of the calculator window: thousands of random steps made
// with real key presses through the X server (typing, Backspace, Delete,
// Home, End, arrows, selections, pastes, cuts), mixed with kind and width
// list changes and Clear. After every step the five result fields must show
// what the shared evaluation code gives for the line the field holds and the
// type the lists select; the captions after Clear; the texts they had before
// when the line has become empty.
//
// Environment:
//   TALLYVOX_SOAK_SEED     seed of the random steps (default 20240601)
//   TALLYVOX_SOAK_STEPS    number of steps (default 2000)
//   TALLYVOX_SOAK_SECONDS  time budget in seconds; the soak ends early, with a
//                          note, when it runs out (default 75; 0 means none)
// A long run, for example:
//   TALLYVOX_SOAK_SEED=$RANDOM TALLYVOX_SOAK_STEPS=100000 TALLYVOX_SOAK_SECONDS=0
//     xvfb-run -a build/tests/soak/gui_soak
#include "CalculatorDriver.h"
#include "XKeyboard.h"

#include "Evaluation.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <X11/keysym.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Frame = MacCalculatorMainFrame;

// What the five fields show at the start and after Clear, written out: a
// caption changed in the view table shows here.
const ResultFields captions{"Hex", "Int", "Float", "(positive) uInt", "Binary"};

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback)
{
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0')
        return fallback;
    return std::strtoull(text, nullptr, 10);
}

// The line as C-style text, with every byte outside printable ASCII escaped.
std::string Quoted(const wxString& line)
{
    const wxScopedCharBuffer bytes = line.ToUTF8();
    std::string out = "\"";
    for (size_t n = 0; n < bytes.length(); ++n) {
        const auto byte = static_cast<unsigned char>(bytes.data()[n]);
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += char(byte);
        } else if (byte >= 0x20 && byte < 0x7f) {
            out += char(byte);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        }
    }
    return out + "\"";
}

bool IsModifierKey(int keyCode)
{
    return keyCode == WXK_SHIFT || keyCode == WXK_CONTROL || keyCode == WXK_RAW_CONTROL || keyCode == WXK_ALT
        || keyCode == WXK_WINDOWS_LEFT || keyCode == WXK_WINDOWS_RIGHT;
}

// Random source with a result that depends only on the seed, not on the
// standard library's distributions.
class Dice {
public:
    explicit Dice(std::uint64_t seed) : m_engine(seed) {}

    // A number in [0, n).
    unsigned Below(unsigned n) { return unsigned(m_engine() % n); }
    bool OneIn(unsigned n) { return Below(n) == 0; }
    template <typename T>
    const T& Pick(const std::vector<T>& items) { return items[Below(unsigned(items.size()))]; }

private:
    std::mt19937_64 m_engine;
};

// Pieces of typed text, weighted towards the expression language: digits,
// hexadecimal letters, the 0x and 0b prefixes, operators, parentheses and
// blanks, plus other printable characters that the language does not know.
const std::vector<std::string> typedPieces = {
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "1", "7", "9", "0", "1",
    "a", "b", "c", "d", "e", "f", "A", "B", "C", "D", "E", "F", "x", "X", "0x", "0b", "0x", "0b",
    "+", "-", "*", "/", "%", "&", "|", "^", "~", "!", "<", ">", "=",
    "<<", ">>", "&&", "||", "==", "!=", "<=", ">=", "++", "--",
    "(", ")", "(", ")", " ", " ", " ", ".", ".",
    "g", "k", "q", "z", "G", "Z", "_", "#", "$", "@", "?", ",", ";", ":", "\"", "'", "`",
    "[", "]", "{", "}", "\\",
};

// Text for the clipboard: mostly expression fragments, sometimes characters
// that cannot be typed (tabs, letters outside ASCII), sometimes long.
const std::vector<std::string> pastedExtras = {
    "\t", "\xc3\xa9", "\xe2\x82\xac", "\xce\xbb", "\xc2\xa0", "\xf0\x9f\x99\x82", "\x7f",
};

// The two expression languages: the integer one and the float one, which
// has no bitwise or shift operators, no "%" and no "~", and reads only
// decimal reals.
struct Language {
    bool floats;
    std::vector<std::string> prefixes;
    std::vector<std::string> infixes;
};
const Language integerLanguage{false,
                               {"-", "+", "~", "!", "++", "--"},
                               {"||", "&&", "|", "^", "&", "==", "!=", "<", "<=", ">", ">=", "<<", ">>", "+", "-",
                                "*", "/", "%"}};
const Language floatLanguage{true,
                             {"-", "+", "!", "++", "--"},
                             {"||", "&&", "==", "!=", "<", "<=", ">", ">=", "+", "-", "*", "/"}};

std::string RandomNumber(Dice& dice, const Language& language)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    switch (dice.Below(language.floats ? 2 : 4)) {
    case 0:
        out = std::to_string(dice.OneIn(4) ? dice.Below(4000000000u) : dice.Below(300));
        break;
    case 1:
        if (language.floats) {
            out = std::to_string(dice.Below(100000)) + "." + std::to_string(dice.Below(1000));
            if (dice.OneIn(3))
                out += "e" + std::string(dice.OneIn(2) ? "-" : "") + std::to_string(dice.Below(45));
        } else {
            out = std::to_string(dice.Below(65536));
        }
        break;
    case 2:
        out = "0x";
        // Now and then more digits than the widest type holds.
        for (unsigned n = 1 + dice.Below(dice.OneIn(8) ? 12 : 8); n > 0; --n)
            out += digits[dice.Below(16)];
        break;
    default:
        out = "0b";
        for (unsigned n = 1 + dice.Below(dice.OneIn(8) ? 40 : 32); n > 0; --n)
            out += digits[dice.Below(2)];
        break;
    }
    return out;
}

// A well-formed expression of the language, so that the soak sees values as
// well as syntax errors.
std::string RandomExpression(Dice& dice, const Language& language, int depth)
{
    std::string out;
    if (dice.OneIn(4))
        out += dice.Pick(language.prefixes);
    if (depth > 0 && dice.OneIn(3))
        out += "(" + RandomExpression(dice, language, depth - 1) + ")";
    else
        out += RandomNumber(dice, language);
    if (depth > 0 && dice.Below(3) != 0) {
        const char* blank = dice.OneIn(2) ? " " : "";
        out += blank + dice.Pick(language.infixes) + blank + RandomExpression(dice, language, depth - 1);
    }
    return out;
}

// Typed text: loose pieces, or an operator and an operand that keep a
// well-formed line well-formed (a zero divisor now and then).
std::string RandomTyping(Dice& dice, const Language& language)
{
    std::string out;
    if (dice.Below(4) == 0) {
        for (unsigned n = 1 + dice.Below(5); n > 0; --n)
            out += dice.Pick(typedPieces);
    } else {
        const char* blank = dice.OneIn(2) ? " " : "";
        out = blank + dice.Pick(language.infixes) + blank
            + (dice.OneIn(8) ? "0" : RandomExpression(dice, language, 1));
    }
    return out;
}

std::string RandomPaste(Dice& dice, const Language& language)
{
    std::string out;
    switch (dice.Below(6)) {
    case 0: { // long: fill the field to its limit and beyond, in bytes or in characters
        const bool wide = dice.OneIn(4);
        while (wxString::FromUTF8(out).length() < 120 + dice.Below(450))
            out += wide ? dice.Pick(pastedExtras) + RandomNumber(dice, language)
                 : dice.OneIn(2) ? RandomExpression(dice, language, 3)
                                 : dice.Pick(typedPieces);
        break;
    }
    case 1:
        for (unsigned n = 1 + dice.Below(8); n > 0; --n)
            out += dice.OneIn(3) ? dice.Pick(pastedExtras) : dice.Pick(typedPieces);
        break;
    default:
        out = RandomExpression(dice, language, 3);
        break;
    }
    return out;
}

// The type that the engine's table gives for the kind and width the lists
// show; null when the pair is not a type.
const tallyvox::PrimitiveTypeInfo* SelectedType(const wxChoice* kind, const wxChoice* width)
{
    for (const tallyvox::PrimitiveTypeInfo& info : tallyvox::PrimitiveTypes())
        if (wxString::FromUTF8(info.kind.data(), info.kind.size()) == kind->GetStringSelection()
            && wxString::FromUTF8(info.width.data(), info.width.size()) == width->GetStringSelection())
            return &info;
    return nullptr;
}

// The width list each kind offers.
const std::map<wxString, wxString> widthsOfKind = {
    {"Int", "64-bit,32-bit,16-bit,8-bit"},
    {"uInt", "64-bit,32-bit,16-bit,8-bit"},
    {"Float", "64-bit,32-bit"},
};

ResultFields Evaluate(tallyvox::EquationSolver& solver, tallyvox::PrimitiveType type, const wxString& line)
{
    const wxScopedCharBuffer bytes = line.ToUTF8();
    const tallyvox::ResultTexts texts =
        tallyvox::EvaluateEquation(solver, type, std::string(bytes.data(), bytes.length())).texts;
    return {wxString::FromUTF8(texts[tallyvox::hexView]), wxString::FromUTF8(texts[tallyvox::intView]), wxString::FromUTF8(texts[tallyvox::floatView]),
            wxString::FromUTF8(texts[tallyvox::uintView]), wxString::FromUTF8(texts[tallyvox::binaryView])};
}

class KeystrokeSoak : public testing::Test {
protected:
    void SetUp() override
    {
        // A message box would block the run; none is expected.
        TallyvoxCalculatorMainFrame::SetMessageBoxFunction([](const wxString& message, const wxString&, long) {
            ADD_FAILURE() << "unexpected message box: " << message.utf8_string();
        });

        frame = StartCalculatorWindow();
        ASSERT_NE(frame, nullptr);
        driver = std::make_unique<CalculatorDriver>(frame);
        ASSERT_TRUE(keyboard.Usable()) << "no X display or no XTest";

        // Observers only: each passes the event on to the window.
        driver->Equation()->Bind(wxEVT_KEY_UP, &KeystrokeSoak::OnKeyUp, this);
        driver->Equation()->Bind(wxEVT_TEXT, &KeystrokeSoak::OnChange, this);
        driver->Kind()->Bind(wxEVT_CHOICE, &KeystrokeSoak::OnChange, this);
        driver->Width()->Bind(wxEVT_CHOICE, &KeystrokeSoak::OnChange, this);
    }

    void TearDown() override
    {
        if (frame != nullptr) {
            if (driver != nullptr) {
                driver->Equation()->Unbind(wxEVT_KEY_UP, &KeystrokeSoak::OnKeyUp, this);
                driver->Equation()->Unbind(wxEVT_TEXT, &KeystrokeSoak::OnChange, this);
                driver->Kind()->Unbind(wxEVT_CHOICE, &KeystrokeSoak::OnChange, this);
                driver->Width()->Unbind(wxEVT_CHOICE, &KeystrokeSoak::OnChange, this);
            }
            EXPECT_TRUE(CloseCalculatorWindow(frame));
        }
        TallyvoxCalculatorMainFrame::SetMessageBoxFunction({});
    }

    void OnKeyUp(wxKeyEvent& event)
    {
        if (!IsModifierKey(event.GetKeyCode()))
            ++keysReleased;
        event.Skip();
    }

    void OnChange(wxCommandEvent& event)
    {
        ++changes;
        event.Skip();
    }

    // Gives the equation field the keyboard focus with the pointer over it,
    // keeping the selection and insertion point it had.
    void FocusEquation()
    {
        wxTextCtrl* const equation = driver->Equation();
        if (wxWindow::FindFocus() == equation && pointerOnEquation)
            return;
        frame->Raise();
        wxUIActionSimulator().MouseMove(equation->GetScreenRect().GetLeftTop() + wxPoint(3, 3));
        long from = 0;
        long to = 0;
        equation->GetSelection(&from, &to);
        equation->SetFocus();
        WaitUntil([equation] { return wxWindow::FindFocus() == equation; }, 2000);
        equation->SetSelection(from, to);
        Settle(20);
        pointerOnEquation = true;
    }

    // Waits until the field has seen the release of every key sent to it.
    bool AwaitKeys()
    {
        wxStopWatch clock;
        while (keysReleased < keysSent) {
            if (clock.Time() > 5000)
                return false;
            wxTheApp->Yield(true);
            if (keysReleased < keysSent)
                wxMilliSleep(1);
        }
        wxTheApp->Yield(true);
        return true;
    }

    void Press(unsigned long keysym, int modifiers = 0)
    {
        FocusEquation();
        ++keysSent;
        ASSERT_TRUE(keyboard.Press(keysym, modifiers)) << "keysym " << keysym;
    }

    void TypeText(const std::string& text)
    {
        FocusEquation();
        keysSent += text.size();
        ASSERT_TRUE(keyboard.Type(text)) << text;
    }

    // Puts `text` on the clipboard and pastes it with Ctrl+V; waits until the
    // field holds the selection replaced by the text, or, when the text
    // does not fit, the line as it was.
    void Paste(const std::string& text)
    {
        FocusEquation();
        wxTextCtrl* const equation = driver->Equation();
        const wxString pasted = wxString::FromUTF8(text);
        ASSERT_TRUE(wxTheClipboard->Open());
        ASSERT_TRUE(wxTheClipboard->SetData(new wxTextDataObject(pasted)));
        wxTheClipboard->Close();

        long from = 0;
        long to = 0;
        equation->GetSelection(&from, &to);
        const wxString before = equation->GetValue();
        const std::size_t room = tallyvox::maxEquationLength - (before.length() - (to - from));
        // A paste that does not fit is refused whole: the line stays.
        const wxString expected = pasted.length() <= room ? before.Left(from) + pasted + before.Mid(to) : before;

        Press(XK_v, wxMOD_CONTROL);
        ASSERT_TRUE(AwaitKeys());
        EXPECT_TRUE(WaitUntil([&] { return equation->GetValue() == expected; }, 3000))
            << "the paste did not arrive: field " << Quoted(equation->GetValue()) << ", expected "
            << Quoted(expected);
    }

    TallyvoxCalculatorMainFrame* frame = nullptr;
    std::unique_ptr<CalculatorDriver> driver;
    XKeyboard keyboard;
    unsigned long keysSent = 0;
    unsigned long keysReleased = 0;
    unsigned long changes = 0;
    bool pointerOnEquation = false;
};

TEST_F(KeystrokeSoak, ResultFieldsAlwaysAgreeWithTheEvaluationOfTheLine)
{
    const std::uint64_t seed = EnvNumber("TALLYVOX_SOAK_SEED", 20240601);
    const std::uint64_t steps = EnvNumber("TALLYVOX_SOAK_STEPS", 2000);
    const std::uint64_t seconds = EnvNumber("TALLYVOX_SOAK_SECONDS", 75);
    std::printf("keystroke soak: seed %llu, %llu steps, time budget %llu s "
                "(TALLYVOX_SOAK_SEED, TALLYVOX_SOAK_STEPS, TALLYVOX_SOAK_SECONDS)\n",
                (unsigned long long)seed, (unsigned long long)steps, (unsigned long long)seconds);
    std::fflush(stdout);
    RecordProperty("seed", std::to_string(seed));

    Dice dice(seed);
    tallyvox::EquationSolver solver;
    wxTextCtrl* const equation = driver->Equation();
    wxChoice* const kind = driver->Kind();
    wxChoice* const width = driver->Width();

    // The window starts with "0" and the captions; nothing is evaluated yet.
    ResultFields expected = captions;
    ASSERT_EQ(driver->Results(), expected);

    enum Step { Typing, TypingAtEnd, Retyping, Erasing, Key, Pasting, ListChange, Clearing };
    // Weights per thousand steps.
    const std::vector<std::pair<Step, unsigned>> weights = {
        {Typing, 150}, {TypingAtEnd, 220}, {Retyping, 130}, {Erasing, 30},
        {Key, 320}, {Pasting, 85}, {ListChange, 55}, {Clearing, 10},
    };
    struct NamedKey {
        const char* name;
        unsigned long keysym;
        int modifiers;
    };
    static const std::vector<NamedKey> keys = {
        {"Backspace", XK_BackSpace, 0},
        {"Backspace", XK_BackSpace, 0},
        {"Backspace", XK_BackSpace, 0},
        {"Delete", XK_Delete, 0},
        {"Delete", XK_Delete, 0},
        {"Home", XK_Home, 0},
        {"End", XK_End, 0},
        {"Left", XK_Left, 0},
        {"Left", XK_Left, 0},
        {"Right", XK_Right, 0},
        {"Right", XK_Right, 0},
        {"Shift+Left", XK_Left, wxMOD_SHIFT},
        {"Shift+Right", XK_Right, wxMOD_SHIFT},
        {"Shift+Home", XK_Home, wxMOD_SHIFT},
        {"Shift+End", XK_End, wxMOD_SHIFT},
        {"Ctrl+A", XK_a, wxMOD_CONTROL},
        {"Ctrl+Left", XK_Left, wxMOD_CONTROL},
        {"Ctrl+Right", XK_Right, wxMOD_CONTROL},
        {"Ctrl+Shift+Left", XK_Left, wxMOD_CONTROL | wxMOD_SHIFT},
        {"Ctrl+Backspace", XK_BackSpace, wxMOD_CONTROL},
        {"Ctrl+Delete", XK_Delete, wxMOD_CONTROL},
        {"Ctrl+X", XK_x, wxMOD_CONTROL},
        {"Ctrl+C", XK_c, wxMOD_CONTROL},
    };

    std::deque<std::string> recent; // the last steps, for failure messages
    std::map<std::string, unsigned long> outcomes;
    std::uint64_t done = 0;
    wxStopWatch clock;

    for (std::uint64_t step = 1; step <= steps; ++step) {
        if (seconds > 0 && std::uint64_t(clock.Time()) > seconds * 1000) {
            std::printf("keystroke soak: time budget used up after %llu steps\n", (unsigned long long)done);
            break;
        }
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", step " << step);
        const unsigned long changesBefore = changes;
        std::ostringstream action;

        unsigned roll = dice.Below(1000);
        Step what = Key;
        for (const auto& [candidate, weight] : weights) {
            if (roll < weight) {
                what = candidate;
                break;
            }
            roll -= weight;
        }

        // Mostly text of the selected type's language, sometimes of the other.
        const Language& language =
            (kind->GetStringSelection() == "Float") != dice.OneIn(6) ? floatLanguage : integerLanguage;
        switch (what) {
        case Typing:
        case TypingAtEnd: {
            const std::string text = RandomTyping(dice, language);
            if (what == TypingAtEnd) {
                action << "End, ";
                Press(XK_End);
            }
            action << "type " << Quoted(wxString::FromUTF8(text));
            TypeText(text);
            break;
        }
        case Retyping: {
            const std::string text = RandomExpression(dice, language, 2);
            action << "Ctrl+A, type " << Quoted(wxString::FromUTF8(text));
            Press(XK_a, wxMOD_CONTROL);
            TypeText(text);
            break;
        }
        case Erasing:
            action << "Ctrl+A, Backspace";
            Press(XK_a, wxMOD_CONTROL);
            Press(XK_BackSpace);
            break;
        case Key: {
            const NamedKey& key = dice.Pick(keys);
            action << key.name;
            Press(key.keysym, key.modifiers);
            break;
        }
        case Pasting: {
            const std::string text = RandomPaste(dice, language);
            action << "paste " << Quoted(wxString::FromUTF8(text));
            Paste(text);
            break;
        }
        case ListChange: {
            wxChoice* const list = dice.OneIn(2) ? kind : width;
            const wxString item = list->GetString(dice.Below(list->GetCount()));
            action << "choose " << (list == kind ? "kind " : "width ") << item.utf8_string();
            driver->Choose(list, item);
            pointerOnEquation = false;
            EXPECT_EQ(list->GetStringSelection(), item);
            break;
        }
        case Clearing:
            action << "Clear";
            driver->Click(driver->Control(Frame::ID_CLEAR_BUTTON));
            WaitUntil([equation] { return equation->IsEmpty(); }, 3000);
            pointerOnEquation = false;
            break;
        }
        if (HasFailure())
            return;
        ASSERT_TRUE(AwaitKeys()) << "seed " << seed << ", step " << step << " (" << action.str()
                                 << "): the equation field did not receive every key";
        recent.push_back(action.str());
        if (recent.size() > 8)
            recent.pop_front();
        ++done;

        // The window evaluates the line on every change of the line or of a
        // list, except when the line is empty; Clear puts the captions back.
        const wxString line = equation->GetValue();
        const tallyvox::PrimitiveTypeInfo* type = SelectedType(kind, width);
        ASSERT_NE(type, nullptr) << "seed " << seed << ", step " << step << " (" << action.str() << "): kind "
                                 << kind->GetStringSelection() << ", width " << width->GetStringSelection();
        if (what == Clearing || (what == ListChange && line.empty() && changes != changesBefore))
            expected = captions; // a type change on an empty line shows no other type's results
        else if (changes != changesBefore && !line.empty())
            expected = Evaluate(solver, type->type, line);
        const ResultFields shown = driver->Results();

        const auto where = [&] {
            std::ostringstream out;
            out << "seed " << seed << ", step " << step << " (" << action.str() << "), type "
                << type->name << ", line " << Quoted(line) << "\nlast steps:";
            for (const std::string& earlier : recent)
                out << "\n  " << earlier;
            return out.str();
        };
        ASSERT_LE(line.length(), tallyvox::maxEquationLength) << where();
        if (what == Clearing) {
            ASSERT_TRUE(line.empty()) << where();
        }
        // The width list offers the widths of the chosen kind.
        wxString widths;
        for (unsigned n = 0; n < width->GetCount(); ++n)
            widths << (n > 0 ? "," : "") << width->GetString(n);
        ASSERT_EQ(widths, widthsOfKind.at(kind->GetStringSelection())) << where();
        ASSERT_NE(width->GetSelection(), wxNOT_FOUND) << where();
        // A Float text too long for its field even at the smallest size is
        // shown in its exponent form instead.
        ResultFields wanted = expected;
        if (!line.empty() && shown.floatText != wanted.floatText) {
            const tallyvox::Evaluation evaluation =
                tallyvox::EvaluateEquation(solver, type->type, std::string(line.utf8_str()));
            if (shown.floatText == wxString::FromUTF8(tallyvox::FloatExponentText(evaluation)))
                wanted.floatText = shown.floatText;
        }
        ASSERT_EQ(shown, wanted) << where();

        if (line.empty())
            ++outcomes[shown == captions ? "captions" : "kept texts"];
        else if (shown.intText == tallyvox::texts::equationError)
            ++outcomes["syntax error"];
        else if (shown.intText == tallyvox::texts::divisionByZero)
            ++outcomes["division by zero"];
        else
            ++outcomes["value"];
    }

    std::printf("keystroke soak: %llu steps, %lu keys in %.1f s, seed %llu; steps ending in:",
                (unsigned long long)done, keysSent, clock.Time() / 1000.0, (unsigned long long)seed);
    for (const auto& [outcome, count] : outcomes)
        std::printf(" %s %lu,", outcome.c_str(), count);
    std::printf("\n");
    // A soak whose keys did not reach the field never sees both.
    EXPECT_GT(outcomes["value"], 0u);
    EXPECT_GT(outcomes["syntax error"], 0u);
}

} // namespace
