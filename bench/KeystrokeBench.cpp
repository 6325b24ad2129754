// Time of one keystroke in the real calculator window: from the text-change
// event of the equation field to the last of the five result fields written,
// for a short line and for 500-character lines. Each step sets the equation
// field with SetValue, which raises the text-change event as typing does;
// steps alternate between two lines of the same shape, so every step is a
// change. The five fields are checked against the engine's texts after every
// step. Needs an X display (for example xvfb-run).
//
// With --bits the bit panel is shown, and the steps run in the 64-bit types:
// a keystroke then also brings the panel up to date (its bits and, for a
// float, the anatomy with the exact decimal value); the panel's bits are
// checked too. Budget: the 99th percentile under 1 ms.
//
// With --after-switch the window starts in its start type as at a user's
// start, a line is typed, and the lists then choose another type (the first
// --type, i64 unless given): each choice that changes a list (the window
// evaluates the line in the new type) and the first three keystrokes after
// them are timed. Budget: each choice and the first keystroke under 1 ms.
// Once per process: the first switch to a type is the case.
//
// With --more the More group of views is shown and digits are grouped too
// (View > More Views, View > Group Digits): every keystroke also formats
// the five More views and groups the digits of all the texts; the five
// fields are checked in their grouped form. With --bits: every group shown.
//
// With --at-start the groups of --bits and --more are shown from the start,
// as the window remembers them (its settings), instead of by the menu after
// it: the first keystroke is then the first one after a user's start.
//
// With --notes the steps alternate between lines that C would not compute
// as shown, with the window's notes (View > C Notes, on as at the first
// start): a note that stays, a note that comes and goes, and a
// 500-character line of many notes that ends in an ellipsis, in i32 and
// f64. Whether the notes show is checked after every step. Budget: the
// 99th percentile under 1 ms.
//
//   keystroke_bench [--iterations N] [--bits] [--more] [--at-start] [--notes] [--after-switch] [--type NAME]...
// N timed steps per shape, default 300; --type chooses the types (i64, f32...).
// The window's settings and history go to a temporary folder.
#include "BitPanel.h"
#include "Lines.h"
#include "Settings.h"
#include "TallyvoxCalculatorMainFrame.h"

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/init.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using tallyvox::PrimitiveType;

constexpr double budgetMicroseconds = 1000.0;

// Sits in front of the equation field's own handlers: stamps the moment the
// text-change event arrives and passes the event on to the window.
class EventStamp : public wxEvtHandler {
public:
    Clock::time_point arrived;
    bool seen = false;

    bool ProcessEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_TEXT) {
            arrived = Clock::now();
            seen = true;
        }
        return wxEvtHandler::ProcessEvent(event);
    }
};

void Settle(long ms)
{
    wxStopWatch clock;
    do {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    } while (clock.Time() < ms);
}

// The five fields as the window shows them, in the order hex, int, float, uint, binary.
std::vector<wxString> Shown(wxWindow* frame)
{
    std::vector<wxString> shown;
    for (int id : {MacCalculatorMainFrame::ID_HEX_RESULT, MacCalculatorMainFrame::ID_INT_RESULT,
             MacCalculatorMainFrame::ID_FLOAT_RESULT, MacCalculatorMainFrame::ID_UINT_RESULT,
             MacCalculatorMainFrame::ID_BINARY_RESULT})
        shown.push_back(wxDynamicCast(wxWindow::FindWindowById(id, frame), wxControl)->GetLabelText());
    return shown;
}

struct Expectation {
    std::vector<wxString> fields;
    wxString bits; // the panel's digits, high bit first
    bool noted = false; // the line has notes
};

// Whether the steps check the notes' line (--notes).
bool notesChecked = false;

// Whether the window shows the notes' line.
bool NotesShown(wxWindow* frame)
{
    const wxWindow* line = wxWindow::FindWindowById(MacCalculatorMainFrame::ID_NOTES_TEXT, frame);
    return line != nullptr && line->IsShown();
}

// Whether the window groups digits (--more).
bool digitsGrouped = false;

Expectation Expected(PrimitiveType type, const std::string& line)
{
    tallyvox::EquationSolver solver;
    const tallyvox::Evaluation evaluation = tallyvox::EvaluateEquation(solver, type, line);
    tallyvox::ResultTexts t = evaluation.texts;
    if (digitsGrouped && evaluation.status == tallyvox::SolveStatus::Success)
        for (const tallyvox::ViewInfo& view : tallyvox::views)
            if (view.group == tallyvox::ViewGroup::Main)
                t[view.index] =
                    tallyvox::GroupDigits(view.index, t[view.index], TallyvoxCalculatorMainFrame::groupSeparator);
    Expectation expected{{wxString::FromUTF8(t[tallyvox::hexView]), wxString::FromUTF8(t[tallyvox::intView]), wxString::FromUTF8(t[tallyvox::floatView]),
                             wxString::FromUTF8(t[tallyvox::uintView]), wxString::FromUTF8(t[tallyvox::binaryView])},
        {}};
    for (unsigned bit = tallyvox::InfoOf(type).bits; bit-- > 0;)
        expected.bits += (evaluation.bits >> bit) & 1u ? wxT('1') : wxT('0');
    expected.noted = !evaluation.notes.empty();
    return expected;
}

// A second line of the same shape and length: its last digit changed.
std::string Variant(std::string line)
{
    const std::size_t digit = line.find_last_of("0123456789");
    line[digit] = line[digit] == '1' ? '2' : '1';
    return line;
}

struct Step {
    double eventToLabels; // microseconds from the event to the last field written
    double setValue;      // microseconds of the whole SetValue call
};

// Sets `line` into the field and times it; false when the fields (and the
// bit panel, when there is one) do not show the line's texts afterwards or
// the event never arrived.
bool TimedStep(wxWindow* frame, wxTextCtrl* equation, BitPanel* panel, EventStamp& stamp, const std::string& line,
    const Expectation& expected, Step& step)
{
    stamp.seen = false;
    const Clock::time_point start = Clock::now();
    equation->SetValue(wxString::FromUTF8(line));
    const Clock::time_point done = Clock::now();
    if (!stamp.seen) {
        std::fprintf(stderr, "no text-change event for a line of %zu characters\n", line.size());
        return false;
    }
    step.eventToLabels = std::chrono::duration<double, std::micro>(done - stamp.arrived).count();
    step.setValue = std::chrono::duration<double, std::micro>(done - start).count();
    if (Shown(frame) != expected.fields) {
        std::fprintf(stderr, "the fields do not show the texts of the line \"%.40s...\"\n", line.c_str());
        return false;
    }
    if (notesChecked && NotesShown(frame) != expected.noted) {
        std::fprintf(stderr, "the notes of the line \"%.40s...\" %s\n", line.c_str(),
            expected.noted ? "do not show" : "show where there are none");
        return false;
    }
    if (panel != nullptr && panel->BitsText() != expected.bits) {
        std::fprintf(stderr, "the bit panel does not show the bits of the line \"%.40s...\"\n", line.c_str());
        return false;
    }
    return true;
}

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5)];
}

// Chooses `type` in the two lists as a user does: a list whose selection
// changes raises its choice event, and the window evaluates the line in the
// new type. The time of each list's choice, in microseconds; 0 for a list
// left as it was.
std::pair<double, double> ChooseType(wxWindow* frame, PrimitiveType type)
{
    const tallyvox::PrimitiveTypeInfo& info = tallyvox::InfoOf(type);
    double times[2] = {0, 0};
    int n = 0;
    for (const auto& [id, text] : {std::pair{MacCalculatorMainFrame::ID_KIND_CHOICE, info.kind},
             std::pair{MacCalculatorMainFrame::ID_WIDTH_CHOICE, info.width}}) {
        auto* choice = wxDynamicCast(wxWindow::FindWindowById(id, frame), wxChoice);
        const int item = choice->FindString(wxString::FromUTF8(text.data(), text.size()));
        if (item != choice->GetSelection()) {
            const Clock::time_point start = Clock::now();
            choice->SetSelection(item);
            wxCommandEvent chosen(wxEVT_CHOICE, id);
            chosen.SetEventObject(choice);
            chosen.SetInt(item);
            choice->GetEventHandler()->ProcessEvent(chosen);
            times[n] = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            // The window is drawn between two choices.
            Settle(100);
        }
        ++n;
    }
    return {times[0], times[1]};
}

// The window as a user meets it: a keystroke in the start type, then the
// first choice of another type in the lists (the window evaluates the line
// in it), the window drawn, and the first keystrokes in that type. Once per
// process, since the first switch is the case; false when a field shows the
// wrong text.
bool FirstKeystrokeAfterSwitch(wxWindow* frame, wxTextCtrl* equation, EventStamp& stamp, PrimitiveType type)
{
    const PrimitiveType startType = tallyvox::defaultPrimitiveType;
    const std::string startLine = tallyvox::bench::ShortLine(startType);
    Step step{};
    if (!TimedStep(frame, equation, nullptr, stamp, startLine, Expected(startType, startLine), step))
        return false;
    const double inStartType = step.eventToLabels;
    Settle(100);
    const auto [kindTime, widthTime] = ChooseType(frame, type);
    Settle(100);
    std::vector<double> steps;
    std::string line = tallyvox::bench::ShortLine(type);
    for (int n = 0; n < 3; ++n) {
        line = Variant(line);
        if (!TimedStep(frame, equation, nullptr, stamp, line, Expected(type, line), step))
            return false;
        steps.push_back(step.eventToLabels);
        Settle(50);
    }
    const bool met = kindTime < budgetMicroseconds && widthTime < budgetMicroseconds
        && steps.front() < budgetMicroseconds;
    std::printf("%-5s %12s %12s %12s %12s %12s %12s  %s\n", "type", "start_us", "kind_us", "width_us", "first_us",
        "second_us", "third_us", "budget 1000 us (each choice and the first keystroke)");
    std::printf("%-5s %12.1f %12.1f %12.1f %12.1f %12.1f %12.1f  %s\n",
        std::string(tallyvox::InfoOf(type).name).c_str(), inStartType, kindTime, widthTime, steps[0], steps[1],
        steps[2], met ? "PASS" : "FAIL");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    long iterations = 300;
    bool bits = false;
    bool more = false;
    bool afterSwitch = false;
    bool atStart = false;
    std::vector<PrimitiveType> chosen;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--iterations") == 0 && i + 1 < argc) {
            iterations = std::strtol(argv[++i], nullptr, 10);
        } else if (std::strcmp(argv[i], "--after-switch") == 0) {
            afterSwitch = true;
        } else if (std::strcmp(argv[i], "--bits") == 0) {
            bits = true;
        } else if (std::strcmp(argv[i], "--more") == 0) {
            more = true;
        } else if (std::strcmp(argv[i], "--at-start") == 0) {
            atStart = true;
        } else if (std::strcmp(argv[i], "--notes") == 0) {
            notesChecked = true;
        } else if (std::strcmp(argv[i], "--type") == 0 && i + 1 < argc
                   && tallyvox::PrimitiveTypeFromName(argv[i + 1])) {
            chosen.push_back(*tallyvox::PrimitiveTypeFromName(argv[++i]));
        } else {
            std::fprintf(stderr,
                "usage: %s [--iterations N] [--bits] [--more] [--at-start] [--notes] [--after-switch] [--type NAME]...\n",
                argv[0]);
            return 2;
        }
    }
    if (iterations < 1) {
        std::fprintf(stderr, "--iterations needs a positive count\n");
        return 2;
    }

    char saved[] = "/tmp/tallyvox-keystroke-XXXXXX";
    if (mkdtemp(saved) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    setenv("XDG_CONFIG_HOME", (std::string(saved) + "/config").c_str(), 1);
    setenv("XDG_STATE_HOME", (std::string(saved) + "/state").c_str(), 1);

    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fprintf(stderr, "The toolkit could not start (no X display?)\n");
        return 1;
    }

    if (atStart) {
        settings::Set(settings::bitsPanelShown, bits);
        settings::Set(settings::moreViewsShown, more);
        settings::Set(settings::digitsGrouped, more);
    }
    auto* frame = new TallyvoxCalculatorMainFrame(nullptr, wxID_ANY, wxT("Tallyvox"), wxPoint(50, 50),
        wxSize(640, MacCalculatorMainFrame::preferredHeight), wxDEFAULT_FRAME_STYLE);
    frame->Show(true);
    Settle(300);
    BitPanel* panel = nullptr;
    if (bits) {
        if (!atStart) {
            wxCommandEvent show(wxEVT_MENU, TallyvoxCalculatorMainFrame::ID_VIEW_BITS);
            frame->ProcessWindowEvent(show);
            Settle(300);
        }
        panel = dynamic_cast<BitPanel*>(frame->FindWindow(TallyvoxCalculatorMainFrame::ID_BIT_PANEL));
        if (panel == nullptr || !panel->IsShown()) {
            std::fprintf(stderr, "View > Bits showed no bit panel\n");
            return 1;
        }
    }
    if (more) {
        if (!atStart) {
            for (int id : {TallyvoxCalculatorMainFrame::ID_VIEW_MORE_VIEWS, TallyvoxCalculatorMainFrame::ID_GROUP_DIGITS}) {
                wxCommandEvent show(wxEVT_MENU, id);
                frame->ProcessWindowEvent(show);
            }
            Settle(300);
        }
        digitsGrouped = true;
        const wxWindow* oct = frame->FindWindow(MacCalculatorMainFrame::ResultFieldId(tallyvox::octView));
        if (oct == nullptr || !oct->IsShown()) {
            std::fprintf(stderr, "View > More Views showed no More group\n");
            return 1;
        }
    }
    auto* equation = wxDynamicCast(wxWindow::FindWindowById(MacCalculatorMainFrame::ID_EQUATION_TEXT, frame),
        wxTextCtrl);
    EventStamp stamp;
    equation->PushEventHandler(&stamp);

    if (afterSwitch) {
        const PrimitiveType type = chosen.empty() ? PrimitiveType::Int64 : chosen.front();
        const bool shown = FirstKeystrokeAfterSwitch(frame, equation, stamp, type);
        equation->PopEventHandler(false);
        frame->Destroy();
        Settle(50);
        wxEntryCleanup();
        std::error_code ignored;
        std::filesystem::remove_all(saved, ignored);
        return shown ? 0 : 1;
    }

    const std::vector<PrimitiveType> types = !chosen.empty() ? chosen
        : bits ? std::vector<PrimitiveType>{PrimitiveType::Int64, PrimitiveType::UInt64, PrimitiveType::Float64}
        : notesChecked ? std::vector<PrimitiveType>{PrimitiveType::Int32, PrimitiveType::Float64}
                       : std::vector<PrimitiveType>{PrimitiveType::Int32};
    bool ok = true;
    bool allMet = true;
    const bool byP99 = bits || more || notesChecked;
    const char* budget = byP99 ? "budget 1000 us (p99)" : "budget 1000 us (median)";
    std::printf("%-5s %-10s %6s %12s %12s %12s %12s %12s %12s  %s\n", "type", "line", "chars", "first_us",
        "median_us", "p95_us", "p99_us", "max_us", "setvalue_us", budget);
    for (const PrimitiveType type : types) {
        frame->SelectType(type);
        struct Pair {
            const char* name;
            std::string lines[2];
        };
        std::vector<Pair> pairs;
        if (notesChecked) {
            // The same note each step; a note each second step; many notes.
            const bool isFloat = tallyvox::bench::IsFloat(type);
            // (A float's overflow would show its Float text in exponent form.)
            const std::string noted = isFloat ? "1/0.0" : "2147483647+1";
            pairs.push_back({"NoteStays", {noted, isFloat ? "2/0.0" : "2147483647+2"}});
            pairs.push_back({"NoteGoes", {noted, isFloat ? "1/1.0" : "2147483646+1"}});
            const std::string many = tallyvox::bench::Repeat(noted, "+", tallyvox::maxEquationLength);
            pairs.push_back({"Notes500", {many, Variant(many)}});
        } else {
            for (const auto& shape : tallyvox::bench::shapes) {
                const std::string name = shape.name;
                if (name == "Short" || name == "Flat500" || name == "Nested500")
                    pairs.push_back({shape.name, {shape.make(type), Variant(shape.make(type))}});
            }
        }
        for (const Pair& shape : pairs) {
            const std::string* lines = shape.lines;
            const Expectation expected[2] = {Expected(type, lines[0]), Expected(type, lines[1])};

            // The first step of the first shape also builds the grammar's rule set.
            Step first{};
            ok = TimedStep(frame, equation, panel, stamp, lines[0], expected[0], first) && ok;
            std::vector<double> eventToLabels;
            std::vector<double> setValue;
            for (long i = 0; ok && i < iterations; ++i) {
                Step step{};
                const int which = static_cast<int>((i + 1) % 2);
                ok = TimedStep(frame, equation, panel, stamp, lines[which], expected[which], step);
                eventToLabels.push_back(step.eventToLabels);
                setValue.push_back(step.setValue);
                // Let the window redraw between keystrokes, as it does between key presses.
                wxTheApp->Yield(true);
            }
            if (!ok)
                break;
            const double judged = Percentile(eventToLabels, byP99 ? 0.99 : 0.5);
            const bool met = judged < budgetMicroseconds;
            allMet = allMet && met;
            std::printf("%-5s %-10s %6zu %12.1f %12.1f %12.1f %12.1f %12.1f %12.1f  %s\n",
                std::string(tallyvox::InfoOf(type).name).c_str(), shape.name, lines[0].size(), first.eventToLabels,
                Percentile(eventToLabels, 0.5), Percentile(eventToLabels, 0.95), Percentile(eventToLabels, 0.99),
                *std::max_element(eventToLabels.begin(), eventToLabels.end()), Percentile(setValue, 0.5),
                met ? "PASS" : "FAIL");
        }
        if (!ok)
            break;
    }
    if (ok)
        std::printf("keystroke budget: %s\n", allMet ? "PASS" : "FAIL");

    equation->PopEventHandler(false);
    frame->Destroy();
    Settle(50);
    wxEntryCleanup();
    std::error_code ignored;
    std::filesystem::remove_all(saved, ignored);
    return ok ? 0 : 1;
}
