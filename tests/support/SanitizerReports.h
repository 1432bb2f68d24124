// Sanitized programs that tests start as children (fxhost with a real
// dialog, the installer) leave the toolkit's font caches behind at exit, and
// the leak checker matches those against the suppressions. Its first frame
// is always the allocator's own, which it symbolizes before it looks at the
// next frame's module, so every such child loaded all its debug information
// at exit: about 0.7 s of a 2 s dialog run. Children therefore run without
// symbolizing; leaks and errors still end them with a failure, and the test
// symbolizes the report when it shows one.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace fxtest {

// The sanitizer options of the test's environment with symbolizing turned
// off, as (name, value) pairs for a child's environment.
std::vector<std::pair<std::string, std::string>> ChildSanitizerOptions();

// `text` with each unsymbolized frame of a sanitizer report
// ("#3 0x7f... (/path/module+0x1a2b)") given its function and source line;
// other lines are left as they are.
std::string SymbolizeReport(const std::string& text);

}  // namespace fxtest
