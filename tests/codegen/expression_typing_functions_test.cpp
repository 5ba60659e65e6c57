// Every function that gives a number, beside a constant narrower than its value: a
// quotient, a remainder or a bit operation of never-negative operands is worked in the
// narrowest type that holds them, and a function's values are those of its result type,
// or of its target where it reads as many bytes as it is wanted in (ReadEE, ShiftIn, and
// Val and HexVal, which read 32 bits where a Long is wanted). The constant's width alone
// decided before: L = ReadEE(0) / 2 divided one byte of 150000. Run on the simulator.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "compiler/base/dispatch_row.h"
#include "compiler/driver/keyword_dispatch.h"
#include "tests/support/basic_program.h"
#include "tests/support/keypad_model.h"
#include "tests/support/shift_register_models.h"
#include "tests/support/spi_models.h"

namespace qbc::test {
namespace {

// How a function's value reaches a target.
enum class Form : std::uint8_t {
  kOwn,    // in its own type, widened or cut as any variable of it
  kPlace,  // read as wide as its place: a Word target reads the low 16 bits only
  kFloat,  // a Float: the operation is a Float one, its result converted
};

constexpr double kRead = -1;  // a value the program reads first, into Ref(k)

struct NumberFunction {
  const char* keyword;  // its keyword ("" for a Function of the program)
  const char* call;     // as written
  double value;         // what it gives here
  Form form = Form::kOwn;
  const char* device = "m128";
  const char* before = "";  // written before each use on its line
};

const NumberFunction kNumberFunctions[] = {
    {"val", "Val(Sv)", 150000, Form::kPlace},
    {"hexval", "HexVal(Sh)", 0x2468AC, Form::kPlace},
    {"readee", "ReadEE(0)", 150000, Form::kPlace},
    {"readee", "ReadEE(8)", 50000, Form::kPlace},
    {"find8", "Find8(9 , Tc)", 300},
    {"find16", "Find16(7 , Tw)", 300},
    {"shift", "Shift(right , 1 , Wv)", 25000},
    {"rotate", "Rotate(left , 1 , Wr)", 14465},
    {"abs", "Abs(Ln)", 150000},
    {"makeword", "MakeWord(&HC3 , &H50)", 50000},
    {"varptr", "VarPtr(Bx)", kRead},
    {"sqrt", "Sqrt(Lsq)", 10000},
    {"peek", "Peek(VarPtr(Pw))", 200},
    {"cpeek", "CPeek(0)", kRead},
    {"len", "Len(S)", 10},
    {"instr", "Instr(S , \"j\")", 10},
    {"asc", "Asc(Sc)", 200},
    {"bcd", "Bcd(99)", 0x99},
    {"frombcd", "FromBcd(&H99)", 99},
    {"msb", "Msb(&HC350)", 0xC3},
    {"crc8", "Crc8(D , 9)", kRead},
    {"rnd", "Rnd()", kRead, Form::kOwn, "m128", "Randomize(7) : "},
    {"chr", "Chr(200)", 200},
    {"timer0", "Timer0", 200},
    {"counter0", "Counter0", 200},
    {"timer1", "Timer1", 50000},
    {"counter1", "Counter1", 50000},
    {"timer2", "Timer2", 201},
    {"counter2", "Counter2", 201},
    {"timer3", "Timer3", 60000},
    {"counter3", "Counter3", 60000},
    {"capture1", "Capture1", 0x9C40},
    {"capture3", "Capture3", 0xABCD},
    {"adc", "Adc(3)", 1023 * 4000 / 5000},
    {"adc8", "Adc8(3)", 1023 * 4000 / 5000 / 4},
    {"", "Fl()", 150000},
    {"timer4", "Timer4", 50001, Form::kOwn, "m2560"},
    {"counter4", "Counter4", 50001, Form::kOwn, "m2560"},
    {"timer5", "Timer5", 50002, Form::kOwn, "m2560"},
    {"counter5", "Counter5", 50002, Form::kOwn, "m2560"},
    {"capture4", "Capture4", 0xBCDE, Form::kOwn, "m2560"},
    {"capture5", "Capture5", 0xCDEF, Form::kOwn, "m2560"},
    {"sin", "Sin(1.0)", 0.8414709848078965, Form::kFloat},
    {"cos", "Cos(1.0)", 0.5403023058681398, Form::kFloat},
    {"tan", "Tan(1.5)", 14.101419947171719, Form::kFloat},
    {"asin", "Asin(0.5)", 0.5235987755982989, Form::kFloat},
    {"acos", "Acos(-0.5)", 2.0943951023931957, Form::kFloat},
    {"atan", "Atan(100.0)", 1.5607966601082315, Form::kFloat},
    {"atan2", "Atan2(1.0 , -2.0)", 2.677945044588987, Form::kFloat},
    {"sinh", "Sinh(10.0)", 11013.232874703393, Form::kFloat},
    {"cosh", "Cosh(10.0)", 11013.232920103324, Form::kFloat},
    {"tanh", "Tanh(0.5)", 0.46211715726000974, Form::kFloat},
    {"exp", "Exp(12.0)", 162754.79141900392, Form::kFloat},
    {"log", "Log(100000.0)", 11.512925464970229, Form::kFloat},
    {"log10", "Log10(300000.0)", 5.477121254719663, Form::kFloat},
    {"pow", "Pow(2.5 , 10.0)", 9536.7431640625, Form::kFloat},
    {"sqr", "Sqr(300.5)", 90300.25, Form::kFloat},
    {"int", "Int(150000.7)", 150000, Form::kFloat},
    {"fract", "Fract(2.75)", 0.75, Form::kFloat},
    {"degtorad", "DegToRad(100000.0)", 1745.3292519943295, Form::kFloat},
    {"radtodeg", "RadToDeg(10.0)", 572.9577951308232, Form::kFloat},
};

// Read in the program with the models of the test below.
const char* const kOnModels[] = {"shiftin", "spi", "key"};
// They give a byte read from a device model (a keyboard, an I2C part, a graphic display)
// or no value at all (NoKey waits), and can pass no narrow constant's width.
const char* const kByteFromADevice[] = {"nokey", "pckey", "i2cread", "point", "gread"};

// The values each form leaves in a Long, a Word, a Long and a Float alone, a Long through
// Or 0, and the comparison of the quotient with the constant it equals.
std::string Lines(const NumberFunction& f, int k) {
  const std::string at = "(" + std::to_string(k) + ")";
  const std::string pre = f.before;
  std::string s = "Cq" + at + " = 0\n";
  s += pre + "Lq" + at + " = " + f.call + " / 2\n";
  s += pre + "Wq" + at + " = " + f.call + " / 2\n";
  if (f.form == Form::kFloat) return s;
  // (the -1 leaves r18 and r19 set: a value not widened into the Long keeps them)
  s += "Lp" + at + " = -1 : " + pre + "Lp" + at + " = " + f.call + "\n";
  if (std::string(f.keyword) != "readee") s += pre + "Fp" + at + " = " + f.call + "\n";
  s += pre + "Lo" + at + " = " + f.call + " Or 0\n";
  if (f.value == kRead) return s + pre + "Ref" + at + " = " + f.call + "\n";
  const auto half = static_cast<long long>(f.value) / 2;
  return s + pre + "If " + f.call + " / 2 = " + std::to_string(half) + " Then Cq" + at + " = 1\n";
}

std::string DataList(const std::string& name, int count, int last) {
  std::string s = name + " = ";
  for (int i = 1; i <= count; ++i) s += (i == count ? std::to_string(last) : "0") + (i == count ? "\n" : i % 20 == 0 ? " ,\n" : " , ");
  return s;
}

std::unique_ptr<BasicRun> RunTable(const std::string& device, const std::vector<int>& rows) {
  const std::string n = std::to_string(std::size(kNumberFunctions));
  std::string p = "$device = " + device + "\n$clock = 8\n$stack = 64\n";
  p += "Dim Lq(" + n + ") As Long , Wq(" + n + ") As Word , Lo(" + n + ") As Long , Cq(" + n + ") As Byte , Ref(" +
       n + ") As Long , Lp(" + n + ") As Long , Fp(" + n + ") As Float\n";
  if (device == "m2560") {
    p += "Timer4 = 50001 : Timer5 = 50002\n"
         "$asm\n  ldi r16,0xBC\n  sts ICR4H,r16\n  ldi r16,0xDE\n  sts ICR4L,r16\n"
         "  ldi r16,0xCD\n  sts ICR5H,r16\n  ldi r16,0xEF\n  sts ICR5L,r16\n$end asm\n";
  } else {
    p += "Dim Sv As String * 8 , Sh As String * 8 , S As String * 12 , Sc As String * 2 , Lee As Long\n"
         "Dim Wv As Word , Wr As Word , Ln As Long , Lsq As Long , Bx As Byte , D(9) As Byte , Pw(2) As Byte\n"
         "Dim Tc(300) As Flash Byte , Tw(300) As Flash Word\n"
         "Declare Function Fl() As Long\n"
         "Sv = \"150000\" : Sh = \"2468AC\" : S = \"abcdefghij\" : Sc = Chr(200)\n"
         "Lee = 150000 : WriteEE(0 , Lee) : Lee = 50000 : WriteEE(8 , Lee)\n"
         "Wv = 50000 : Wr = 40000 : Ln = -150000 : Lsq = 100000000 : Bx = 200 : Pw(0) = 200 : Pw(1) = 0\n"
         "D = (1 , 2 , 3 , 4 , 5 , 6 , 7 , 8 , 9)\n"
         "Timer0 = 200 : Timer1 = 50000 : Timer2 = 201 : Timer3 = 60000\n"
         "$asm\n  ldi r16,0x9C\n  out ICR1H,r16\n  ldi r16,0x40\n  out ICR1L,r16\n"
         "  ldi r16,0xAB\n  sts ICR3H,r16\n  ldi r16,0xCD\n  sts ICR3L,r16\n$end asm\n"
         "Start Adc\nADMUX = &H40\n";
  }
  for (int k : rows) p += Lines(kNumberFunctions[k], k);
  p += "End\n";
  if (device != "m2560") {
    p += "Function Fl() As Long\n  Return 150000\nEnd Function\n";
    p += DataList("Tc", 300, 9) + DataList("Tw", 300, 7);
  }
  return RunBasic(p, device, 20'000'000, [](SimRunner& sim) {
    sim.SetAdcReferences(5000, 2500);
    sim.SetAdcInput(3, 4000);
  });
}

TEST(ExpressionTyping, EveryFunctionKeepsItsWidthBesideANarrowConstant) {
  for (const char* device : {"m128", "m2560"}) {
    SCOPED_TRACE(device);
    std::vector<int> rows;
    for (int k = 0; k < static_cast<int>(std::size(kNumberFunctions)); ++k)
      if (std::string(kNumberFunctions[k].device) == device) rows.push_back(k);
    auto run = RunTable(device, rows);
    ASSERT_TRUE(run->ok) << run->Diagnostics();
    for (int k : rows) {
      const NumberFunction& f = kNumberFunctions[k];
      SCOPED_TRACE(f.call);
      if (f.form == Form::kFloat) {
        const auto half = static_cast<long long>(std::trunc(f.value / 2));
        EXPECT_EQ(static_cast<std::int32_t>(run->Long("lq", 4 * k)), half);
        EXPECT_EQ(run->Word("wq", 2 * k), static_cast<std::uint16_t>(half));
        continue;
      }
      const long long v = f.value == kRead ? static_cast<long long>(run->Long("ref", 4 * k)) : static_cast<long long>(f.value);
      if (std::string(f.keyword) == "varptr") {
        EXPECT_EQ(v, run->Address("bx"));
      }
      EXPECT_EQ(run->Long("lq", 4 * k), static_cast<std::uint32_t>(v / 2));
      EXPECT_EQ(run->Long("lo", 4 * k), static_cast<std::uint32_t>(v));
      EXPECT_EQ(run->Long("lp", 4 * k), static_cast<std::uint32_t>(v)) << "into a Long";
      if (std::string(f.keyword) != "readee") {
        const float single = static_cast<float>(v);
        std::uint32_t bits = 0;
        std::memcpy(&bits, &single, sizeof bits);
        EXPECT_EQ(run->FloatBits("fp", 4 * k), bits) << "into a Float";
      }
      const long long word = f.form == Form::kPlace ? (v & 0xFFFF) / 2 : v / 2;
      EXPECT_EQ(run->Word("wq", 2 * k), static_cast<std::uint16_t>(word));
      if (f.value != kRead) {
        EXPECT_EQ(run->Byte("cq", k), 1);
      }
    }
  }
}

// ShiftIn reads as many bytes as its place (the first the most significant), Spi gives
// the byte received and Key the key's number.
TEST(ExpressionTyping, FunctionsReadFromModelsKeepTheirWidth) {
  const std::string src =
      "$device = m8\n$clock = 8\n$stack = 48\n"
      "$shiftin data = portc.4 , clock = portc.5 , msb\n"
      "$spi = 16 , msb , master , low , low\n"
      "$key rows = portb &hF0 , cols = portd &h0F\n"
      "Dim L1 As Long , W1 As Word , L2 As Long , C1 As Byte , L3 As Long , W3 As Word , K1 As Long\n"
      "C1 = 0\n"
      "L1 = ShiftIn / 2\nW1 = ShiftIn / 2\nL2 = ShiftIn Or 0\nIf ShiftIn / 2 = 25000 Then C1 = 1\n"
      "L3 = Spi(&H11) / 2\nW3 = Spi(&H22) Or 0\nK1 = Key() / 2\nEnd\n";
  KeypadModel pad;
  pad.MatrixKey({'B', 7}, {'D', 3}).ClosedFrom(0);
  std::unique_ptr<SpiSlaveModel> slave;
  std::unique_ptr<ShiftInSource> part;
  auto run = RunBasic(src, "m8", 5'000'000, [&](SimRunner& sim) {
    pad.Attach(sim);
    slave = std::make_unique<SpiSlaveModel>(sim, std::vector<std::uint8_t>{0xC8, 0xC9});
    part = std::make_unique<ShiftInSource>(
        sim, 'C', 4, 5, BitsOf({0x00, 0x03, 0x0D, 0x40, 0xC3, 0x50, 0x00, 0x02, 0x49, 0xF0, 0xC3, 0x50}, true));
  });
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  EXPECT_EQ(run->Long("l1"), 200000u / 2);
  EXPECT_EQ(run->Word("w1"), 50000 / 2);
  EXPECT_EQ(run->Long("l2"), 150000u);
  EXPECT_EQ(run->Byte("c1"), 1);
  EXPECT_EQ(run->Long("l3"), 0xC8u / 2);
  EXPECT_EQ(run->Word("w3"), 0xC9);
  EXPECT_EQ(run->Long("k1"), 32u / 2);
}

std::uint32_t BitsOfFloat(float f) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// ShiftIn reads a Float's four bytes for a Float place (its bits, the first the most
// significant, as a Long's), also where an integer target's place is worked as a Float, and
// one byte whose bit 0 is the bit for a Bit target, as ReadEE does: each was "Must be Byte,
// Integer, Word or Long!".
TEST(ExpressionTyping, ShiftInReadsAFloatOrABitAsWideAsItsPlace) {
  const std::string src =
      "$device = m8\n$clock = 8\n$stack = 48\n"
      "$shiftin data = portc.4 , clock = portc.5 , msb\n"
      "Dim F1 As Float , F2 As Float , F3 As Float , W1 As Word , C1 As Byte , C2 As Byte , Tb As Bit\n"
      "C1 = 0 : C2 = 0\n"
      "F1 = ShiftIn\nF2 = ShiftIn / 2\nF3 = F1 + ShiftIn\nIf ShiftIn <= 1000.5 Then C1 = 1\n"
      "W1 = ShiftIn * 2.0\n"
      "Tb = ShiftIn\nIf Tb = 1 Then C2 = 1\nTb = ShiftIn\nIf Tb = 0 Then C2 = C2 + 2\nEnd\n";
  const float pi = 3.14159265f;
  const std::uint32_t piBits = BitsOfFloat(pi);
  std::vector<std::uint8_t> bytes;
  for (const std::uint32_t v : {piBits, BitsOfFloat(1.0f), BitsOfFloat(1.0f), BitsOfFloat(1000.25f), BitsOfFloat(1234.5f)})
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(v >> shift));
  bytes.push_back(0x03);
  bytes.push_back(0x02);
  std::unique_ptr<ShiftInSource> part;
  auto run = RunBasic(src, "m8", 5'000'000, [&](SimRunner& sim) {
    part = std::make_unique<ShiftInSource>(sim, 'C', 4, 5, BitsOf(bytes, true));
  });
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  EXPECT_EQ(run->FloatBits("f1"), piBits);
  EXPECT_EQ(run->FloatBits("f2"), BitsOfFloat(0.5f));
  EXPECT_EQ(run->FloatBits("f3"), BitsOfFloat(pi + 1.0f));
  EXPECT_EQ(run->Byte("c1"), 1);
  EXPECT_EQ(run->Word("w1"), 2469);
  EXPECT_EQ(run->Byte("c2"), 3);
}

// A function added later joins the table above: every keyword that gives a number is in
// it, or gives a byte from a device (which no narrow constant can pass).
TEST(ExpressionTyping, EveryFunctionThatGivesANumberIsInTheTable) {
  std::set<std::string> covered(std::begin(kOnModels), std::end(kOnModels));
  for (const NumberFunction& f : kNumberFunctions) covered.insert(f.keyword);
  const std::set<std::string> bytes(std::begin(kByteFromADevice), std::end(kByteFromADevice));
  for (const DispatchRow* row : DispatchRows()) {
    if (row->result == RowResult::kNone || row->result == RowResult::kText || row->result == RowResult::kNumberText)
      continue;
    const std::string word(row->keyword);
    if (bytes.contains(word)) {
      EXPECT_EQ(row->result, RowResult::kByte) << word;
    } else {
      EXPECT_TRUE(covered.contains(word)) << word << " gives a number and is not in the table";
    }
  }
}

}  // namespace
}  // namespace qbc::test
