/*
 * Switches symbolizing off for child programs and later puts function names and source lines into
 * the raw frames of their reports. SymbolizeReport passes over the lines twice: first it gathers
 * the offsets of each module, so that one addr2line run can answer them all, then it writes the
 * answers into the lines. Both passes rely on ParseRawFrame, so they agree on what a frame is and
 * on its key.
 */
#include "SanitizerReports.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "XSession.h"

namespace fxtest {

namespace {

// An unsymbolized frame: "    #3 0x7f0012345678  (/lib/libx.so.1+0x1a2b)",
// which clang's runtime follows with " (BuildId: 93ac...)".
struct RawFrame {
    std::string module;
    std::string offset;  // "0x1a2b"
    size_t open = 0;     // where " (module+offset)" starts in the line
};

bool ParseRawFrame(const std::string& line, RawFrame* frame)
{
    const size_t hash = line.find_first_not_of(' ');
    if (hash == std::string::npos || line[hash] != '#' || line.back() != ')')
        return false;
    if (line.find(" in ") != std::string::npos)
        return false;  // symbolized already
    // With a build id the last ')' belongs to the id, so the search steps back to the one that
    // closes the module.
    size_t close = line.size() - 1;
    if (const size_t id = line.rfind(" (BuildId: "); id != std::string::npos) {
        close = line.find_last_not_of(' ', id);
        if (close == std::string::npos || line[close] != ')')
            return false;
    }
    const size_t open = line.rfind(" (", close);
    const size_t plus = line.rfind("+0x", close);
    if (open == std::string::npos || plus == std::string::npos || plus < open)
        return false;
    frame->module = line.substr(open + 2, plus - open - 2);
    frame->offset = line.substr(plus + 1, close - plus - 1);
    frame->open = open;
    return !frame->module.empty() && frame->offset.size() > 2;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ChildSanitizerOptions()
{
    std::vector<std::pair<std::string, std::string>> options;
    // Each runtime reads all three; the last one read sets the common flags.
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        const char* now = std::getenv(name);
        // Within a variable a later setting wins, so "symbolize=1" becomes
        // "symbolize=1:symbolize=0" and symbolizing is off.
        const std::string before = now && *now ? std::string(now) + ":" : std::string();
        options.emplace_back(name, before + "symbolize=0");
    }
    return options;
}

std::string SymbolizeReport(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);

    // Offsets by module, so each module is read once.
    std::map<std::string, std::vector<std::string>> wanted;
    for (const std::string& line : lines)
        if (RawFrame frame; ParseRawFrame(line, &frame))
            wanted[frame.module].push_back(frame.offset);
    if (wanted.empty())
        return text;

    // "function\nfile:line\n" per address. LLVM's addr2line reads a large
    // test program's line tables in a fraction of the time binutils' takes;
    // binutils' answers where it is missing.
    std::map<std::pair<std::string, std::string>, std::string> where;
    for (const auto& [module, offsets] : wanted) {
        if (!std::filesystem::exists(module))
            continue;
        std::vector<std::string> args = {"", "-f", "-C", "-e", module};
        args.insert(args.end(), offsets.begin(), offsets.end());
        ProgramResult run;
        for (const char* tool : {"llvm-addr2line", "addr2line"}) {
            args[0] = tool;
            // Errors go to a file of their own, since a warning among the answers would shift the
            // pairs of lines read below.
            run = RunProgram(args, {}, std::filesystem::temp_directory_path(), true);
            if (run.exitCode == 0)
                break;
        }
        if (run.exitCode != 0)
            continue;
        std::istringstream answer(run.output);
        // Answers carry no address and are matched by position, in the order the offsets were
        // passed.
        for (const std::string& offset : offsets) {
            std::string function, place;
            if (!std::getline(answer, function) || !std::getline(answer, place))
                break;
            if (function != "??")
                where[{module, offset}] = function + " " + place;
        }
    }

    std::string out;
    for (const std::string& line : lines) {
        RawFrame frame;
        auto found = ParseRawFrame(line, &frame) ? where.find({frame.module, frame.offset}) : where.end();
        if (found == where.end()) {
            out += line + "\n";
            continue;
        }
        const size_t open = frame.open;
        // Dropping the spaces before the module turns "#3 0x7f  (m+0x1)" into "#3 0x7f in f
        // a.cpp:5 (m+0x1)".
        size_t end = open;
        while (end > 0 && line[end - 1] == ' ')
            --end;
        out += line.substr(0, end) + " in " + found->second + line.substr(open) + "\n";
    }
    // Each line was written with a newline, so the last one goes if the text had none.
    if (!text.empty() && text.back() != '\n')
        out.pop_back();
    return out;
}

}  // namespace fxtest
