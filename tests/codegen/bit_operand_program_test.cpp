// Single bits as values on the simulator: bits of variables and of ports, and $def
// aliases of port bits, combined by logic operators, negated, and used as Select Case
// selectors.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/basic_program.h"

namespace qbc::test {
namespace {

const char* kHead = "$device = m8\n$clock = 8\n$stack = 32\n";

TEST(BitOperands, VariableBitsCombineAsBits) {
  auto run = RunBasic(std::string(kHead) +
                      "Dim St As Byte, G As Bit, H As Bit, K As Bit, Ga As Byte, Ha As Byte, Ka As Byte\n"
                      "St = 6\n"
                      "G = St.1 And St.2 : Ga = G\n"   // 1 and 1 (the bytes are 6 and 6)
                      "H = St.0 Or St.3 : Ha = H\n"    // 0 or 0
                      "K = St.0 Xor St.2 : Ka = K\n"   // 0 xor 1
                      "End\n");
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  EXPECT_EQ(run->Byte("ga"), 1);
  EXPECT_EQ(run->Byte("ha"), 0);
  EXPECT_EQ(run->Byte("ka"), 1);
}

// Each selector is a single bit; its Case 1 and Case 0 must both be reachable.
TEST(BitOperands, BitSelectorsMeetTheirCase) {
  struct Selector {
    const char* setup;
    const char* selector;
    int expect;  // 1: Case 1 taken, 2: Case 0 taken
  };
  const Selector cases[] = {
      {"St = 6", "St.1", 1},  {"St = 6", "St.0", 2},       {"PORTD = 4", "PORTD.2", 1},
      {"PORTD = 4", "PORTD.3", 2}, {"B = 1", "B", 1}, {"B = 0", "B", 2},
  };
  for (const Selector& c : cases) {
    auto run = RunBasic(std::string(kHead) + "Dim St As Byte, B As Bit, R As Byte\n" + c.setup +
                        "\nR = 0\nSelect Case " + c.selector +
                        "\nCase 1 : R = 1\nCase 0 : R = 2\nEnd Select\nEnd\n");
    ASSERT_TRUE(run->ok) << c.selector << "\n" << run->Diagnostics();
    EXPECT_EQ(run->Byte("r"), c.expect) << c.setup << " / Select Case " << c.selector;
  }
}

TEST(BitOperands, DefAliasOfAPortBitIsABit) {
  auto run = RunBasic(std::string(kHead) +
                      "$def led = PORTB.1\n"
                      "Dim F As Bit, Res1 As Byte, Res2 As Byte, S1 As Byte, S2 As Byte\n"
                      "DDRB = 255 : PORTB = 0\n"
                      "led = Not led : Res1 = PORTB\n"
                      "F = Not led : S1 = F\n"
                      "led = Not led : Res2 = PORTB\n"
                      "F = Not led : S2 = F\n"
                      "End\n");
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  EXPECT_EQ(run->Byte("res1"), 2);
  EXPECT_EQ(run->Byte("s1"), 0);
  EXPECT_EQ(run->Byte("res2"), 0);
  EXPECT_EQ(run->Byte("s2"), 1);
}

}  // namespace
}  // namespace qbc::test

namespace qbc::test {
namespace {

// Every bit of words, integers and longs, by constant or by a variable's value, read,
// written and tested in conditions (a global and a local bit number).
TEST(BitOperands, BitsOfWideVariablesByConstantAndByVariable) {
  struct Case {
    const char* code;
    const char* var;  // the byte variable that must end as 1
  };
  const Case cases[] = {
      {"W = 0 : J = 12 : W.J = 1 : If W = &h1000 Then Ok = 1", "ok"},
      {"W = &hFFFF : J = 15 : W.J = 0 : If W = &h7FFF Then Ok = 1", "ok"},
      {"I = 0 : J = 9 : I.J = 1 : If I = 512 Then Ok = 1", "ok"},
      {"L = 0 : J = 27 : L.J = 1 : If L = &h08000000 Then Ok = 1", "ok"},
      {"L = 0 : L.30 = 1 : L.17 = 1 : If L = &h40020000 Then Ok = 1", "ok"},
      {"W = 0 : W.15 = 1 : If W = &h8000 Then Ok = 1", "ok"},
      {"W = &h2000 : J = 13 : Ok = W.J", "ok"},
      {"W = &h2000 : J = 12 : Ok = W.J Xor 1", "ok"},
      {"L = &h01000000 : J = 24 : Ok = L.J", "ok"},
      {"L = &h80000000 : Ok = L.31", "ok"},
      {"W = &h2000 : J = 13 : If W.J = 1 Then Ok = 1", "ok"},
      {"W = &h2000 : J = 5 : Ok = 1 : If W.J = 1 Then Ok = 0", "ok"},
      {"L = &h40000000 : J = 30 : If L.J = 1 And L.30 = 1 Then Ok = 1", "ok"},
      {"L = 0 : J = 30 : If L.J = 0 Then Ok = 1", "ok"},
      {"W = &h0400 : Ok = 0 : Tst(10)", "ok"},
  };
  for (const Case& c : cases) {
    auto run = RunBasic(std::string(kHead) +
                        "Declare Sub Tst(n As Byte)\n"
                        "Dim W As Word, I As Integer, L As Long, J As Byte, Ok As Byte, Before As Byte, After As Byte\n"
                        "Before = 0 : After = 0 : Ok = 0\n" + c.code +
                        "\nEnd\n"
                        "Sub Tst(n As Byte)\n  If W.n = 1 Then Ok = 1\nEnd Sub\n");
    ASSERT_TRUE(run->ok) << c.code << "\n" << run->Diagnostics();
    EXPECT_EQ(run->Byte(c.var), 1) << c.code;
    EXPECT_EQ(run->Byte("before"), 0) << c.code;
    EXPECT_EQ(run->Byte("after"), 0) << c.code;
  }
}

}  // namespace
}  // namespace qbc::test

namespace qbc::test {
namespace {

// Constant bits of word and long locals, written and tested; a byte local's bit read as
// a number is 0 or 1.
TEST(BitOperands, ConstantBitsOfWideLocals) {
  auto run = RunBasic(std::string(kHead) +
                      "Declare Sub Tst()\nDim Rw As Word, Rl As Long, Q As Byte, G As Byte, H As Byte\nTst()\nEnd\n"
                      "Sub Tst()\n  Local Lw As Word, Ll As Long, Lb As Byte\n"
                      "  Lw = 0 : Lw.12 = 1 : Lw.2 = 1 : Ll = 0 : Ll.29 = 1 : Ll.20 = 1 : Lb = 8\n"
                      "  Rw = Lw : Rl = Ll : Q = 0\n"
                      "  If Lw.12 = 1 Then Q = Q + 1\n  If Ll.29 = 1 Then Q = Q + 2\n  If Lw.3 = 1 Then Q = Q + 4\n"
                      "  H = Lb.3\nEnd Sub\n");
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  EXPECT_EQ(run->Word("rw"), 0x1004);
  EXPECT_EQ(run->Long("rl"), 0x20100000u);
  EXPECT_EQ(run->Byte("q"), 3);
  EXPECT_EQ(run->Byte("h"), 1);
}

}  // namespace
}  // namespace qbc::test

namespace qbc::test {
namespace {

// Lines that each print one thing after the common set-up (B = 200, I = -5, Tv = 1, bit 2
// of PORTB set), run in one program; what each printed is compared line by line.
void ExpectBitLines(const std::vector<std::pair<const char*, const char*>>& lines) {
  std::string body = std::string(kHead) + "$baud = 38400\n" +
                     "Dim B As Byte, I As Integer, W As Word, K As Byte, Tv As Bit, F As Float, S As String * 12\n"
                     "B = 200 : I = -5 : W = 0 : K = 3 : Tv = 1 : Set PORTB.2\n";
  std::string expected;
  for (const auto& [code, printed] : lines) {
    body += std::string(code) + "\n";
    expected += std::string(printed) + "\r\n";
  }
  auto run = RunBasic(body + "End\n");
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  EXPECT_EQ(run->sim->Output(), expected);
}

// A bit (a Bit variable, a variable's bit, a register's bit) is 0 or 1 wherever its value
// is taken: a Print item, Str's argument, a text's term, a Float, a sign's operand. Each
// line printed the other bits of the byte the bit came from, an empty text, a float of the
// registers' leftovers, or the bit without its sign.
TEST(BitOperands, ABitIsZeroOrOneWhereverItsValueIsTaken) {
  ExpectBitLines({
      {"Print B.7", "1"},                                   // 201: the byte with bit 0 set
      {"Print I.15", "1"},                                  // 255
      {"Print B.K", "1"},                                   // the variable's byte
      {"Print PORTB.2 ; PORTB.1", "10"},                    // 5 and 4: the register
      {"S = Str(PORTB.2) + Str(B.K) + Tv + \".\" : Print S", "111."},  // "" "" ""
      {"F = B.3 * 2.5 : Print F", " 2.500000E+00"},          // the registers' leftovers
      {"F = Tv + 0.5 : Print F", " 1.500000E+00"},
      {"F = PORTB.2 : Print F", " 1.000000E+00"},
      {"Print -Tv", "-1"},                                  // 1
      {"Print -B.6", "-1"},                                 // 1
      {"Print (Not Tv)", "0"},                              // bits alone combine as a bit
      {"WriteEE(0 , -B.7) : W = ReadEE(0) : Print W", "65535"},  // the byte 255 and one more
  });
}

// -32767 and -32768 are Longs by their own type, and a bit is never loaded as a Long:
// against a lone bit, in an If and as a Select's selector with a bit Case value, they are
// compared in the Integer of both, as beside an Integer. Each line was refused ("Not
// allowed for Long!").
TEST(BitOperands, TheTwoLowestIntegersAgainstABitCompareAsIntegers) {
  ExpectBitLines({
      {"If -32768 = Tv Then Print \"eq\" Else Print \"ne\"", "ne"},
      {"If -32768 < Tv Then Print \"lt\" Else Print \"ge\"", "lt"},
      {"If -32767 >= B.3 Then Print \"ge\" Else Print \"lt\"", "lt"},
      {"If -32767 <> PORTB.2 And -32768 < Tv Then Print \"both\" Else Print \"no\"", "both"},
      {"Select Case -32768\nCase (Not Tv And Tv) : Print \"bit\"\nCase -32768 : Print \"c\"\nCase Else : "
       "Print \"x\"\nEnd Select",
       "c"},
      {"Select Case -32767\nCase Tv : Print \"bit\"\nCase < Tv : Print \"lt\"\nCase Else : Print \"x\"\nEnd "
       "Select",
       "lt"},
  });
}

// Not of bits alone is a bit, 0 or 1, whatever type the place works it in: an assignment
// to a wider integer or a Float, a comparison and a selector a wider constant widens, And,
// Or and Xor with another bit. Each wider place took the one's complement of the whole
// register (65534 for Not Tv), so the If and the Case 0 failed.
TEST(BitOperands, TheComplementOfABitIsABitInEveryWidth) {
  ExpectBitLines({
      {"B = Not Tv : Print B", "0"},
      {"W = Not B.0 : Print W", "1"},                       // 65535
      {"I = Not PORTB.2 : Print I", "0"},                   // -2
      {"F = Not B.0 : Print F", " 1.000000E+00"},           // 255.0
      {"W = Not Tv Or B.0 : Print W", "0"},                 // (Not Tv) Or B.0
      {"W = Not (Tv Xor B.0) : Print W", "0"},
      {"W = Tv And Not B.0 : Print W", "1"},
      {"If (Not Tv) = 0 Then Print \"if0\" Else Print \"no\"", "if0"},
      {"If (Not B.0) < 1000 Then Print \"lt\" Else Print \"ge\"", "lt"},
      {"Select Case (Not Tv)\nCase 1000 : Print \"w\"\nCase 0 : Print \"w0\"\nCase Else : Print \"wx\"\nEnd Select",
       "w0"},
      {"Select Case (Not PORTB.2 Or B.0)\nCase -1 : Print \"i\"\nCase 0 : Print \"i0\"\nCase Else : Print \"ix\"\nEnd "
       "Select",
       "i0"},
  });
}

// A quotient or a remainder of bits is a number (the division leaves it in a register),
// not a bit: where a statement takes the type of its value from the value itself, WriteEE
// wrote the T flag (the last bit loaded) in its place, and Hex refused it. Bits joined by
// And, Or, Xor alone stay a bit.
TEST(BitOperands, AQuotientOfBitsIsANumber) {
  ExpectBitLines({
      {"WriteEE(1 , PORTB.2 Mod B.3) : K = ReadEE(1) : Print K", "0"},
      {"WriteEE(2 , B.0 / Tv) : K = ReadEE(2) : Print K", "0"},
      {"Print Hex(Tv Mod B.3)", "00"},
      {"WriteEE(3 , Tv Or B.0) : K = ReadEE(3) : Print K", "1"},
      {"WriteEE(4 , Tv) : K = ReadEE(4) : Print K", "1"},
  });
}

// A bit is compared with 0 or 1 however the number is written: in &H and &B digits too
// (they were refused, "Only 0 or 1!"), as in decimals and as a Const.
TEST(BitOperands, ABitComparesWithZeroOrOneInAnyNotation) {
  ExpectBitLines({
      {"If B.3 = &B1 Then Print \"b1\"", "b1"},
      {"If PORTB.2 <> &H0 Then Print \"h0\"", "h0"},
      {"If Tv = &B0 Then Print \"no\" Else Print \"tv\"", "tv"},
      {"If I.15 = &H1 And Tv = &B1 Then Print \"both\"", "both"},
  });
}

// A bit among other operands counts as a Byte in a comparison and a selector, as in any
// other place: the other side decides the type compared in. The If was refused ("Constant
// 300 does not fit a Byte!"), the selector worked as a Byte (Not 3 = 252, not 65532).
TEST(BitOperands, ABitAmongOperandsDoesNotNarrowAComparison) {
  ExpectBitLines({
      {"If B + Tv < 300 Then Print \"lt\"", "lt"},
      {"If B.3 + W = 256 Then Print \"no\" Else Print \"ne\"", "ne"},
      {"K = 3\nSelect Case (Not K) * Tv\nCase < 12345 : Print \"small\"\nCase Else : Print \"65532\"\nEnd Select",
       "65532"},
  });
}

// A register's bit numbered by a variable is one of its eight (the number taken modulo 8),
// as Set, Reset and Toggle take it, in an expression, a condition and as an assignment's
// target alike. The condition was refused ("From 0 to 7!"), the target and the operand
// took no bit for a number of 8 or more.
TEST(BitOperands, ARegisterBitNumberedByAVariableIsOneOfItsEight) {
  ExpectBitLines({
      {"K = 10 : If PORTB.K = 1 Then Print \"set\"", "set"},
      {"K = 1 : If PORTB.K = 0 Then Print \"clear\"", "clear"},
      {"K = 18 : B = PORTB.K : Print B", "1"},
      {"K = 9 : PORTB.K = 1 : Print PORTB", "6"},
      {"K = 8 : PORTB.K = 1 : K = 17 : Toggle PORTB.K : Print PORTB", "5"},
  });
}

}  // namespace
}  // namespace qbc::test

namespace qbc::test {
namespace {

// A variable of any width, global, parameter or local, as the left operand of a bit
// operator whose result is a bit, or alone as a bit's value: its bit 0 is loaded, whatever
// the registers held before.
// Each left value is run as 0 and as 1 (its higher bytes set), and the line before leaves
// a number of its own in the left registers (each operator alone on its line, the form
// that loads its left operand straight into them), so a load that is left out cannot pass
// by the value the registers happen to hold.
TEST(BitOperands, AnyVariableOnTheLeftOfABitOperatorIsLoaded) {
  const char* lefts[] = {"Pb", "Py", "Pw", "Pi", "Pl", "Lb", "Ly", "Lw", "Ll", "Gb", "Gy", "Gw", "Gi", "Gl"};
  for (const char* left : lefts) {
    for (int v = 0; v <= 1; ++v) {
      const std::string l(left);
      auto run = RunBasic(
          std::string(kHead) +
          "Declare Sub Sx(Pb As Bit , Py As Byte , Pw As Word , Pi As Integer , Pl As Long)\n"
          "Dim N As Byte , V As Byte , Gb As Bit , Gy As Byte , Gw As Word , Gi As Integer , Gl As Long\n"
          "Dim Q As Byte , R As Bit , Rs As Byte , Ra As Byte , Rx As Byte , Ro As Byte\n"
          "V = " + std::to_string(v) + "\n"
          "N = 2 : DDRB = 255 : PORTB = 6\n"
          "Gb = V : Gy = V + 2 : Gw = V + 256 : Gi = V - 256 : Gl = V + 65536\n"
          "Sx(Gb , Gy , Gw , Gi , Gl)\n"
          "End\n"
          "Sub Sx(Pb As Bit , Py As Byte , Pw As Word , Pi As Integer , Pl As Long)\n"
          "  Local Lb As Bit , Ly As Byte , Lw As Word , Ll As Long\n"
          "  Lb = Pb : Ly = Py : Lw = Pw : Ll = Pl\n"
          "  Q = 3 + N\n  R = " + l + " And PORTB.N\n  Ra = R\n"
          "  Q = 2 + N\n  R = " + l + " Xor PORTB.1\n  Rx = R\n"
          "  Q = 3 + N\n  R = " + l + " Or PORTB.0\n  Ro = R\n"
          "  Q = 3 + N\n  R = " + l + "\n  Rs = R\n"
          "End Sub\n");
      ASSERT_TRUE(run->ok) << l << "\n" << run->Diagnostics();
      EXPECT_EQ(run->Byte("ra"), v) << l << " = " << v << " And PORTB.N";
      EXPECT_EQ(run->Byte("rx"), 1 - v) << l << " = " << v << " Xor PORTB.1";
      EXPECT_EQ(run->Byte("ro"), v) << l << " = " << v << " Or PORTB.0";
      EXPECT_EQ(run->Byte("rs"), v) << l << " = " << v << " alone";
    }
  }
}

}  // namespace
}  // namespace qbc::test

namespace qbc::test {
namespace {

// A bit operator whose left operand is an array element or a Function's result takes the
// constant on its right, whatever bit the result goes to: a Bit, a port's bit, a global's
// or a Local's bit, or a Bit it is compared with. The element's index and the call's
// arguments went through the stack, and the constant was then left unloaded: "Ab(K) And
// 0" gave the element itself. A plain variable on the left is the control. Each target is
// set to the other value before its line, so a store that writes nothing shows; the
// comparison's Bit is 1, and it is compared with the whole value (the Word and Integer
// elements hold V + 256 and V - 256, never 1; a Bit beside a Long is refused).
TEST(BitOperands, AConstantRightOfAnElementOrACallIsLoaded) {
  const char* lefts[] = {"V", "Ab(K)", "Aw(K)", "Ai(K)", "Al(K)", "F(V)"};
  const char* ops[] = {"And", "Or", "Xor"};
  struct Target {
    const char* before;  // sets the target to the value it must not end with ({}: that value)
    const char* line;    // the result's line ({} the expression), then the Print of it
    bool whole;          // compared with the whole value, not its bit 0
  };
  const Target targets[] = {
      {"Bt = {}", "Bt = {} : Print Bt", false},
      {"PORTB.3 = {}", "PORTB.3 = {} : Print PORTB.3", false},
      {"Vb.2 = {}", "Vb.2 = {} : Print Vb.2", false},
      {"Lc.5 = {}", "Lc.5 = {} : Print Lc.5", false},
      {"Bt = 1", "If Bt = ({}) Then Print \"1\" Else Print \"0\"", true},
  };
  auto fill = [](std::string text, const std::string& with) {
    const auto at = text.find("{}");
    return at == std::string::npos ? text : text.replace(at, 2, with);
  };
  for (const char* left : lefts) {
    const std::string l = left;
    const bool wide = l == "Aw(K)" || l == "Ai(K)";
    for (int v = 0; v <= 1; ++v) {
      std::string body;
      std::vector<std::pair<std::string, int>> lines;  // each result line and its value
      for (int op = 0; op < 3; ++op) {
        for (int c = 0; c <= 1; ++c) {
          const int result = op == 0 ? (v & c) : op == 1 ? (v | c) : (v ^ c);
          const std::string expression = l + " " + ops[op] + " " + std::to_string(c);
          for (const Target& t : targets) {
            if (t.whole && l == "Al(K)") continue;
            // (a wide element's And with 0 is 0 whole, its Or and Xor keep the high byte)
            const int whole = wide && !(op == 0) ? 0 : result;
            lines.emplace_back(fill(t.line, expression), t.whole ? whole : result);
            body += "  " + fill(t.before, std::to_string(1 - result)) + "\n  " + lines.back().first + "\n";
          }
        }
      }
      auto run = RunBasic(std::string(kHead) + "$baud = 38400\n"
                          "Declare Sub Sx()\nDeclare Function F(x As Byte) As Byte\n"
                          "Dim K As Byte , V As Byte , Ab(3) As Byte , Aw(3) As Word , Ai(3) As Integer , "
                          "Al(3) As Long , Bt As Bit , Vb As Byte\n"
                          "V = " + std::to_string(v) + " : K = 2\n"
                          "Ab(2) = V : Aw(2) = V + 256 : Ai(2) = V - 256 : Al(2) = V + 65536\n"
                          "DDRB = 255\nSx()\nEnd\n"
                          "Sub Sx()\n  Local Lc As Byte\n" + body + "End Sub\n"
                          "Function F(x As Byte) As Byte\n  Return x\nEnd Function\n");
      ASSERT_TRUE(run->ok) << left << "\n" << run->Diagnostics();
      const std::string out = run->sim->Output();
      ASSERT_EQ(out.size(), 3 * lines.size()) << left << " as " << v << ": " << out;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(out.substr(3 * i, 3), std::to_string(lines[i].second) + "\r\n")
            << lines[i].first << " with " << l << " = " << v;
      }
    }
  }
}

}  // namespace
}  // namespace qbc::test

namespace qbc::test {
namespace {

// A lone bit compared with an operand wider than a byte (a Word, an Integer, a Float, an
// element, a sum) is a number beside it, compared in the type that holds both sides; each
// line printed "held" where the bit met the operand's low byte (1 and 257, 0 and 256).
TEST(BitOperands, ABitAgainstAWiderOperandComparesWholeValues) {
  auto run = RunBasic(std::string(kHead) + "$baud = 38400\n" +
                      "Declare Sub Tst()\n"
                      "Dim B As Byte, I As Integer, W As Word, Aw(3) As Word, Tv As Bit, Zv As Bit, F As Float\n"
                      "Dim Tb(3) As Flash Byte\n"
                      "B = 8 : I = -255 : W = 257 : Aw(2) = 256 : Tv = 1 : Zv = 0 : F = 1.5 : Set PORTB.2\n"
                      "If Tv = W Then Print \"held\" Else Print \"no\"\n"
                      "If Tv <> W Then Print \"ne\" Else Print \"held\"\n"
                      "If W = Tv Then Print \"held\" Else Print \"no\"\n"
                      "If PORTB.2 = W Then Print \"held\" Else Print \"no\"\n"
                      "If B.3 = W Then Print \"held\" Else Print \"no\"\n"
                      "If Tv = I Then Print \"held\" Else Print \"no\"\n"
                      "If Zv = Aw(2) Then Print \"held\" Else Print \"no\"\n"
                      "If Zv = (Aw(2) + 0) Then Print \"held\" Else Print \"no\"\n"
                      "If Zv = Aw(2) Or Zv = 1 Then Print \"held\" Else Print \"no\"\n"
                      "If Tv = F Then Print \"held\" Else Print \"no\"\n"
                      "If Tv < W Then Print \"lt\" Else Print \"held\"\n"
                      "If Tv = 1 And Zv = B.2 Then Print \"bits\" Else Print \"no\"\n"
                      "If W.9 <> (Tb(1) Xor 32767) Then Print \"ne\" Else Print \"held\"\n"
                      "Tst()\nEnd\n"
                      "Tb = 1 , 255 , 3\n"
                      "Sub Tst()\n  Local Lw As Word\n  Lw = 513\n"
                      "  If Lw.0 = W Then Print \"held\" Else Print \"no\"\nEnd Sub\n");
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  EXPECT_EQ(run->sim->Output(), "no\r\nne\r\nno\r\nno\r\nno\r\nno\r\nno\r\nno\r\nno\r\nno\r\nlt\r\nbits\r\nne\r\nno\r\n");
}

}  // namespace
}  // namespace qbc::test
