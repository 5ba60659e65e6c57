// Every value is worked in a type that holds its operands, wherever it stands: an
// assignment to a narrower target, a comparison with a Function result, a Case value, Abs
// and the sign, a constant's fold, a For step, Val and HexVal into a Long, Chr beside a
// text. Run on the simulator; what cannot be worked in any type is a compile error at its
// line.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/support/basic_program.h"

namespace qbc::test {
namespace {

const char* const kHead = "$device = m8\n$clock = 8\n$stack = 40\n$baud = 38400\n";

std::unique_ptr<BasicRun> RunProgram(const std::string& body) {
  SimOptions opt;
  opt.mcu = "atmega8";
  opt.frequency = 8000000;
  opt.max_cycles = 20'000'000;
  return RunBasicWith(kHead + body, opt);
}

// An operand wider than the target (or signed where the target is not) is not cut before
// the operation: the whole result is worked out and its low bytes stored, as B = W stores
// W's low byte. A Function's result and a parameter are targets too.
TEST(ExpressionTyping, NarrowTargetsStoreTheLowBytesOfTheWholeResult) {
  auto run = RunProgram(
      "Dim B1 As Byte , B2 As Byte , B3 As Byte , B4 As Byte , B5 As Byte , B6 As Byte , B7 As Byte , M As Byte\n"
      "Dim N As Byte\n"
      "Dim W As Word , V As Word , R As Word , I As Integer , J As Integer , L As Long , A(4) As Byte\n"
      "Declare Sub Narrow()\n"
      "Declare Function Tenth(k As Word) As Byte\n"
      "Declare Function Same(k As Byte) As Byte\n"
      "W = 1000\n"
      "B1 = W / 10\n"
      "V = 455 : N = 10\n"
      "M = V / N\n"
      "B2 = W / 256\n"
      "I = -100\n"
      "B3 = I / 3\n"
      "L = 300000\n"
      "R = L / 10\n"
      "V = 60000\n"
      "J = V / 7\n"
      "B4 = W - 900\n"
      "A(2) = W / 10\n"
      "Narrow()\n"
      "B6 = Tenth(W)\n"
      "B7 = Same(W / 10)\n"
      "End\n"
      "Sub Narrow()\n"
      "  Local X As Byte\n"
      "  X = W / 8\n"
      "  B5 = X\n"
      "End Sub\n"
      "Function Tenth(k As Word) As Byte\n"
      "  Return k / 10\n"
      "End Function\n"
      "Function Same(k As Byte) As Byte\n"
      "  Return k\n"
      "End Function\n");
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  EXPECT_EQ(run->Byte("b1"), 100);
  EXPECT_EQ(run->Byte("m"), 45);
  EXPECT_EQ(run->Byte("b2"), 3);
  EXPECT_EQ(run->Byte("b3"), static_cast<std::uint8_t>(-33));
  EXPECT_EQ(run->Word("r"), 30000);
  EXPECT_EQ(run->Integer("j"), 8571);
  EXPECT_EQ(run->Byte("b4"), 100);
  EXPECT_EQ(run->Byte("a", 2), 100);
  EXPECT_EQ(run->Byte("b5"), 125);
  EXPECT_EQ(run->Byte("b6"), 100);
  EXPECT_EQ(run->Byte("b7"), 100);
}

// A function's or statement's argument wanted as a Byte takes the low byte of the whole
// result in the same way: the Word was cut to its low byte before the division (Chr(W / 2)
// halved &H42), and a divisor of 256 was "Constant 256 does not fit a Byte!".
TEST(ExpressionTyping, NarrowArgumentsTakeTheLowBytesOfTheWholeResult) {
  auto run = RunProgram(
      "Dim W As Word , V As Word , B As Byte , S As String * 4 , T As String * 8 , U As String * 4\n"
      "W = &H4142 : S = Chr(W / 2)\n"
      "W = 990 : B = Bcd(W / 10)\n"
      "W = &H4142 : V = Makeword(W Mod 256 , W / 256)\n"
      "T = \"abcdef\" : W = 768 : U = Mid(T , W / 256 , 2)\n"
      "End\n");
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  EXPECT_EQ(run->Byte("s"), 0xA1);
  EXPECT_EQ(run->Byte("b"), 0x99);
  EXPECT_EQ(run->Word("v"), 0x4241);
  EXPECT_EQ(run->Byte("u"), 'c');
  EXPECT_EQ(run->Byte("u", 1), 'd');
}

// Operands that fit the target keep its width: a sign before a variable turns no Integer
// expression into a Long one (the 32-bit routines would make every such line slower).
TEST(ExpressionTyping, OperandsThatFitTheTargetKeepItsWidth) {
  const char* const lines[] = {
      "I = -I * (J + 2) / 3\n",
      "I = -J / 3\n",
      "W = W * 3 + I - 7\n",
      "W = -W / 5\n",
  };
  for (const char* line : lines) {
    const auto compiled =
        CompileBasic(std::string(kHead) + "Dim I As Integer , J As Integer , W As Word\n" + line + "End\n");
    ASSERT_EQ(compiled.error_count, 0) << line << compiled.report;
    for (const char* wide : {"_I2L", "Mul32", "Div32", "r19"})
      EXPECT_EQ(compiled.asm_text.find(wide), std::string::npos) << line << " uses " << wide;
  }
}

// A quotient, a remainder or a bit operation of operands that are never negative is worked
// in their own type and widened into a wider place (an index, an On selector, a Word or a
// Long): the number is the same, and no 16- or 32-bit division runs for Byte operands.
// A sum or a product is still worked in the place's width (B + 1 is 256 there).
TEST(ExpressionTyping, QuotientsOfUnsignedOperandsAreWorkedInTheirOwnType) {
  const std::string body =
      "Dim B As Byte , K As Byte , W As Word , V As Word , I As Integer , L As Long , A(300) As Byte , T As Byte\n"
      "B = 250 : K = 7 : A(1) = 0 : A(125) = 0 : A(256) = 0\n"
      "W = B / K\n"
      "I = B Mod 200\n"
      "L = B And &HF0\n"
      "V = (B / 2) * 3 + (B + 10)\n"
      "Incr A(B Mod 3) : Decr A(B / 2)\n"
      "Incr A(B + 6)\n"
      "On B Mod 3 Goto T0 , T1 , T2\n"
      "T0: T = 10 : Goto Done\n"
      "T1: T = 11 : Goto Done\n"
      "T2: T = 12\n"
      "Done:\n"
      "End\n";
  auto run = RunProgram(body);
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  EXPECT_EQ(run->Word("w"), 35);
  EXPECT_EQ(run->Integer("i"), 50);
  EXPECT_EQ(run->Long("l"), 240u);
  EXPECT_EQ(run->Word("v"), 375 + 260);
  EXPECT_EQ(run->Byte("a", 1), 1);
  EXPECT_EQ(run->Byte("a", 125), 255);
  EXPECT_EQ(run->Byte("a", 256), 1);
  EXPECT_EQ(run->Byte("t"), 11);
  const auto compiled = CompileBasic(std::string(kHead) + body);
  for (const char* wide : {"Di16u", "Div32"})
    EXPECT_EQ(compiled.asm_text.find(wide), std::string::npos) << "uses " << wide;
}

// A Function's result takes part in the comparison's type like any variable of its type.
TEST(ExpressionTyping, FunctionResultsCompareInATypeHoldingBothSides) {
  auto run = RunProgram(
      "Dim B As Byte , W As Word , I As Integer , Cnt As Byte , N As Byte\n"
      "Dim K1 As Byte , K2 As Byte , K3 As Byte , K4 As Byte\n"
      "Declare Function Fi(k As Byte) As Integer\n"
      "Declare Function Fw() As Word\n"
      "Declare Function Fl() As Long\n"
      "W = 40 : I = -5 : B = 20 : N = 0 : Cnt = 0 : K1 = 0 : K2 = 0 : K3 = 0 : K4 = 0\n"
      "If Fi(B) < W Then K1 = 1\n"
      "If Fw() > I Then K2 = 1\n"
      "If W > Fi(B) Then K3 = 1\n"
      "While Fl() > W\n"
      "  N = N + 1\n"
      "Wend\n"
      "Select Case B\n"
      "  Case Fi(0) To 50 : K4 = 1\n"
      "End Select\n"
      "End\n"
      "Function Fi(k As Byte) As Integer\n"
      "  Return -12\n"
      "End Function\n"
      "Function Fw() As Word\n"
      "  Return 50000\n"
      "End Function\n"
      "Function Fl() As Long\n"
      "  Incr Cnt\n"
      "  Return 150000 - Cnt * 50000\n"
      "End Function\n");
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  EXPECT_EQ(run->Byte("k1"), 1);
  EXPECT_EQ(run->Byte("k2"), 1);
  EXPECT_EQ(run->Byte("k3"), 1);
  EXPECT_EQ(run->Byte("n"), 2);
  EXPECT_EQ(run->Byte("k4"), 1);
}

// Each Case value is compared in a type that holds it and the selector: a Case gives what
// the If of the same test gives.
TEST(ExpressionTyping, CaseValuesCompareAsTheIfOfTheSameTest) {
  auto run = RunProgram(
      "Dim B As Byte , Wv As Word , V As Word , I As Integer\n"
      "Dim C1 As Byte , C2 As Byte , C3 As Byte , C4 As Byte , C5 As Byte , C6 As Byte\n"
      "Dim F1 As Byte , F2 As Byte , F3 As Byte , F4 As Byte , F5 As Byte , F6 As Byte\n"
      "B = 20 : V = 9 : Wv = 260 : I = -3\n"
      "C1 = 0 : C2 = 0 : C3 = 0 : C4 = 0 : C5 = 0 : C6 = 0 : F1 = 0 : F2 = 0 : F3 = 0 : F4 = 0 : F5 = 0 : F6 = 0\n"
      "Select Case B\n  Case > -2 : C1 = 1\nEnd Select\n"
      "If B > -2 Then F1 = 1\n"
      "Select Case B\n  Case < -2 : C2 = 1\nEnd Select\n"
      "If B < -2 Then F2 = 1\n"
      "Select Case V\n  Case -4 To 12 : C3 = 1\nEnd Select\n"
      "If V >= -4 And V <= 12 Then F3 = 1\n"
      "Select Case B\n  Case 1 To Wv : C4 = 1\nEnd Select\n"
      "If B >= 1 And B <= Wv Then F4 = 1\n"
      "Select Case B\n  Case 276 : C5 = 1\n  Case 3 , 20 : C5 = 2\nEnd Select\n"
      "If B = 276 Then F5 = 1\n"
      "Select Case I\n  Case 65533 : C6 = 1\n  Case -3 : C6 = 2\nEnd Select\n"
      "If I = -3 Then F6 = 2\n"
      "End\n");
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  const char* const names[] = {"1", "2", "3", "4", "5", "6"};
  const int expected[] = {1, 0, 1, 1, 2, 2};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(run->Byte(std::string("c") + names[k]), expected[k]) << "Case " << names[k];
  }
  for (int k = 0; k < 4; ++k) EXPECT_EQ(run->Byte(std::string("f") + names[k]), expected[k]) << "If " << names[k];
  EXPECT_EQ(run->Byte("f5"), 0);
  EXPECT_EQ(run->Byte("f6"), 2);
}

// A For end is compared with its counter, and a selector with its Case values, in the type
// that holds both, as the If of the same test: Val read in 16 bits and a product worked in
// a Word were cut first (For W = 39998 To Val(S) ran once for "40000", Select Case Val(S)
// took Case Else for Case 70000). The Case values of a Select are those up to its own End
// Select, on its line or after, not those of a Select inside it.
TEST(ExpressionTyping, ForEndsAndSelectorsAreComparedAsTheIfOfTheSameTest) {
  auto run = RunProgram(
      "Dim S As String * 8 , W As Word , I As Integer , B As Byte\n"
      "Dim N1 As Byte , N2 As Byte , N3 As Byte , C1 As Byte , C2 As Byte , C3 As Byte , C4 As Byte\n"
      "Dim C5 As Byte , C6 As Byte , C7 As Byte , C8 As Byte , F1 As Byte , F4 As Byte\n"
      "S = \"40000\" : I = 20000 : N1 = 0 : N2 = 0 : N3 = 0 : F1 = 0 : F4 = 0 : C8 = 0\n"
      "For W = 39998 To Val(S)\n  Incr N1\nNext\n"
      "For W = 39990 To I * 2\n  Incr N2\nNext\n"
      "For W = 65530 To Val(S) + 30000\n  Incr N3\nNext\n"
      "S = \"70000\" : B = 7 : W = 40000\n"
      "Select Case Val(S)\n  Case 5 : C1 = 2\n  Case 70000 : C1 = 1\n  Case Else : C1 = 3\nEnd Select\n"
      "If Val(S) = 70000 Then F1 = 1\n"
      "Select Case Val(S)\n  Case 69999 To 70001 : C2 = 1\n  Case Else : C2 = 3\nEnd Select\n"
      "Select Case Val(S)\n  Case > 65536 : C3 = 1\n  Case Else : C3 = 3\nEnd Select\n"
      "Select Case W * 2\n  Case 80000 : C4 = 1\n  Case Else : C4 = 3\nEnd Select\n"
      "If W * 2 = 80000 Then F4 = 1\n"
      "Select Case B\n  Case 7\n    Select Case Val(S)\n      Case 70000 : C5 = 1\n      Case Else : C5 = 3\n"
      "    End Select\n  Case 8 : C5 = 4\nEnd Select\n"
      "Select Case Val(S) : Case 70000 : C6 = 1 : Case Else : C6 = 3 : End Select\n"
      "S = \"5\"\n"
      "Select Case Val(S)\n  Case 70000 : C7 = 1\n  Case 5 : C7 = 2\nEnd Select\n"
      "Select Case B\n  Case 7 : C8 = 1\nEnd Select\n"
      "Select Case B\n  Case 300 : C8 = 2\nEnd Select\n"
      "End\n");
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  EXPECT_EQ(run->Byte("n1"), 3);
  EXPECT_EQ(run->Byte("n2"), 11);
  EXPECT_EQ(run->Byte("n3"), 6);  // 70000 stops at the counter's 65535
  const char* const names[] = {"c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8"};
  const int expected[] = {1, 1, 1, 1, 1, 1, 2, 1};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(run->Byte(names[k]), expected[k]) << names[k];
  EXPECT_EQ(run->Byte("f1"), 1);
  EXPECT_EQ(run->Byte("f4"), 1);
}

// Reading a Select's Case values ahead reports nothing: a fault in a line of its body is
// reported once, at its own line, when that line is compiled.
TEST(ExpressionTyping, ReadingTheCaseValuesAheadReportsNothing) {
  const auto compiled = CompileBasic(std::string(kHead) +
                                     "Dim B As Byte , W As Word\n"
                                     "Select Case B\n  Case 1\n    W = 1.5.5\n  Case 2 : W = 3\nEnd Select\nEnd\n");
  EXPECT_EQ(compiled.error_count, 1) << compiled.report;
  EXPECT_TRUE(compiled.StartsWithError("Invalid number 1.5.5!", 8)) << compiled.report;
}

// The magnitude of the most negative Integer is a Word.
TEST(ExpressionTyping, AbsAndTheSignOfTheMostNegativeInteger) {
  auto run = RunProgram(
      "Dim Im As Integer , W As Word , L As Long , K1 As Byte , B As Byte\n"
      "Im = -32768 : B = 5 : K1 = 0\n"
      "Print Abs(Im) ; \",\" ; -Im ; \",\" ; -B ; \",\" ; Abs(Im) - 1\n"
      "If Abs(Im) > 100 Then K1 = 1\n"
      "W = Abs(Im)\n"
      "L = -Im\n"
      "End\n");
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  EXPECT_EQ(run->sim->Output(), "32768,32768,-5,32767\r\n");
  EXPECT_EQ(run->Byte("k1"), 1);
  EXPECT_EQ(run->Word("w"), 32768);
  EXPECT_EQ(run->Long("l"), 32768u);
}

// A constant is the value it spells: a sign after an operator belongs to the operand.
TEST(ExpressionTyping, ConstantsFoldSignedOperands) {
  auto run = RunProgram(
      "Const P = 4 * -2\nConst S = 20 - -3\nConst D = 18 / -3\nConst Q = 5 + -2 * 3\nConst U = -6 - +2\n"
      "Dim Ip As Integer , Is As Integer , Id As Integer , Iq As Integer , Iu As Integer\n"
      "Ip = P : Is = S : Id = D : Iq = Q : Iu = U\n"
      "Print P ; \",\" ; S ; \",\" ; D\n"
      "End\n");
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  EXPECT_EQ(run->Integer("ip"), -8);
  EXPECT_EQ(run->Integer("is"), 23);
  EXPECT_EQ(run->Integer("id"), -6);
  EXPECT_EQ(run->Integer("iq"), 9);  // folded left to right: (5 + -2) * 3
  EXPECT_EQ(run->Integer("iu"), -8);
  EXPECT_EQ(run->sim->Output(), "-8,23,-6\r\n");
}

// The largest steps a counter holds still count right; a larger one is refused (below).
TEST(ExpressionTyping, StepsThatFitTheCounterCountRight) {
  auto run = RunProgram(
      "Dim B As Byte , W As Word , I As Integer , N1 As Byte , N2 As Byte , N3 As Byte , N4 As Byte\n"
      "N1 = 0 : N2 = 0 : N3 = 0 : N4 = 0\n"
      "For B = 0 To 255 Step 255\n  Incr N1\nNext\n"
      "For B = 255 To 0 Step -255\n  Incr N2\nNext\n"
      "For W = 0 To 65535 Step 65535\n  Incr N3\nNext\n"
      "For I = -32768 To 32767 Step 32767\n  Incr N4\nNext\n"
      "End\n");
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  EXPECT_EQ(run->Byte("n1"), 2);
  EXPECT_EQ(run->Byte("n2"), 2);
  EXPECT_EQ(run->Byte("n3"), 2);
  EXPECT_EQ(run->Byte("n4"), 3);
}

// An end the counter cannot hold ends the loop where the counter's range ends, as the end
// itself would: cut to its low bytes it ended the loop early (or late).
TEST(ExpressionTyping, ForEndsBeyondTheCounterStopAtItsRange) {
  auto run = RunProgram(
      "Dim B As Byte , I As Integer , W As Word , Wv As Word , Iv As Integer , L As Long , Lv As Long\n"
      "Dim N1 As Byte , N2 As Byte , N3 As Byte , N4 As Byte , N5 As Byte , N6 As Byte\n"
      "Wv = 300 : Iv = -5 : Lv = 100000 : L = -40000\n"
      "N1 = 0 : N2 = 0 : N3 = 0 : N4 = 0 : N5 = 0 : N6 = 0\n"
      "For B = 250 To Wv\n  Incr N1\nNext\n"
      "For B = 3 To Iv\n  Incr N2\nNext\n"
      "For I = 32760 To Lv\n  Incr N3\nNext\n"
      "For W = 65530 To Lv\n  Incr N4\nNext\n"
      "For I = -32765 To L Step -1\n  Incr N5\nNext\n"
      "For B = 5 To Wv + 1 Step -1\n  Incr N6\nNext\n"
      "End\n");
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  EXPECT_EQ(run->Byte("n1"), 6);
  EXPECT_EQ(run->Byte("n2"), 1);
  EXPECT_EQ(run->Byte("n3"), 8);
  EXPECT_EQ(run->Byte("n4"), 6);
  EXPECT_EQ(run->Byte("n5"), 4);
  EXPECT_EQ(run->Byte("n6"), 1);
}

// An end written as a constant the counter cannot hold runs as the same end held in a
// variable: loaded into the counter's registers it was cut (For B = 3 To -2 Step -1 ran
// once, to 254).
TEST(ExpressionTyping, ConstantForEndsRunAsTheSameEndInAVariable) {
  struct Loop {
    const char* counter;
    const char* start;
    const char* end;
    const char* step;
    int passes;
  };
  const Loop loops[] = {
      {"B", "3", "-2", " Step -1", 4},     {"B", "250", "300", "", 6},
      {"B", "1", "300", "", 255},          {"B", "3", "&H1FF", " Step -1", 1},
      {"I", "32760", "40000", "", 8},      {"I", "-32760", "-40000", " Step -1", 9},
      {"W", "65530", "70000", "", 6},      {"W", "5", "-3", " Step -1", 6},
      {"W", "2", "-3", "", 1},
  };
  std::string body = "Dim B As Byte , I As Integer , W As Word , E As Long , N(20) As Word\n";
  int k = 0;
  for (const Loop& l : loops) {
    for (const bool inVariable : {false, true}) {
      const std::string n = "N(" + std::to_string(k++) + ")";
      body += n + " = 0\n";
      if (inVariable) body += std::string("E = ") + l.end + "\n";
      body += std::string("For ") + l.counter + " = " + l.start + " To " + (inVariable ? "E" : l.end) + l.step +
              "\n  Incr " + n + "\nNext\n";
    }
  }
  auto run = RunProgram(body + "End\n");
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  k = 0;
  for (const Loop& l : loops) {
    SCOPED_TRACE(std::string("For ") + l.counter + " = " + l.start + " To " + l.end + l.step);
    EXPECT_EQ(run->Word("n", 2 * k++), l.passes) << "written as a constant";
    EXPECT_EQ(run->Word("n", 2 * k++), l.passes) << "held in a Long";
  }
}

// Into a Long (or a Float) the text is read in 32 bits; into the 16-bit types as before.
// A quotient or a bit operation into a Long reads it so too: HexVal counts as a Long
// there, not as the Word the narrowing rule would work it in for the constant's sake.
TEST(ExpressionTyping, ValAndHexValIntoALongReadThirtyTwoBits) {
  auto run = RunProgram(
      "Dim L1 As Long , L2 As Long , L3 As Long , L4 As Long , L5 As Long , L6 As Long , F As Float\n"
      "Dim I As Integer , W As Word , S As String * 12 , T As String * 12\n"
      "Dim L7 As Long , L8 As Long , L9 As Long , W2 As Word , U As String * 8\n"
      "U = \"12345\"\n"
      "L7 = HexVal(\"12345\") / 2\n"
      "L8 = HexVal(U) Or 0\n"
      "L9 = HexVal(U) Mod 65536\n"
      "W2 = HexVal(U) / 2\n"
      "L1 = Val(\"250000\")\n"
      "L2 = HexVal(\"12345678\")\n"
      "S = \" -250000\" : T = \"89abcdef\"\n"
      "L3 = Val(S)\n"
      "L4 = HexVal(T)\n"
      "L5 = Val(Mid(S , 3 , 4)) + 1\n"
      "L6 = HexVal(Left(T , 6))\n"
      "F = Val(S)\n"
      "I = Val(S)\n"
      "W = HexVal(T)\n"
      "End\n");
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  EXPECT_EQ(static_cast<std::int32_t>(run->Long("l1")), 250000);
  EXPECT_EQ(run->Long("l2"), 0x12345678u);
  EXPECT_EQ(static_cast<std::int32_t>(run->Long("l3")), -250000);
  EXPECT_EQ(run->Long("l4"), 0x89abcdefu);
  EXPECT_EQ(static_cast<std::int32_t>(run->Long("l5")), 2501);
  EXPECT_EQ(run->Long("l6"), 0x89abcdu);
  EXPECT_EQ(run->FloatBits("f"), 0xC8742400u);  // -250000.0
  EXPECT_EQ(run->Integer("i"), static_cast<std::int16_t>(-250000 & 0xFFFF));
  EXPECT_EQ(run->Word("w"), 0xcdef);
  EXPECT_EQ(run->Long("l7"), 0x12345u / 2);
  EXPECT_EQ(run->Long("l8"), 0x12345u);
  EXPECT_EQ(run->Long("l9"), 0x2345u);
  EXPECT_EQ(run->Word("w2"), 0x2345 / 2);  // read in 16 bits for a Word
}

// On's selector is a Word's place, as an argument wanted as a Word is: Val and HexVal read
// 16 bits there. Each On took the 32 bits of the text, past its entries (0x30002, 32768,
// -229376 cut to 0x8000), where the Word of the same expression names an entry.
TEST(ExpressionTyping, OnsSelectorReadsValAndHexValInSixteenBits) {
  auto run = RunProgram(
      "Declare Sub First()\n"
      "Dim K1 As Byte , K2 As Byte , K3 As Byte , W As Word , U As String * 8 , V As String * 8\n"
      "U = \"30002\" : V = \"65537\"\n"
      "K1 = 9 : K2 = 9 : K3 = 9\n"
      "On HexVal(U) Goto A0 , A1 , A2\n"
      "Goto Second\n"
      "A0:\nK1 = 0 : Goto Second\nA1:\nK1 = 1 : Goto Second\nA2:\nK1 = 2\n"
      "Second:\n"
      "On Val(V) / 2 Goto B0 , B1\n"
      "Goto Third\n"
      "B0:\nK2 = 0 : Goto Third\nB1:\nK2 = 1\n"
      "Third:\n"
      "W = HexVal(\"70000\") / (-&H2)\n"
      "On HexVal(\"70000\") / (-&H2) First()\n"
      "End\n"
      "Sub First()\n  K3 = 0\nEnd Sub\n");
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  EXPECT_EQ(run->Byte("k1"), 2);  // 0x0002
  EXPECT_EQ(run->Byte("k2"), 0);  // 65537 in 16 bits is 1
  EXPECT_EQ(run->Word("w"), 0);   // 0x0000 / -2
  EXPECT_EQ(run->Byte("k3"), 0);  // the entry W names
}

// Wanted as a Float, Val reads 32 bits whatever place the Float's result goes to: a Float
// has no low bytes to cut, so the operand of a Float operation or function read 16 bits of
// "100000" (-31072) where the line assigned to a Byte or Word.
TEST(ExpressionTyping, ValAsAFloatOperandReadsThirtyTwoBitsForANarrowPlace) {
  auto run = RunProgram(
      "Dim S As String * 8 , B As Byte , W As Word , F As Float\n"
      "S = \"100000\"\n"
      "F = 0.001\n"
      "B = Val(S) * F\n"
      "W = Sqrt(Val(S))\n"
      "End\n");
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  EXPECT_EQ(run->Byte("b"), 100);
  EXPECT_EQ(run->Word("w"), 316);
}

// Going to a Byte or Word, Val reads the text in 16 bits (the Integer it gives) even where
// the expression is worked as a Long for a Word's sake (B = Val(S) / W): the 32-bit reader
// is not linked. Over many texts of every form the values are the host model's: the digits
// read as _St2Nm reads them, cut to 16 bits.
TEST(ExpressionTyping, ValIntoByteAndWordReadsSixteenBits) {
  std::mt19937 random(50);
  std::vector<std::string> texts = {"0", "-1", "32767", "-32768", "65535", "70000", "  +42x", "\t-9"};
  const char* const lead[] = {"", " ", "  ", "\t", " \t"};
  const char* const sign[] = {"", "+", "-"};
  const char* const tail[] = {"", "x", " 5", "."};
  while (texts.size() < 120) {
    std::string digits = std::to_string(random() % 100000);
    texts.push_back(std::string(lead[random() % 5]) + sign[random() % 3] + digits + tail[random() % 4]);
  }
  const std::string n = std::to_string(texts.size());
  std::string body = "Dim S As String * 12 , D As Word , Vb(" + n + ") As Byte , Vw(" + n + ") As Word , Q(" + n +
                     ") As Word , R(" + n + ") As Byte\nD = 7\n";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string k = std::to_string(i);
    body += "S = \"" + texts[i] + "\"\nVb(" + k + ") = Val(S)\nVw(" + k + ") = Val(S)\nQ(" + k + ") = Val(S) / D\nR(" +
            k + ") = Val(S) Mod D\n";
  }
  auto run = RunBasic("$device = m128\n$clock = 8\n$stack = 64\n" + body + "End\n", "m128", 20'000'000);
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  EXPECT_EQ(run->compiled.asm_text.find("_St2Nl"), std::string::npos);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts[i]);
    const int k = static_cast<int>(i);
    // the reader: blanks and TABs, one sign, digits; 16 bits of the number
    std::size_t p = 0;
    while (p < texts[i].size() && (texts[i][p] == ' ' || texts[i][p] == '\t')) ++p;
    bool negative = false;
    if (p < texts[i].size() && (texts[i][p] == '+' || texts[i][p] == '-')) negative = texts[i][p++] == '-';
    std::uint32_t v = 0;
    for (; p < texts[i].size() && texts[i][p] >= '0' && texts[i][p] <= '9'; ++p) v = v * 10 + (texts[i][p] - '0');
    const auto value = static_cast<std::int16_t>((negative ? 0u - v : v) & 0xFFFF);
    EXPECT_EQ(run->Byte("vb", k), static_cast<std::uint8_t>(value));
    EXPECT_EQ(run->Word("vw", 2 * k), static_cast<std::uint16_t>(value));
    EXPECT_EQ(run->Word("q", 2 * k), static_cast<std::uint16_t>(value / 7));
    EXPECT_EQ(run->Byte("r", k), static_cast<std::uint8_t>(std::abs(value) % 7));  // of the magnitudes
  }
}

// Chr beside a text is a one-character text, on either side of the comparison.
TEST(ExpressionTyping, ChrIsAOneCharacterTextInStringComparisons) {
  auto run = RunProgram(
      "Dim S As String * 8 , T As String * 4 , K1 As Byte , K2 As Byte , K3 As Byte , K4 As Byte\n"
      "Dim K5 As Byte , K6 As Byte , K7 As Byte , B As Byte\n"
      "S = \"BCD\" : T = \"B\" : B = 66 : K1 = 0 : K2 = 0 : K3 = 0 : K4 = 0 : K5 = 0 : K6 = 0 : K7 = 0\n"
      "If Left(S , 1) = Chr(66) Then K1 = 1\n"
      "If T = Chr(66) Then K2 = 1\n"
      "If Mid(S , 2 , 1) = Chr(67) Then K3 = 1\n"
      "If Chr(66) = Left(S , 1) Then K4 = 1\n"
      "If T = Chr(67) Then K5 = 1\n"
      "If B = Chr(66) Then K6 = 1\n"
      "Select Case T\n  Case Chr(65) : K7 = 2\n  Case Chr(66) : K7 = 1\nEnd Select\n"
      "End\n");
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  EXPECT_EQ(run->Byte("k1"), 1);
  EXPECT_EQ(run->Byte("k2"), 1);
  EXPECT_EQ(run->Byte("k3"), 1);
  EXPECT_EQ(run->Byte("k4"), 1);
  EXPECT_EQ(run->Byte("k5"), 0);
  EXPECT_EQ(run->Byte("k6"), 1);
  EXPECT_EQ(run->Byte("k7"), 1);
}

// Beside a number wider than a byte Chr is its code, widened as a Byte is: W = Chr(200)
// kept whatever zh held (65480), and the left operand of W = Chr(200) + 1 was not where
// the addition took it from.
TEST(ExpressionTyping, ChrBesideAWiderNumberIsItsCode) {
  auto run = RunProgram(
      "Dim W As Word , W2 As Word , W3 As Word , L As Long , I As Integer , F As Float , K1 As Byte , K2 As Byte\n"
      "W = &HFFFF : W = Chr(200)\n"
      "W2 = Chr(200) + 1\n"
      "W3 = Chr(200) / 2\n"
      "L = -1 : L = Chr(200)\n"
      "I = 1 + Chr(200)\n"
      "F = Chr(200)\n"
      "K1 = 0 : K2 = 0 : W = 66\n"
      "If W = Chr(66) Then K1 = 1\n"
      "If Chr(66) = W Then K2 = 1\n"
      "End\n");
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  EXPECT_EQ(run->Word("w2"), 201);
  EXPECT_EQ(run->Word("w3"), 100);
  EXPECT_EQ(run->Long("l"), 200u);
  EXPECT_EQ(run->Integer("i"), 201);
  EXPECT_EQ(run->FloatBits("f"), 0x43480000u);  // 200.0
  EXPECT_EQ(run->Byte("k1"), 1);
  EXPECT_EQ(run->Byte("k2"), 1);
}

// And, Or, Xor and Not combine an integer's bits. Wanted as a Float, integer operands are
// combined in the integer type that holds them and the result converted (B And 3 was
// worked as a Float: 3.0 for 10 And 3); a Float operand is refused (below).
TEST(ExpressionTyping, IntegerBitsForAFloatAreCombinedAsIntegers) {
  auto run = RunProgram(
      "Dim A As Float , G1 As Float , G2 As Float , G3 As Float , G4 As Float , G5 As Float , G6 As Float , G7 As Float\n"
      "Dim B As Byte , I As Integer , W As Word\n"
      "A = 10 : B = 10 : I = -6 : W = 10\n"
      "G1 = B And 3\n"
      "G2 = Not B\n"
      "G3 = (B And 3) * A\n"
      "G4 = I Or 1\n"
      "G5 = W Xor 65535\n"
      "G6 = B And 3 + W * 1000\n"
      "G7 = (Not B) * A\n"
      "End\n");
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  EXPECT_EQ(run->FloatBits("g1"), 0x40000000u);  // 2.0
  EXPECT_EQ(run->FloatBits("g2"), 0x43750000u);  // 245.0
  EXPECT_EQ(run->FloatBits("g3"), 0x41A00000u);  // 20.0
  EXPECT_EQ(run->FloatBits("g4"), 0xC0A00000u);  // -5.0
  EXPECT_EQ(run->FloatBits("g5"), 0x477FF500u);  // 65525.0
  EXPECT_EQ(run->FloatBits("g6"), 0x40000000u);  // 10 And 10003
  EXPECT_EQ(run->FloatBits("g7"), 0x45192000u);  // 2450.0
}

// ReadEE reads as many bytes as its place; where none gives it a width it is read in the
// type of the other side (If ReadEE(0) = 50000 was refused as a Byte against 50000) and
// of a selector's Case values.
TEST(ExpressionTyping, ReadEEIsReadInTheWidthOfItsComparison) {
  auto run = RunProgram(
      "Dim L As Long , W As Word , K1 As Byte , K2 As Byte , K3 As Byte , K4 As Byte , K5 As Byte\n"
      "L = 150000 : WriteEE(0 , L) : W = 50000 : WriteEE(8 , W)\n"
      "K1 = 0 : K2 = 0 : K3 = 0 : K4 = 0 : K5 = 0 : W = 25000\n"
      "If ReadEE(8) = 50000 Then K1 = 1\n"
      "If ReadEE(0) = 150000 Then K2 = 1\n"
      "If ReadEE(8) / 2 = W Then K3 = 1\n"
      "If ReadEE(8) = &H50 Then K4 = 1\n"
      "Select Case ReadEE(8)\n  Case 50000 : K5 = 1\n  Case Else : K5 = 2\nEnd Select\n"
      "End\n");
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  EXPECT_EQ(run->Byte("k1"), 1);
  EXPECT_EQ(run->Byte("k2"), 1);
  EXPECT_EQ(run->Byte("k3"), 1);
  EXPECT_EQ(run->Byte("k4"), 1);  // a byte beside a byte
  EXPECT_EQ(run->Byte("k5"), 1);
}

// Peek gives the byte at its address, and where an Integer or Word is wanted the two bytes
// there (W = Peek(A) stores the word at A): a quotient or a bit operation into a Word reads
// them as the plain assignment does, not the one byte a narrow constant beside it asked.
TEST(ExpressionTyping, PeekIsAsWideAsAWordItIsWantedIn) {
  auto run = RunProgram(
      "Dim P(2) As Byte , W1 As Word , W2 As Word , W3 As Word , B1 As Byte , L1 As Long , K1 As Byte , K2 As Byte\n"
      "Dim W4 As Word , T(1) As Flash Byte\n"
      "P(0) = &H50 : P(1) = &HC3 : K1 = 0 : K2 = 0\n"
      "W1 = Peek(VarPtr(P))\n"
      "W2 = Peek(VarPtr(P)) / 2\n"
      "W3 = Peek(VarPtr(P)) Or 0\n"
      "B1 = Peek(VarPtr(P)) / 2\n"
      "L1 = -1 : L1 = Peek(VarPtr(P)) / 2\n"
      "If Peek(VarPtr(P)) = 50000 Then K1 = 1\n"
      "If Peek(VarPtr(P)) = &H50 Then K2 = 1\n"
      "W4 = T(0) + Peek(VarPtr(P))\n"  // after a table's element too (it read one byte)
      "End\n"
      "T = 1\n");
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  EXPECT_EQ(run->Word("w1"), 0xC350);
  EXPECT_EQ(run->Word("w2"), 0xC350 / 2);
  EXPECT_EQ(run->Word("w3"), 0xC350);
  EXPECT_EQ(run->Byte("b1"), 0x50 / 2);
  EXPECT_EQ(run->Long("l1"), 0x50u / 2);  // a Long takes the byte
  EXPECT_EQ(run->Byte("k1"), 1);           // beside a Word, the two bytes
  EXPECT_EQ(run->Byte("k2"), 1);           // beside a Byte, the byte
  EXPECT_EQ(run->Word("w4"), 0xC351);
}

// Lines that each print one item, run in one program after `declarations`; what each
// printed is compared line by line.
struct PrintedLine {
  const char* code;
  const char* printed;
};

constexpr const char* kPrintedLineVariables =
    "Dim B As Byte , W As Word , I As Integer , L As Long , K As Byte , N As Word\n";

void ExpectPrintedLines(const std::vector<PrintedLine>& lines, const std::string& declarations = kPrintedLineVariables) {
  std::string body = declarations;
  std::string expected;
  for (const PrintedLine& l : lines) {
    body += std::string(l.code) + "\n";
    expected += std::string(l.printed) + "\r\n";
  }
  auto run = RunProgram(body + "End\n");
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  EXPECT_EQ(run->sim->Output(), expected);
}

// A sign or a Not is worked in a type that holds its operand's values (and, for a sign,
// their negations); an &H or &B constant is the number the loaders load (four hex digits or
// fewer a 16-bit two's complement, beside a Word the Word of the same bits), also after a
// minus sign; a selector and a For end are worked as the If of the same test. Each line
// printed something else before, or was refused.
TEST(ExpressionTyping, SignsNotAndHexConstantsTakeTheValuesTheyWrite) {
  ExpectPrintedLines({
      {"Print -(-254)", "254"},                          // "Constant -254 does not fit a Byte!"
      {"Print -C", "53006"},                             // Const C = -53006, refused as a Word
      {"Print -((-200) Mod (-16))", "-8"},               // 248
      {"B = Not 709 : Print B", "58"},                   // refused as a Byte
      {"Print (Not Abs(16))", "239"},                    // 65519
      {"I = 1 : Print (Not Abs(-I))", "65534"},          // -2
      {"Print -(Not -1000)", "-999"},                    // 64537
      {"Print FromBcd(10) - (-Cn)", "32778"},            // Const Cn = 32768: -32758
      {"K = 0 : If -(5 Xor Cn) < 7 Then K = 1\nPrint K", "1"},
      {"L = &B1000000000 / 16 : Print L", "32"},         // "Constant 512 does not fit a Byte!"
      {"K = 0 : If 5 <> &B1000000000000000 Then K = 1\nPrint K", "1"},
      {"B = 105 : Print B + (&HF649 - B)", "-2487"},     // 63049
      {"K = 0 : If 100 <= Ch Then K = 1\nPrint K", "0"},  // Const Ch = &HFEAF
      {"W = 16 : Print (W - &HFE) / 60", "-3"},          // 1088
      {"W = -&H18D0 Mod 65535 / (254 - 255) : Print W", "59184"},  // 0
      {"Print -&B1111111111111111", "-65535"},           // 1
      {"L = &HFFFF : Print L", "-1"},
      {"W = 65535 : K = 0 : If W = &HFFFF Then K = 1\nPrint K", "1"},
      {"W = &H8123 : K = 0 : If (W And &H8000) = &H8000 Then K = 1\nPrint K", "1"},
      {"Select Case -&H2\n  Case 200 To 307 : Print \"a\"\n  Case Else : Print \"e\"\nEnd Select", "e"},
      {"B = 2\nSelect Case 128 * (-4095) * B\n  Case 256 : Print \"m\"\n  Case Else : Print \"n\"\nEnd Select", "m"},
      {"W = 2 : N = 0\nFor B = 254 To -W Step -1 : Incr N : Next\nPrint N", "255"},
      {"N = 0\nFor B = 62 To &H64 - 32767 Step -4 : Incr N : Next\nPrint N", "16"},
      // Abs of a Word is a Word, worked out in a Long: WriteEE wrote four bytes, over the next
      {"W = 200 : L = -3 : WriteEE(8 , L) : WriteEE(6 , Abs(W)) : L = ReadEE(8) : Print L", "-3"},
      // a number after a subtracting minus is loaded as it is: 32768 is no Integer
      {"I = -3 : Print I - 32768 / 7", "-4684"},           // 4678
      {"Print (Not 2) - 32768", "-32771"},                 // 32765
      {"B = 255 : K = 0 : If 2 * (B - 32768) <= 0 Then K = 1\nPrint K", "1"},
      // an argument wanted as a Word is a Word place: HexVal reads its 16 bits there
      {"B = Msb(HexVal(\"eB3264B\") / (-2)) : Print B", "236"},  // 108, of the 32 bits
      // a selector worked in its own type takes all its values: a Word product beside
      // negative Case values is a Long (1048320 matched Case -943 To 1035 as -256)
      {"Select Case 4095 * 256\n  Case -943 To 1035 : Print \"b\"\n  Case Else : Print \"c\"\nEnd Select", "c"},
      {"Select Case (32767 + 32767) / 100\n  Case -127 To 251 : Print \"x\"\n  Case Else : Print \"y\"\nEnd Select", "y"},
      // a Float end is converted as L = F is (its low bytes), also a constant: it was refused
      {"N = 0\nFor W = 59 To 65536.0 Step -1 : Incr N : Next\nPrint N", "60"},
      {"N = 0\nFor B = 132 To 1.0E6 Step -1 : Incr N : Next\nPrint N", "69"},
      // ReadEE beside a Float is read as one (If ReadEE(8) <= 1000.5 was refused)
      {"G = 1000.25 : WriteEE(8 , G) : K = 0 : If ReadEE(8) <= 1000.5 Then K = 1\nPrint K", "1"},
  }, std::string("Const C = -53006\nConst Cn = 32768\nConst Ch = &HFEAF\nDim G As Float\n") + kPrintedLineVariables);
}

// A statement's or a function's argument wanted as a Byte goes to a Byte's place, as a
// target does, also where its expression is worked as a Long for another operand's sake:
// Val reads the Integer of its text there (70000 is 4464), as B = Val(T) / L reads it.
// Mid's position and a register bit's number read the text's 32 bits (70 and bit 6).
TEST(ExpressionTyping, AByteArgumentIsAByteTargetsPlace) {
  ExpectPrintedLines({
      {"B = Val(T) / L : Print B", "4"},
      {"U = Mid(S , Val(T) / L , 1) : Print U", "d"},
      {"PORTB = 0 : Set PORTB.(Val(T) / L) : Print PORTB", "16"},
      {"PORTB = 255 : Reset PORTB.(Val(T) / L) : Print PORTB", "239"},
  }, std::string(kPrintedLineVariables) + "Dim S As String * 10 , T As String * 6 , U As String * 1\n"
                                          "S = \"abcdefghij\" : T = \"70000\" : L = 1000\n");
}

// Abs goes on as the magnitudes of its argument's values wherever it stands, a negated
// operand and a negative constant too: Hex shows the width it goes on in, WriteEE writes
// its bytes (a byte too many lands on the Long written beside it). Each was as wide as the
// argument's type before (the old value in the comment).
TEST(ExpressionTyping, AbsIsAsWideAsTheMagnitudesOfItsArgument) {
  ExpectPrintedLines({
      {"Print Hex(Abs(-16))", "10"},                                                   // 0010
      {"W = 1 : Print Hex(Abs(-W))", "0001"},                                          // 00000001
      {"B = 128 : Print Hex(Abs(-B))", "80"},                                          // 0080
      {"I = -32768 : Print Hex(Abs(-I))", "8000"},                                     // 00008000
      {"I = -5 : Print Hex(Abs(I))", "0005"},
      {"L = -70000 : Print Hex(Abs(L))", "00011170"},
      {"Print Hex(Abs(-100000))", "000186A0"},
      {"L = -3 : WriteEE(8 , L) : WriteEE(7 , Abs(-100)) : L = ReadEE(8) : Print L", "-3"},    // -256
      {"W = 1 : L = -3 : WriteEE(8 , L) : WriteEE(6 , Abs(-W)) : L = ReadEE(8) : Print L", "-3"},  // -65536
      {"I = 1 : Print (Not Abs(-I))", "65534"},
      {"Print (Not Abs(-16))", "239"},
  });
}

// A four-digit &H from &H8000 on is read once for its whole place: the Word of its bits
// where every other value of the place is never negative and one passes 32767, none 65535
// (a place of Words), else the negative Integer it writes; every operation in the place
// and the constant's loader take that reading (the old value in the comment: each
// operation read it by its own operands, or the loader loaded the Integer into a Long).
TEST(ExpressionTyping, AFourDigitHexConstantIsReadOnceForItsWholePlace) {
  ExpectPrintedLines({
      {"W = 1 : Print W + &H8000", "32769"},
      {"W = 1 : L = W + &H8000 : Print L", "32769"},                          // -32767
      {"W = 40000 : L = (W + 5) / &H8000 : Print L", "1"},                    // -1
      {"W = 40000 : L = W / &H8000 : Print L", "1"},
      {"W = 40000 : L = W + &HFFFF / 2 : Print L", "72767"},                  // 40000
      {"W = 2 : L = W * &H8000 : Print L", "65536"},                          // -65536
      {"W = 3 : W = W - &HFFFF : Print W", "4"},
      {"W = 3 : Print W - &HFFFF", "-65532"},                                 // 4
      // a subtracted number counts as negative where the value is printed or compared
      {"W = 1 : Print (W Or &H8000) - 100", "-32867"},                        // 32669
      {"W = 1 : Print W + &H8000 - 1", "-32768"},
      // stored into a target, a Float one too, the operands count as written
      {"W = 1 : L = W + &H8000 - 1 : Print L", "32768"},
      {"W = 1 : G = W + &H8000 - 1 : L = G : Print L", "32768"},              // -32768
      {"W = 7 : G = -(&H87D0 + W) : L = G : Print L", "-34775"},              // 30761
      {"W = 0 : K = 0 : If W - 1 = &HFFFF Then K = 1\nPrint K", "1"},
      // alone on the left of a comparison too (it was loaded as the Integer beside a Word)
      {"W = 32768 : K = 0 : If &H8000 = W Then K = 1\nPrint K", "1"},       // 0
      {"W = 1 : K = 0 : If &HABB0 > W Then K = 1\nPrint K", "1"},           // 0
      // beside a Long, an Integer or a Byte, and standing alone, the negative Integer
      {"Print 70000 + &H8000", "37232"},
      {"L = 40000 : Print L + &H8000", "7232"},
      {"I = 5 : Print I + &H8000", "-32763"},
      {"B = 5 : Print Hex(B Or &H8000)", "8005"},
      {"Print -&HFFFF", "1"},
      // under a sign its negation counts too, as a variable's do
      {"B = 0 : Print -(&H8000 + B)", "32768"},                               // -32768
      {"Print -(&H8000)", "32768"},                                           // -32768
      {"Print -(-&HA5B4) * (&B1101 Mod 10)", "-3812"},                        // 61724
      // a function's argument is a place of its own
      {"W = 5 : Print W + Abs(&HFFFF)", "6"},
      // a selector with its Case values, a For end with its counter
      {"B = 0\nSelect Case (B Or &HFF00)\n  Case 65280 : Print \"m\"\n  Case Else : Print \"n\"\nEnd Select", "m"},  // n
      // each Case value with the selector's values, as the If of the same test, whatever
      // the other Case values make the selector worked in
      {"W = 32768\nSelect Case W\n  Case -1 , &H8000 : Print \"m\"\n  Case Else : Print \"n\"\nEnd Select", "m"},  // n
      {"W = 10\nSelect Case W\n  Case >= -&HCBE9 : Print \"m\"\n  Case -1000000 : Print \"x\"\n  Case Else : Print \"n\"\nEnd Select", "m"},  // n
      {"Select Case 10\n  Case > -&HD519 : Print \"m\"\n  Case 127 : Print \"x\"\n  Case Else : Print \"n\"\nEnd Select", "n"},  // m
      {"N = 0\nFor W = 65534 To &HFFFF : Incr N : Next\nPrint N", "2"},
      // HexVal read in 32 bits where a Float is wanted is a Long's values: no place of Words
      {"G = HexVal(\"Fa\") - &HB0F9 : L = G : Print L", "20481"},  // -45055
      {"Print HexVal(\"Fa\") - &HB0F9", "-45055"},
      // ReadEE read as a Float for a Float target is a Float value: no place of Words
      // (it was read as the Word beside a Word, 65536 more)
      {"B = 79 : W = 43257 : WriteEE(4 , 1249224604) : WriteEE(8 , 1252639437) : G = B + &HDB5E - W + ReadEE(5) : L = G : Print L", "-212346816"},  // -212281280
      {"G = 0.5 : WriteEE(8 , G) : W = 1 : G = W + &H8000 + ReadEE(8) : L = G : Print L", "-32766"},  // 32769
      // read as a Long for a Long target, a Long value; Peek for a Float target a Byte
      {"L = 5 : WriteEE(8 , L) : W = 1 : L = W + &H8000 + ReadEE(8) : Print L", "-32762"},
      {"W = 1 : B = 7 : G = W + &H8000 + Peek(VarPtr(B)) : L = G : Print L", "32776"},
      // with no target it takes the others' width: the Word of a place of Words
      {"L = 5 : WriteEE(8 , L) : W = 1 : Print W + &H8000 + ReadEE(8)", "32774"},
      {"L = 5 : WriteEE(8 , L) : W = 32773 : K = 0 : If ReadEE(8) + &H8000 = W Then K = 1\nPrint K", "1"},
      // bits for a Float target are combined as integers, ReadEE read in their width
      {"L = 6 : WriteEE(8 , L) : G = ReadEE(8) And 3 : L = G : Print L", "2"},
  }, std::string("Dim G As Float\n") + kPrintedLineVariables);
}

// &H8000 and &H8001 beside an Integer sum are the negative Integers they write, in every
// place the sum stands: a comparison is worked as Integers (the sum wraps), as it is for
// &HFFFF and the decimal -32766 (it was worked as Longs, the sum unwrapped, for the two
// patterns the decimal reading would take for Longs). I + I is 12450 for I = -26543.
TEST(ExpressionTyping, AHexPatternReadAsTheLowestIntegersStaysAnInteger) {
  ExpectPrintedLines({
      {"I = -26543 : K = 0 : If &H8000 > I + I Then K = 1\nPrint K", "0"},
      {"I = -26543 : K = 0 : If &H8001 > I + I Then K = 1\nPrint K", "0"},
      {"I = -26543 : K = 0 : If &HFFFF > I + I Then K = 1\nPrint K", "0"},
      {"I = -26543 : K = 0 : If -32766 > I + I Then K = 1\nPrint K", "0"},
      {"I = -26543 : K = 0 : If -32767 > I + I Then K = 1\nPrint K", "0"},
      {"I = -26543 : K = 0 : If -32768 > I + I Then K = 1\nPrint K", "0"},
      {"I = -26543 : K = 0 : If I + I < &H8000 Then K = 1\nPrint K", "0"},
      {"I = -26543 : K = 0 : If I + I >= &H8001 Then K = 1\nPrint K", "1"},
      {"I = -26543 : Print &H8000 + I + I", "-20318"},
      {"I = -1 : Print &H8000 + I", "32767"},
      {"I = -1 : Print &H8001 + I", "-32768"},
      {"I = -26543 : L = &H8000 + I + I : Print L", "-85854"},
      {"I = -26543 : G = &H8001 + I + I : L = G : Print L", "-85853"},
      {"I = 5 : Print I - &H8000", "32773"},
      {"I = -26543\nSelect Case I + I\n  Case > &H8000 : Print \"m\"\n  Case Else : Print \"n\"\nEnd Select", "m"},
      {"I = -26543 : Print -&H8000 + I", "6225"},
  }, std::string("Dim G As Float\n") + kPrintedLineVariables);
}

// A four-digit &H from &H8000 on standing alone is the Integer it writes, &H8000 and &H8001
// too, which in decimal digits are Longs: beside a Bit (a comparison, a selector's Case)
// it is compared as an Integer ("Not allowed for Long!" before), Hex prints its four
// digits and WriteEE writes its two bytes (both took a Long's four). A decimal -32768 and
// a negated -&H7FFF stay Longs.
TEST(ExpressionTyping, AFourDigitHexPatternAloneIsAnInteger) {
  ExpectPrintedLines({
      {"Tv = 1 : K = 0 : If &H8000 = Tv Then K = 1\nPrint K", "0"},
      {"Tv = 0 : K = 0 : If &H8001 <> Tv Then K = 1\nPrint K", "1"},
      {"Tv = 1 : K = 0 : If &H8000 < Tv Then K = 1\nPrint K", "1"},
      {"Tv = 1 : K = 2\nWhile &H8001 = Tv\nK = 3\nWend\nPrint K", "2"},
      {"Tv = 1\nSelect Case &H8000\n  Case -200 : Print \"a\"\n  Case Tv : Print \"b\"\n"
       "  Case <= 1 : Print \"c\"\nEnd Select", "c"},
      {"Tv = 1\nSelect Case &H8001\n  Case Tv : Print \"b\"\n  Case -32767 : Print \"d\"\nEnd Select", "d"},
      {"Print Hex(&H8000) ; Hex(&H8001) ; Hex(&HFFFF)", "80008001FFFF"},
      {"Print Hex(-32768) ; \" \" ; Hex(-&H7FFF) ; \" \" ; Hex(-&H8000)", "FFFF8000 FFFF8001 8000"},
      {"L = 0 : WriteEE(0 , L) : WriteEE(0 , &H8000) : L = ReadEE(0) : Print Hex(L)", "00008000"},
      {"L = 0 : WriteEE(0 , L) : WriteEE(0 , -32768) : L = ReadEE(0) : Print Hex(L)", "FFFF8000"},
      {"Print &H8001 ; \" \" ; Str(&H8000)", "-32767 -32768"},
  }, std::string("Dim Tv As Bit\n") + kPrintedLineVariables);
}

// A Not is worked in the type that holds its operand's values: Not -32767 and Not &H8000 are
// Integers (32766, 32767), though -32767 alone is loaded as a Long. Beside a Long the
// comparison is a Long one (it was left to the Integer of the Not, which no Long constant
// fits: "Constant 70000 does not fit a Integer!").
TEST(ExpressionTyping, ANotOfTheLowestIntegersComparesBesideALong) {
  ExpectPrintedLines({
      {"K = 0 : If (Not -32767) >= -&H1A7164 Then K = 1\nPrint K", "1"},
      {"K = 0 : If (Not -32768) < 70000 Then K = 1\nPrint K", "1"},
      {"K = 0 : If (Not &H8000) < 70000 Then K = 1\nPrint K", "1"},
      {"K = 0 : If (Not &H8001) = 32766 Then K = 1\nPrint K", "1"},
      {"K = 0 : If 100000 > (Not -32767) Then K = 1\nPrint K", "1"},
      {"L = 32766 : K = 0 : If (Not -32768) > L Then K = 1\nPrint K", "1"},
      {"L = 32767 : K = 0 : If (Not -32768) > L Then K = 1\nPrint K", "0"},
      {"I = -26543 : K = 0 : If (Not -32768) > I + I Then K = 1\nPrint K", "1"},
  });
}

struct Refused {
  const char* body;  // lines after the declarations
  const char* message;
  int line = 9;      // the faulty one
};

// Each compiled "OK" into wrong code before: a text's address taken for a number, a
// comparison of a text with a number, a push left on the stack, stale registers stored,
// an element before the array, a step that wraps the counter.
const Refused kRefused[] = {
    {"B = \"x\" + 1\n", "Only numeric variables!"},
    {"B = T * 2\n", "Only numeric variables!"},
    {"W = 3 + \"ab\"\n", "Only numeric variables!"},
    {"If S > 1 Then B = 2\n", "Unsupported operation!"},
    {"If 1 < S Then B = 2\n", "Unsupported operation!"},
    {"If B = \"abc\" Then B = 1\n", "Unsupported operation!"},
    {"B = Sx() + 1\n", "SX cannot stand in an expression!"},
    {"W = 2 * Sx()\n", "SX cannot stand in an expression!"},
    {"A(-1) = 99\n", "Index -1 is outside array A (0 to 3)!"},
    {"B = A(-1)\n", "Index -1 is outside array A (0 to 3)!"},
    {"B = Tb(-1)\n", "Index -1 is outside table TB (0 to 2)!"},
    {"For B = 0 To 250 Step 300\nNext\n", "Constant 300 does not fit a Byte!"},
    {"For W = 0 To 250 Step 70000\nNext\n", "Constant 70000 does not fit a Word!"},
    {"For B = 250 To 0 Step -257\nNext\n", "Constant -257 does not fit a Byte!"},
    {"For I = 0 To 100 Step 40000\nNext\n", "Constant 40000 does not fit a Integer!"},
    {"For W = 0 To 9 Step 123456789012345678901\nNext\n", "Constant 123456789012345678901 does not fit a Word!"},
    {"Select Case S\nCase 5 : B = 1\nEnd Select\n", "Unsupported operation!", 10},
    {"Select Case B\nCase \"ab\" : B = 1\nEnd Select\n", "Unsupported operation!", 10},
    // a Float has no bits: the right operand alone was kept (3.0 for 10 Xor 3)
    {"F = F Xor 3\n", "Unsupported operation!"},
    {"F = F And W\n", "Unsupported operation!"},
    {"F = F ^ 2\n", "Unsupported operation!"},
    {"W = W Or F\n", "Unsupported operation!"},
    {"B = F * 2 And 3\n", "Unsupported operation!"},
    {"F = Not F\n", "Unsupported operation!"},
    {"B = (F And 1) + 2\n", "Unsupported operation!"},
    {"If (F Or 1) = 1 Then B = 2\n", "Unsupported operation!"},
    {"B = Chr(F And 1)\n", "Unsupported operation!"},
    // the value Find8 searches for is compared with byte entries: 300 was searched as 44
    {"W = Find8(300 , Tb)\n", "Constant 300 does not fit a Byte!"},
};

TEST(ExpressionTyping, WhatNoTypeHoldsIsACompileErrorAtItsLine) {
  const std::string head = std::string(kHead) +
                           "Dim B As Byte , W As Word , I As Integer , S As String * 8 , A(4) As Byte , F As Float\n"
                           "Dim Tb(3) As Flash Byte\n"
                           "Const T = \"ab\"\n"
                           "Declare Sub Sx()\n";
  for (const Refused& r : kRefused) {
    const auto compiled = CompileBasic(head + r.body + "End\nTb = 1 , 2 , 3\nSub Sx()\nEnd Sub\n");
    EXPECT_EQ(compiled.error_count, 1) << r.body << compiled.report;
    EXPECT_TRUE(compiled.StartsWithError(r.message, r.line)) << r.body << compiled.report;
  }
}

// Inside a Sub the refused comparison is the only fault: nothing is left on the stack of
// a program that compiles.
TEST(ExpressionTyping, AByteAgainstATextInASubIsRefused) {
  const auto compiled = CompileBasic(std::string(kHead) +
                                     "Dim B As Byte\nDeclare Sub Tst()\nTst()\nEnd\n"
                                     "Sub Tst()\n  If B = \"abc\" Then B = 1\nEnd Sub\n");
  EXPECT_EQ(compiled.error_count, 1) << compiled.report;
  EXPECT_TRUE(compiled.StartsWithError("Unsupported operation!", 10)) << compiled.report;
}

}  // namespace
}  // namespace qbc::test
