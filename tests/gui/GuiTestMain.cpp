// Runs the GUI tests inside the calculator's own application object, with
// every toolkit assertion, warning and error counted as a failure.
#include "TallyvoxApp.h"

#include <gtest/gtest.h>

#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int toolkitProblems = 0;

void ReportToolkitProblem(const wxString& what)
{
    ++toolkitProblems;
    std::fprintf(stderr, "toolkit problem: %s\n", what.utf8_str().data());
    if (testing::UnitTest::GetInstance()->current_test_info() != nullptr)
        ADD_FAILURE() << what.utf8_string();
}

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ReportToolkitProblem(wxString::Format("assertion \"%s\" failed in %s at %s:%d: %s", cond, func, file, line, msg));
}

class FailingLog : public wxLog {
protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Warning)
            ReportToolkitProblem((level == wxLOG_Warning ? "warning: " : "error: ") + msg);
    }
};

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // What the window keeps between runs (settings, history) goes to a
    // folder of this run, never to the user's own.
    char saved[] = "/tmp/tallyvox-gui-XXXXXX";
    if (mkdtemp(saved) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    setenv("XDG_CONFIG_HOME", (std::string(saved) + "/config").c_str(), 1);
    setenv("XDG_STATE_HOME", (std::string(saved) + "/state").c_str(), 1);
    wxSetAssertHandler(FailOnAssert);
    delete wxLog::SetActiveTarget(new FailingLog);

    wxApp::SetInstance(new TallyvoxApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "The toolkit could not start (no X display?)\n");
        return 1;
    }
    // The application object installs its own log target on start-up.
    delete wxLog::SetActiveTarget(new FailingLog);

    const int result = RUN_ALL_TESTS();

    wxEntryCleanup();
    if (toolkitProblems > 0) {
        std::fprintf(stderr, "%d toolkit assertion(s), warning(s) or error(s)\n", toolkitProblems);
        return 1;
    }
    return result;
}
