// A BASIC program with float arithmetic, a conversion and NaN results, compiled by the compiler (the
// link step appends the float library by its used flags), assembled and run.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/basic_program.h"

namespace qbc::test {
namespace {

TEST(FloatProgram, ArithmeticThroughTheLinkStep) {
  for (const char* device : {"m8", "m32", "m2560"}) {
    const std::string src = std::string("$device = ") + device +
                            "\n$clock = 8\n$stack = 32\n"
                            "Dim A As Float\nDim B As Float\nDim C As Float\nDim D As Float\nDim E As Float\n"
                            "Dim L As Long\nDim Z As Float\nDim N As Float\nDim M As Float\n"
                            "A = 1.5\nB = 2.25\nC = A * B\nD = A / B\nE = A + B\nL = C\n"
                            "Z = 0.0\nN = A / Z\nM = N + B\nEnd\n";
    auto run = RunBasic(src, device);
    ASSERT_TRUE(run->ok) << run->Diagnostics();
    EXPECT_EQ(run->FloatBits("c"), 0x40580000u) << device;  // 3.375
    EXPECT_EQ(run->FloatBits("d"), 0x3F2AAAABu) << device;  // 2/3, rounded to nearest
    EXPECT_EQ(run->FloatBits("e"), 0x40700000u) << device;  // 3.75
    EXPECT_EQ(run->Long("l"), 3u) << device;
    // Division by zero gives NaN; NaN as an operand leaves through the unpacking's exit,
    // which drops a 3-byte return address on the ATmega2560.
    EXPECT_EQ(run->FloatBits("n") >> 16, 0xFFC0u) << device;
    EXPECT_EQ(run->FloatBits("m") >> 16, 0xFFC0u) << device;
  }
}

// Constants are the nearest floats, below the normal floats too, and the functions take them
// as values with their signs: the statements as a program writes them, printed.
TEST(FloatProgram, ConstantsAreTheNearestFloatsAndKeepTheirSigns) {
  const std::string src = "$device = m8\n$clock = 8\n$baud = 9600\n$stack = 32\n"
                          "Dim F As Float, G As Float, H As Float, P As Float, Q As Float\n"
                          "F = 1.0E+20\nG = Atan2(-1.1754942E-38 , -2E-38)\nH = Atan2(-1.4E-45 , 0)\n"
                          "P = Pow(10 , 3)\nQ = -1.4E-45\nQ = -Q\n"
                          "Print F\nPrint G\nPrint H\nPrint P\nEnd\n";
  auto run = RunBasic(src, "m8", 20'000'000);
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  EXPECT_EQ(run->FloatBits("f"), 0x60AD78ECu);                 // 1E20, not the float below it
  EXPECT_EQ(run->FloatBits("g"), 0xC0270E08u);                 // -2.610231, below the x axis
  EXPECT_EQ(run->FloatBits("h"), 0xBFC90FDBu);                 // -pi/2: y's sign
  EXPECT_EQ(run->FloatBits("p"), 0x447A0000u);                 // 1000 exactly
  EXPECT_EQ(run->FloatBits("q"), 0x00000001u);                 // the negation of -1.4E-45
  EXPECT_EQ(run->sim->Output(), " 1.000000E+20\r\n-2.610231E+00\r\n-1.570796E+00\r\n 1.000000E+03\r\n");
}

}  // namespace
}  // namespace qbc::test
