// Builds where no lock can be had: on a file system without file locks (an NFS or SMB
// folder without lock support), or where the lock file is no regular file of its own. Such
// a build goes on, says so in its report, and still compiles its own document: it keeps
// its source copy to itself and reads it through the descriptor it wrote it with (two
// builds went through the installation's one tmp.tmp, and one compiled the other's
// document and said it had compiled its own). The lock file is never written through a
// link (a user's file it led to was emptied). Two builds of one document that meet there
// say so: the one whose files the other wrote blames neither the assembler nor another
// installation.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ide/pipeline/build_command.h"
#include "ide/pipeline/isolated_build.h"
#include "ide/pipeline/source_copy.h"
#include "tests/support/compiler_fixture.h"
#include "tests/support/run_command.h"
#include "tests/support/stub_assembler.h"
#include "tests/support/test_dirs.h"
#include "toolchain/intel_hex.h"

namespace qbc {
namespace {

namespace fs = std::filesystem;

// A program of `lines` lines that stores `value`: its .asm names the value's line.
std::string Program(int value, int lines) {
  std::string text = "$device = m8\r\n$clock = 4\r\n$stack = 32\r\nDim A As Byte\r\nA = " + std::to_string(value) + "\r\n";
  for (int i = 6; i < lines; ++i) text += "' filler\r\n";
  return text + "End\r\n";
}

std::string NoFileLocksShim() {
  return (fs::read_symlink("/proc/self/exe").parent_path() / "libqbc_no_file_locks.so").string();
}

// qbc of `install` on `document`, preloaded with the stand-in for a file system without
// file locks; `gate`, when given, holds it at its first read of the source copy.
test::CommandResult QbcWithoutLocks(const std::string& install, const std::string& document,
                                    const std::string& gate = "") {
  std::string env = "LD_PRELOAD='" + NoFileLocksShim() + "' ";
  if (!gate.empty()) env += "QBC_TEST_COPY_GATE='" + gate + "' ";
  return test::RunShell(env + "'" + install + "/qbc' '" + document + "' 2>&1");
}

// The source copies left in the installation: tmp.tmp and its writers' temporary files.
std::vector<std::string> CopiesLeft(const std::string& install) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(install)) {
    const std::string name = entry.path().filename().string();
    if (name.find("tmp.tmp") != std::string::npos) names.push_back(name);
  }
  return names;
}

const char* kUnlocked = "cannot lock here: ";

// The first build has written its copy and not yet read it when the second writes its own:
// each still compiles its own document, and each report says that nothing kept them apart.
TEST(UnlockedBuilds, TwoBuildsOfOneInstallationWithoutFileLocksEachCompileTheirOwnDocument) {
  const std::string install = test::MakeTempDir("nolocks install");
  test::MakeQbcInstallation(install);
  const std::string work = test::MakeTempDir("nolocks work");
  fs::create_directories(work + "/a");
  fs::create_directories(work + "/b");
  test::WriteFile(work + "/a/a.bas", Program(111, 7));
  test::WriteFile(work + "/b/b.bas", Program(222, 2999));
  const std::string gateA = work + "/gate-a";
  const std::string gateB = work + "/gate-b";

  test::CommandResult first;
  std::thread a([&] { first = QbcWithoutLocks(install, work + "/a/a.bas", gateA); });
  const bool aReached = test::WaitForFile(gateA + ".reached");
  test::CommandResult second;
  std::thread b([&] { second = QbcWithoutLocks(install, work + "/b/b.bas", gateB); });
  const bool bReached = aReached && test::WaitForFile(gateB + ".reached");
  test::WriteFile(gateA, "");
  a.join();
  test::WriteFile(gateB, "");
  b.join();
  ASSERT_TRUE(aReached && bReached) << first.output << second.output;

  EXPECT_EQ(first.status, 0) << first.output;
  EXPECT_NE(first.output.find("Quorvil Compiler : 7 lines compiled OK"), std::string::npos) << first.output;
  const std::string asmA = test::ReadFile(work + "/a/a.asm");
  EXPECT_NE(asmA.find("A = 111"), std::string::npos);
  EXPECT_EQ(asmA.find("A = 222"), std::string::npos);
  EXPECT_EQ(second.status, 0) << second.output;
  EXPECT_NE(second.output.find("Quorvil Compiler : 2999 lines compiled OK"), std::string::npos) << second.output;
  EXPECT_NE(test::ReadFile(work + "/b/b.asm").find("A = 222"), std::string::npos);
  for (const test::CommandResult* run : {&first, &second}) {
    EXPECT_NE(run->output.find(kUnlocked + install + " (No locks available): this build kept its source copy to itself"),
              std::string::npos)
        << run->output;
    EXPECT_NE(run->output.find(kUnlocked), run->output.rfind(kUnlocked)) << "the document's folder is said too";
  }
  EXPECT_TRUE(CopiesLeft(install).empty());
}

// A tmp.tmp that stands in an installation without file locks is another build's: a build
// there neither reads it nor writes over it nor removes it.
TEST(UnlockedBuilds, ABuildWithoutFileLocksLeavesTheCopyOfAnotherBuild) {
  const std::string install = test::MakeTempDir("nolocks other copy");
  test::MakeQbcInstallation(install);
  const std::string other = Program(222, 30);
  test::WriteFile(install + "/tmp.tmp", other);
  const std::string work = test::MakeTempDir("nolocks other copy work");
  test::WriteFile(work + "/a.bas", Program(111, 7));
  const test::CommandResult run = QbcWithoutLocks(install, work + "/a.bas");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(test::ReadFile(work + "/a.asm").find("A = 111"), std::string::npos);
  EXPECT_EQ(test::ReadFile(install + "/tmp.tmp"), other);

  // A build stopped there (its process ended before it could tidy up) leaves it too.
  ReportSink report;
  BuildPaths paths{install, work + "/a.bas"};
  paths.unlocked.installation = "No locks available";
  EndOfIsolatedBuild(paths, -1, "signal 9, Killed", true, report);
  EXPECT_EQ(test::ReadFile(install + "/tmp.tmp"), other);
}

// Whatever stands in the lock file's place that is no regular file of its own, the build
// goes on without the lock, says why, and writes nothing through it.
TEST(UnlockedBuilds, ALockFileThatIsNoRegularFileOfItsOwnIsNeverWritten) {
  const std::string kUserText = "the user's own 25 bytes.\n";
  ASSERT_EQ(kUserText.size(), 25u);
  struct Case {
    const char* name;
    void (*make)(const std::string& lock, const std::string& userFile);
    const char* why;
  };
  const Case cases[] = {
      {"symbolic link to a file", [](const std::string& lock, const std::string& user) { fs::create_symlink(user, lock); },
       ".qbc.lock is a symbolic link"},
      {"symbolic link to nothing",
       [](const std::string& lock, const std::string& user) { fs::create_symlink(user + ".missing", lock); },
       ".qbc.lock is a symbolic link"},
      {"hard link", [](const std::string& lock, const std::string& user) { fs::create_hard_link(user, lock); },
       ".qbc.lock has other names (a hard link)"},
      {"named pipe", [](const std::string& lock, const std::string&) { mkfifo(lock.c_str(), 0644); },
       ".qbc.lock is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string install = test::MakeTempDir("lock link");
    test::MakeQbcInstallation(install);
    const std::string work = test::MakeTempDir("lock link work");
    const std::string userFile = work + "/notes.txt";
    test::WriteFile(userFile, kUserText);
    c.make(install + "/.qbc.lock", userFile);
    test::WriteFile(work + "/a.bas", Program(111, 7));
    const fs::file_type standing = fs::symlink_status(install + "/.qbc.lock").type();

    const test::CommandResult run = test::RunShell("'" + install + "/qbc' '" + work + "/a.bas' 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(kUnlocked + install + " (" + c.why + "): this build kept its source copy to itself"),
              std::string::npos)
        << run.output;
    EXPECT_NE(test::ReadFile(work + "/a.asm").find("A = 111"), std::string::npos);
    EXPECT_EQ(test::ReadFile(userFile), kUserText);
    EXPECT_FALSE(fs::exists(userFile + ".missing"));
    EXPECT_EQ(fs::symlink_status(install + "/.qbc.lock").type(), standing);
    EXPECT_TRUE(CopiesLeft(install).empty());
  }
}

// RunBuildCommand of `document` from `install` in a process of its own, as a build where
// neither the installation nor the folder can be locked; `avra`, when given, is the avra it
// runs. Its report goes to `reportFile`; its exit status is 0 for a build that succeeded.
pid_t UnlockedBuildInProcess(const std::string& install, const std::string& document, const std::string& text,
                             const std::string& reportFile, const std::string& avra = "") {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (!avra.empty()) setenv("QBC_AVRA", avra.c_str(), 1);
  test::CompilerFixture f;
  ReportSink report;
  BuildOutcome outcome;
  BuildPaths paths{install, document};
  paths.unlocked = {"No locks available", "No locks available"};
  const int errors = RunBuildCommand(f.st, paths, text, report, &outcome);
  test::WriteFile(reportFile, report.Text());
  _exit(errors == 0 && outcome.assemblerErrors == 0 ? 0 : 1);
}

bool EndedWell(pid_t pid) {
  int ws = 0;
  return waitpid(pid, &ws, 0) == pid && WIFEXITED(ws) && WEXITSTATUS(ws) == 0;
}

// The failure of one of two builds of one document where no lock can be had, made one
// order: build A's assembler has put its .hex in place when build B (of the same
// installation) removes it, compiles and assembles. A's report blamed its assembler ("no
// whole p.hex after the assembler ran") and then another installation; it says that another
// build wrote the document's files, and B's build stands.
TEST(UnlockedBuilds, ABuildWhoseFilesAnotherBuildWroteMeanwhileSaysSo) {
  const std::string install = test::MakeTempDir("nolocks one document");
  test::MakeInstallation(install);
  const std::string gates = test::MakeTempDir("nolocks gates");
  // A's assembler: the real one, then it waits before it ends.
  const std::string wrapped = test::MakeTempDir("nolocks wrapped");
  test::MakeInstallation(wrapped);
  fs::remove(wrapped + "/inc/AvrAsm32");
  test::WriteFile(wrapped + "/inc/AvrAsm32", "#!/bin/sh\n'" + test::BinDir() + "/inc/AvrAsm32' \"$@\"\nrc=$?\n: > '" +
                                                 gates + "/a-assembled'\nwhile [ ! -e '" + gates +
                                                 "/a-go' ]; do sleep 0.01; done\nexit $rc\n");
  chmod((wrapped + "/inc/AvrAsm32").c_str(), 0755);
  const std::string work = test::MakeTempDir("nolocks one document work");
  const std::string document = work + "/p.bas";
  const std::string text = Program(111, 7);
  test::WriteFile(document, text);

  const pid_t a = UnlockedBuildInProcess(wrapped, document, text, gates + "/a-report");
  ASSERT_TRUE(test::WaitForFile(gates + "/a-assembled"));
  std::string why;
  EXPECT_TRUE(IsWholeHexFile(work + "/p.hex", why)) << why;
  const pid_t b = UnlockedBuildInProcess(install, document, text, gates + "/b-report", test::WriteGatedAvra(gates));
  ASSERT_TRUE(test::WaitForFile(gates + "/started"));
  test::WriteFile(gates + "/a-go", "");
  EXPECT_FALSE(EndedWell(a));
  test::WriteFile(gates + "/go", "");
  EXPECT_TRUE(EndedWell(b)) << test::ReadFile(gates + "/b-report");

  const std::string report = test::ReadFile(gates + "/a-report");
  EXPECT_NE(report.find(" 1.  " + work + "/p.asm: error: another build of this document wrote its files meanwhile; "
                        "build again\r\n"),
            std::string::npos)
      << report;
  EXPECT_EQ(report.find("assembler"), std::string::npos) << report;
  const std::string last = std::string(kUnlocked) + work +
                           " (No locks available): another build of this document wrote its files meanwhile; build "
                           "again\r\n";
  ASSERT_GE(report.size(), last.size()) << report;
  EXPECT_EQ(report.substr(report.size() - last.size()), last) << report;
  EXPECT_TRUE(IsWholeHexFile(work + "/p.hex", why)) << why;
}

// An installation whose AvrAsm32, started by a build process that QBC_TEST_HELD names,
// says so (<gates>/<name>-waits) and runs the real one once <gates>/<name>-go exists.
std::string InstallationWithHeldAssembler(const std::string& gates) {
  const std::string install = test::MakeTempDir("nolocks held");
  test::MakeInstallation(install);
  const std::string assembler = install + "/inc/AvrAsm32";
  fs::remove(assembler);
  test::WriteFile(assembler, "#!/bin/sh\n: > '" + gates + "'/\"$QBC_TEST_HELD\"-waits\nwhile [ ! -e '" + gates +
                                 "'/\"$QBC_TEST_HELD\"-go ]; do sleep 0.01; done\nexec '" + test::BinDir() +
                                 "/inc/AvrAsm32' \"$@\"\n");
  chmod(assembler.c_str(), 0755);
  return install;
}

// Two builds of one document from one installation that each wrote the other's files
// meanwhile, in an order in which both failed: B has compiled and waits to assemble; A
// compiles (replacing B's .asm) and waits; B's assembler starts and holds avra; A
// assembles meanwhile, beside B's temporary files; then B's avra runs. Of one text, both
// .hex are the same program and both builds stand. Where A's text differs, B's .asm no
// longer holds the text B noted: B fails, saying so, and A builds.
TEST(UnlockedBuilds, OfTwoBuildsOfOneDocumentThatMeetOneBuildsAtLeast) {
  for (const bool sameText : {true, false}) {
    SCOPED_TRACE(sameText ? "one text" : "two texts");
    const std::string gates = test::MakeTempDir("nolocks meet gates");
    const std::string avraGates = test::MakeTempDir("nolocks meet avra");
    const std::string install = InstallationWithHeldAssembler(gates);
    const std::string work = test::MakeTempDir("nolocks meet work");
    const std::string document = work + "/p.bas";
    const std::string textB = Program(111, 7);
    const std::string textA = sameText ? textB : Program(222, 7);
    test::WriteFile(document, textB);
    auto start = [&](const char* name, const std::string& text, const std::string& avra) {
      setenv("QBC_TEST_HELD", name, 1);
      const pid_t pid = UnlockedBuildInProcess(install, document, text, gates + "/" + name + "-report", avra);
      unsetenv("QBC_TEST_HELD");
      return pid;
    };

    const pid_t b = start("b", textB, test::WriteGatedAvra(avraGates));
    ASSERT_TRUE(test::WaitForFile(gates + "/b-waits"));
    const pid_t a = start("a", textA, "");
    ASSERT_TRUE(test::WaitForFile(gates + "/a-waits"));
    test::WriteFile(gates + "/b-go", "");
    ASSERT_TRUE(test::WaitForFile(avraGates + "/started"));
    test::WriteFile(gates + "/a-go", "");
    const bool aBuilt = EndedWell(a);
    test::WriteFile(avraGates + "/go", "");
    const bool bBuilt = EndedWell(b);

    const std::string reportA = test::ReadFile(gates + "/a-report");
    const std::string reportB = test::ReadFile(gates + "/b-report");
    EXPECT_TRUE(aBuilt) << reportA;
    EXPECT_EQ(bBuilt, sameText) << reportB;
    EXPECT_NE(reportA.find("Code size"), std::string::npos) << reportA;
    if (!sameText) {
      EXPECT_NE(reportB.find(" 1.  " + work + "/p.asm: error: another build of this document wrote its files meanwhile"),
                std::string::npos)
          << reportB;
    }
    std::string why;
    EXPECT_TRUE(IsWholeHexFile(work + "/p.hex", why)) << why;
    EXPECT_NE(test::ReadFile(work + "/p.asm").find(sameText ? "A = 111" : "A = 222"), std::string::npos);
  }
}

// A copy put in place under its name is read back as written, though another writer has
// put its own under the name meanwhile, and that other file is not removed with it.
TEST(SourceCopy, ReadsWhatItWroteAndRemovesOnlyItsOwnName) {
  const std::string dir = test::MakeTempDir("source copy");
  const std::string path = dir + "/tmp.tmp";
  std::string why;
  for (const bool named : {true, false}) {
    SCOPED_TRACE(named ? "named" : "kept to itself");
    SourceCopy copy;
    ASSERT_TRUE(copy.Write(path, named, "mine", why)) << why;
    EXPECT_EQ(fs::exists(path), named);
    test::WriteFile(dir + "/theirs", "theirs");
    fs::rename(dir + "/theirs", path);
    std::string text(16, '\0');
    const ssize_t n = pread(copy.Fd(), text.data(), text.size(), 0);
    ASSERT_GE(n, 0);
    text.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(text, "mine");
    copy.Remove();
    EXPECT_EQ(test::ReadFile(path), "theirs");
    fs::remove(path);
  }
  // Put in place, and still its own at the end: removed.
  {
    SourceCopy copy;
    ASSERT_TRUE(copy.Write(path, true, "mine", why)) << why;
  }
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(CopiesLeft(dir), std::vector<std::string>{});
}

}  // namespace
}  // namespace qbc
