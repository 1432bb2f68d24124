#!/usr/bin/env bash
# check-shipped.sh FILE...
#
# Fails when a shipped module or program holds test code: the names of the
# test machinery (symbols, by nm) or its texts (by strings) in any FILE.
# Exit 1 names each file and what it holds; 2 when a file cannot be read.
set -uo pipefail

# Each line one kind of test machinery; matched in mangled symbols too,
# where a name stands as it is written.
patterns=(
  # GoogleTest and GoogleMock
  'gtest|gmock|googletest|testing8internal|testing4Test'
  # the input-script players, the probe of their windows, and windows
  # without a display
  'ScriptedWxPlatform|WxPlatformProbe|HeadlessPlatform|ParseInputScript|InputStep|input script ran out'
  # the installer's recording user interface and its fixtures
  'RecordingUi|ScriptedKeyboard|SetupFixture|TempTree'
  # window-test harnesses, fixtures and probes
  'Harness|EffectKitFixture|HeadlessDialogFixture|ProbeControl|TestBinder|PreviewEffectScene|PreviewHostRun'
  # the test modules and their switches
  'sfxtest_|fxsuite_test_module|TestWindowInput|TestModule|TestInvertEffect|TestPassThroughEffect|SFX_TEST_|FXSUITE_TEST_'
  # the tests' support library
  'fxtest|XSession|FixedClock|XWindowPixels|SanitizerReports'
)
pattern=$(IFS='|'; echo "${patterns[*]}")

for tool in nm strings; do
  if ! command -v $tool >/dev/null; then
    echo "check-shipped: $tool (binutils) is missing" >&2
    exit 2
  fi
done

status=0
for file in "$@"; do
  if [ ! -r "$file" ]; then
    echo "check-shipped: cannot read $file" >&2
    exit 2
  fi
  # Plain and dynamic symbols, and every printable text of the file.
  found=$({ nm --no-demangle "$file" 2>/dev/null; nm -D --no-demangle "$file" 2>/dev/null; strings -a "$file"; } |
    grep -E -o "$pattern" | sort -u | tr '\n' ' ')
  if [ -n "$found" ]; then
    echo "$file holds test code: $found"
    status=1
  fi
done
[ $status -eq 0 ] && echo "check-shipped: $# files hold no test code"
exit $status
