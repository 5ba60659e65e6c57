// Operands as a user writes them, on the simulator: a bit numbered in any spelling of a
// constant, Not in front of any operand.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/basic_program.h"

namespace qbc::test {
namespace {

const char* kWrittenHead = "$device = m88\n$clock = 8\n$stack = 32\n$baud = 38400\n";

// Lines that each print one thing after the common set-up (Bv = 12, Bw = 0, X = 5, I = -5,
// Tv = 1, bit 3 of PORTB set), run in one program with a Sub Sb that prints its Byte and
// a Sub Lc whose locals are set up as the globals; what each printed is compared line by
// line.
void ExpectPrinted(const std::vector<std::pair<const char*, const char*>>& lines) {
  std::string body = std::string(kWrittenHead) +
                     "Declare Sub Sb(v As Byte)\nDeclare Sub Lc()\n"
                     "Dim Bv As Byte, Bw As Word, Bx As Byte, R As Byte, X As Byte, I As Integer, Tv As Bit\n"
                     "Dim L As Long, W As Word\n"
                     "Bv = 12 : Bw = 0 : Bx = 0 : X = 5 : I = -5 : Tv = 1 : PORTB = 8\n";
  std::string expected;
  for (const auto& [code, printed] : lines) {
    body += std::string(code) + "\n";
    expected += std::string(printed) + "\r\n";
  }
  body +=
      "End\n"
      "Sub Sb(v As Byte)\n  Print v\nEnd Sub\n"
      "Sub Lc()\n  Local Lb As Byte, Lw As Word\n  Lb = 12 : Lw = 0\n"
      "  Print Lb.&H2 ; Lb.&B11 ; Lb.&H0\n"
      "  Lb.&H0 = 1 : Set Lb.&B100 : Reset Lb.&H2 : Print Lb\n"
      "  Lw.&HC = 1 : Set Lw.&B1 : Print Lw\n"
      "  If Lb.&H3 = 1 Then Print \"set\" Else Print \"clear\"\n"
      "End Sub\n";
  auto run = RunBasic(body, "atmega88");
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  EXPECT_EQ(run->sim->Output(), expected);
}

// A bit number is a constant like any other: &H and &B name the bit their value names, in
// every form that takes a bit (a value, a target, Set and Reset, a condition, a register's
// bit, Toggle, a local's bit). Each form was refused with errors that did not name it
// ("Unknown identifier h3", "From 0 to 7!" for &B11), or compiled OK and wrote "bst zl,&"
// and a label the assembler refused.
TEST(WrittenOperands, ABitNumberedInHexOrBinaryIsTheBitOfItsValue) {
  ExpectPrinted({
      {"R = Bv.&H3 : Print R", "1"},
      {"Print Bv.&B10 ; Bv.&H0", "10"},
      {"W = Bv.&H2 + 1 : Print W", "2"},  // the bit read past all its tokens
      {"Set Bw.&HA : Print Bw", "1024"},
      {"Reset Bw.&B1010 : Set Bw.&B1 : Print Bw", "2"},
      {"Bx.&H0 = 1 : Bx.&B111 = 1 : Print Bx", "129"},
      {"Bx.&H1 = X.&H2 : Print Bx", "131"},
      {"If Bv.&H2 = 1 Then Print \"set\" Else Print \"clear\"", "set"},
      {"If Bv.&H0 = 1 Or Bv.&B11 = 0 Then Print \"set\" Else Print \"clear\"", "clear"},
      {"R = PORTB.&B11 : Print R", "1"},
      {"Set PORTB.&H2 : Print PORTB", "12"},
      {"Reset PORTB.&B11 : PORTB.&H0 = 1 : Print PORTB", "5"},
      {"Toggle PORTB.&H1 : Print PORTB", "7"},
      {"If PORTB.&H1 = 1 And PORTB.&B10 = 1 Then Print \"both\" Else Print \"no\"", "both"},
      {"L = 0 : L.&H1E = 1 : Print L", "1073741824"},
      {"Lc()", "110"},
      {"", "25"},
      {"", "4098"},
      {"", "set"},
  });
}

// A bit number in &H or &B beyond its variable's bits is one error, at its line, that says
// so; the rest of the line is not taken for another statement.
TEST(WrittenOperands, AHexOrBinaryBitBeyondTheVariableIsOneError) {
  struct Case {
    const char* statement;
    const char* message;
  };
  const Case cases[] = {
      {"Set Bv.&H9", "From 0 to 7!"},
      {"Reset Bw.&B10000", "From 0 to 15!"},
      {"R = PORTB.&B1000", "From 0 to 7!"},
  };
  for (const Case& c : cases) {
    const CompiledBasic compiled =
        CompileBasic(std::string(kWrittenHead) + "Dim Bv As Byte, Bw As Word, R As Byte\n" + c.statement + "\nEnd\n");
    EXPECT_EQ(compiled.error_count, 1) << c.statement << "\n" << compiled.report;
    EXPECT_TRUE(compiled.StartsWithError(c.message, 6)) << c.statement << "\n" << compiled.report;
  }
}

// Not is an operator wherever an operand may stand: a Print item, a Sub's argument, after
// another operator, and in front of a comparison written with parentheses, which it turns
// over as it does without them. Each was refused ("Variable NOT is not declared!", or
// "Sub NOT not declared!" for Not( in a condition).
TEST(WrittenOperands, NotIsAnOperatorWhereverAnOperandStands) {
  ExpectPrinted({
      {"Print Not Abs(16)", "239"},
      {"Print Not X", "250"},
      {"Print Not I", "4"},
      {"Print Not Tv", "0"},
      {"Print 1 + Not X", "251"},
      {"Print Not X + 1", "249"},  // Not takes the sum after it, as at an expression's head
      {"Sb(Not X)", "250"},
      {"Sb(3 * Not(X))", "238"},
      {"If Not(X) = 0 Then Print \"not zero\" Else Print \"zero\"", "not zero"},
      {"If Not(X - 5) = 0 Then Print \"not zero\" Else Print \"zero\"", "zero"},
      {"If Not (X + 1) * 2 = 12 Or X = 0 Then Print \"held\" Else Print \"failed\"", "failed"},
      {"R = 0 : While Not(X) = 0 : Decr X : Incr R : Wend : Print R", "5"},
  });
}

}  // namespace
}  // namespace qbc::test
