/*
 * Stands in for the installer's window: commands from the code under test append a line to one
 * shared log and, where later queries depend on them, update plain fields. Queries for hosts and
 * the custom folder answer from those fields without leaving a line. Tests steer it beforehand
 * through the answers and the cancel script, and read the log afterwards.
 */
#include "RecordingUi.h"

namespace setup {

const char* IconName(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return "information";
    case MessageIcon::Warning: return "warning";
    case MessageIcon::Error: return "error";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

std::vector<std::string> RecordingUi::CallsStartingWith(std::string_view prefix) const
{
    std::vector<std::string> out;
    for (const std::string& call : calls)
        if (call.starts_with(prefix))
            out.push_back(call);
    return out;
}

// Changes the host without logging, as this is the user's act and not a call by the installer.
// With equal names only the first host is changed.
bool RecordingUi::Tick(std::string_view name, bool ticked)
{
    for (Host& h : hosts) {
        if (h.name == name) {
            h.ticked = ticked;
            return true;
        }
    }
    return false;
}

void RecordingUi::ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon)
{
    calls.push_back("Message|" + std::string(caption) + "|" + std::string(text) + "|" + IconName(icon));
}

bool RecordingUi::AskYesNo(std::string_view text, std::string_view caption, MessageIcon icon)
{
    bool answer = false;
    // Calling front or pop_front on an empty deque is undefined, hence the check; without an
    // answer left the reply stays "no".
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    // Logged after the answer is known, so that the line can end with it.
    calls.push_back("Ask|" + std::string(caption) + "|" + std::string(text) + "|" + IconName(icon) + "|" +
                    (answer ? "yes" : "no"));
    return answer;
}

void RecordingUi::ClearHosts()
{
    calls.push_back("ClearHosts");
    hosts.clear();
}

void RecordingUi::AddHost(std::string_view name, bool ticked)
{
    calls.push_back("AddHost|" + std::string(name) + "|" + (ticked ? "1" : "0"));
    // Names are not checked for duplicates: a repeated one raises the counts, but lookups by name
    // see the first.
    hosts.push_back({std::string(name), ticked});
}

int RecordingUi::HostCount() const { return static_cast<int>(hosts.size()); }

int RecordingUi::TickedHostCount() const
{
    int count = 0;
    for (const Host& h : hosts)
        count += h.ticked ? 1 : 0;
    return count;
}

bool RecordingUi::IsHostTicked(std::string_view name) const
{
    for (const Host& h : hosts)
        if (h.name == name)
            return h.ticked;
    return false;
}

bool RecordingUi::IsCustomTicked() const { return customTicked; }

void RecordingUi::SetCustomTicked(bool ticked)
{
    calls.push_back(std::string("SetCustomTicked|") + (ticked ? "1" : "0"));
    customTicked = ticked;
}

std::string RecordingUi::CustomFolder() const { return customFolder; }

void RecordingUi::ShowProgress() { calls.push_back("ShowProgress"); }
void RecordingUi::HideProgress() { calls.push_back("HideProgress"); }
// Progress values are only logged; no field keeps them.
void RecordingUi::SetAppMax(int max) { calls.push_back("SetAppMax|" + std::to_string(max)); }

void RecordingUi::SetApp(std::string_view label, int position)
{
    calls.push_back("SetApp|" + std::string(label) + "|" + std::to_string(position));
}

void RecordingUi::SetFileMax(int max) { calls.push_back("SetFileMax|" + std::to_string(max)); }

void RecordingUi::SetFile(std::string_view label, int position)
{
    calls.push_back("SetFile|" + std::string(label) + "|" + std::to_string(position));
}

void RecordingUi::RepaintProgress() { calls.push_back("RepaintProgress"); }

bool RecordingUi::CancelRequested()
{
    ++cancelPolls_;
    // Once cancelled, the script is no longer asked and the answer stays true until ResetCancel.
    // With a script that returns true for poll 3, polls 1 and 2 give false, poll 3 logs
    // "Cancelled", and poll 4 gives true without a second line. The test for an empty script is
    // needed because calling an empty std::function throws.
    if (!cancelled_ && cancelScript && cancelScript(cancelPolls_)) {
        cancelled_ = true;
        calls.push_back("Cancelled");
    }
    return cancelled_;
}

void RecordingUi::ResetCancel()
{
    calls.push_back("ResetCancel");
    // The next poll counts as number 1 again, so the same script can cancel a second run.
    cancelPolls_ = 0;
    cancelled_ = false;
}

void RecordingUi::ShowScan() { calls.push_back("ShowScan"); }
void RecordingUi::HideScan() { calls.push_back("HideScan"); }
void RecordingUi::SetScanLabel(std::string_view text) { calls.push_back("SetScanLabel|" + std::string(text)); }
void RecordingUi::RepaintScan() { calls.push_back("RepaintScan"); }
void RecordingUi::ShowStatus(std::string_view text) { calls.push_back("ShowStatus|" + std::string(text)); }

void RecordingUi::Terminate()
{
    calls.push_back("Terminate");
    // Only a flag is set and control returns to the caller, so a test can go on to inspect the
    // log.
    terminated = true;
}

}  // namespace setup
