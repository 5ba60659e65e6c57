// Operand expressions worked out as avra works them out: C precedence with each level read
// from left to right, the number forms, names and functions, and no value for whatever is
// not understood. The program counter's offsets ("PC+0x03", as the compiler writes its
// short jumps, and any other form) give the same target whichever way they are read.
#include "compiler/codegen/asm_reading/asm_expression.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace qbc {
namespace {

std::optional<std::int64_t> Names(std::string_view name) {
  if (name == "ten") return 10;
  if (name == "pcb") return 7;
  return std::nullopt;
}
bool Defined(std::string_view name) { return name == "ten" || name == "pcb"; }

constexpr std::int64_t kNone = -999999;  // no value

std::int64_t Or(const std::optional<std::int64_t>& v) { return v ? *v : kNone; }

TEST(AsmExpression, PrecedenceAndOrderOfEachLevel) {
  struct Case {
    const char* text;
    std::int64_t value;
  } const cases[] = {
      {"1+2*3", 7},
      {"(1+2)*3", 9},
      {"10-3-2", 5},
      {"8-4+2", 6},
      {"100/10/5", 2},
      {"2*3%4", 2},
      {"7%4*3", 9},
      {"1<<2+1", 8},
      {"64>>1>>2", 8},
      {"1|2^3&6", 1},
      {"6&3|8", 10},
      {"5^1|2", 6},
      {"1<2==1", 1},
      {"3>2>1", 0},
      {"2==2&&3", 1},
      {"0||0+1", 1},
      {"1||0&&0", 1},
      {"-2*-3", 6},
      {"~0&0xff", 255},
      {"!0+1", 2},
      {"- - 4", 4},
      {" ( 1 + 2 ) * ( 3 - 1 ) ", 6},
      {"low(0x1234)+high(0x1234)", 0x46},
      {"byte3(0x123456)*2", 0x24},
      {"exp2(3)+log2(1024)", 18},
      {"defined(ten)+defined(none)", 1},
      {"ten*2-TEN", 10},
      {"$1F+0b101+010+'A'", 31 + 5 + 10 + 65},
      {"0x10000000000", 0x10000000000},
      // nothing understood: no value at all
      {"none+1", kNone},
      {"1/0", kNone},
      {"1%0", kNone},
      {"1+", kNone},
      {"1 2", kNone},
      {"12ab", kNone},
      {"(1", kNone},
      {"1=1", kNone},
      {"1<<63", kNone},
      {"0x20000000000", kNone},
      {"nofunc(1)", kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(Or(AsmExpressionValue(c.text, Names, Defined)), c.value) << c.text;

  std::string deep = "1";
  for (int i = 0; i < 70; ++i) deep = "(" + deep + ")";
  EXPECT_EQ(Or(AsmExpressionValue(deep, Names, Defined)), kNone);
  std::string held = "1";
  for (int i = 0; i < 30; ++i) held = "(" + held + "+1)";
  EXPECT_EQ(Or(AsmExpressionValue(held, Names, Defined)), 31);
}

TEST(AsmExpression, OffsetsFromTheProgramCounter) {
  struct Case {
    const char* operand;
    bool namesPc;
    std::int64_t target;  // for a line at 100
  } const cases[] = {
      {"pc+0x03", true, 103},
      {"PC+0X0A", true, 110},
      {"PC-2", true, 98},
      {"pc", true, 100},
      {" pc + 010 ", true, 110},
      {"pc+$0a", true, 110},
      {"pc+0b11", true, 103},
      {"pc+12345678", true, 100 + 12345678},
      {"pc+123456789", true, 100 + 123456789},
      {"pc+0x10000000000", true, 100 + 0x10000000000},
      {"pc+99999999999999999999999", true, kNone},
      {"pc+ten", true, 110},
      {"pc+2*3", true, 106},
      {"pc-1-1", true, 98},
      {"2+pc", true, 102},
      {"pc+-3", true, 97},
      {"pc+(3)", true, 103},
      {"pc+0x0g", true, kNone},
      {"pc+12ab", true, kNone},
      {"pc+0x", true, kNone},
      {"pc+", true, kNone},
      {"pc+1;", true, kNone},
      {"pc+\x13", true, kNone},
      {"pc 1", true, kNone},
      {"pc+0x20000000000", true, kNone},
      {"pcb+1", false, kNone},
      {"l0001", false, kNone},
  };
  for (const Case& c : cases) {
    const AsmPcOperand pc = AsmPcTarget(c.operand, 100, Names, Defined);
    EXPECT_EQ(pc.namesPc, c.namesPc) << c.operand;
    EXPECT_EQ(Or(pc.target), c.target) << c.operand;
  }
}

}  // namespace
}  // namespace qbc
