/*
 * Tests how the first pass handles Declare lines. DeclareFixture sets up a small m8-like device
 * with a five-entry interrupt vector table. Scan loads declarations and runs ScanDeclarations.
 * Proc and Local then fetch the procedure and local-variable records that the pass entered. The
 * checks cover parameter counts, frame sizes and offsets, result types, vector claims and
 * duplicates. The last test calls CompileDeclareStatement directly, on a declaration met among the
 * statements.
 */
#include <gtest/gtest.h>

#include "compiler/frontend/dim_parser.h"
#include "compiler/frontend/proc_declarations.h"
#include "compiler/statements/program/simple_statements.h"
#include "compiler/base/symbols.h"
#include "compiler/driver/first_pass.h"
#include "tests/support/compiler_fixture.h"

namespace qbc {
namespace {

struct DeclareFixture : test::CompilerFixture {
  DeclareFixture() {
    st.dev.DeviceName = "m8";
    st.dev.RamEnd = 0x45f;
    st.cfg.CrystalFrequency = 8.0f;
    st.cfg.StackSize = "32";
    const char* vectors[] = {"INT0addr", "INT1addr", "OC2addr", "OVF2addr", "ICP1addr"};
    // Entry 0 is given the text "5", the number of named entries placed after it at indices 1 to
    // 5; ovf2 is entry 4 and int1 entry 2.
    st.sym.InterruptVectors[0].Name = "5";
    for (int i = 0; i < 5; ++i) st.sym.InterruptVectors[i + 1].Name = vectors[i];
  }
  void Scan(const std::string& decls) {
    // One ordinary statement follows the declarations, so the scanned source does not end on a
    // declaration.
    LoadSource(decls + "x = 1\n");
    ScanDeclarations(st);
  }
  const ProcRecord& Proc(const std::string& name) {
    // FindSub returns a 1-based index and 0 when the name is absent, while Procs is 0-based, hence
    // i - 1.
    int i = FindSub(st, name);
    EXPECT_GT(i, 0) << name;
    return st.sym.Procs[i - 1];
  }
  const LocalVarRecord& Local(const std::string& owner, const std::string& name) {
    // FindLocalVar searches the locals of CurrentSubName, so the owner is set only for the lookup
    // and cleared again.
    st.sym.CurrentSubName = owner;
    int i = FindLocalVar(st, name);
    st.sym.CurrentSubName.clear();
    EXPECT_GT(i, 0) << owner << "." << name;
    return st.sym.LocalVars[i - 1];
  }
};

TEST(FirstPassDeclare, SubParametersAndFrame) {
  DeclareFixture f;
  f.Scan("declare sub s(a as byte, b as word, t as string * 10, c as flash long)\n");
  const ProcRecord& s = f.Proc("s");
  EXPECT_EQ(s.ParamCount, 4);
  EXPECT_EQ(s.VarCount, 4);
  // Each FrameOffset is the running byte total through its slot: a 1, b 1+2=3, t's two-byte
  // pointer 5, c's two-byte slot 7.
  EXPECT_EQ(s.FrameSize, 1 + 2 + 2 + 2);
  EXPECT_EQ(f.Local("s", "a").FrameOffset, 1);
  EXPECT_EQ(f.Local("s", "b").FrameOffset, 3);
  // The declared length 10 plus one byte.
  EXPECT_EQ(f.Local("s", "t").StrLen, 11);  // a pointer in the frame
  EXPECT_EQ(f.Local("s", "t").FrameOffset, 5);
  EXPECT_EQ(f.Local("s", "c").Storage, 3);
  EXPECT_EQ(f.Local("s", "c").Size, 2);
  EXPECT_EQ(f.Local("s", "c").FrameOffset, 7);
  EXPECT_EQ(f.st.ErrorCount, 0) << f.report.Text();
}

// A text parameter declared after a flash table is a text in SRAM, as the procedure's own
// heading declares it: the table's flash storage was taken for the parameter's, and the
// heading was then refused ("Wrong parameter type").
TEST(FirstPassDeclare, ATextParameterAfterAFlashTableIsInSram) {
  DeclareFixture f;
  f.Scan("dim tb(3) as flash byte\ndeclare sub p(s as string * 5)\n");
  EXPECT_EQ(f.Local("p", "s").VarType, kTypeString);
  EXPECT_EQ(f.st.ErrorCount, 0) << f.report.Text();
}

// The call pushes a string argument's 16-bit address and a bit argument as one byte on
// every device; the frame slots count the same bytes, or Y would drift on every call.
TEST(FirstPassDeclare, StringAndBitParameterSlotsMatchWhatTheCallPushes) {
  // 0xdf is a chip with SRAM below 0x100, yet t's pointer still takes two bytes: frame 2+1=3, t at
  // 2, b at 3.
  for (int ramEnd : {0xdf, 0x45f}) {
    DeclareFixture f;
    f.st.dev.RamEnd = ramEnd;
    f.Scan("declare sub s(t as string * 10, b as bit)\n");
    EXPECT_EQ(f.Proc("s").FrameSize, 3) << ramEnd;
    EXPECT_EQ(f.Local("s", "t").FrameOffset, 2) << ramEnd;
    EXPECT_EQ(f.Local("s", "b").FrameOffset, 3) << ramEnd;
  }
}

TEST(FirstPassDeclare, FunctionResultTypes) {
  struct Case {
    const char* result;
    // Result type codes: byte 2, integer 3, word 4, long 5, float 8; string and bit give 0 and
    // must be the only cases that report the error.
    int type;
  } cases[] = {{"byte", 2}, {"integer", 3}, {"word", 4}, {"long", 5}, {"float", 8}, {"string", 0}, {"bit", 0}};
  for (const Case& c : cases) {
    DeclareFixture f;
    f.Scan(std::string("declare function f(x as byte) as ") + c.result + "\n");
    EXPECT_EQ(f.Proc("f").ResultType, c.type) << c.result;
    EXPECT_EQ(f.report.Text().find("Function can not return Bit or String!") != std::string::npos, c.type == 0)
        << c.result;
  }
}

TEST(FirstPassDeclare, InterruptClaimsItsVectorAndKeepsTheHighest) {
  DeclareFixture f;
  f.Scan("declare interrupt ovf2()\ndeclare interrupt int1()\n");
  // ovf2 (entry 4) is declared before int1 (entry 2), and the highest index used stays 4 whatever
  // the order.
  EXPECT_EQ(f.st.sym.HighestVectorUsed, 4);
  EXPECT_TRUE(f.st.sym.InterruptVectors[4].Used);
  EXPECT_TRUE(f.st.sym.InterruptVectors[2].Used);
  EXPECT_FALSE(f.st.sym.InterruptVectors[1].Used);
  EXPECT_TRUE(f.Proc("int1").Used);
  EXPECT_EQ(f.Proc("int1").FrameSize, 0);
  EXPECT_EQ(f.st.ErrorCount, 0) << f.report.Text();

  DeclareFixture bad;
  // foo names no vector and is not entered; int0 is claimed but refused for its result type, so
  // there are two errors.
  bad.Scan("declare interrupt foo()\ndeclare interrupt int0() as byte\n");
  EXPECT_NE(bad.report.Text().find("Unsupported Interrupt type!"), std::string::npos);
  EXPECT_NE(bad.report.Text().find("Interrupt can not return!"), std::string::npos);
  EXPECT_EQ(FindSub(bad.st, "foo"), 0);
  EXPECT_EQ(bad.st.ErrorCount, 2) << bad.report.Text();
}

TEST(FirstPassDeclare, DuplicateLeavesTheFirstDeclarationAlone) {
  DeclareFixture f;
  f.Scan("declare sub s(a as byte)\ndeclare function g(k as word) as long\n"
         "declare sub s(a as long, q as word)\ndeclare sub t(m as byte, m as long, n as word)\n");
  EXPECT_NE(f.report.Text().find("Duplicate sub name s"), std::string::npos);
  EXPECT_NE(f.report.Text().find("Duplicate var name m"), std::string::npos);
  EXPECT_EQ(f.st.ErrorCount, 2) << f.report.Text();
  // s, g and t; the second s is reported and never entered.
  EXPECT_EQ(f.st.sym.SubCount, 3);
  const ProcRecord& s = f.Proc("s");
  EXPECT_EQ(s.ParamCount, 1);
  // Still the first s with its single byte parameter; the long and q of the duplicate never
  // replaced it.
  EXPECT_EQ(s.FrameSize, 1);
  EXPECT_EQ(f.Local("s", "a").VarType, 2);
  f.st.sym.CurrentSubName = "s";
  EXPECT_EQ(FindLocalVar(f.st, "q"), 0);
  f.st.sym.CurrentSubName.clear();
  const ProcRecord& g = f.Proc("g");  // the declaration before the duplicate is untouched
  EXPECT_EQ(g.ParamCount, 1);
  EXPECT_EQ(g.ResultType, 5);
  const ProcRecord& t = f.Proc("t");
  // the second m is reported and entered all the same: each call passes three arguments
  EXPECT_EQ(t.ParamCount, 3);
  EXPECT_EQ(t.FrameSize, 1 + 4 + 2);
  // The lookup finds the first m, the byte; n's offset is the running total 1+4+2=7.
  EXPECT_EQ(f.Local("t", "m").VarType, 2);
  EXPECT_EQ(f.Local("t", "n").FrameOffset, 1 + 4 + 2);
}

TEST(FirstPassDeclare, DeclareStatementInTheCode) {
  DeclareFixture f;
  f.LoadSource("declare sub s(a as byte)\n");
  // The declaration is met after the regular statements have begun; a sub is entered all the same.
  f.st.src.DeclarationsEnded = true;
  CompileDeclareStatement(f.st);
  EXPECT_GT(FindSub(f.st, "s"), 0);
  EXPECT_EQ(f.st.sym.CurrentSubName, "");  // the main program goes on
  EXPECT_EQ(f.st.TokText(), "<EOL>");

  DeclareFixture irq;
  // A fresh fixture: the interrupt declaration is refused, the rest of the line up to <EOL> (": x
  // = 1" too) is passed over, and INT0's entry stays unclaimed.
  irq.LoadSource("declare interrupt int0() : x = 1\n");
  CompileDeclareStatement(irq.st);
  EXPECT_NE(irq.report.Text().find("Must be declared before any regular statement!"), std::string::npos);
  EXPECT_EQ(irq.st.TokText(), "<EOL>");
  EXPECT_FALSE(irq.st.sym.InterruptVectors[1].Used);
}

}  // namespace
}  // namespace qbc
