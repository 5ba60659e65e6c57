// X / 2^k and X Mod 2^k by a constant are shifts and a mask, no division, and so are
// X / 1 (the value), X Mod 1 (0) and, for a signed type, the negative powers down to its
// most negative value (the positive power's quotient negated, its remainder): the same
// quotients and remainders as the division routines give, for every Byte and a spread of
// Words, Integers and Longs (negative ones among them) at every k, held to the host's
// numbers on the simulator. A signed quotient is cut toward zero and a signed remainder is
// that of the magnitudes, as the routines give them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/basic_program.h"

namespace qbc::test {
namespace {

// The powers of two written as constants: 2^0 up to the largest the type holds (2^(bits -
// 2) for a signed type) and, for a signed type, their negations down to -2^(bits - 1).
std::vector<long long> Powers(int bits, bool isSigned) {
  std::vector<long long> d;
  for (int k = 0; k < (isSigned ? bits - 1 : bits); ++k) d.push_back(1LL << k);
  if (isSigned)
    for (int k = 0; k < bits; ++k) d.push_back(-(1LL << k));
  return d;
}

// The value as a type of `bits` holds it.
long long Held(long long v, int bits, bool isSigned) {
  const unsigned long long u = static_cast<unsigned long long>(v) & ((1ULL << bits) - 1);
  long long h = static_cast<long long>(u);
  if (isSigned && (u >> (bits - 1)) != 0) h -= 1LL << bits;
  return h;
}

// Every value of the loop (X = first, first + step, ... while the counter runs) divided by
// each power of two written as a constant and by the same number held in D (the division
// routine): the sums of both must equal the host's, and no value may differ.
std::string Program(const char* type, int bits, bool isSigned, long long first, int count, int step) {
  std::string src = "$device = m128\n$clock = 8\n$stack = 64\n";
  src += std::string("Dim X As ") + type + " , D As " + type + " , R As " + type + " , Q As " + type + "\n";
  src += "Dim N As Word , Bad As Word , SumQ As Long , SumR As Long\n";
  src += "Bad = 0 : SumQ = 0 : SumR = 0\n";
  for (const long long d : Powers(bits, isSigned)) {
    const std::string p = std::to_string(d);
    src += "X = " + std::to_string(first) + " : D = " + p + "\nFor N = 1 To " + std::to_string(count) + "\n";
    src += "  R = X / " + p + " : Q = X / D : If R <> Q Then Incr Bad\n";
    src += "  SumQ = SumQ + R\n";
    src += "  R = X Mod " + p + " : Q = X Mod D : If R <> Q Then Incr Bad\n";
    src += "  SumR = SumR + R\n";
    // (the value in the working registers, not loaded straight into the left ones)
    src += "  R = 0 + X / " + p + " : Q = X / D : If R <> Q Then Incr Bad\n";
    src += "  R = 0 + X Mod " + p + " : Q = X Mod D : If R <> Q Then Incr Bad\n";
    src += "  X = X + " + std::to_string(step) + "\nNext\n";
  }
  src += "End\n";
  return src;
}

void Expect(const char* type, int bits, bool isSigned, long long first, int count, int step) {
  const std::string src = Program(type, bits, isSigned, first, count, step);
  auto run = RunBasic(src, "m128", 400'000'000);
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  std::uint32_t sumQ = 0, sumR = 0;
  for (const long long d : Powers(bits, isSigned)) {
    long long v = Held(first, bits, isSigned);
    for (int n = 0; n < count; ++n) {
      // (of the most negative value by -1 the quotient is that value again, as the type
      // holds it)
      sumQ += static_cast<std::uint32_t>(Held(v / d, bits, isSigned));
      sumR += static_cast<std::uint32_t>(std::llabs(v) % std::llabs(d));
      v = Held(v + step, bits, isSigned);
    }
  }
  EXPECT_EQ(run->Word("bad"), 0);
  EXPECT_EQ(run->Long("sumq"), sumQ);
  EXPECT_EQ(run->Long("sumr"), sumR);
}

TEST(PowerOfTwoDivision, EveryByteAtEveryShift) { Expect("Byte", 8, false, 0, 256, 1); }

TEST(PowerOfTwoDivision, WordsAcrossTheirRangeAtEveryShift) { Expect("Word", 16, false, 0, 700, 97); }

// Integers and Longs from the most negative value up across zero.
TEST(PowerOfTwoDivision, IntegersAcrossTheirRangeAtEveryShift) { Expect("Integer", 16, true, -32768, 700, 97); }

TEST(PowerOfTwoDivision, LongsAcrossTheirRangeAtEveryShift) {
  Expect("Long", 32, true, -2147483648LL, 120, 35791394);
}

// No division routine for a power of two the type holds, 1 and a signed type's negative
// ones among them; one that is no power of two is still divided on a chip without the
// multiplier (the ATtiny85), and multiplied by its reciprocal with it (the ATmega8).
TEST(PowerOfTwoDivision, OnlyPowersOfTwoTheTypeHoldsShift) {
  struct Case {
    const char* line;
    bool divides;            // on the ATtiny85
    bool dividesWithMul;     // on the ATmega8
  };
  const Case cases[] = {{"B = B / 4", false, false},          {"B = B Mod 128", false, false},
                        {"W = W / 4096", false, false},       {"W = W Mod 1024", false, false},
                        {"I = I / 4", false, false},          {"I = I Mod 16384", false, false},
                        {"L = L / 4", false, false},          {"L = L Mod 1073741824", false, false},
                        {"B = B / 6", true, false},           {"W = W Mod 3", true, false},
                        {"I = I / -4", false, false},         {"I = I / 1", false, false},
                        {"L = L Mod -65536", false, false},   {"B = B Mod 1", false, false},
                        {"L = L / 12", true, false}};
  for (const Case& c : cases) {
    for (const char* device : {"tn85", "m8"}) {
      const CompiledBasic out = CompileBasic(std::string("$device = ") + device + "\n$clock = 8\n$stack = 32\n" +
                                             "Dim I As Integer , B As Byte , W As Word , L As Long\n" + c.line +
                                             "\nEnd\n");
      EXPECT_EQ(out.error_count, 0) << c.line << out.report;
      const bool divides = std::string(device) == "m8" ? c.dividesWithMul : c.divides;
      EXPECT_EQ(out.asm_text.find("call\tD") != std::string::npos, divides) << c.line << " on the " << device;
    }
  }
  auto run = RunBasic(
      "$device = m8\n$clock = 8\n$stack = 32\nDim I As Integer , J As Integer , K As Integer , L As Long , M As Long\n"
      "I = -7\nJ = I / 4\nK = I Mod 4\nL = -70001\nM = L / 256\nEnd\n");
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  EXPECT_EQ(run->Integer("j"), -1);
  EXPECT_EQ(run->Integer("k"), 3);
  EXPECT_EQ(static_cast<std::int32_t>(run->Long("m")), -273);
}

}  // namespace
}  // namespace qbc::test
