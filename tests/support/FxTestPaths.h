// Where tests find their fixtures, the plug-in modules and the programs.
// The build writes these paths into a file beside the test programs, read
// at run time, so no object depends on where the tree was checked out; a
// variable of the same name in the environment takes precedence. Every
// test program sees this header without including it.
#pragma once

#include <string>

namespace fxtest {

// The path named `key` (one of the macros below, or "CMAKE_COMMAND");
// ends the program with a message when neither the environment nor the
// file has it.
const char* RuntimePath(const char* key);

// A file of the source tree, from its path relative to the top.
std::string SourcePath(const std::string& relative);

// A program of the build (setup, fxhost, ...).
std::string ProgramPath(const std::string& name);

// `relative` under the folder named `key` (FX_SOURCE_DIR, FX_BUILD_DIR),
// kept for the whole run: what a test's folder definition expands to (see
// fx_test_path in cmake/FxHelpers.cmake).
const char* TreePath(const char* key, const char* relative);

}  // namespace fxtest

#define FX_SOURCE_DIR (::fxtest::RuntimePath("FX_SOURCE_DIR"))
#define FX_TEST_DATA_DIR (::fxtest::RuntimePath("FX_TEST_DATA_DIR"))
#define FX_MODULE_DIR (::fxtest::RuntimePath("FX_MODULE_DIR"))
#define FX_TEST_MODULE_DIR (::fxtest::RuntimePath("FX_TEST_MODULE_DIR"))
#define FX_BIN_DIR (::fxtest::RuntimePath("FX_BIN_DIR"))
#define FXHOST_PATH (::fxtest::RuntimePath("FXHOST_PATH"))
