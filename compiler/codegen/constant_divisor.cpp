/*
 * Decides how an integer division or remainder by a written constant is compiled.
 * ReadConstantDivisor reads the operand after the current token as a constant and brings it to the
 * value the type's registers hold. PathForDivisor then picks one of three paths: a shift for a
 * positive power of two, a reciprocal multiply when the device has a hardware multiplier, or the
 * general routine. EmitConstantDivision writes the shift or reciprocal code and writes nothing for
 * the routine path.
 */
#include "compiler/codegen/constant_divisor.h"

#include <string>

#include "compiler/base/symbols.h"
#include "compiler/codegen/expression_type.h"
#include "compiler/codegen/power_of_two_division.h"
#include "compiler/codegen/reciprocal_division.h"
#include "compiler/frontend/numeric_constants.h"

namespace qbc {

namespace {

// The v != 0 test is needed because 0 & (0 - 1) is 0, so zero would otherwise pass as a power of
// two.
bool PowerOfTwo(std::uint64_t v) { return v != 0 && (v & (v - 1)) == 0; }

// The operand's value as written, and the tokens it takes; false when it is no integer
// constant.
bool ConstantText(CompilerState& st, long long& value, int& tokens) {
  // The constant is read at offset 1, the token after the current one, and TokenIndex is not
  // moved; `tokens` tells the caller how many tokens it spans.
  const TokenRecord& t = st.Tok(1);
  std::string text;
  tokens = 1;
  if (t.Kind == kTokNumber) {
    text = t.Text;
  } else if (t.Kind == kTokOperator && (t.Text == "-" || t.Text == "+") && st.Tok(2).Kind == kTokNumber) {
    text = t.Text + st.TokText(2);
    tokens = 2;
  } else if (const int c = t.Kind == kTokName ? FindConst(st, t.Text) : 0; c != 0) {
    if (st.sym.Constants[c].ConstType != kTokNumber) return false;
    text = st.sym.Constants[c].Value;
  } else if (t.Kind == kTokAmpersand) {
    std::string word = st.TokText(2);
    if (word.size() < 2 || word.size() > 9) return false;
    if (word[0] == 'h')
      value = HexConstantValue(word);
    else if (word[0] == 'b')
      value = BinConstantValue(word);
    else
      return false;
    tokens = 2;
    return true;
  } else {
    return false;
  }
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.erase(0, 1);
  // Capping the text at ten digits keeps stoll within range; a decimal point, exponent or any
  // other character means it is not an integer constant.
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::stoll(text);
  if (negative) value = -value;
  return true;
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
  // Negative values never take the shift path. For -8 the magnitude 8 is a power of two, so the
  // reciprocal test fails too and the routine is used.
  if (value >= 2 && value <= largest && PowerOfTwo(static_cast<std::uint64_t>(value))) return DivisorPath::kShift;
  const std::uint64_t magnitude = static_cast<std::uint64_t>(value < 0 ? -value : value);
  if (multiplier && magnitude >= 3 && !PowerOfTwo(magnitude)) return DivisorPath::kReciprocal;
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
  // For an Integer written as -8, the mask gives 0xFFF8 = 65528, which is at least 32768, so 65536
  // is taken off and -8 remains.
  std::int64_t value = static_cast<std::int64_t>(static_cast<std::uint64_t>(written) & ((1ULL << bits) - 1));
  if ((type == kTypeInteger || type == kTypeLong) && value >= (std::int64_t{1} << (bits - 1)))
    value -= std::int64_t{1} << bits;
  ConstantDivisor d{PathForDivisor(value, type, st.dev.HardwareMultiplier), value, 0, tokens};
  // k ends as the exponent: for 16 the loop stops at k = 4, since 2^4 = 16.
  if (d.path == DivisorPath::kShift)
    while ((std::int64_t{1} << d.k) < value) ++d.k;
  return d;
}

void EmitConstantDivision(CompilerState& st, std::uint8_t type, const ConstantDivisor& divisor, bool remainder,
                          bool leftHeld) {
  // kRoutine matches neither test, so nothing is written here.
  if (divisor.path == DivisorPath::kShift)
    EmitPowerOfTwoDivision(st, type, divisor.k, remainder, leftHeld);
  else if (divisor.path == DivisorPath::kReciprocal)
    EmitReciprocalDivision(st, type, divisor.value, remainder, leftHeld);
}

}  // namespace qbc
