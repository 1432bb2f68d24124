// Sanitized children run without symbolizing (SanitizerReports.h): a leak
// in the project's own code must still end such a run with a failure, and
// the report a failing test shows must name the function that leaked.
#include "E2eSupport.h"

#include <cstdlib>

#include "XSession.h"

namespace fxe2e {
namespace childsanitizer {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakChecked = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLeakChecked = true;
#else
constexpr bool kLeakChecked = false;
#endif
#else
constexpr bool kLeakChecked = false;
#endif

constexpr const char* kPlantVariable = "FXE2E_PLANT_LEAK";

int* volatile gPlanted = nullptr;

__attribute__((noinline)) void PlantLeakForTheChildRun()
{
    for (int i = 0; i < 4; ++i)
        gPlanted = new int[7 + i];
    gPlanted = nullptr;
}

// The child run: this program started again with the variable set leaks
// before any test runs and ends at once.
const bool kChildRun = [] {
    if (!std::getenv(kPlantVariable))
        return false;
    PlantLeakForTheChildRun();
    std::exit(0);
}();

TEST(ChildSanitizer, LeakInOurCodeFailsTheRunAndTheShownReportNamesItsFunction)
{
    if (!kLeakChecked)
        GTEST_SKIP() << "built without the address sanitizer";
    fxtest::EnvChanges env = {{kPlantVariable, "1"}};
    for (const auto& [name, value] : fxtest::ChildSanitizerOptions())
        env.emplace_back(name, value);
    const fxtest::ProgramResult run = fxtest::RunProgram({"/proc/self/exe"}, env, fs::temp_directory_path(), true);
    ASSERT_TRUE(run.exitCode.has_value());
    EXPECT_NE(*run.exitCode, 0) << run.error;
    ASSERT_NE(run.error.find("LeakSanitizer: detected memory leaks"), std::string::npos) << run.error;
    // Unsymbolized as it comes, named once the test has read it.
    EXPECT_EQ(run.error.find("PlantLeakForTheChildRun"), std::string::npos) << run.error;
    const std::string shown = fxtest::SymbolizeReport(run.error);
    EXPECT_NE(shown.find("in fxe2e::childsanitizer::PlantLeakForTheChildRun() "), std::string::npos) << shown;
    EXPECT_NE(shown.find("ChildSanitizer_test.cpp:"), std::string::npos) << shown;
}

}  // namespace childsanitizer
}  // namespace fxe2e
