// A file that a program includes by its name alone is looked for in one order, the
// assembler's: the compiler checks the stack and the memory of the file that avra
// assembles, and AvrAsm32 reads the same file wherever it runs avra. The compiler's own
// source includes ($includeasm) are read beside the document, as before.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ide/pipeline/assembler_run.h"
#include "ide/pipeline/build_command.h"
#include "tests/support/compiler_fixture.h"
#include "tests/support/run_command.h"
#include "tests/support/stub_assembler.h"
#include "tests/support/test_dirs.h"

namespace qbc {
namespace {

namespace fs = std::filesystem;

// 24 bytes of the hardware stack, and a name that tells the file in avra's map.
std::string Deep(const std::string& mark) {
  std::string s = ".equ " + mark + " = 1\n";
  for (int i = 0; i < 24; ++i) s += "\tpush r16\n";
  for (int i = 0; i < 24; ++i) s += "\tpop r16\n";
  return s;
}
std::string Shallow(const std::string& mark) { return ".equ " + mark + " = 1\n\tnop\n"; }

// An installation of its own whose AvrAsm32 runs in its inc folder (a link to this build's
// would run in the build's).
struct Installation {
  std::string dir = test::MakeTempDir("include search install");
  std::string inc = dir + "/inc";
  Installation() {
    test::MakeInstallation(dir);
    fs::remove(inc + "/AvrAsm32");
    std::error_code ec;
    fs::create_hard_link(test::BinDir() + "/inc/AvrAsm32", inc + "/AvrAsm32", ec);
    if (ec) fs::copy_file(test::BinDir() + "/inc/AvrAsm32", inc + "/AvrAsm32");
  }
};

TEST(IncludeSearch, TheCompilerChecksTheFileTheAssemblerReads) {
  const std::string stackTooSmall = "$stack too small: calls and interrupts need 24 bytes!";
  struct Row {
    const char* what;
    std::string inInc, besideDocument;  // the two files of one name ("" for none)
    std::string source;
    bool refused;      // for its $stack
    const char* read;  // the file's mark in the map of a build
    const char* place = "deep.inc";  // the document's file, under its folder
  } rows[] = {
      {"an .include the installation's inc folder has too", Deep("FROM_INC"), Shallow("FROM_DOC"),
       "$asm\n.include \"deep.inc\"\n$end asm\n", true, nullptr},
      {"an .include found there first, beside a deep one of the document's", Shallow("FROM_INC"), Deep("FROM_DOC"),
       "$asm\n.include \"deep.inc\"\n$end asm\n", false, "FROM_INC"},
      {"an .include the document's folder alone has", "", Deep("FROM_DOC"), "$asm\n.include \"deep.inc\"\n$end asm\n",
       true, nullptr},
      // the compiler's own include: its file is read beside the document, whatever the
      // assembler would find
      {"$includeasm", Shallow("FROM_INC"), Deep("FROM_DOC"), "$includeasm \"deep.inc\"\n", true, nullptr},
      // a relative .includepath is the document's folder's
      {"an .includepath", "", Deep("FROM_DOC"), "$asm\n.includepath \"lib\"\n.include \"deep.inc\"\n$end asm\n", true,
       nullptr, "lib/deep.inc"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const Installation install;
    const std::string dir = test::MakeTempDir("include search");
    if (!row.inInc.empty()) test::WriteFile(install.inc + "/deep.inc", row.inInc);
    fs::create_directories(fs::path(dir + "/" + row.place).parent_path());
    test::WriteFile(dir + "/" + row.place, row.besideDocument);
    // (a statement first: the declarations before it know no $includeasm)
    const std::string text =
        "$device = m8\r\n$clock = 4\r\n$stack = 16\r\nDim A As Byte\r\nA = 1\r\n" + row.source + "End\r\n";
    test::CompilerFixture f;
    ReportSink report;
    BuildOutcome outcome;
    const int errors = RunBuildCommand(f.st, {install.dir, dir + "/p.bas"}, text, report, &outcome);
    if (row.refused) {
      EXPECT_EQ(errors, 1) << report.Text();
      EXPECT_NE(report.Text().find(stackTooSmall), std::string::npos) << report.Text();
      continue;
    }
    ASSERT_EQ(errors + outcome.assemblerErrors, 0) << report.Text();
    ASSERT_TRUE(outcome.assembled);
    const std::string map = test::ReadFile(dir + "/p.map");
    EXPECT_NE(map.find(row.read), std::string::npos) << map;
    EXPECT_EQ(map.find(std::string(row.read) == "FROM_INC" ? "FROM_DOC" : "FROM_INC"), std::string::npos) << map;
  }
}

// A device file written in another case than the installation's makes AvrAsm32 run avra in
// a folder of links: the program's other files are still found where they are found
// otherwise, the installation's inc folder first.
TEST(IncludeSearch, AvrAsm32FindsAFileInOneOrderWhereverItRunsAvra) {
  const Installation install;
  const std::string dir = test::MakeTempDir("include search asm");
  test::WriteFile(install.inc + "/mine.inc", ".equ FROM_INC = 1\n");
  test::WriteFile(dir + "/mine.inc", ".equ FROM_DOC = 1\n");
  for (const char* device : {"m8def.inc", "M8DEF.INC"}) {
    SCOPED_TRACE(device);
    test::WriteFile(dir + "/p.asm", ".include \"" + std::string(device) + "\"\n.include \"mine.inc\"\n.cseg\n  nop\n");
    const CaptureResult r = ExecuteAndCapture(AssemblerArguments(install.dir, dir + "/p.asm"));
    ASSERT_EQ(r.output.find(": error:"), std::string::npos) << r.output;
    const std::string map = test::ReadFile(dir + "/p.map");
    EXPECT_NE(map.find("FROM_INC"), std::string::npos) << map;
    EXPECT_EQ(map.find("FROM_DOC"), std::string::npos) << map;
  }
}

}  // namespace
}  // namespace qbc
