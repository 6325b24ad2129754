// Time of one keystroke in the real calculator window: from the text-change
// event of the equation field to the last of the five result fields written,
// for a short line and for 500-character lines. Each step sets the equation
// field with SetValue, which raises the text-change event as typing does;
// steps alternate between two lines of the same shape, so every step is a
// change. The five fields are checked against the engine's texts after every
// step. Needs an X display (for example xvfb-run).
//
//   keystroke_bench [--iterations N]      N timed steps per shape, default 300
#include "Lines.h"
#include "TallyvoxCalculatorMainFrame.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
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

std::vector<wxString> Expected(const std::string& line)
{
    tallyvox::EquationSolver solver;
    const tallyvox::ResultTexts t = tallyvox::EvaluateEquation(solver, PrimitiveType::Int32, line).texts;
    return {wxString::FromUTF8(t.hex), wxString::FromUTF8(t.intText), wxString::FromUTF8(t.floatText),
        wxString::FromUTF8(t.uintText), wxString::FromUTF8(t.binary)};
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

// Sets `line` into the field and times it; false when the fields do not show
// the line's texts afterwards or the event never arrived.
bool TimedStep(wxWindow* frame, wxTextCtrl* equation, EventStamp& stamp, const std::string& line,
    const std::vector<wxString>& expected, Step& step)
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
    if (Shown(frame) != expected) {
        std::fprintf(stderr, "the fields do not show the texts of the line \"%.40s...\"\n", line.c_str());
        return false;
    }
    return true;
}

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5)];
}

} // namespace

int main(int argc, char** argv)
{
    long iterations = 300;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--iterations") == 0 && i + 1 < argc) {
            iterations = std::strtol(argv[++i], nullptr, 10);
        } else {
            std::fprintf(stderr, "usage: %s [--iterations N]\n", argv[0]);
            return 2;
        }
    }
    if (iterations < 1) {
        std::fprintf(stderr, "--iterations needs a positive count\n");
        return 2;
    }

    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fprintf(stderr, "The toolkit could not start (no X display?)\n");
        return 1;
    }

    auto* frame = new TallyvoxCalculatorMainFrame(nullptr, wxID_ANY, wxT("Tallyvox"), wxPoint(50, 50),
        wxSize(640, MacCalculatorMainFrame::preferredHeight), wxDEFAULT_FRAME_STYLE);
    frame->Show(true);
    Settle(300);
    auto* equation = wxDynamicCast(wxWindow::FindWindowById(MacCalculatorMainFrame::ID_EQUATION_TEXT, frame),
        wxTextCtrl);
    EventStamp stamp;
    equation->PushEventHandler(&stamp);

    bool ok = true;
    bool allMet = true;
    std::printf("%-10s %6s %12s %12s %12s %12s %12s  %s\n", "line", "chars", "first_us", "median_us", "p95_us",
        "max_us", "setvalue_us", "budget 1000 us (median)");
    for (const auto& shape : tallyvox::bench::shapes) {
        const std::string name = shape.name;
        if (name != "Short" && name != "Flat500" && name != "Nested500")
            continue;
        const std::string lines[2] = {shape.make(PrimitiveType::Int32), Variant(shape.make(PrimitiveType::Int32))};
        const std::vector<wxString> expected[2] = {Expected(lines[0]), Expected(lines[1])};

        // The first step of the first shape also builds the grammar's rule set.
        Step first{};
        ok = TimedStep(frame, equation, stamp, lines[0], expected[0], first) && ok;
        std::vector<double> eventToLabels;
        std::vector<double> setValue;
        for (long i = 0; ok && i < iterations; ++i) {
            Step step{};
            const int which = static_cast<int>((i + 1) % 2);
            ok = TimedStep(frame, equation, stamp, lines[which], expected[which], step);
            eventToLabels.push_back(step.eventToLabels);
            setValue.push_back(step.setValue);
            // Let the window redraw between keystrokes, as it does between key presses.
            wxTheApp->Yield(true);
        }
        if (!ok)
            break;
        const double median = Percentile(eventToLabels, 0.5);
        const bool met = median < budgetMicroseconds;
        allMet = allMet && met;
        std::printf("%-10s %6zu %12.1f %12.1f %12.1f %12.1f %12.1f  %s\n", shape.name, lines[0].size(),
            first.eventToLabels, median, Percentile(eventToLabels, 0.95),
            *std::max_element(eventToLabels.begin(), eventToLabels.end()), Percentile(setValue, 0.5),
            met ? "PASS" : "FAIL");
    }
    if (ok)
        std::printf("keystroke budget: %s\n", allMet ? "PASS" : "FAIL");

    equation->PopEventHandler(false);
    frame->Destroy();
    Settle(50);
    wxEntryCleanup();
    return ok ? 0 : 1;
}
