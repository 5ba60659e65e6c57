#include "compiler/codegen/division/constant_divisor.h"

#include <string>

#include "compiler/base/decl_text.h"
#include "compiler/base/symbols.h"
#include "compiler/codegen/expression_type.h"
#include "compiler/codegen/division/power_of_two_division.h"
#include "compiler/codegen/division/reciprocal_division.h"
#include "compiler/codegen/type_registers.h"
#include "compiler/frontend/numeric_constants.h"

namespace qbc {

namespace {

bool PowerOfTwo(std::uint64_t v) { return v != 0 && (v & (v - 1)) == 0; }

// The operand's value as written, and the tokens it takes; false when it is no integer
// constant: a sign only before a number, a number or a named one of at most ten digits
// (no fraction), an &H / &B word of at most eight characters after its letter. (Anything
// else goes to the routine, which divides by it as well.)
bool ConstantText(CompilerState& st, long long& value, int& tokens) {
  const std::optional<WrittenConstant> w = ReadWrittenConstant(st, 1);
  if (!w) return false;
  tokens = w->tokens;
  if (w->form == WrittenConstant::Form::kPattern) {
    if (w->sign != 0 || w->text.size() < 2 || w->text.size() > 9) return false;
    value = w->text[0] == 'h' ? PatternValueInPlace(st, st.src.TokenIndex + w->wordAt,
                                                    static_cast<long>(w->Value()))
                              : static_cast<long long>(w->Value());
    return true;
  }
  if (w->sign != 0 && w->form != WrittenConstant::Form::kNumber) return false;
  std::string text = w->sign != 0 ? w->sign + w->text : w->text;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.erase(0, 1);
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = static_cast<long long>(w->Value());
  return true;
}

// x / d and x mod d of an unsigned x (a byte or a word) by a d above half its range:
// the quotient is 1 where x reaches d, else 0, and the remainder x less d or x.
void EmitCompareDivision(CompilerState& st, std::uint8_t type, std::int64_t d, bool remainder, Place dividend) {
  const bool word = type == kTypeWord;
  const bool inLeft = dividend == Place::kLeftRegisters;
  const std::string lo = inLeft ? "r24" : "zl", hi = inLeft ? "r25" : "zh";
  auto hex = [](std::int64_t v) { return Hex2(static_cast<unsigned>(v & 0xFF), HexForm::Prefixed0xLower); };
  if (word) st.out.Instr(Sep::kWide, "ldi", "r23," + hex(d >> 8));
  st.out.Instr(Sep::kWide, "cpi", lo + "," + hex(d));
  if (word) st.out.Instr(Sep::kWide, "cpc", hi + ",r23");
  if (remainder) {
    st.out.Instr(Sep::kNarrow, "brcs", word ? "PC+0x03" : "PC+0x02");
    st.out.Instr(Sep::kNarrow, "subi", lo + "," + hex(d));
    if (word) st.out.Instr(Sep::kNarrow, "sbci", hi + "," + hex(d >> 8));
    if (inLeft) EmitMoveLeftToCurrent(st, type);
    return;
  }
  // the borrow of x - d is 1 below d: 0 - borrow + 1
  st.out.Instr(Sep::kWide, "sbc", "zl,zl");
  st.out.Instr(Sep::kWide, "inc", "zl");
  if (word) st.out.Instr(Sep::kWide, "clr", "zh");
}

}  // namespace

DivisorPath PathForDivisor(std::int64_t value, std::uint8_t type, bool multiplier) {
  // (the largest power of two each type holds: an Integer's 2^15 and a Long's 2^31 are
  // negative there)
  const std::int64_t largest = type == kTypeByte      ? 128
                               : type == kTypeWord    ? 32768
                               : type == kTypeInteger ? 16384
                               : type == kTypeLong    ? 1073741824
                                                      : 0;
  if (largest == 0) return DivisorPath::kRoutine;
  const std::uint64_t magnitude = static_cast<std::uint64_t>(value < 0 ? -value : value);
  // (a negative divisor is only ever a signed type's: an unsigned one holds it as positive)
  if (PowerOfTwo(magnitude) && value <= largest) return DivisorPath::kShift;
  if ((type == kTypeByte || type == kTypeWord) && value > largest) return DivisorPath::kCompare;
  if (multiplier && magnitude >= 3) return DivisorPath::kReciprocal;
  return DivisorPath::kRoutine;
}

ConstantDivisor ReadConstantDivisor(CompilerState& st, std::uint8_t type) {
  const int bytes = type == kTypeByte ? 1 : type == kTypeWord || type == kTypeInteger ? 2 : type == kTypeLong ? 4 : 0;
  long long written = 0;
  int tokens = 0;
  // a constant beyond the type is the routine's operand, whose load reports it
  if (bytes == 0 || !ConstantText(st, written, tokens) || !ConstantFitsType(static_cast<double>(written), type))
    return {};
  // the divisor as the registers of the type hold it
  const int bits = 8 * bytes;
  std::int64_t value = static_cast<std::int64_t>(static_cast<std::uint64_t>(written) & ((1ULL << bits) - 1));
  if ((type == kTypeInteger || type == kTypeLong) && value >= (std::int64_t{1} << (bits - 1)))
    value -= std::int64_t{1} << bits;
  ConstantDivisor d{PathForDivisor(value, type, st.dev.HardwareMultiplier), value, 0, tokens};
  if (d.path == DivisorPath::kShift)
    while ((std::int64_t{1} << d.k) < (value < 0 ? -value : value)) ++d.k;
  return d;
}

void EmitConstantDivision(CompilerState& st, std::uint8_t type, const ConstantDivisor& divisor, bool remainder,
                          Place dividend) {
  if (divisor.path == DivisorPath::kShift)
    EmitPowerOfTwoDivision(st, type, divisor.k, divisor.value < 0, remainder, dividend);
  else if (divisor.path == DivisorPath::kCompare)
    EmitCompareDivision(st, type, divisor.value, remainder, dividend);
  else if (divisor.path == DivisorPath::kReciprocal)
    EmitReciprocalDivision(st, type, divisor.value, remainder, dividend);
}

}  // namespace qbc
