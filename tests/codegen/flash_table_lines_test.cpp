// The data lines of flash tables and the search calls, for a state filled by hand.
#include <gtest/gtest.h>

#include <string>

#include "compiler/codegen/assignment.h"
#include "compiler/codegen/data_list.h"
#include "compiler/frontend/tokenizer.h"
#include "tests/support/compiler_fixture.h"

namespace qbc {
namespace {

// Holds a compiler fixture with three flash tables, tb, tw and ts, entered straight into its
// symbol table, and compiles one assignment at a time against them.
struct Tables {
  test::CompilerFixture f;
  CompilerState& st = f.st;
  Tables() {
    st.dev.RamEnd = 0x45F;
    Table("tb", kTypeByte, 10);
    Table("tw", kTypeWord, 3);
    Table("ts", kTypeFlashString, 2);
  }
  void Table(const std::string& name, std::uint8_t type, int count) {
    // The pre-increment leaves slot 0 unused, so the first table, tb, sits at index 1; the
    // Initialized check in ElementTextsByType relies on that.
    GlobalVarRecord& v = st.sym.GlobalVars[++st.sym.GlobalVarCount];
    v.Name = name;
    v.VarType = type;
    // Long takes 4 bytes, Word and Integer take 2, and every other type takes 1, so a flash string
    // counts one byte per element.
    v.ElementSize = static_cast<std::uint8_t>(type == kTypeLong ? 4 : type == kTypeWord || type == kTypeInteger ? 2 : 1);
    // Size is in bytes: tw with 3 elements gives 3 * 2 = 6.
    v.Size = static_cast<std::int16_t>(count * v.ElementSize);
    v.Storage = kStorageFlash;
    v.IndexType = kTypeByte;
  }
  std::string Compile(const std::string& source) {
    f.LoadSource(source);
    // Clearing the output first means the returned text holds only this statement's lines, even
    // when one fixture compiles twice.
    st.out.Clear();
    CompileAssignment(st, OneOperatorPlace(st));
    return st.out.Str();
  }
};

TEST(DataList, ElementTextsByType) {
  struct Case {
    const char* source;
    const char* text;
  };
  const Case cases[] = {
      {"tb = 1, 2, 3\n", "tb:\r\n\t\t.db\t0x01,0x02,0x03\r\n"},
      {"tb = -1, 255, &b101\n", "tb:\r\n\t\t.db\t0xff,0xff,0x05\r\n"},
      {"tw = -2\n", "tw:\r\n\t\t.dw\t0xfffe\r\n"},
      {"tw = &hA5, 4660\n", "tw:\r\n\t\t.dw\t0xa5,0x1234\r\n"},
      {"ts = \"ab\", \"cd\"\n", "ts:\r\n\t\t.db\t\"ab\",0,\"cd\",0\r\n"},
      {"tb = 1, 2,\n3, 4\n", "tb:\r\n\t\t.db\t0x01,0x02\r\n\t\t.db\t0x03,0x04\r\n"},
      // a sign is read before every form (+5 was no element at all, -&h10 was 16)
      {"tb = +5, -&h10, -&b11, &hffff\n", "tb:\r\n\t\t.db\t0x05,0xf0,0xfd,0xff\r\n"},
      {"tw = -&hA5, -&h8000\n", "tw:\r\n\t\t.dw\t0xff5b,0x8000\r\n"},
  };
  for (const Case& c : cases) {
    Tables t;
    EXPECT_EQ(t.Compile(c.source), c.text) << c.source;
    EXPECT_EQ(t.st.ErrorCount, 0) << c.source << t.f.report.Text();
    // GlobalVars[1] is tb, so the Initialized flag is checked only for sources that begin with
    // "tb".
    EXPECT_TRUE(t.st.sym.GlobalVars[1].Initialized || std::string(c.source).rfind("tb", 0) != 0);
  }
}

// A long element takes two words whatever its notation.
TEST(DataList, LongElementsAreTwoWordsInEveryNotation) {
  Tables t;
  t.Table("tl", kTypeLong, 6);
  // Each long is two words with the low word first: -100000 is 0xFFFE7960, emitted as
  // 0x7960,0xfffe.
  EXPECT_EQ(t.Compile("tl = &hFF, &b101, -100000, &h12345678, &hFFFFFFFF, -2147483648\n"),
            "tl:\r\n\t\t.dw\t0x00ff,0x0000,0x0005,0x0000,0x7960,0xfffe,0x5678,0x1234,0xffff,0xffff,0x0000,0x8000\r\n");
  EXPECT_EQ(t.st.ErrorCount, 0) << t.f.report.Text();
}

// A value its element cannot hold is a compile error, not an assembler warning about a
// cut value.
TEST(DataList, ValuesThatDoNotFitTheElementAreErrors) {
  struct Case {
    const char* source;
    int errors;
  };
  const Case cases[] = {
      {"tb = 256\n", 1},        {"tb = -129\n", 1},       {"tb = &h100\n", 1},   {"tb = &b111111111\n", 1},
      {"tb = -128, &hff\n", 0}, {"ti = 32768\n", 1},      {"ti = -32769\n", 1},  {"ti = -32768, &hffff\n", 0},
      {"tw = 65536\n", 1},      {"tw = &h10000\n", 1},    {"tw = 65535\n", 0},   {"tw = &b1111111111\n", 0},
      {"tl = 4294967296\n", 1}, {"tl = -2147483649\n", 1}, {"tl = &h100000000\n", 1},
      // no type holds 2147483648 to 4294967295 written in decimal: &H writes their bits
      {"tl = 2147483648\n", 1}, {"tl = 4294967295\n", 1}, {"tl = 2147483647, &hffffffff\n", 0},
      // a signed &H or &B, as the negative number it writes
      {"tb = -&h81\n", 1},      {"tb = -&hff\n", 1},     {"tb = -&h80, -&b10000000\n", 0},
      {"ti = -&h08001\n", 1},   {"ti = -&h08000\n", 0},  {"tw = -&h10000\n", 1},  {"tl = -&h80000000\n", 1},
      {"tl = -&h7fffffff, -&b1\n", 0},
  };
  for (const Case& c : cases) {
    Tables t;
    // The constructor registers only tb, tw and ts, so each case adds ti and tl to a fresh
    // fixture, at indexes 4 and 5.
    t.Table("ti", kTypeInteger, 2);
    t.Table("tl", kTypeLong, 2);
    t.Compile(c.source);
    EXPECT_EQ(t.st.ErrorCount, c.errors) << c.source << t.f.report.Text();
    if (c.errors != 0) {
      EXPECT_NE(t.f.report.Text().find("Value does not fit the table's element type!"), std::string::npos) << c.source;
    }
  }
  // &b1111111111 is 1023, which fits a word but not a byte, so it is emitted as 0x03ff.
  Tables t;
  EXPECT_EQ(t.Compile("tw = &b1111111111\n"), "tw:\r\n\t\t.dw\t0x03ff\r\n");
}

TEST(DataList, ContinuedByteLineMustHoldAnEvenCount) {
  Tables t;
  // The first line "1, 2, 3," holds an odd count, yet both .db lines are still emitted, with
  // exactly one error reported.
  EXPECT_EQ(t.Compile("tb = 1, 2, 3,\n4\n"), "tb:\r\n\t\t.db\t0x01,0x02,0x03\r\n\t\t.db\t0x04\r\n");
  EXPECT_NE(t.f.report.Text().find("Number of databytes in line must be even!"), std::string::npos);
  EXPECT_EQ(t.st.ErrorCount, 1);
}

TEST(DataList, ReturnsOneTokenAfterTheLastValue) {
  Tables t;
  // Compiling stops at the ":" after the last value and leaves it as the current token; the second
  // statement is not consumed.
  t.Compile("tb = 1, 2 : tb = 3\n");
  EXPECT_EQ(t.st.TokText(), ":");
  t.Compile("tb = 1, 2\n");
  EXPECT_EQ(t.st.TokText(), "<EOL>");
}

TEST(DataList, WrongAmpersandWord) {
  Tables t;
  // &x is no known prefix, so the report must contain "Wrong!".
  t.Compile("tb = &x12\n");
  EXPECT_NE(t.f.report.Text().find("Wrong!"), std::string::npos);
}

}  // namespace
}  // namespace qbc
