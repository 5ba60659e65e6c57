// Replays every input that once broke the compiler (fuzz/kept), and the programs the fuzzer
// starts from that are rich in forms where it once went wrong (fuzz/forms), through the
// fuzzer's own harness: each must compile to an end without a run-time failure or an
// internal error. In the sanitizer build a report ends the process, so the replay also
// proves them sanitizer-clean.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/compile_input.h"
#include "tests/support/test_dirs.h"

namespace qbc::test {
namespace {

// The kept inputs, and the programs of forms where the compiler once went wrong.
std::vector<std::string> KeptInputs() {
  std::vector<std::string> files;
  for (const char* folder : {"/fuzz/kept", "/fuzz/forms"})
    for (const auto& e : std::filesystem::directory_iterator(std::string(QBC_SOURCE_DIR) + folder))
      if (e.is_regular_file() && e.path().filename() != "README.md") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(KeptFuzzInputs, EveryOneCompilesToAnEnd) {
  const std::vector<std::string> files = KeptInputs();
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const fuzz::CompileOutcome out = fuzz::CompileInput(ReadFile(file), BinDir() + "/inc");
    EXPECT_EQ(out.failure, "") << out.report;
    // every line written names its line: a numbered compile error
    EXPECT_EQ(fuzz::BareOutputLines(out), std::vector<std::string>{}) << out.report;
    EXPECT_EQ(fuzz::InternalErrorLines(out), std::vector<std::string>{}) << out.report;
  }
}

// An "Internal error" is numbered and names its line as a compile error does, but it is a
// fault of the compiler, which the fuzzer reports as a crash.
TEST(KeptFuzzInputs, InternalErrorsAreTold) {
  const std::string internal = " 2. Internal error (stoll)! (\"/tmp/p.bas\" --> Line  7)";
  const std::string own = " 1. Internal error: the room below Y of P is counted as 0 bytes, its code takes 12! "
                          "(\"/tmp/p.bas\" --> Line  9)";
  const struct {
    const char* what;
    std::string report;
    std::vector<std::string> internal;
  } cases[] = {
      {"a compile error", " 1. Constant 3000000000 does not fit a Long! (\"/tmp/p.bas\" --> Line  5)\r\n", {}},
      {"an exception met on a line", " 1. Syntax error! (\"/tmp/p.bas\" --> Line  5)\r\n" + internal + "\r\n", {internal}},
      {"a check of the compiler's own code", own + "\r\n", {own}},
      {"a message that speaks of one", " 1. Unknown identifier internal (\"/tmp/p.bas\" --> Line  5)\r\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(fuzz::InternalErrorLines({1, "", c.report}), c.internal);
  }
}

// The fuzzer's own check of what a compilation wrote.
TEST(KeptFuzzInputs, OnlyNumberedErrorsPassTheBareOutputCheck) {
  const std::string numbered = " 1. Syntax error! (\"/tmp/p.bas\" --> Line  5)\r\n";
  const struct {
    const char* what;
    fuzz::CompileOutcome outcome;
    std::vector<std::string> bare;
  } cases[] = {
      {"nothing written", {0, "", ""}, {}},
      {"a compilation without errors", {0, "", "Quorvil Compiler : 16 lines compiled OK\r\n"}, {}},
      {"one whose $stack could not be checked",
       {0, "", "Quorvil Compiler : 13 lines compiled OK\r\nstack depth not known: $stack not checked\r\n"},
       {}},
      {"one whose $stack could not be checked for a recursion",
       {0, "",
        "Quorvil Compiler : 13 lines compiled OK\r\nstack depth not known: $stack not checked (recursive FACT "
        "takes 6 bytes of $stack and 8 bytes below Y at each level)\r\n"},
       {}},
      {"a note that goes on past the recursion",
       {0, "", "stack depth not known: $stack not checked (recursive FACT takes 6 bytes) more\r\n"},
       {"stack depth not known: $stack not checked (recursive FACT takes 6 bytes) more"}},
      {"an OK line without its count", {0, "", "Quorvil Compiler :  lines compiled OK\r\n"},
       {"Quorvil Compiler :  lines compiled OK"}},
      {"numbered errors", {2, "", numbered + " 12. Missing \")\" (\"/a b/p.bas\" --> Line  1234)\r\n"}, {}},
      {"a failure", {1, "stol", ""}, {"stol"}},
      {"a bare exception in the report", {1, "", numbered + "basic_string::substr\r\n"}, {"basic_string::substr"}},
      {"a number with no line", {1, "", " 1. Overflow\r\n"}, {" 1. Overflow"}},
      {"no line number", {1, "", " 1. X (\"p.bas\" --> Line  )\r\n"}, {" 1. X (\"p.bas\" --> Line  )"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(fuzz::BareOutputLines(c.outcome), c.bare);
  }
}

}  // namespace
}  // namespace qbc::test
