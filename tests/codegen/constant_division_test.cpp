// Division and Mod by a constant that is no power of two, on a chip with the multiplier: a
// multiplication by the reciprocal, which must give what the division routine gives for
// every dividend. Each program runs a table of dividends through X / c and X Mod c (with
// the dividend loaded for the operator, and worked out first), checks each result against
// the routine's division by the same number held in a variable, and folds every result
// into a hash that the host works out from its own arithmetic. The default suite takes the
// dividends where a reciprocal goes wrong first: the ends of the type, zero and the sign
// boundary, and each side of multiples of the divisor spread over the range;
// QBC_EXHAUSTIVE_TESTS=1 takes every Byte, Word and Integer and a few million Longs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/basic_program.h"

namespace qbc::test {
namespace {

bool Exhaustive() { return std::getenv("QBC_EXHAUSTIVE_TESTS") != nullptr; }

struct Type {
  const char* name;
  int bits;
  bool isSigned;
};
constexpr Type kByte{"Byte", 8, false};
constexpr Type kWord{"Word", 16, false};
constexpr Type kInteger{"Integer", 16, true};
constexpr Type kLong{"Long", 32, true};

// The value as the type holds it.
long long Held(const Type& t, long long v) {
  const unsigned long long mask = (1ULL << t.bits) - 1;
  unsigned long long u = static_cast<unsigned long long>(v) & mask;
  long long h = static_cast<long long>(u);
  if (t.isSigned && (u >> (t.bits - 1)) != 0) h -= 1LL << t.bits;
  return h;
}

// A run of dividends: first, first + step, ... (`count` of them, wrapping in the type).
struct Segment {
  long long first;
  long long count;
  long long step;
};

// The host's results, as the division routines give them: the quotient cut toward zero,
// the remainder that of the magnitudes.
long long Quotient(long long x, long long d) { return x / d; }
long long Remainder(long long x, long long d) { return std::llabs(x) % std::llabs(d); }

// The hash the program folds its results into: h = h * 31 + r over the results' low 32
// bits, in a Long (every single wrong result changes it).
std::uint32_t Fold(std::uint32_t h, long long r) { return h * 31u + static_cast<std::uint32_t>(r); }

std::string Program(const Type& t, const std::string& divisor, const std::vector<Segment>& segments) {
  const std::string ty = t.name;
  std::string src = "$device = m128\n$clock = 8\n$stack = 64\n";
  src += "Dim X As " + ty + " , D As " + ty + " , R As " + ty + " , Q As " + ty + "\n";
  src += "Dim N As Long , Bad As Word , H As Long , W As Long\n";
  src += "Bad = 0 : H = 0 : D = " + divisor + "\n";
  for (const Segment& s : segments) {
    src += "X = " + std::to_string(Held(t, s.first)) + " : N = " + std::to_string(s.count) + "\nDo\n";
    src += "  R = X / " + divisor + " : Q = X / D : If R <> Q Then Incr Bad\n";
    src += "  W = R : H = H * 31 : H = H + W\n";
    // (the dividend worked out first, in the working registers)
    src += "  R = 0 + X / " + divisor + " : If R <> Q Then Incr Bad\n";
    src += "  R = X Mod " + divisor + " : Q = X Mod D : If R <> Q Then Incr Bad\n";
    src += "  W = R : H = H * 31 : H = H + W\n";
    src += "  R = 0 + X Mod " + divisor + " : If R <> Q Then Incr Bad\n";
    src += "  X = X + " + std::to_string(s.step) + " : N = N - 1\nLoop While N <> 0\n";
  }
  src += "End\n";
  return src;
}

void Expect(const Type& t, long long divisor, const std::vector<Segment>& segments) {
  const std::string text = std::to_string(divisor);
  long long cycles = 0;
  for (const Segment& s : segments) cycles += s.count;
  auto run = RunBasic(Program(t, text, segments), "m128", 200'000'000 + 4'000ULL * static_cast<unsigned long long>(cycles));
  ASSERT_TRUE(run->ok) << t.name << " / " << divisor << "\n" << run->Diagnostics();
  const long long d = Held(t, divisor);
  std::uint32_t h = 0;
  for (const Segment& s : segments) {
    long long x = Held(t, s.first);
    for (long long n = 0; n < s.count; ++n) {
      h = Fold(h, Held(t, Quotient(x, d)));
      h = Fold(h, Held(t, Remainder(x, d)));
      x = Held(t, x + s.step);
    }
  }
  EXPECT_EQ(run->Word("bad"), 0) << t.name << " / " << divisor;
  EXPECT_EQ(run->Long("h"), h) << t.name << " / " << divisor;
}

// The dividends where a reciprocal fails first: both ends of the type, zero, the sign
// boundary, and around multiples of the divisor (q d - 1, q d, q d + 1) for quotients
// spread over the range.
std::vector<Segment> Sharp(const Type& t, long long divisor) {
  const long long lo = t.isSigned ? -(1LL << (t.bits - 1)) : 0;
  const long long hi = t.isSigned ? (1LL << (t.bits - 1)) - 1 : (1LL << t.bits) - 1;
  const long long d = std::llabs(Held(t, divisor));
  std::vector<Segment> s{{lo, 4, 1}, {hi - 3, 4, 1}, {-3, 7, 1}};
  std::mt19937_64 rng(static_cast<unsigned long long>(divisor) * 977 + static_cast<unsigned long long>(t.bits));
  const long long most = hi / d;
  for (int i = 0; i < 12; ++i) {
    long long q = i < 4 ? std::max(0LL, most - i) : static_cast<long long>(rng() % static_cast<unsigned long long>(most + 1));
    for (long long sign : {1LL, -1LL}) {
      if (sign < 0 && !t.isSigned) continue;
      s.push_back({sign * q * d - 1, 3, 1});
    }
  }
  return s;
}

const long long kTable[] = {3, 5, 7, 10, 60, 100, 255, 1000, 10000, 32767, -3, -10, -1000};

// The table's divisors a type holds (a Byte's 255 and below, the negative ones only for the
// signed types).
std::vector<long long> Divisors(const Type& t) {
  std::vector<long long> v;
  for (long long d : kTable) {
    if (t.bits == 8 && (d < 0 || d > 255)) continue;
    if (!t.isSigned && d < 0) continue;
    v.push_back(d);
  }
  return v;
}

TEST(ConstantDivision, ByteAroundMultiplesOfEachDivisor) {
  for (long long d : Divisors(kByte)) Expect(kByte, d, Sharp(kByte, d));
}

TEST(ConstantDivision, WordAroundMultiplesOfEachDivisor) {
  for (long long d : Divisors(kWord)) Expect(kWord, d, Sharp(kWord, d));
}

TEST(ConstantDivision, IntegerAroundMultiplesOfEachDivisor) {
  for (long long d : Divisors(kInteger)) Expect(kInteger, d, Sharp(kInteger, d));
}

TEST(ConstantDivision, LongAroundMultiplesOfEachDivisor) {
  for (long long d : Divisors(kLong)) Expect(kLong, d, Sharp(kLong, d));
  // divisors of every length, up to the largest magnitude that is no power of two
  for (long long d : {641LL, 65537LL, 6700417LL, 1000000007LL, 2147483647LL, -2147483647LL})
    Expect(kLong, d, Sharp(kLong, d));
}

// Divisors above half of an unsigned type's range leave a quotient of 0 or 1: a
// comparison, on the chip without the multiplier (the ATtiny85) too.
TEST(ConstantDivision, LargeUnsignedDivisorsCompare) {
  for (long long d : {129LL, 200LL, 255LL}) Expect(kByte, d, Sharp(kByte, d));
  for (long long d : {32769LL, 40000LL, 65535LL}) Expect(kWord, d, Sharp(kWord, d));
  auto run = RunBasic(
      "$device = tn85\n$clock = 8\n$stack = 32\nDim B As Byte , C As Byte , W As Word , V As Word , Q As Word\n"
      "B = 254\nC = B / 200\nB = B Mod 200\nW = 65534\nV = W / 40000\nQ = W Mod 40000\nEnd\n",
      "attiny85");
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  EXPECT_EQ(run->Byte("c"), 1);
  EXPECT_EQ(run->Byte("b"), 54);
  EXPECT_EQ(run->Word("v"), 1);
  EXPECT_EQ(run->Word("q"), 25534);
}

// A divisor of 1 or -1 and a negative power of two (a signed type's, its most negative
// value among them) are a move, a negation and shifts: the quotient cut toward zero and the
// remainder that of the magnitudes, as the routine gives them, over both ends of each
// type, zero and the sign boundary.
TEST(ConstantDivision, OneMinusOneAndNegativePowersOfTwoAgreeWithTheHost) {
  Expect(kByte, 1, Sharp(kByte, 1));
  Expect(kWord, 1, Sharp(kWord, 1));
  for (long long d : {1LL, -1LL, -2LL, -4LL, -256LL, -16384LL, -32768LL}) Expect(kInteger, d, Sharp(kInteger, d));
  for (long long d : {1LL, -1LL, -4LL, -128LL, -65536LL, -16777216LL, -1073741824LL, -2147483648LL})
    Expect(kLong, d, Sharp(kLong, d));
}

// Which divisors skip the routine, on a chip with the multiplier and one without.
TEST(ConstantDivision, EachDivisorTakesItsPath) {
  struct Case {
    const char* line;
    const char* withMul;     // on the ATmega8: "shift", "compare", "mul" or "routine"
    const char* withoutMul;  // on the ATtiny85
  };
  const Case cases[] = {
      {"B = B / 10", "mul", "routine"},          {"B = B Mod 255", "compare", "compare"},
      {"B = B / 128", "shift", "shift"},         {"B = B / 1", "shift", "shift"},
      {"W = W / 1000", "mul", "routine"},        {"W = W Mod 40000", "compare", "compare"},
      {"I = I / -10", "mul", "routine"},         {"I = I / -4", "shift", "shift"},
      {"I = I Mod 3", "mul", "routine"},         {"I = I / 0", "routine", "routine"},
      {"L = L / 1000", "mul", "routine"},        {"L = L / -2147483647", "mul", "routine"},
      {"L = L / K", "mul", "routine"},           {"L = L / &H3E8", "mul", "routine"},
      {"L = L / L", "routine", "routine"},       {"W = W Mod 1", "shift", "shift"},
      {"I = I / -1", "shift", "shift"},          {"I = I Mod -32768", "shift", "shift"},
      {"L = L / -65536", "shift", "shift"},      {"L = L / -2147483648", "shift", "shift"},
      {"L = L Mod -1", "shift", "shift"},        {"L = L / 1", "shift", "shift"},
      {"W = W / -3", "mul", "routine"},  // 65533 in a word's registers
  };
  for (const Case& c : cases) {
    for (const bool mul : {true, false}) {
      const std::string device = mul ? "m8" : "tn85";
      const CompiledBasic out =
          CompileBasic("$device = " + device + "\n$clock = 8\n$stack = 32\nConst K = 10\n"
                       "Dim I As Integer , B As Byte , W As Word , L As Long\n" + std::string(c.line) + "\nEnd\n");
      ASSERT_EQ(out.error_count, 0) << c.line << out.report;
      const std::string lines = LinesOfSourceLine(out, 6);
      const std::string path = lines.find("call\tD") != std::string::npos || lines.find("call D") != std::string::npos
                                   ? "routine"
                               : lines.find("mul ") != std::string::npos
                                   ? "mul"
                               : lines.find("cpi ") != std::string::npos ? "compare"
                                                                          : "shift";
      EXPECT_EQ(path, mul ? c.withMul : c.withoutMul) << c.line << " on the " << device << ": " << lines;
    }
  }
}

// The lines of a routine (from its label to its ret) as LinesOfSourceLine gives a line's.
std::string RoutineLines(const CompiledBasic& compiled, const std::string& label) {
  const std::size_t at = compiled.asm_text.find("\n" + label + ":");
  if (at == std::string::npos) return "(no " + label + ")";
  std::istringstream text(compiled.asm_text.substr(at + label.size() + 2));
  std::string row, lines;
  while (std::getline(text, row)) {
    std::istringstream words(row);
    std::string word, out;
    while (words >> word) out += (out.empty() ? "" : " ") + word;
    if (out == "ret") break;
    lines += (lines.empty() ? "" : "; ") + out;
  }
  return lines;
}

// A division's lines are the same wherever it stands in a program: before or after the
// divisions by the same constant of other types, of the other sign, as the other of
// quotient and remainder, and with the dividend loaded for the operator or worked out
// first. Made at several sites, each site either keeps them or calls a routine holding
// them, or, where the program's flash asks for it, the division routine.
TEST(ConstantDivision, ADivisionsLinesDoNotHangOnTheDivisionsBefore) {
  const std::string head = "$device = m8\n$clock = 8\n$stack = 32\nDim B As Byte , W As Word , I As Integer , L As Long\n";
  std::vector<std::string> statements;
  for (const char* x : {"B", "W", "I", "L"}) {
    const bool isSigned = *x == 'I' || *x == 'L';
    for (const char* divisor : {"10", "-10", "7"}) {
      if (*divisor == '-' && !isSigned) continue;
      for (const char* op : {" / ", " Mod "})
        for (const char* first : {"", "0 + "})
          statements.push_back(std::string(x) + " = " + first + x + op + divisor);
    }
  }
  // each statement once, and each twelve times (its routine of its own then takes less
  // flash than calls of the division routine)
  for (const int times : {1, 12}) {
    std::string all = head;
    for (const std::string& s : statements)
      for (int k = 0; k < times; ++k) all += s + "\n";
    const CompiledBasic together = CompileBasic(all + "End\n");
    ASSERT_EQ(together.error_count, 0) << together.report;
    int kept = 0, shared = 0;
    for (std::size_t i = 0; i < statements.size(); ++i) {
      const CompiledBasic alone = CompileBasic(head + statements[i] + "\nEnd\n");
      ASSERT_EQ(alone.error_count, 0) << statements[i] << alone.report;
      const std::string own = LinesOfSourceLine(alone, 5);
      for (int k = 0; k < times; ++k) {
        const std::string site = LinesOfSourceLine(together, 5 + static_cast<int>(i) * times + k);
        std::smatch call;
        if (site == own) {
          ++kept;
        } else if (std::regex_search(site, call, std::regex("rcall (_(Dv|Md)[A-Za-z0-9]+)"))) {
          ++shared;
          // (the routine takes the dividend where most sites hold it: its lines are those
          // of one of the two forms of the statement)
          const std::string routine = RoutineLines(together, call[1].str());
          const std::string other = statements[i].find("0 + ") != std::string::npos
                                        ? std::regex_replace(statements[i], std::regex("0 \\+ "), "")
                                        : std::regex_replace(statements[i], std::regex("= "), "= 0 + ");
          const std::string otherOwn = LinesOfSourceLine(CompileBasic(head + other + "\nEnd\n"), 5);
          EXPECT_TRUE(own.find(routine) != std::string::npos || otherOwn.find(routine) != std::string::npos)
              << statements[i] << ": " << routine << "\nalone: " << own;
        } else {
          EXPECT_TRUE(std::regex_search(site, std::regex("rcall (Div8u|Di16u|Di16s|Div32)"))) << statements[i] << ": " << site;
        }
      }
    }
    if (times == 12) {
      EXPECT_GT(shared, 0);
    }
  }
}

// Divisions by constants in the places an expression stands (Print items, a condition, a
// For end, an index, arguments of a Sub, a Function and Chr, a Function's result, Str and
// Hex, a local in a Sub), with the dividend loaded for the operator or worked out first:
// the ATmega8 multiplies, the ATtiny4313 has no multiplier and calls the routines, and
// both must print the same.
TEST(ConstantDivision, EveryPlaceOfAnExpressionGivesWhatTheRoutineGives) {
  const std::string body = R"($clock = 8
$stack = 40
$baud = 9600
Declare Sub Show(V As Integer)
Declare Function Tens(W As Word) As Word
Dim A As Byte , B As Byte , W As Word , I As Integer , L As Long , K As Byte , T(3) As Word
A = 237 : B = 19 : W = 54321 : I = -12345 : L = -1234567 : T(2) = 4321
Print A / 10 ; " " ; A Mod 10 ; " " ; W / 100 ; " " ; W Mod 1000
Print I / 7 ; " " ; I Mod 7 ; " " ; L / 1000 ; " " ; L Mod 1000
Print (A + B) / 3 ; " " ; A / 10 + B ; " " ; W / 10 / 3 ; " " ; I Mod 10 * 2
If A / 10 = 23 Then Print "y"
For K = 1 To A / 60
  Print K ;
Next
Print Chr(48 + A Mod 10) ; T(2) / 60 ; " " ; Tens(W) ; " " ; Str(L / -7) ; " " ; Hex(W / 255)
Show(I / -3)
End
Sub Show(V As Integer)
  Local X As Integer
  X = V / 5
  Print V ; " " ; X ; " " ; V Mod 60
End Sub
Function Tens(W As Word) As Word
  Return W / 10
End Function
)";
  auto mul = RunBasic("$device = m8\n" + body, "atmega8", 20'000'000);
  ASSERT_TRUE(mul->ok) << mul->Diagnostics();
  auto routine = RunBasic("$device = tn4313\n" + body, "attiny4313", 20'000'000);
  ASSERT_TRUE(routine->ok) << routine->Diagnostics();
  EXPECT_NE(mul->compiled.asm_text.find("\tmul\t"), std::string::npos);
  EXPECT_NE(routine->compiled.asm_text.find("Div32:"), std::string::npos);
  EXPECT_EQ(mul->sim->Output(), routine->sim->Output());
  EXPECT_NE(mul->sim->Output().find("-1763"), std::string::npos) << mul->sim->Output();
}

// The same places, one division in each program: on the ATmega8 its lines then stand at
// their site (the many divisions above call the division routines for the flash), and
// each must print what the ATtiny4313's routine gives.
TEST(ConstantDivision, EachPlaceOfAnExpressionMultipliesWhereItStandsAlone) {
  const std::string head = R"($clock = 8
$stack = 40
$baud = 9600
Dim A As Byte , B As Byte , W As Word , I As Integer , L As Long , K As Byte , T(3) As Word
A = 237 : B = 19 : W = 54321 : I = -12345 : L = -1234567 : T(2) = 4321
)";
  const char* const places[] = {
      "Print A Mod 10\nEnd\n",
      "Print W / 100\nEnd\n",
      "Print I / 7\nEnd\n",
      "Print L Mod 1000\nEnd\n",
      "Print (A + B) / 3\nEnd\n",
      "Print A / 10 + B\nEnd\n",
      "Print I Mod 10 * 2\nEnd\n",
      "If A / 10 = 23 Then Print \"y\"\nEnd\n",
      "For K = 1 To A / 60\n  Print K ;\nNext\nEnd\n",
      "Print Chr(48 + A Mod 10) ; T(2) / 60\nEnd\n",
      "Print Str(L / -7)\nEnd\n",
      "Print Hex(W / 255)\nEnd\n",
      "Print Tens(W)\nEnd\nFunction Tens(W As Word) As Word\n  Return W / 10\nEnd Function\n",
      "Show(I)\nEnd\nSub Show(V As Integer)\n  Local X As Integer\n  X = V / -3\n  Print V ; \" \" ; X\nEnd Sub\n",
  };
  for (const char* place : places) {
    std::string body = head + place;
    if (body.find("Tens") != std::string::npos) body = "Declare Function Tens(W As Word) As Word\n" + body;
    if (body.find("Show") != std::string::npos) body = "Declare Sub Show(V As Integer)\n" + body;
    auto mul = RunBasic("$device = m8\n" + body, "atmega8", 20'000'000);
    ASSERT_TRUE(mul->ok) << mul->Diagnostics();
    auto routine = RunBasic("$device = tn4313\n" + body, "attiny4313", 20'000'000);
    ASSERT_TRUE(routine->ok) << routine->Diagnostics();
    EXPECT_NE(mul->compiled.asm_text.find("\tmul\t"), std::string::npos) << place;
    EXPECT_FALSE(std::regex_search(mul->compiled.asm_text, std::regex("call\\s+(Div8u|Di16u|Di16s|Div32)"))) << place;
    EXPECT_EQ(mul->sim->Output(), routine->sim->Output()) << place;
  }
}

// Divisions made at several sites call a routine of their own, the dividend moved to
// where the routine takes it from sites that hold it elsewhere: for each type, quotients
// and remainders of dividends across the range, with the dividend loaded for the operator
// and worked out first, print what the ATtiny4313's division routines give.
TEST(ConstantDivision, RoutinesOfTheirOwnGiveWhatTheRoutineGives) {
  struct Row {
    const char* type;
    const char* start;
    const char* step;
    const char* divisors[2];
  };
  const Row rows[] = {{"Byte", "3", "37", {"10", "7"}},
                      {"Word", "1000", "13741", {"10", "1000"}},
                      {"Integer", "-30000", "13741", {"-10", "7"}},
                      {"Long", "-2000000000", "799999999", {"10", "-3600"}}};
  for (const Row& r : rows) {
    std::string body = "$clock = 8\n$stack = 40\n$baud = 9600\nDim X As " + std::string(r.type) + " , R As " + r.type +
                       " , N As Byte\nX = " + r.start + "\nFor N = 1 To 6\n";
    for (const char* d : r.divisors)
      for (const char* op : {" / ", " Mod "})
        for (const char* first : {"", "0 + ", "", "0 + ", "", "0 + ", "", "0 + "})
          body += std::string("  R = ") + first + "X" + op + d + "\n  Print R ; \" \" ;\n";
    body += "  X = X + " + std::string(r.step) + "\nNext\nEnd\n";
    auto mul = RunBasic("$device = m8\n" + body, "atmega8", 20'000'000);
    ASSERT_TRUE(mul->ok) << mul->Diagnostics();
    auto routine = RunBasic("$device = tn4313\n" + body, "attiny4313", 20'000'000);
    ASSERT_TRUE(routine->ok) << routine->Diagnostics();
    EXPECT_TRUE(std::regex_search(mul->compiled.asm_text, std::regex("call\\s+_(Dv|Md)"))) << r.type;
    EXPECT_EQ(mul->sim->Output(), routine->sim->Output()) << r.type;
  }
}

// The words avra counts for a program's code.
int CodeWords(const std::string& asmText) {
  const AsmResult a = AssembleAsm(asmText);
  std::smatch m;
  if (!a.ok || !std::regex_search(a.output, m, std::regex("Code\\s*:\\s*([0-9]+) words"))) {
    ADD_FAILURE() << a.output;
    return 0;
  }
  return std::stoi(m[1].str());
}

// `words` nops: a program that takes that much more flash, the same otherwise.
std::string Filler(int words) {
  std::string text = "$asm\n";
  for (int k = 0; k < words; ++k) text += "  nop\n";
  return text + "$end asm\n";
}

// Long divisions by constants of their own, each at one site, take the high half of their
// product from one routine they all call where the program would not fit the ATmega8's
// flash otherwise (and the words it spares are enough): quotients and remainders, divisors
// of one to four bytes and negative ones, the dividend loaded for the operator and worked
// out first, over both ends of the range, zero and the sign boundary and a stride through
// the whole of it. The program is made as large as the routine alone brings back into the
// flash, so that every site that can call it does.
TEST(ConstantDivision, LoneLongSitesThroughTheProductsRoutineAgreeWithTheHost) {
  const long long divisors[] = {3, -7, 10, 1000, -3600, 100003, 16777259, -2147483647};
  const Segment segments[] = {{-2147483648LL, 600, 7158279}, {-300, 600, 1}, {2147483647LL - 299, 300, 1}};
  auto program = [&](int filler) {
    std::string src = "$device = m8\n$clock = 8\n$stack = 64\n";
    src += "Dim X As Long , R As Long , N As Long , H As Long , W As Long , Stp As Long , S As Byte\nH = 0\n";
    src += Filler(filler);
    // (one loop over every segment: each division stands at one site)
    src += "For S = 1 To " + std::to_string(std::size(segments)) + "\n";
    for (std::size_t k = 0; k < std::size(segments); ++k)
      src += "  If S = " + std::to_string(k + 1) + " Then X = " + std::to_string(segments[k].first) +
             " : N = " + std::to_string(segments[k].count) + " : Stp = " + std::to_string(segments[k].step) + "\n";
    src += "  Do\n";
    for (std::size_t k = 0; k < std::size(divisors); ++k)
      for (const char* op : {" / ", " Mod "}) {
        const char* first = k % 2 == 0 ? "" : "0 + ";
        src += std::string("    R = ") + first + "X" + op + std::to_string(divisors[k]) +
               " : W = R : H = H * 31 : H = H + W\n";
      }
    return src + "    X = X + Stp : N = N - 1\n  Loop While N <> 0\nNext\nEnd\n";
  };
  const std::regex product("call\\s+_Mh32\\b"), general("call\\s+Div32\\b");
  const CompiledBasic fits = CompileBasic(program(0));
  ASSERT_EQ(fits.error_count, 0) << fits.report;
  EXPECT_FALSE(std::regex_search(fits.asm_text, product)) << "a program the flash holds calls the product's routine";
  const int over = 4096 - CodeWords(fits.asm_text);
  // The most words beyond the flash the product's routine alone takes back: one more and
  // a division calls the division routine too.
  auto productAlone = [&](int beyond) {
    const CompiledBasic c = CompileBasic(program(over + beyond));
    return c.error_count == 0 && std::regex_search(c.asm_text, product) && !std::regex_search(c.asm_text, general);
  };
  int alone = 1, notAlone = 1024;
  ASSERT_TRUE(productAlone(alone));
  ASSERT_FALSE(productAlone(notAlone));
  while (notAlone - alone > 1) {
    const int mid = (alone + notAlone) / 2;
    (productAlone(mid) ? alone : notAlone) = mid;
  }
  auto run = RunBasic(program(over + alone), "atmega8", 100'000'000);
  ASSERT_TRUE(run->ok) << run->Diagnostics().substr(0, 3000);
  std::uint32_t h = 0;
  for (const Segment& s : segments) {
    long long x = s.first;
    for (long long n = 0; n < s.count; ++n) {
      for (const long long d : divisors) {
        h = Fold(h, Held(kLong, Quotient(x, d)));
        h = Fold(h, Held(kLong, Remainder(x, d)));
      }
      x = Held(kLong, x + s.step);
    }
  }
  EXPECT_EQ(run->Long("h"), h);
  const std::string& text = run->compiled.asm_text;
  const auto calls = std::distance(std::sregex_iterator(text.begin(), text.end(), product), std::sregex_iterator());
  EXPECT_GE(calls, 14) << text;
  EXPECT_LE(CodeWords(text), 4096);
}

// A division by a constant never calls the division routine for the program's linking it
// anyway (a division by a variable does), in the main program or in an interrupt handler:
// each site multiplies, inline or through a routine of its own, and the handler's results,
// worked out while the main program divides by the same constants, are the host's.
TEST(ConstantDivision, TheDivisionRoutineLinkedStaysTheVariablesAlone) {
  const std::string program = R"($device = m8
$clock = 8
$stack = 64
Declare Interrupt Ovf0()
Dim Al As Long , Aw As Word , Ai As Integer , Hl As Long , Hl2 As Long , Hw As Word , Hi As Integer
Dim Bl As Long , Bw As Word , Bi As Integer , Ml As Long , Mw As Word , Mi As Integer , Dl As Long , Dw As Word , Di As Integer
Dim Ticks As Word , N As Word
Al = -1234567890 : Aw = 54321 : Ai = -12345 : Bl = 987654321 : Bw = 4321 : Bi = 23456 : Dl = 7 : Dw = 7 : Di = -7
Ticks = 0 : N = 0
Ml = Bl / Dl : Mw = Bw / Dw : Mi = Bi / Di
$asm
  ldi r16,0x02
  out TCCR0,r16
  ldi r16,0x01
  out TIMSK,r16
  sei
$end asm
While Ticks < 3
  Ml = Bl / 10007 : Ml = Bl Mod 100003 : Mw = Bw / 10 : Mi = Bi / 7
  Ml = Bl / 10007 : Ml = Bl Mod 100003 : Mw = Bw / 10 : Mi = Bi / 7
  N = N + 1
Wend
$asm
  cli
$end asm
End
Interrupt Ovf0()
  Hl = Al / 10007 : Hl2 = Al Mod 100003 : Hw = Aw / 10 : Hi = Ai / 7
  Ticks = Ticks + 1
End Interrupt
)";
  auto run = RunBasic(program, "atmega8", 20'000'000);
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  const std::string& text = run->compiled.asm_text;
  // the divisions by variables alone call the division routines: one site each (and
  // Di16s its magnitudes' Di16u)
  for (const auto& [routine, calls] : {std::pair{"Div32", 1}, {"Di16s", 1}, {"Di16u", 2}}) {
    const std::regex call(std::string("call\\s+") + routine + "\\b");
    EXPECT_EQ(std::distance(std::sregex_iterator(text.begin(), text.end(), call), std::sregex_iterator()), calls)
        << routine;
  }
  EXPECT_EQ(static_cast<std::int32_t>(run->Long("hl")), -1234567890 / 10007);
  EXPECT_EQ(static_cast<std::int32_t>(run->Long("hl2")), 1234567890 % 100003);
  EXPECT_EQ(run->Word("hw"), 54321 / 10);
  EXPECT_EQ(run->Integer("hi"), -12345 / 7);
  EXPECT_EQ(static_cast<std::int32_t>(run->Long("ml")), 987654321 % 100003);
  EXPECT_GE(run->Word("ticks"), 3);
}

// A program the chip's flash holds only with the division routine called at its
// divisions by constants is compiled that way (the divisions sparing the most words
// first), and says its true size; a division inside a handler keeps its lines even then.
// The results are the host's.
TEST(ConstantDivision, AProgramTheFlashHoldsOnlyWithTheRoutineCallsIt) {
  std::string program = "$device = m8\n$clock = 8\n$stack = 64\nDeclare Interrupt Ovf0()\n"
                        "Dim L As Long , S As Long , H As Long , Ticks As Byte\n"
                        "L = -123456789 : H = 987654321 : S = 0 : Ticks = 0\n";
  std::uint32_t sum = 0;
  // (70 Long divisions: through the product's routine they take the flash over by some
  // 300 words)
  for (int k = 0; k < 70; ++k) {
    const long long d = 1003 + 17 * k;
    program += "S = S + L / " + std::to_string(d) + "\n";
    sum += static_cast<std::uint32_t>(-123456789LL / d);
  }
  program += "$asm\n  ldi r16,0x01\n  out TCCR0,r16\n  out TIMSK,r16\n  sei\n$end asm\n"
             "While Ticks < 1\nWend\n$asm\n  cli\n$end asm\nEnd\n"
             "Interrupt Ovf0()\n  H = H / 100003\n  Ticks = Ticks + 1\nEnd Interrupt\n";
  auto run = RunBasic(program, "atmega8", 20'000'000);
  ASSERT_TRUE(run->ok) << run->Diagnostics().substr(0, 3000);
  EXPECT_EQ(run->Long("s"), sum);
  EXPECT_EQ(run->Long("h"), 987654321u / 100003u);
  const std::string& text = run->compiled.asm_text;
  EXPECT_TRUE(std::regex_search(text, std::regex("call\\s+Div32\\b")));
  // the handler's division multiplies where it stands
  const int handlerLine = static_cast<int>(std::count(program.begin(), program.begin() + program.find("H = H /"), '\n')) + 1;
  const std::string handler = LinesOfSourceLine(run->compiled, handlerLine);
  EXPECT_NE(handler.find("mul "), std::string::npos) << handler;
  EXPECT_EQ(handler.find("call"), std::string::npos) << handler;
  std::smatch size;
  ASSERT_TRUE(std::regex_search(run->assembled.output, size, std::regex("Code *: *([0-9]+) words")))
      << run->assembled.output;
  EXPECT_LE(std::stoi(size[1].str()), 4096);
}

TEST(ConstantDivision, EveryByteWordAndInteger) {
  if (!Exhaustive()) GTEST_SKIP() << "set QBC_EXHAUSTIVE_TESTS=1 to run (minutes)";
  for (long long d : Divisors(kByte)) Expect(kByte, d, {{0, 256, 1}});
  for (long long d : {129LL, 200LL}) Expect(kByte, d, {{0, 256, 1}});
  for (long long d : Divisors(kWord)) Expect(kWord, d, {{0, 65536, 1}});
  for (long long d : {32769LL, 40000LL, 65535LL}) Expect(kWord, d, {{0, 65536, 1}});
  for (long long d : Divisors(kInteger)) Expect(kInteger, d, {{-32768, 65536, 1}});
}

// A few million Longs across the table's divisors: for each a stride through the whole
// range that meets every residue, and every dividend around zero and both ends.
class LongDividends : public testing::TestWithParam<long long> {};

TEST_P(LongDividends, AgreeWithTheHost) {
  if (!Exhaustive()) GTEST_SKIP() << "set QBC_EXHAUSTIVE_TESTS=1 to run (minutes)";
  Expect(kLong, GetParam(), {{-2147483648LL, 300'000, 14316557}, {-50000, 100000, 1}, {-2147483648LL, 25000, 1},
                             {2147483647LL - 24999, 25000, 1}});
}

// 1, -1 and the negative powers of two: every Byte and Word by 1, every Integer by each of
// them, and the Longs' strides and ends.
TEST(ConstantDivision, EveryDividendByOneMinusOneAndNegativePowersOfTwo) {
  if (!Exhaustive()) GTEST_SKIP() << "set QBC_EXHAUSTIVE_TESTS=1 to run (minutes)";
  Expect(kByte, 1, {{0, 256, 1}});
  Expect(kWord, 1, {{0, 65536, 1}});
  for (long long d : {1LL, -1LL, -2LL, -4LL, -256LL, -16384LL, -32768LL}) Expect(kInteger, d, {{-32768, 65536, 1}});
  for (long long d : {1LL, -1LL, -4LL, -128LL, -65536LL, -16777216LL, -2147483648LL})
    Expect(kLong, d, {{-2147483648LL, 300'000, 14316557}, {-50000, 100000, 1}, {-2147483648LL, 25000, 1},
                      {2147483647LL - 24999, 25000, 1}});
}

INSTANTIATE_TEST_SUITE_P(ConstantDivision, LongDividends, testing::ValuesIn(Divisors(kLong)),
                         [](const testing::TestParamInfo<long long>& p) {
                           return (p.param < 0 ? "minus_" : "by_") + std::to_string(std::llabs(p.param));
                         });

}  // namespace
}  // namespace qbc::test
