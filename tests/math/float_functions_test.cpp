// The float function keywords on the simulator: each takes its argument as a float, calls
// its routine and hands the result back in the type the expression wants.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "compiler/base/dispatch_row.h"
#include "compiler/driver/keyword_dispatch.h"
#include "compiler/statements/math/float_functions.h"
#include "tests/support/basic_program.h"

namespace qbc::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

float AsFloat(std::uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

struct Case {
  std::string expr;  // the function applied to the variable X (and Y)
  double x;
  double y;
  std::function<double(double, double)> exact;
};

// Runs every case as R(i) = expr with X and Y set, and compares with the host's libm
// within the error measured for the float library.
void ExpectFloatResults(const std::string& head, const std::vector<Case>& cases, const std::string& mcu = "m128") {
  std::string src = head + "Dim X As Float, Y As Float\nDim R(" + std::to_string(cases.size()) + ") As Float\n";
  for (size_t i = 0; i < cases.size(); ++i) {
    src += "X = " + std::to_string(cases[i].x) + "\nY = " + std::to_string(cases[i].y) + "\n";
    src += "R(" + std::to_string(i) + ") = " + cases[i].expr + "\n";
  }
  src += "End\n";
  auto run = RunBasic(src, mcu, 50'000'000);
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  for (size_t i = 0; i < cases.size(); ++i) {
    const float x = static_cast<float>(cases[i].x), y = static_cast<float>(cases[i].y);
    const double want = cases[i].exact(x, y);
    const double got = AsFloat(run->FloatBits("r", static_cast<int>(4 * i)));
    EXPECT_NEAR(got, want, 4e-7 + 4e-6 * std::fabs(want)) << cases[i].expr << " with X = " << x << ", Y = " << y;
  }
}

const std::string kHead = "$device = m128\n$clock = 8\n$stack = 64\n";

std::vector<Case> RadianCases() {
  using std::atan2;
  return {
      {"Sin(X)", 0.5, 0, [](double x, double) { return std::sin(x); }},
      {"Sin(X)", -2.5, 0, [](double x, double) { return std::sin(x); }},
      {"Cos(X)", 1.2, 0, [](double x, double) { return std::cos(x); }},
      {"Tan(X)", 0.7, 0, [](double x, double) { return std::tan(x); }},
      {"Asin(X)", 0.3, 0, [](double x, double) { return std::asin(x); }},
      {"Acos(X)", -0.6, 0, [](double x, double) { return std::acos(x); }},
      {"Atan(X)", 4.0, 0, [](double x, double) { return std::atan(x); }},
      {"Atan2(X, Y)", 1.0, -2.0, [](double x, double y) { return atan2(x, y); }},
      {"Sinh(X)", 1.5, 0, [](double x, double) { return std::sinh(x); }},
      {"Cosh(X)", -0.8, 0, [](double x, double) { return std::cosh(x); }},
      {"Tanh(X)", 0.4, 0, [](double x, double) { return std::tanh(x); }},
      {"Exp(X)", 2.5, 0, [](double x, double) { return std::exp(x); }},
      {"Log(X)", 10.0, 0, [](double x, double) { return std::log(x); }},
      {"Log10(X)", 250.0, 0, [](double x, double) { return std::log10(x); }},
      {"Pow(X, Y)", 2.0, 10.0, [](double x, double y) { return std::pow(x, y); }},
      {"Pow(X, Y)", 3.5, 0.5, [](double x, double y) { return std::pow(x, y); }},
      {"Sqr(X)", -3.25, 0, [](double x, double) { return x * x; }},
      {"Sqrt(X)", 2.0, 0, [](double x, double) { return std::sqrt(x); }},
      {"DegToRad(X)", 90.0, 0, [](double x, double) { return x * kPi / 180; }},
      {"RadToDeg(X)", 1.0, 0, [](double x, double) { return x * 180 / kPi; }},
      {"Sin(Cos(X)) + 1", 0.9, 0, [](double x, double) { return std::sin(std::cos(x)) + 1; }},
      {"Pow(2, 10) - X", 24.0, 0, [](double x, double) { return 1024 - x; }},
  };
}

// The routine rows are found by member, not by their place in the table: every keyword of
// the family finds its own row, and no two keywords share a member.
TEST(FloatFunctions, EveryKeywordFindsItsRoutineRow) {
  std::vector<int> members;
  for (const DispatchRow* row : DispatchRows()) {
    if (row->numbered.value != &CompileFloatFunction) continue;
    EXPECT_TRUE(FloatMemberHasRow(row->number)) << row->keyword;
    EXPECT_EQ(std::count(members.begin(), members.end(), row->number), 0) << row->keyword;
    members.push_back(row->number);
  }
  EXPECT_EQ(members.size(), 19u);
  EXPECT_FALSE(FloatMemberHasRow(-1));
}

TEST(FloatFunctions, MatchTheHostLibraryInRadians) { ExpectFloatResults(kHead, RadianCases()); }

// Every function and operator in a program of its own, on a chip reached by rcall and one
// reached by call: each routine a function's routine calls must come with it.
TEST(FloatFunctions, EachBuildsAndRunsInAProgramOfItsOwn) {
  std::vector<Case> cases = RadianCases();
  const std::vector<Case> more = {
      {"Int(X)", -2.75, 0, [](double x, double) { return std::trunc(x); }},
      {"Fract(X)", 2.75, 0, [](double x, double) { return x - std::trunc(x); }},
      {"Abs(X)", -2.5, 0, [](double x, double) { return std::fabs(x); }},
      {"X + Y", 1.5, 2.25, [](double x, double y) { return x + y; }},
      {"X - Y", 1.5, 2.25, [](double x, double y) { return x - y; }},
      {"X * Y", 1.5, 2.25, [](double x, double y) { return x * y; }},
      {"X / Y", 1.5, 2.25, [](double x, double y) { return x / y; }},
      {"-X", 1.5, 0, [](double x, double) { return -x; }},
  };
  cases.insert(cases.end(), more.begin(), more.end());
  for (const char* mcu : {"m8", "m128"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(mcu) + ": " + c.expr);
      ExpectFloatResults("$device = " + std::string(mcu) + "\n$clock = 8\n$stack = 64\n", {c}, mcu);
    }
  }
}

// A function brings the routines it calls and no others: the trigonometric functions
// reduce without the float modulo, and the two-argument ones take their first argument
// off the stack without the float comparison.
TEST(FloatFunctions, EachLinksOnlyTheRoutinesItCalls) {
  for (const char* expr : {"Sin(X)", "Cos(X)", "Tan(X)", "Asin(X)", "Acos(X)", "Atan(X)", "Atan2(X, Y)", "Sinh(X)",
                           "Cosh(X)", "Tanh(X)", "Exp(X)", "Log(X)", "Log10(X)", "Pow(X, Y)"}) {
    const CompiledBasic c = CompileBasic(kHead + "Dim X As Float, Y As Float, R As Float\nR = " + expr + "\nEnd\n");
    ASSERT_EQ(c.error_count, 0) << c.report;
    for (const char* label : {"\n_Fmod:", "\n_Fmodf:", "\n_Fcmp:", "\n_Fcmf:"})
      EXPECT_EQ(c.asm_text.find(label), std::string::npos) << expr << " links " << label + 1;
  }
}

// Every float function in one program, with a comparison and a float text, on every size
// of flash (above 8 KB the link step writes whatever call or jump lies beyond rcall's
// reach as call or jmp; an 8 KB chip's rcall reaches around the flash).
TEST(FloatFunctions, AllInOneProgramOnEveryFlashSize) {
  std::vector<Case> cases = RadianCases();
  cases.push_back({"Int(X) + Fract(Y)", -2.75, 0.5, [](double x, double y) { return std::trunc(x) + y; }});
  for (const char* mcu : {"m8", "m16", "m128", "m2560"}) {
    SCOPED_TRACE(mcu);
    ExpectFloatResults(std::string("$device = ") + mcu + "\n$clock = 8\n$stack = 64\n", cases, mcu);
  }
  // the ATmega103 (no movw: the longest text) assembles; the simulator has no model of it
  std::string src = "$device = m103\n$clock = 8\n$baud = 9600\n$stack = 64\nDim X As Float, Y As Float, R As Float\nX = 0.5\nY = 2\n";
  for (const Case& c : cases) src += "R = " + c.expr + "\n";
  auto run = RunBasic(src + "If R > X Then Print R\nEnd\n", "m103");
  EXPECT_EQ(run->compiled.error_count, 0) << run->Diagnostics();
  EXPECT_TRUE(run->assembled.ok) << run->Diagnostics();
}

// Float statements and conversions, each alone: the program assembles and runs to its end.
TEST(FloatFunctions, FloatStatementsBuildInAProgramOfTheirOwn) {
  const char* const lines[] = {
      "Print X",        "S = Str(X)",         "If X < Y Then B = 1", "If X = Y Then B = 1",
      "W = X",          "X = W",              "L = X",               "X = L",
      "I = X",          "X = B",              "Format(3, 2)\nPrint X", "X = Val(S)",
      "Y = X",          "Print X ; Y",
  };
  for (const char* mcu : {"m8", "m128"}) {
    for (const char* line : lines) {
      SCOPED_TRACE(std::string(mcu) + ": " + line);
      auto run = RunBasic("$device = " + std::string(mcu) +
                              "\n$clock = 8\n$stack = 64\n$baud = 9600\nDim X As Float, Y As Float, W As Word, "
                              "L As Long, I As Integer, B As Byte, S As String * 16\nS = \"1.5\"\nW = 3\n" +
                              line + "\nEnd\n",
                          mcu, 20'000'000);
      EXPECT_TRUE(run->ok) << run->Diagnostics();
    }
  }
}

// In degrees mode the trigonometric functions take and the inverse ones give degrees;
// DegToRad and RadToDeg convert in either mode.
TEST(FloatFunctions, DegreesModeConvertsAnglesOnly) {
  constexpr double r = kPi / 180;
  std::vector<Case> cases = {
      {"Sin(X)", 30.0, 0, [](double x, double) { return std::sin(x * r); }},
      {"Cos(X)", 60.0, 0, [](double x, double) { return std::cos(x * r); }},
      {"Tan(X)", 45.0, 0, [](double x, double) { return std::tan(x * r); }},
      {"Asin(X)", 0.5, 0, [](double x, double) { return std::asin(x) / r; }},
      {"Acos(X)", 0.5, 0, [](double x, double) { return std::acos(x) / r; }},
      {"Atan(X)", 1.0, 0, [](double x, double) { return std::atan(x) / r; }},
      {"Atan2(X, Y)", -1.0, -1.0, [](double x, double y) { return std::atan2(x, y) / r; }},
      {"Sinh(X)", 1.0, 0, [](double x, double) { return std::sinh(x); }},
      {"Exp(X)", 1.0, 0, [](double x, double) { return std::exp(x); }},
      {"DegToRad(X)", 180.0, 0, [](double x, double) { return x * r; }},
      {"RadToDeg(X)", 2.0, 0, [](double x, double) { return x / r; }},
  };
  ExpectFloatResults("$angles = deegrees\n" + kHead, cases);
}

// Int and Fract split a float exactly; every float function's result converts to an
// integer target as a float variable does, whatever the argument's type.
TEST(FloatFunctions, IntFractExactAndResultsConvertToTheWantedType) {
  auto run = RunBasic(kHead +
                          "Dim F As Float, G As Float, H As Float, K As Float\n"
                          "Dim W As Word, M As Word, I As Integer, B As Byte, L As Long, N As Byte\n"
                          "F = 123.75\nG = Int(F)\nH = Fract(F)\nK = -7.5\nK = Int(K)\n"
                          "W = Int(F)\nI = Int(K)\nN = 81\nB = Sqrt(N)\nL = RadToDeg(F)\n"
                          "M = 100\nF = DegToRad(M)\n"
                          "End\n",
                      "m128", 20'000'000);
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  EXPECT_EQ(AsFloat(run->FloatBits("g")), 123.0f);
  EXPECT_EQ(AsFloat(run->FloatBits("h")), 0.75f);
  EXPECT_EQ(AsFloat(run->FloatBits("k")), -7.0f);
  EXPECT_EQ(run->Word("w"), 123);
  EXPECT_EQ(run->Integer("i"), -7);
  EXPECT_EQ(run->Byte("b"), 9);
  EXPECT_EQ(static_cast<std::int32_t>(run->Long("l")), 7090);  // 123.75 * 57.2958 = 7090.4
  EXPECT_NEAR(AsFloat(run->FloatBits("f")), 100 * kPi / 180, 1e-6);
}

// Atan2 and Pow take their first argument in A and their second in B. Each kind of operand
// on either side: Float variables, Locals, numbers, Consts, integers, elements, nested
// functions, operators, and Functions of the program that change X while the arguments are
// worked (X is read where the argument list names it: Bump's change shows in the arguments
// after the call only). In degrees mode Atan2's result is converted, never its arguments.
struct TwoArgumentCase {
  const char* expr;
  std::function<double(double x, double y, double a, double b)> exact;
};

void ExpectTwoArgumentResults(const std::string& mcu, bool degrees, const std::vector<TwoArgumentCase>& cases) {
  std::string src = "$device = " + mcu + "\n$clock = 8\n$stack = 96\n" + (degrees ? "$angles = deegrees\n" : "") +
                    "Const K = 0.5\nDim X As Float, Y As Float, I As Integer, B As Byte\n"
                    "Dim R(" + std::to_string(cases.size()) + ") As Float\n"
                    "Declare Function Bump(f As Float) As Float\nDeclare Sub Run()\nRun()\nEnd\n"
                    "Function Bump(f As Float) As Float\n  X = X + 10\n  Return f * 2\nEnd Function\n"
                    "Sub Run()\n  Local a As Float, b As Float\n";
  for (size_t i = 0; i < cases.size(); ++i)
    src += "  X = 1.5\n  Y = -2.25\n  I = 3\n  B = 2\n  a = 0.75\n  b = 2\n  R(" + std::to_string(i) + ") = " +
           cases[i].expr + "\n";
  src += "End Sub\n";
  auto run = RunBasic(src, mcu, 50'000'000);
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  for (size_t i = 0; i < cases.size(); ++i) {
    const double want = cases[i].exact(1.5, -2.25, 0.75, 2.0);
    const double got = AsFloat(run->FloatBits("r", static_cast<int>(4 * i)));
    EXPECT_NEAR(got, want, 1e-6 + 2e-6 * std::fabs(want)) << mcu << (degrees ? " (degrees): " : ": ") << cases[i].expr;
  }
}

TEST(FloatFunctions, TwoArgumentsOfEveryKindReachTheirRegisters) {
  using std::atan2;
  using std::pow;
  const std::vector<TwoArgumentCase> cases = {
      {"Atan2(X, Y)", [](double x, double y, double, double) { return atan2(x, y); }},
      {"Pow(X, Y)", [](double x, double y, double, double) { return pow(x, y); }},
      {"Atan2(Y, 2)", [](double, double y, double, double) { return atan2(y, 2); }},
      {"Pow(X, -2.5E-1)", [](double x, double, double, double) { return pow(x, -0.25); }},
      {"Pow(X, K)", [](double x, double, double, double) { return pow(x, 0.5); }},
      {"Pow(2, I)", [](double, double, double, double) { return 8.0; }},
      {"Atan2(X, I)", [](double x, double, double, double) { return atan2(x, 3); }},
      {"Atan2(I, X)", [](double x, double, double, double) { return atan2(3, x); }},
      {"Pow(B, 0.5)", [](double, double, double, double) { return std::sqrt(2.0); }},
      {"Atan2(a, b)", [](double, double, double a, double b) { return atan2(a, b); }},
      {"Atan2(Y, a)", [](double, double y, double a, double) { return atan2(y, a); }},
      {"Pow(a, Y + b)", [](double, double y, double a, double b) { return pow(a, y + b); }},
      {"Atan2(-X, Y)", [](double x, double y, double, double) { return atan2(-x, y); }},
      {"Atan2(X + Y, Y * 2)", [](double x, double y, double, double) { return atan2(x + y, y * 2); }},
      {"Atan2(X, R(0))", [](double x, double y, double, double) { return atan2(x, atan2(x, y)); }},
      {"Atan2(X, Bump(Y))", [](double x, double y, double, double) { return atan2(x, 2 * y); }},
      {"Atan2(Bump(Y), X)", [](double x, double y, double, double) { return atan2(2 * y, x + 10); }},
      {"Pow(Atan2(X, Y), 2)", [](double x, double y, double, double) { return pow(atan2(x, y), 2); }},
      {"Atan2(Y, Pow(X, 2))", [](double x, double y, double, double) { return atan2(y, x * x); }},
      {"Pow(X, Pow(Y, 2))", [](double x, double y, double, double) { return pow(x, y * y); }},
      {"Pow(Pow(X, Y), Atan2(Y, X) + 3)",
       [](double x, double y, double, double) { return pow(pow(x, y), atan2(y, x) + 3); }},
      {"1 + Pow(X, 2) * 3", [](double x, double, double, double) { return 1 + 3 * x * x; }},
      {"Pow(X, 2) - Atan2(Y, X)", [](double x, double y, double, double) { return x * x - atan2(y, x); }},
  };
  for (const char* mcu : {"m8", "m2560"}) ExpectTwoArgumentResults(mcu, false, cases);
  const double d = 180 / kPi;
  ExpectTwoArgumentResults(
      "m8", true,
      {
          {"Atan2(X, Y)", [d](double x, double y, double, double) { return atan2(x, y) * d; }},
          {"Atan2(X, I)", [d](double x, double, double, double) { return atan2(x, 3) * d; }},
          {"Atan2(X + Y, Y)", [d](double x, double y, double, double) { return atan2(x + y, y) * d; }},
          {"Atan2(Y, Atan2(X, Y))", [d](double x, double y, double, double) { return atan2(y, atan2(x, y) * d) * d; }},
          {"Pow(X, Atan2(a, b))", [d](double x, double, double a, double b) { return pow(x, atan2(a, b) * d); }},
      });
}

// Words of the statement on the m8 (lds, sts, call and jmp take two): a second argument that
// is one Float operand is loaded straight into B, with no push, pop or exchange of the first.
int StatementWords(const std::string& lines) {
  int words = 0;
  std::size_t at = 0;
  while (at < lines.size()) {
    std::size_t end = lines.find("; ", at);
    if (end == std::string::npos) end = lines.size();
    const std::string line = lines.substr(at, end - at);
    const std::string mnemonic = line.substr(0, line.find(' '));
    if (mnemonic.back() != ':')
      words += mnemonic == "lds" || mnemonic == "sts" || mnemonic == "call" || mnemonic == "jmp" ? 2 : 1;
    at = end + 2;
  }
  return words;
}

TEST(FloatFunctions, TwoArgumentsLoadStraightIntoTheirRegisters) {
  const struct {
    const char* statement;
    int words;  // four loads of each argument, the call and four stores
  } cases[] = {
      {"R = Atan2(X, Y)", 25}, {"R = Pow(X, Y)", 25}, {"R = Pow(X, 2.5)", 21},
      {"R = Atan2(2, -Y)", 29},  // the second worked in A, moved to B, the first loaded after it
  };
  for (const auto& c : cases) {
    const CompiledBasic compiled = CompileBasic("$device = m8\n$clock = 8\n$stack = 64\n"
                                                "Dim X As Float, Y As Float, R As Float\n" +
                                                std::string(c.statement) + "\nEnd\n");
    ASSERT_EQ(compiled.error_count, 0) << compiled.report;
    const std::string lines = LinesOfSourceLine(compiled, 5);
    EXPECT_EQ(StatementWords(lines), c.words) << c.statement << ": " << lines;
    EXPECT_EQ(lines.find("push"), std::string::npos) << c.statement << ": " << lines;
    EXPECT_EQ(lines.find("_Fmov"), std::string::npos) << c.statement << ": " << lines;
  }
}

}  // namespace
}  // namespace qbc::test
