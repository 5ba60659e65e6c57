// A flash table handed to a Sub or Function, on the simulator: the procedure receives the
// table's whole address (three bytes where the flash reaches beyond 64 KB) and reads each
// element by the parameter's own element type, through the page its address names,
// whatever the registers and RAMPZ held at the call. Tables lie on each side of every
// 64 KB boundary of the flash and across it; a table handed on by a procedure that was
// handed it reads the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/basic_program.h"

namespace qbc::test {
namespace {

std::string Head(const std::string& device) { return "$device = " + device + "\n$clock = 8\n$stack = 64\n"; }

// The issue's own program: after a Long addition r16 and r18 hold what it left, which the
// read used to take for the table's page.
TEST(FlashTableArgument, AReadAfterALongAdditionFindsItsElement) {
  for (const char* device : {"m128", "m1280", "m2560", "m8"}) {
    SCOPED_TRACE(device);
    const std::string p = Head(device) +
                          "Dim Tb(5) As Flash Byte\nDim L As Long, R As Byte\n"
                          "Declare Function PickT(t As Flash Byte , i As Byte) As Byte\n"
                          "L = 100000\nL = L + 16777215\nR = PickT(Tb , 3)\nEnd\n"
                          "Function PickT(t As Flash Byte , i As Byte) As Byte\n  Return t(i)\nEnd Function\n"
                          "Tb = 10 , 20 , 30 , 250 , 40\n";
    auto run = RunBasic(p, device);
    ASSERT_TRUE(run->ok) << run->Diagnostics();
    EXPECT_EQ(run->Byte("r"), 250);
  }
}

// Each element type read through a parameter, into a variable of another width than the
// element's (a byte table read into a Word, a word table into a Byte, ...): the element is
// read by the parameter's type and widened or cut as a direct read of the table is.
TEST(FlashTableArgument, EachElementTypeReadsAsTheTableItself) {
  for (const char* device : {"m8", "m128"}) {
    SCOPED_TRACE(device);
    std::string p = Head(device);
    p += "Dim Tb(3) As Flash Byte, Tw(3) As Flash Word, Ti(3) As Flash Integer, Tl(3) As Flash Long, "
         "Tf(3) As Flash Float, Ts(3) As Flash String * 3\n";
    p += "Dim W1 As Word, B2 As Byte, L3 As Long, L4 As Long, F5 As Float, S6 As String * 8, I7 As Integer\n";
    p += "Dim D1 As Word, D2 As Byte, D3 As Long, D4 As Long, D5 As Float, D6 As String * 8, D7 As Integer, K As Byte\n";
    p += "Declare Sub ReadAll(b As Flash Byte , w As Flash Word , i As Flash Integer , l As Flash Long , "
         "f As Flash Float , s As Flash String * 3 , k As Byte)\n";
    p += "K = 2\nReadAll(Tb , Tw , Ti , Tl , Tf , Ts , K)\n";
    p += "D1 = Tb(K)\nD2 = Tw(K)\nD3 = Ti(K)\nD4 = Tl(K)\nD5 = Tf(K)\nD6 = Ts(K)\nD7 = Tb(K)\nEnd\n";
    p += "Sub ReadAll(b As Flash Byte , w As Flash Word , i As Flash Integer , l As Flash Long , f As Flash Float , "
         "s As Flash String * 3 , k As Byte)\n";
    p += "  W1 = b(k)\n  B2 = w(k)\n  L3 = i(k)\n  L4 = l(k)\n  F5 = f(k)\n  S6 = s(k)\n  I7 = b(k)\nEnd Sub\n";
    p += "Tb = 1 , 2 , 203\nTw = 1 , 2 , 54321\nTi = 1 , 2 , -1234\nTl = 1 , 2 , 123456789\n";
    p += "Tf = 1.5 , 2.5 , -3.25\nTs = \"ab\" , \"cd\" , \"efg\"\n";
    auto run = RunBasic(p, device);
    ASSERT_TRUE(run->ok) << run->Diagnostics();
    EXPECT_EQ(run->Word("w1"), 203);
    EXPECT_EQ(run->Byte("b2"), 54321 & 0xFF);
    EXPECT_EQ(run->Long("l3"), static_cast<std::uint32_t>(-1234));
    EXPECT_EQ(run->Long("l4"), 123456789u);
    EXPECT_EQ(run->FloatBits("f5"), 0xC0500000u);
    EXPECT_EQ(run->Byte("s6"), 'e');
    EXPECT_EQ(run->Byte("s6", 2), 'g');
    EXPECT_EQ(run->Integer("i7"), 203);
    // the same as the table read directly
    EXPECT_EQ(run->Word("d1"), run->Word("w1"));
    EXPECT_EQ(run->Byte("d2"), run->Byte("b2"));
    EXPECT_EQ(run->Long("d3"), run->Long("l3"));
    EXPECT_EQ(run->Long("d4"), run->Long("l4"));
    EXPECT_EQ(run->FloatBits("d5"), run->FloatBits("f5"));
    EXPECT_EQ(run->Integer("d7"), run->Integer("i7"));
    EXPECT_EQ(run->Byte("d6"), 'e');
  }
}

// Tables around each 64 KB boundary of the flash (the m128's and m1280's at 64 KB, the
// m2560's at 64, 128 and 192 KB), in two layouts: a byte table from 4 bytes below the
// boundary, whose elements lie on both sides, with a word table right above it; and a
// word table right below the boundary with a long table from 2 bytes below it, whose
// first element lies across it. Each element is read through a Function handed the table
// (the long ones by a Sub that was handed the table itself) and directly, after a Long
// addition that leaves r16, r18 and RAMPZ set otherwise.
std::string BoundaryProgram(const std::string& device, const std::vector<long>& boundaries, bool acrossLong) {
  std::string p = Head(device);
  std::string dims, data, reads;
  for (std::size_t b = 0; b < boundaries.size(); ++b) {
    const std::string n = std::to_string(b);
    dims += "Dim Tb" + n + "(8) As Flash Byte, Tw" + n + "(4) As Flash Word, Tl" + n + "(2) As Flash Long\n";
    const std::string byteData =
        "Tb" + n + " = " + std::to_string(b * 10 + 1) + " , 2 , 3 , 4 , 5 , 6 , 7 , " + std::to_string(b * 10 + 8) + "\n";
    const std::string wordData = "Tw" + n + " = " + std::to_string(1000 + b) + " , 2000 , 3000 , " +
                                 std::to_string(4000 + b) + "\n";
    const std::string longData = "Tl" + n + " = " + std::to_string(100000 + b) + " , 200000\n";
    const long from = acrossLong ? boundaries[b] - 10 : boundaries[b] - 4;
    data += "$asm\n.ORG " + std::to_string(from / 2) + "\n$end asm\n";
    data += acrossLong ? wordData + longData + byteData : byteData + wordData + longData;
    for (int k = 0; k < 8; ++k) {
      const std::string slot = std::to_string(b * 8 + static_cast<std::size_t>(k));
      const std::string kk = std::to_string(k);
      reads += "L = L + 16777215\nViaB(" + slot + ") = PickB(Tb" + n + " , " + kk + ")\n";
      reads += "DirB(" + slot + ") = Tb" + n + "(" + kk + ")\n";
      if (k < 4) {
        reads += "L = L + 16777215\nViaW(" + slot + ") = PickW(Tw" + n + " , " + kk + ")\n";
        reads += "DirW(" + slot + ") = Tw" + n + "(" + kk + ")\n";
      }
      if (k < 2) {
        reads += "L = L + 16777215\nHandOn(Tl" + n + " , " + kk + " , " + slot + ")\n";
        reads += "DirL(" + slot + ") = Tl" + n + "(" + kk + ")\n";
      }
    }
  }
  const std::string slots = std::to_string(boundaries.size() * 8);
  p += dims;
  p += "Dim L As Long, ViaB(" + slots + ") As Byte, DirB(" + slots + ") As Byte, ViaW(" + slots + ") As Word, DirW(" +
       slots + ") As Word, ViaL(" + slots + ") As Long, DirL(" + slots + ") As Long\n";
  p += "Declare Function PickB(t As Flash Byte , i As Byte) As Byte\n";
  p += "Declare Function PickW(t As Flash Word , i As Byte) As Word\n";
  p += "Declare Function PickL(t As Flash Long , i As Byte) As Long\n";
  p += "Declare Sub HandOn(t As Flash Long , i As Byte , slot As Byte)\n";
  p += "L = 7\n" + reads + "End\n";
  p += "Function PickB(t As Flash Byte , i As Byte) As Byte\n  Return t(i)\nEnd Function\n";
  p += "Function PickW(t As Flash Word , i As Byte) As Word\n  Return t(i)\nEnd Function\n";
  p += "Function PickL(t As Flash Long , i As Byte) As Long\n  Return t(i)\nEnd Function\n";
  p += "Sub HandOn(t As Flash Long , i As Byte , slot As Byte)\n  L = L + 16777215\n  ViaL(slot) = PickL(t , i)\n"
       "End Sub\n";
  return p + data;
}

TEST(FlashTableArgument, TablesAroundEach64KBoundaryReadWhole) {
  const struct {
    const char* device;
    std::vector<long> boundaries;
  } chips[] = {{"m1280", {0x10000}}, {"m128", {0x10000}}, {"m2560", {0x10000, 0x20000, 0x30000}}};
  for (const auto& chip : chips) {
    for (const bool acrossLong : {false, true}) {
      SCOPED_TRACE(std::string(chip.device) + (acrossLong ? ": a long across" : ": bytes across"));
      auto run = RunBasic(BoundaryProgram(chip.device, chip.boundaries, acrossLong), chip.device, 20'000'000);
      ASSERT_TRUE(run->ok) << run->Diagnostics().substr(0, 3000);
      for (std::size_t b = 0; b < chip.boundaries.size(); ++b) {
        SCOPED_TRACE(chip.boundaries[b]);
        const int at = static_cast<int>(b * 8);
        const int bytes[] = {static_cast<int>(b * 10 + 1), 2, 3, 4, 5, 6, 7, static_cast<int>(b * 10 + 8)};
        for (int k = 0; k < 8; ++k) {
          EXPECT_EQ(run->Byte("viab", at + k), bytes[k]) << "byte " << k;
          EXPECT_EQ(run->Byte("dirb", at + k), bytes[k]) << "byte " << k;
        }
        const int words[] = {static_cast<int>(1000 + b), 2000, 3000, static_cast<int>(4000 + b)};
        for (int k = 0; k < 4; ++k) {
          EXPECT_EQ(run->Word("viaw", 2 * (at + k)), words[k]) << "word " << k;
          EXPECT_EQ(run->Word("dirw", 2 * (at + k)), words[k]) << "word " << k;
        }
        const std::uint32_t longs[] = {static_cast<std::uint32_t>(100000 + b), 200000};
        for (int k = 0; k < 2; ++k) {
          EXPECT_EQ(run->Long("vial", 4 * (at + k)), longs[k]) << "long " << k;
          EXPECT_EQ(run->Long("dirl", 4 * (at + k)), longs[k]) << "long " << k;
        }
      }
    }
  }
}

// A table's argument is the table's name: a number, a variable or an expression where a
// flash table is wanted is refused at its line (its bytes would not be the slot's).
TEST(FlashTableArgument, AnythingButATableIsRefused) {
  for (const char* arg : {"B", "5", "Tb(1)", "B + 1", "S"}) {
    SCOPED_TRACE(arg);
    const auto compiled = CompileBasic(Head("m128") +
                                       "Dim Tb(2) As Flash Byte, B As Byte, S As String * 4\n"
                                       "Declare Sub Show(t As Flash Byte , i As Byte)\n"
                                       "Show(" + std::string(arg) + " , 1)\nEnd\n"
                                       "Sub Show(t As Flash Byte , i As Byte)\n  B = t(i)\nEnd Sub\nTb = 1 , 2\n");
    EXPECT_EQ(compiled.error_count, 1) << compiled.report;
    EXPECT_TRUE(compiled.StartsWithError("Wrong argument type for t", 6)) << compiled.report;
  }
}

}  // namespace
}  // namespace qbc::test
