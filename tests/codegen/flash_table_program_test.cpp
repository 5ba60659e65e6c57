// Flash tables: data lists, element reads and the Find8/Find16 searches, run on the
// simulator. Every search finds the first and the last element and misses an absent value,
// for tables of 1, 255 and 256 elements.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/basic_program.h"

namespace qbc::test {
namespace {

// "name = v0, v1, ..." over several source lines of `perLine` values (each line but the
// last ends in ",").
std::string DataList(const std::string& name, const std::vector<long>& values, int perLine = 10) {
  std::ostringstream s;
  s << name << " = ";
  for (std::size_t i = 0; i < values.size(); ++i) {
    s << values[i];
    if (i + 1 < values.size()) s << ((i + 1) % perLine == 0 ? ",\n" : ", ");
  }
  s << "\n";
  return s.str();
}

std::vector<long> Values(int n, const std::function<long(int)>& f) {
  std::vector<long> v;
  for (int i = 0; i < n; ++i) v.push_back(f(i));
  return v;
}

struct Table {
  std::string name;
  std::string type;
  std::vector<long> values;
  long missing;
};

// With tables of 256 elements the program gets the 16-bit-count search routines; without
// them, the 8-bit-count ones.
class FlashTables : public ::testing::TestWithParam<std::tuple<std::string, bool>> {};

TEST_P(FlashTables, FindFirstLastAndMissingAndReadElements) {
  const auto& [dev, big] = GetParam();
  std::vector<Table> tables = {
      {"tb1", "Byte", {5}, 6},
      {"tb255", "Byte", Values(255, [](int i) { return i + 1; }), 0},
      {"tb256", "Byte", Values(256, [](int i) { return i < 255 ? i % 200 : 250; }), 222},
      {"tw1", "Word", {4660}, 7},
      {"tw255", "Word", Values(255, [](int i) { return 1000 + 3 * i; }), 7},
      {"tw256", "Word", Values(256, [](int i) { return 60000 + i; }), 7},
  };
  if (!big) std::erase_if(tables, [](const Table& t) { return t.values.size() == 256; });
  std::ostringstream src;
  src << "$device = " << dev << "\n$clock = 8\n$stack = 32\n";
  for (const Table& t : tables)
    src << "Dim " << t.name << "(" << t.values.size() << ") As Flash " << t.type << "\n";
  for (const Table& t : tables) src << "Dim " << t.name << "_f As Word, " << t.name << "_l As Word, " << t.name << "_m As Word\n";
  src << "Dim Rb As Byte, Rw As Word, Idx As Word, Rl As Long\n";
  for (const Table& t : tables) {
    const std::string fn = t.type == "Byte" ? "Find8" : "Find16";
    src << t.name << "_f = " << fn << "(" << t.values.front() << ", " << t.name << ")\n";
    src << t.name << "_l = " << fn << "(" << t.values.back() << ", " << t.name << ")\n";
    src << t.name << "_m = " << fn << "(" << t.missing << ", " << t.name << ")\n";
  }
  src << "Idx = 254\nRb = tb255(Idx)\nRw = tw255(254) + 1\nRl = tw255(Idx)\n";
  src << "End\n";
  for (const Table& t : tables) src << DataList(t.name, t.values);

  auto run = RunBasic(src.str(), "atmega" + dev.substr(1), 20'000'000);
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  for (const Table& t : tables) {
    EXPECT_EQ(run->Word(t.name + "_f"), 1) << t.name;
    EXPECT_EQ(run->Word(t.name + "_l"), t.values.size()) << t.name;
    EXPECT_EQ(run->Word(t.name + "_m"), 0) << t.name;
  }
  EXPECT_EQ(run->Byte("rb"), 255);
  EXPECT_EQ(run->Word("rw"), 1000 + 3 * 254 + 1);
  const bool wideForm = run->compiled.asm_text.find("cpc\t\txh,r23") != std::string::npos;
  EXPECT_EQ(wideForm, big);
  EXPECT_EQ(run->Long("rl"), 1000u + 3 * 254);
}

INSTANTIATE_TEST_SUITE_P(Devices, FlashTables,
                         ::testing::Combine(::testing::Values("m8", "m88", "m128"), ::testing::Bool()));

}  // namespace
}  // namespace qbc::test

namespace qbc::test {
namespace {

// Long and float tables: two words per element, low word first, read back whole.
TEST(FlashTableWide, LongAndFloatElements) {
  for (const char* dev : {"m8", "m88"}) {
    const std::string src = std::string("$device = ") + dev +
                            "\n$clock = 8\n$stack = 32\n"
                            "Dim Tl(6) As Flash Long, Tf(2) As Flash Float, Tb(2) As Flash Byte\n"
                            "Dim L As Long, K As Long, F As Float, G As Float, I As Byte, M As Long, N As Long\n"
                            "Dim H As Long, H2 As Long, H3 As Long\n"
                            "I = 2\n"
                            "L = Tl(I) : K = Tl(0) + 1 : F = Tf(1) : G = Tf(0)\n"
                            "M = 100000 : N = Tb(1) + M\n"  // a variable after an element keeps its width
                            "H = Tl(3) : H2 = Tl(4) : H3 = Tl(5)\n"
                            "End\n"
                            "Tb = 7, 9\n"
                            "Tl = -5, 100000, 305419896, &hFF, &b101, &h12345678\n"
                            "Tf = 1.5, -2.5\n";
    auto run = RunBasic(src, std::string("atmega") + (dev + 1));
    ASSERT_TRUE(run->ok) << run->Diagnostics();
    EXPECT_EQ(run->Long("l"), 305419896u) << dev;
    EXPECT_EQ(run->Long("k"), static_cast<std::uint32_t>(-4)) << dev;
    EXPECT_EQ(run->FloatBits("f"), 0xC0200000u) << dev;
    EXPECT_EQ(run->FloatBits("g"), 0x3FC00000u) << dev;
    EXPECT_EQ(run->Long("n"), 100009u) << dev;
    EXPECT_EQ(run->Long("h"), 0xFFu) << dev << ": hexadecimal elements take two words too";
    EXPECT_EQ(run->Long("h2"), 5u) << dev;
    EXPECT_EQ(run->Long("h3"), 0x12345678u) << dev;
  }
}

}  // namespace
}  // namespace qbc::test

namespace qbc::test {
namespace {

// Elements read into a long are widened by the element's own type: an integer keeps its
// sign, a word and a byte are filled with zeros.
TEST(FlashTableWide, ElementsWidenIntoALongByTheirType) {
  const std::string src =
      "$device = m8\n$clock = 8\n$stack = 32\n"
      "Dim Ti(3) As Flash Integer, Tw(2) As Flash Word, Tb(2) As Flash Byte\n"
      "Dim A As Long, B As Long, C As Long, D As Long\n"
      "A = Ti(1) : B = Ti(2) : C = Tw(1) : D = Tb(1)\n"
      "End\n"
      "Ti = 5, -7, 300\n"
      "Tw = 1, 65529\n"
      "Tb = 1, 250\n";
  auto run = RunBasic(src);
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  EXPECT_EQ(static_cast<std::int32_t>(run->Long("a")), -7);
  EXPECT_EQ(run->Long("b"), 300u);
  EXPECT_EQ(run->Long("c"), 65529u);
  EXPECT_EQ(run->Long("d"), 250u);
}

// A table declared among the statements, after a Sub body or after any statement, is a
// table as one declared at the top: it takes no SRAM (its label stood in the data segment
// too, and the program was refused at the Dim), and its values are read from flash.
TEST(FlashTableDeclaredLate, AfterABodyOrAStatementItIsReadFromFlash) {
  const std::string src =
      "$device = m8\n$clock = 8\n$stack = 32\n"
      "Dim A As Byte, B As Word, C As Byte\n"
      "Declare Sub Takeb()\n"
      "Sub Takeb()\n  C = C + 1\nEnd Sub\n"
      "Dim Tb(2) As Flash Byte\n"
      "Tb = 11, 22\n"
      "C = 5\n"
      "Dim Tw(3) As Flash Word\n"
      "Takeb()\n"
      "A = Tb(1)\n"
      "B = Tw(2)\n"
      "End\n"
      "Tw = 1000, 2000, 3000\n";
  auto run = RunBasic(src);
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  EXPECT_EQ(run->Byte("a"), 22);
  EXPECT_EQ(run->Word("b"), 3000);
  EXPECT_EQ(run->Byte("c"), 6);
}

// A table takes its values once: a second list is refused at its own line, and the Dim
// is no error.
TEST(FlashTableDeclaredLate, ASecondListOfValuesIsRefusedAtItsLine) {
  for (const char* dim : {"Dim T(2) As Flash Byte\nB = 1\n", "B = 1\nDim T(2) As Flash Byte\n"}) {
    SCOPED_TRACE(dim);
    const CompiledBasic compiled = CompileBasic(std::string("$device = m8\n$clock = 8\n$stack = 32\nDim B As Byte\n") +
                                                dim + "End\nT = 1 , 2\nT = 3 , 4\n");
    EXPECT_EQ(compiled.error_count, 1) << compiled.report;
    EXPECT_TRUE(compiled.StartsWithError("Flash table T can not be changed!", 9)) << compiled.report;
  }
}

}  // namespace
}  // namespace qbc::test

namespace qbc::test {
namespace {

// A table of texts holds empty texts too, over lines that end after an odd count of bytes
// (the assembler pads such a line with a 0 byte, which read as one more text): each
// element is the text its list gives. Elements 2 and on were the next ones before.
TEST(FlashTableTexts, EmptyTextsAndLinesOfOddLengthKeepEveryElementInItsPlace) {
  for (const char* dev : {"m8", "m128"}) {
    const std::string src = std::string("$device = ") + dev +
                            "\n$clock = 8\n$stack = 32\n"
                            "Dim Ts(7) As Flash String * 3, S0 As String * 3, S1 As String * 3, S2 As String * 3\n"
                            "Dim S3 As String * 3, S4 As String * 3, S5 As String * 3, S6 As String * 3, K As Byte\n"
                            "K = 2\n"
                            "S0 = Ts(0) : S1 = Ts(1) : S2 = Ts(K) : S3 = Ts(3) : S4 = Ts(4) : S5 = Ts(5) : S6 = Ts(6)\n"
                            "End\n"
                            "Ts = \"\", \"Z\", \"\",\n"
                            "\"ab\",\n"
                            "\"\", \"cde\", \"q\"\n";
    auto run = RunBasic(src, std::string("atmega") + (dev + 1));
    ASSERT_TRUE(run->ok) << run->Diagnostics();
    const char* const want[] = {"", "Z", "", "ab", "", "cde", "q"};
    for (int k = 0; k < 7; ++k) {
      const std::string var = "s" + std::to_string(k);
      std::string got;
      for (int i = 0; i < 4 && run->Byte(var, i) != 0; ++i) got += static_cast<char>(run->Byte(var, i));
      EXPECT_EQ(got, want[k]) << dev << " element " << k;
    }
  }
}

// An element of a table of Floats, a Byte table's search in a place of its own type: a
// Float printed or written as it is (it was converted into an integer of no type, and
// printed the registers' leftovers), Find16 in a table of up to 255 elements a Byte, as
// its typing counts it (WriteEE and Poke wrote two bytes).
TEST(FlashTableWide, ElementsAndSearchesWhereNoTypeIsWanted) {
  const std::string src =
      "$device = m88\n$clock = 8\n$stack = 32\n$baud = 38400\n"
      "Dim Tf(4) As Flash Float, Tw(3) As Flash Word, K As Byte, Pb(2) As Byte, E As Word\n"
      "K = 3 : Pb(0) = 7 : Pb(1) = 7\n"
      "Print Tf(3)\nPrint Tf(K) + 1\n"
      "WriteEE(0 , 65535) : WriteEE(0 , Find16(2000 , Tw)) : E = ReadEE(0)\n"
      "Poke(VarPtr(Pb) , Find16(3000 , Tw))\n"
      "End\n"
      "Tf = -7.25, 0.5, -7.25, -2.5\n"
      "Tw = 1000, 2000, 3000\n";
  auto run = RunBasic(src, "atmega88");
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  EXPECT_EQ(run->sim->Output(), "-2.500000E+00\r\n-1.500000E+00\r\n");
  EXPECT_EQ(run->Word("e"), 0xFF02);  // one byte written over 0xFFFF
  EXPECT_EQ(run->Byte("pb"), 3);
  EXPECT_EQ(run->Byte("pb", 1), 7);
}

}  // namespace
}  // namespace qbc::test

namespace qbc::test {
namespace {

// Every element type in every written form, and at the type's edges, read back from the
// table on the simulator: a signed &H or &B is the negative number it writes (-&H10 was
// stored as +16), a Float element written in &H or &B is the Float of its number, as
// F = &H10 stores it (it was one word, the next element's half), and a four-digit &H from
// &H8000 on is the Integer it writes in a Long table, as L = &HFFFF stores it.
TEST(FlashTableForms, EveryWrittenFormOfEveryElementType) {
  struct Case {
    const char* type;
    const char* text;
    std::uint32_t bits;  // the element's bytes as read back (a Float's pattern)
  };
  const Case cases[] = {
      {"Byte", "5", 0x05},          {"Byte", "-5", 0xFB},           {"Byte", "&H10", 0x10},
      {"Byte", "-&H10", 0xF0},      {"Byte", "&B101", 0x05},        {"Byte", "-&B101", 0xFB},
      {"Byte", "255", 0xFF},        {"Byte", "-128", 0x80},         {"Byte", "&HFF", 0xFF},
      {"Byte", "-&H80", 0x80},      {"Byte", "-&B10000000", 0x80},  {"Byte", "+7", 0x07},
      {"Integer", "1000", 0x03E8},  {"Integer", "-1000", 0xFC18},   {"Integer", "&H10", 0x0010},
      {"Integer", "-&H10", 0xFFF0}, {"Integer", "&B101", 0x0005},   {"Integer", "-&B101", 0xFFFB},
      {"Integer", "32767", 0x7FFF}, {"Integer", "-32768", 0x8000},  {"Integer", "&HFFFF", 0xFFFF},
      {"Integer", "-&H7FFF", 0x8001},
      {"Word", "60000", 0xEA60},    {"Word", "-2", 0xFFFE},         {"Word", "&H10", 0x0010},
      {"Word", "-&H10", 0xFFF0},    {"Word", "&B101", 0x0005},      {"Word", "-&B101", 0xFFFB},
      {"Word", "65535", 0xFFFF},    {"Word", "-32768", 0x8000},     {"Word", "&HFFFF", 0xFFFF},
      {"Word", "&B1111111111111111", 0xFFFF},
      {"Long", "100000", 0x000186A0},        {"Long", "-100000", 0xFFFE7960},
      {"Long", "&H10", 0x00000010},          {"Long", "-&H10", 0xFFFFFFF0},
      {"Long", "&B101", 0x00000005},         {"Long", "-&B101", 0xFFFFFFFB},
      {"Long", "2147483647", 0x7FFFFFFF},    {"Long", "-2147483648", 0x80000000},
      {"Long", "-&H7FFFFFFF", 0x80000001},   {"Long", "&HFFFFFFFF", 0xFFFFFFFF},
      {"Long", "&HFFFF", 0xFFFFFFFF},        {"Long", "&H8000", 0xFFFF8000},
      {"Long", "&H0000FFFF", 0x0000FFFF},    {"Long", "-&HFFFF", 0x00000001},
      {"Float", "1.5", 0x3FC00000},          {"Float", "-2.5", 0xC0200000},
      {"Float", "&H10", 0x41800000},         {"Float", "-&H10", 0xC1800000},
      {"Float", "&B101", 0x40A00000},        {"Float", "-&B101", 0xC0A00000},
      {"Float", "&H3F800000", 0x4E7E0000},   {"Float", "&HFFFF", 0xBF800000},
      {"Float", "&HFFFFFFFF", 0xBF800000},   {"Float", "&H7FFFFFFF", 0x4F000000},
      // a named constant, with a sign before it too (Cn = -3)
      {"Byte", "Cn", 0xFD},                  {"Byte", "-Cn", 0x03},
      {"Long", "-Cn", 0x00000003},           {"Float", "-Cn", 0x40400000},
      {"Float", "Cn", 0xC0400000},
  };
  const char* const types[] = {"Byte", "Integer", "Word", "Long", "Float"};
  std::string dims = "$device = m88\n$clock = 8\n$stack = 32\nConst Cn = -3\nDim K As Byte\n";
  std::string reads, lists;
  for (const char* type : types) {
    const std::string t = std::string("Tx") + type[0], a = std::string("Ax") + type[0];
    int n = 0;
    std::string list;
    for (const Case& c : cases) {
      if (std::string(c.type) != type) continue;
      list += (n++ == 0 ? "" : " , ") + std::string(c.text);
    }
    dims += "Dim " + t + "(" + std::to_string(n) + ") As Flash " + type + " , " + a + "(" + std::to_string(n) +
            ") As " + type + "\n";
    reads += "For K = 0 To " + std::to_string(n - 1) + "\n  " + a + "(K) = " + t + "(K)\nNext\n";
    lists += t + " = " + list + "\n";
  }
  auto run = RunBasic(dims + reads + "End\n" + lists, "atmega88");
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  int index[5] = {};
  for (const Case& c : cases) {
    const std::string type = c.type;
    const int t = static_cast<int>(std::find(std::begin(types), std::end(types), type) - std::begin(types));
    const std::string a = std::string("ax") + static_cast<char>(type[0] + ('a' - 'A'));
    const int k = index[t]++;
    const std::uint32_t got = type == "Byte"    ? run->Byte(a, k)
                              : type == "Long"  ? run->Long(a, 4 * k)
                              : type == "Float" ? run->FloatBits(a, 4 * k)
                                                : run->Word(a, 2 * k);
    EXPECT_EQ(got, c.bits) << "a " << type << " element written " << c.text;
  }
}

}  // namespace
}  // namespace qbc::test
