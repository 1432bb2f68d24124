// A module's toolkit messages and assertions go to standard error as they
// come. The toolkit's own log target keeps messages for a box shown at its
// next flush, which may be while the module stops it at unload; its default
// assertion handler shows a box the user cannot act on. Only for code that
// runs the toolkit: the tests' own processes keep the toolkit's handlers.
#pragma once
#include <wx/debug.h>
#include <wx/log.h>
#include <wx/string.h>

#include <cstdio>

namespace fxcommon {

// Writes "<prefix>: <message>" lines; the toolkit's debugging chatter is
// left out.
class StandardErrorLog : public wxLog {
public:
    explicit StandardErrorLog(const char* prefix) : prefix_(prefix) {}

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Info)
            std::fprintf(stderr, "%s: %s\n", prefix_, message.utf8_string().c_str());
    }

private:
    const char* prefix_;
};

// Makes a StandardErrorLog the active target; what the one before held is
// flushed first and that target deleted.
inline void LogToStandardError(const char* prefix)
{
    wxLog* previous = wxLog::SetActiveTarget(new StandardErrorLog(prefix));
    if (previous != nullptr) {
        previous->Flush();
        delete previous;
    }
}

// One assertion as a line with its place: "<prefix>: toolkit assertion
// failed in FILE:LINE (FUNC): COND: MESSAGE".
inline void PrintAssertion(const char* prefix, const wxString& file, int line, const wxString& func,
                           const wxString& cond, const wxString& message)
{
    std::fprintf(stderr, "%s: toolkit assertion failed in %s:%d (%s): %s%s%s\n", prefix, file.utf8_string().c_str(),
                 line, func.utf8_string().c_str(), cond.utf8_string().c_str(), message.empty() ? "" : ": ",
                 message.utf8_string().c_str());
}

}  // namespace fxcommon
