#include "compiler/codegen/expression_type.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/base/dispatch_row.h"
#include "compiler/base/names.h"
#include "compiler/base/reserved_words.h"
#include "compiler/base/source_names.h"
#include "compiler/base/symbols.h"
#include "compiler/codegen/bits_io.h"
#include "compiler/codegen/compare_branch.h"
#include "compiler/codegen/flash_tables.h"
#include "compiler/codegen/type_registers.h"
#include "compiler/frontend/numeric_constants.h"

namespace qbc {

namespace {

// A 16-bit pattern (an &H of four digits or fewer from &H8000 on) whose reading its place
// has not decided yet.
struct PendingPattern {
  double written = 0;       // the negative Integer its digits write
  int token = -1;           // the word after "&" on the line being compiled (-1: none there)
  bool sign = false;        // a minus sign before it: loaded negated
  // Its negation counts too (where differences count as signed): after a subtracting
  // minus, or in an operand a sign negates (-(&H8000 + B) reaches 32768).
  bool negations = false;
  // A Not in front of it: worked in the type that holds its value (below).
  bool complemented = false;
};

// The values an expression's operands may take, gathered operand by operand.
struct Span {
  double low = 0;
  double high = 0;
  bool any = false;        // an operand with a range was met
  bool isFloat = false;    // one of them is a float
  bool onlyBits = true;    // every one of them is a bit
  bool bit = false;        // one of them is a bit
  bool failed = false;     // an operand whose type is not a number (or not known here)
  bool text = false;       // one of them is a text: a string, a literal, a text function
  bool numberText = false; // one of them is a number's text (Str, Hex)
  bool character = false;  // one of them is Chr's single character
  bool operation = false;  // operands joined by an operator, or a sign in front of one
  bool logicalNot = false; // a "not" in front of an operand
  bool array = false;      // an array named without an index: no value of its own
  bool divides = false;    // a "/" or "mod" among the operators
  bool carries = false;    // a "+", "-", "*" or a sign: a result that may pass the operands' type
  // An operand read in as many bytes as the expression is worked in (ReadEE): where no
  // target gives it a width, it takes the other operands' type.
  bool placeWidth = false;
  // Such an operand read as a Float, as a Float target wants it: a Float value of the place
  // (F = W + &H8000 + ReadEE(0) holds a Float), except where bits are combined, which are
  // worked as integers and read it in their width.
  bool floatWidth = false;
  // A bit operator (And, Or, Xor) or a Not among the operators of this level, not of the
  // levels in parentheses or arguments below it (each of those is worked on its own).
  bool bits = false;
  // A bit operation with a Float operand, at any level: a Float has no bits to combine.
  bool floatBits = false;
  // The constants written, apart: a constant beyond a target's width is no value of it.
  double constLow = 0;
  double constHigh = 0;
  bool anyConst = false;
  // The operands' own types: whether they differ.
  std::uint8_t firstType = kTypeNone;
  bool mixed = false;
  // 16-bit patterns whose bits are a negative Integer (&HFFFF is -1) or a Word by the
  // place they stand in (Settle).
  std::vector<PendingPattern> patterns;

  void Add(double lo, double hi) {
    if (!any || lo < low) low = lo;
    if (!any || hi > high) high = hi;
    any = true;
  }
  void Note(std::uint8_t type) {
    if (type == kTypeNone) return;
    if (firstType != kTypeNone && type != firstType) mixed = true;
    if (firstType == kTypeNone) firstType = type;
  }
  void Constant(double v) {
    if (!anyConst || v < constLow) constLow = v;
    if (!anyConst || v > constHigh) constHigh = v;
    anyConst = true;
  }
  bool Number() const { return any || isFloat || bit || !patterns.empty(); }

  void Join(const Span& s) {
    patterns.insert(patterns.end(), s.patterns.begin(), s.patterns.end());
    if (s.any) Add(s.low, s.high);
    if (s.anyConst) {
      Constant(s.constLow);
      Constant(s.constHigh);
    }
    Note(s.firstType);
    mixed = mixed || s.mixed;
    isFloat = isFloat || s.isFloat;
    onlyBits = onlyBits && s.onlyBits;
    bit = bit || s.bit;
    failed = failed || s.failed;
    text = text || s.text;
    numberText = numberText || s.numberText;
    character = character || s.character;
    operation = operation || s.operation;
    logicalNot = logicalNot || s.logicalNot;
    array = array || s.array;
    divides = divides || s.divides;
    carries = carries || s.carries;
    placeWidth = placeWidth || s.placeWidth;
    floatWidth = floatWidth || s.floatWidth;
    floatBits = floatBits || s.floatBits;
  }
};

// The whole range of a type; false for a type that holds no number.
bool TypeRange(std::uint8_t type, double& low, double& high) {
  switch (type) {
    case kTypeBit: low = 0, high = 1; return true;
    case kTypeByte: low = 0, high = 255; return true;
    case kTypeInteger: low = -32768, high = 32767; return true;
    case kTypeWord: low = 0, high = 65535; return true;
    case kTypeLong: low = -2147483648.0, high = 2147483647.0; return true;
    default: return false;
  }
}

// The narrowest type of a range.
std::uint8_t RangeType(double low, double high) {
  if (low >= 0) return high <= 255 ? kTypeByte : high <= 65535 ? kTypeWord : kTypeLong;
  return low >= -32768 && high <= 32767 ? kTypeInteger : kTypeLong;
}

// A bit standing alone (a Bit variable, a variable's or a register's bit) is compared as a
// bit, with 0, 1 or another bit; a bit among other operands counts as a Byte, as anywhere.
bool LoneBit(const Span& s) { return s.bit && s.onlyBits && !s.operation && !s.logicalNot; }

// What a lone bit is tested against as a bit: nothing (the bit alone), another lone bit, or
// a number written (0 or 1; any other is refused there). Against any other operand the bit
// is a Byte beside it, compared in the type that holds both sides: `If Bt = W` with W = 256
// is false, where the bit's byte against W's low one would hold.
bool BitTestOperand(const Span& s) {
  const bool constantAlone = !s.operation && !s.failed && !s.bit &&
                             ((s.anyConst && s.low == s.constLow && s.high == s.constHigh) ||
                              (!s.any && !s.patterns.empty()));
  return !s.Number() || LoneBit(s) || constantAlone;
}

// Bits joined by And, Or, Xor and Not alone are a bit where nothing else gives a type (the
// complement of a bit is 0 or 1); a sign or a sum makes them numbers: -Tv is -1, and so
// does a quotient or a remainder, which the division leaves as a number. (Operands none of
// which gives a range leave the type to the place, signs and sums too.)
bool BitLogic(const Span& s) { return s.onlyBits && !(s.bit && (s.carries || s.divides)); }

// The narrowest type of the gathered range (0 when no operand had one).
std::uint8_t SpanType(const Span& s) {
  if (s.isFloat) return kTypeFloat;
  if (!s.any) return kTypeNone;
  return RangeType(s.low, s.high);
}

void FloatSpan(Span& s) {
  s.isFloat = true;
  s.onlyBits = false;
  s.Note(kTypeFloat);
}

// The values of a variable type; false for the types that are no number.
bool TypeSpan(std::uint8_t type, Span& s) {
  double low = 0;
  double high = 0;
  if (type == kTypeFloat) {
    FloatSpan(s);
    return true;
  } else if (TypeRange(type, low, high)) {
    s.Add(low, high);
  } else {
    s.failed = true;
    if (type == kTypeString || type == kTypeFlashString) s.text = true;
    return false;
  }
  s.Note(type);
  if (type == kTypeBit) {
    s.bit = true;
    return true;
  }
  s.onlyBits = false;
  return true;
}

// A constant's own type is the one it is loaded in where nothing wants a type (`own`, 0:
// the type of its decimal digits): -32767 and -32768 are Longs, so beside Integers they
// make the operands' types differ and the place is given the Integer of their values (If
// -32768 > I + I compares Integers, not the left side's Long).
void ValueSpan(double v, Span& s, std::uint8_t own = kTypeNone) {
  s.Add(v, v);
  s.Constant(v);
  s.Note(own != kTypeNone ? own : WholeNumberType(v));
  s.onlyBits = false;
}

// "&h.." or "&b.." digits as the constant loaders read them: four hexadecimal digits or
// fewer a 16-bit two's complement (&HFFFF is -1), more a 32-bit one, binary digits their
// value, a 1 at bit 31 the negative Long of the 32 bits (one beyond 32 bits, which the
// loader refuses, as a value no Long holds).
double PatternValue(std::string_view word) {
  const std::optional<std::int32_t> v = PatternConstantValue(word);
  return v ? static_cast<double>(*v) : 4294967296.0;
}

// A number written: `sign` when a minus sign in front of it makes it negative (it is loaded
// so), `subtracted` when a subtracting minus stands before it where differences count as
// signed: it is loaded as it is and the result goes the other way, so the type holds both
// (I - 32768 / 7 is a Long: 32768 is no Integer). `own` as ValueSpan takes it.
void NumberSpan(double v, bool sign, bool subtracted, Span& s, std::uint8_t own = kTypeNone) {
  const double loaded = sign ? -v : v;
  ValueSpan(loaded, s, own);
  if (!subtracted) return;
  s.Add(-loaded, -loaded);
  s.Note(RangeType(-loaded, -loaded));
}

// A Not is worked in the type that holds its operand's values: Not -32767 in an Integer,
// though -32767 alone is loaded as a Long. Beside the other operands that type is the
// operand's own (If (Not -32767) >= -100000 compares Longs, not the left side's Integer).
// Bits joined alone stay bits.
void ComplementedType(Span& one) {
  if (one.any && !BitLogic(one)) one.firstType = RangeType(one.low, one.high);
  for (PendingPattern& p : one.patterns) p.complemented = true;
}

double ReadingShift(PatternReading reading) { return reading == PatternReading::kWordOfBits ? 65536.0 : 0.0; }

// The pending patterns join the values, each read as its place reads it: the Word of its
// bits in a place of Words, where every other value the place holds is never negative,
// one passes 32767 and none 65535, and no Float is among them (If W = &HFFFF, W And
// &HFF00, L = W + &H8000: a Word of 16 bits either way), else the negative Integer it
// writes (Print &HF649 is -2487, and so standing alone, beside a Byte, a Long, an Integer,
// a Float, a negative number or a sign's negations). A sign or a subtracting minus before
// it takes the value so read. The reading is noted on the pattern's token, where every
// level of the place and the loader find it. `beside`: values the place holds that are not
// joined into `s` here (a selector).
void Settle(CompilerState& st, Span& s, const Span* beside = nullptr) {
  if (s.patterns.empty()) return;
  Span around;
  if (s.any) around.Add(s.low, s.high);
  if (beside != nullptr && beside->any) around.Add(beside->low, beside->high);
  const bool floats = s.isFloat || s.floatWidth || (beside != nullptr && beside->isFloat);
  const bool words = !floats && around.any && around.low >= 0 && around.high > 32767 && around.high <= 65535;
  const PatternReading reading = words ? PatternReading::kWordOfBits : PatternReading::kNegative;
  const std::vector<PendingPattern> pending = std::move(s.patterns);
  s.patterns.clear();
  for (const PendingPattern& p : pending) {
    if (p.token >= 0) st.src.Tokens[p.token].Reading = reading;
    Span one;
    const double read = p.written + ReadingShift(reading);
    NumberSpan(read, p.sign, p.negations, one, SixteenBitPatternType(read, p.sign));
    if (p.complemented) ComplementedType(one);
    s.Join(one);
  }
}

// An "&h" or "&b" constant (the word after "&", token `token`), read as NumberSpan reads a
// number; a 16-bit pattern its place has not read yet waits for what stands beside it.
void PatternSpan(const CompilerState& st, int token, bool sign, bool subtracted, Span& s) {
  const std::string_view word = st.src.Tokens[token].Text;
  const double v = PatternValue(word);
  const PatternReading reading = st.src.Tokens[token].Reading;
  if (!SixteenBitPattern(word, v)) {
    NumberSpan(v + ReadingShift(reading), sign, subtracted, s);
    return;
  }
  if (reading != PatternReading::kUndecided) {
    const double read = v + ReadingShift(reading);
    NumberSpan(read, sign, subtracted, s, SixteenBitPatternType(read, sign));
    return;
  }
  s.patterns.push_back({v, token, sign, subtracted});
}

// A constant's text: a decimal number, a float, or a "&h"/"&b" pattern (as written: a
// name's value is no pattern); `sign` and `subtracted` as NumberSpan takes them.
void ConstantTextSpan(const std::string& text, Span& s, bool sign = false, bool subtracted = false) {
  if (text.size() > 1 && text[0] == '&') {
    NumberSpan(PatternValue(std::string_view(text).substr(1)), sign, subtracted, s);
    return;
  }
  if (text.find_first_of(".eE") != std::string::npos) {
    FloatSpan(s);
    return;
  }
  const std::size_t digits = text.find_first_not_of("+-");
  if (text.empty() || digits == std::string::npos ||
      text.find_first_not_of("0123456789", digits) != std::string::npos) {
    s.failed = true;
    return;
  }
  NumberSpan(std::strtod(text.c_str(), nullptr), sign, subtracted, s);
}

// The values of a type's magnitudes: an integer's reach 32768, a word.
void MagnitudeSpan(Span& s) {
  if (!s.any) return;
  const double top = std::max(std::fabs(s.low), std::fabs(s.high));
  s.low = 0;
  s.high = top;
  s.firstType = RangeType(0, top);
}

// How a minus sign is read: where a value is compared or printed the difference may be
// below zero (W - 5 counts -5) and a sign turns its operand's values over (-I reaches
// 32768); where the result's low bytes are stored into a target the operands count as
// written, so that -I * J / 3 into an Integer stays an Integer expression.
enum class Differences : std::uint8_t { kSigned, kAsWritten };

// How far a scan goes: up to the first operand that is not a number (the types need go no
// further), or to the end of the expression whatever its operands are.
enum class Extent : std::uint8_t { kFirstFailure, kWhole };

class Scanner {
 public:
  // `place`: the integer type the expression's value goes to (its target), which an
  // operand without a width of its own takes (0: none), or a Float wanted (which reads
  // Val and HexVal in 32 bits).
  explicit Scanner(CompilerState& st, Differences differences = Differences::kSigned,
                   Extent extent = Extent::kFirstFailure, std::uint8_t place = kTypeNone)
      : st_(st),
        i_(st.src.TokenIndex),
        signedDifferences_(differences == Differences::kSigned),
        whole_(extent == Extent::kWhole),
        place_(place >= kTypeByte && place <= kTypeLong ? place : std::uint8_t{kTypeNone}),
        floatPlace_(place == kTypeFloat) {}

  // Operands joined by the operators of `reach`.
  void Expression(ExpressionReach reach, Span& s) {
    Span level;
    Operands(reach, level);
    if (level.isFloat && level.bits) level.floatBits = true;
    if (level.bits) level.floatWidth = false;
    s.Join(level);
    s.bits = s.bits || level.bits;
  }

  // One operand (a factor: a number, a name, a function with its arguments).
  void Single(Span& s) { Factor(s, false); }

  // The token after the expression scanned, and its index.
  const TokenRecord& Next() const { return At(); }
  int Index() const { return i_; }
  void Skip() { ++i_; }

 private:
  const TokenRecord& At(int k = 0) const {
    const int n = i_ + k;
    const int last = st_.src.TokenCount - 1;
    return st_.src.Tokens[n < last ? n : (last < 0 ? 0 : last)];
  }

  void Operands(ExpressionReach reach, Span& s) {
    bool minus = false;
    for (;;) {
      Operand(s, minus);
      if (s.failed && !whole_) return;
      if (!IsOperator(reach)) return;
      const std::string& op = At().Text;
      minus = op == "-" && signedDifferences_;
      if (op == "/" || op == "mod"_word) s.divides = true;
      if (op == "+" || op == "-" || op == "*") s.carries = true;
      if (IsBitOperator(op)) s.bits = true;
      s.operation = true;
      ++i_;
    }
  }

  static bool IsBitOperator(const std::string& w) {
    return w == "and"_word || w == "&" || w == "or"_word || w == "|" || w == "xor"_word || w == "^";
  }

  bool IsOperator(ExpressionReach reach) const {
    const TokenRecord& t = At();
    if (t.Kind == kTokString) return false;
    const std::string& w = t.Text;
    if (w == "+" || w == "-" || w == "*" || w == "/" || w == "mod"_word) return true;
    if (reach == ExpressionReach::kSum) return false;
    if (w == "and"_word || w == "&") return true;
    return reach == ExpressionReach::kAll && (w == "or"_word || w == "|" || w == "xor"_word || w == "^");
  }

  // The tokens of a parenthesized argument list at the current token, skipped.
  void SkipArguments() {
    if (At().Kind != kTokOpenParen) return;
    int depth = 0;
    while (At().Kind != kTokEol) {
      if (At().Kind == kTokOpenParen) ++depth;
      if (At().Kind == kTokCloseParen && --depth == 0) {
        ++i_;
        return;
      }
      ++i_;
    }
  }

  // "." and a bit name or number after a variable or register: the operand is a bit.
  bool SkipBit() {
    if (At().Text != "." || At().Kind == kTokString) return false;
    const std::optional<WrittenBitNumber> n = ReadBitNumber(st_, i_ + 1 - st_.src.TokenIndex);
    i_ += 1 + (n ? n->tokens : 1);
    return true;
  }

  void Operand(Span& s, bool negated) {
    bool complement = false;
    while (IsNotOperatorAt(st_, i_) || (At().Kind != kTokString && At().Text == "+")) {
      if (At().Text != "+") s.logicalNot = s.bits = complement = true;
      ++i_;
    }
    if (!complement) {
      SignedOperand(s, negated);
      return;
    }
    Span one;
    SignedOperand(one, negated);
    ComplementedType(one);
    s.Join(one);
    s.bits = s.bits || one.bits;
  }

  // An operand after its Nots: a minus sign, then a factor.
  void SignedOperand(Span& s, bool negated) {
    if (At().Kind == kTokOperator && At().Text == "-") {
      ++i_;
      if (At().Kind == kTokNumber || At().Kind == kTokAmpersand) {
        Factor(s, negated, true);
        return;
      }
      Span one;
      // (a Not may stand after the sign: -Not B)
      Operand(one, false);
      // the operand is worked out and then negated: the type holds its values and their
      // negations (-(-254) holds -254 and 254, -I with I = -32768 reaches 32768), its
      // patterns' too once their place has read them
      if (signedDifferences_) {
        if (one.any) {
          one.Add(-one.high, -one.low);
          one.firstType = RangeType(one.low, one.high);
        }
        for (PendingPattern& p : one.patterns) p.negations = true;
      }
      one.operation = true;
      one.carries = true;
      s.Join(one);
      return;
    }
    Factor(s, negated);
  }

  // `subtracted`: a subtracting minus before it (where differences count as signed);
  // `sign`: a minus sign in front of a number.
  void Factor(Span& s, bool subtracted, bool sign = false) {
    const TokenRecord& t = At();
    const std::string text = t.Text;
    switch (t.Kind) {
      case kTokOpenParen: {
        ++i_;
        Span inner;
        Expression(ExpressionReach::kAll, inner);
        s.Join(inner);
        if (At().Kind == kTokCloseParen) ++i_;
        return;
      }
      case kTokNumber:
        ++i_;
        if (text.size() >= 2 && text[0] == '1' && text[1] == 'w') {
          s.failed = true;
          return;
        }
        if (text.back() == 'e' || text.back() == 'E') {
          i_ += 2;  // the exponent's sign and digits
        } else if (At().Text == "." && At(1).Kind == kTokNumber) {
          // a decimal point a condition has not joined yet ("2", ".", "5")
          i_ += 2;
          FloatSpan(s);
          return;
        }
        ConstantTextSpan(text, s, sign, subtracted);
        return;
      case kTokAmpersand:
        ++i_;
        PatternSpan(st_, std::min(i_, st_.src.TokenCount - 1), sign, subtracted, s);
        ++i_;
        return;
      case kTokString:
        ++i_;
        s.failed = true;
        s.text = true;
        return;
      case kTokName:
        ++i_;
        Name(text, s);
        return;
      case kTokCallName:
        ++i_;
        Element(text, s);
        SkipArguments();
        return;
      case kTokKeyword:
        if (ReadsRefusedName(st_, i_)) {
          // (the name a refused declaration gave, as the parser reads it)
          const bool element = IsWord(At(1), "(");
          ++i_;
          if (element) {
            Element(text, s);
            SkipArguments();
          } else {
            Name(text, s);
          }
          return;
        }
        ++i_;
        Function(text, s);
        return;
      default:
        s.failed = true;
        return;
    }
  }

  void Name(const std::string& name, Span& s) {
    const ResolvedName r = ResolveName(st_, name);
    std::uint8_t type = 0;
    switch (r.is) {
      case NameIs::kConstant: {
        const ConstRecord& k = st_.sym.Constants[r.index];
        if (k.ConstType == kTokNumber) {
          ConstantTextSpan(k.Value, s);
        } else {
          s.failed = true;
          s.text = k.ConstType == kTokString;
        }
        return;
      }
      case NameIs::kAlias: {
        const DefRecord& def = st_.sym.Defs[r.index];
        TypeSpan(def.Bit.empty() || def.Bit == " " ? kTypeByte : kTypeBit, s);
        return;
      }
      case NameIs::kLocal: type = st_.sym.LocalVars[r.index - 1].VarType; break;
      case NameIs::kGlobal: {
        const GlobalVarRecord& v = st_.sym.GlobalVars[r.index];
        if (v.Storage == kStorageFlash) {
          s.failed = true;
          s.text = v.VarType == kTypeString || v.VarType == kTypeFlashString;
          return;
        }
        // (typed as its first element, as it loads; it is refused where a number is asked)
        if (v.IndexType != 0 && At().Text != ".") s.array = true;
        type = v.VarType;
        break;
      }
      case NameIs::kRegister: type = kTypeByte; break;
      case NameIs::kProcedure:
      case NameIs::kNothing:
        s.failed = true;
        return;
    }
    if (IsNumberType(type) && SkipBit()) type = kTypeBit;
    TypeSpan(type, s);
  }

  static bool IsNumberType(std::uint8_t t) { return (t >= kTypeBit && t <= kTypeLong) || t == kTypeFloat; }

  // A name with "(": an array element, a table a procedure received, or a Function (a Sub
  // gives no value).
  void Element(const std::string& name, Span& s) {
    const ResolvedName r = ResolveName(st_, name);
    if (r.is == NameIs::kLocal) {
      TypeSpan(st_.sym.LocalVars[r.index - 1].VarType, s);
    } else if (r.is == NameIs::kGlobal) {
      TypeSpan(st_.sym.GlobalVars[r.index].VarType, s);
    } else if (r.is == NameIs::kProcedure) {
      TypeSpan(st_.sym.Procs[r.index - 1].ResultType, s);
    } else {
      s.failed = true;
    }
  }

  // A keyword that gives a value: the values its result column names.
  void Function(const std::string& word, Span& s) {
    const DispatchRow* row = st_.entries.findRow != nullptr ? st_.entries.findRow(word) : nullptr;
    const RowResult result = row != nullptr ? row->result : RowResult::kNone;
    switch (result) {
      case RowResult::kByte: TypeSpan(kTypeByte, s); break;
      case RowResult::kInteger: TypeSpan(kTypeInteger, s); break;
      case RowResult::kWord: TypeSpan(kTypeWord, s); break;
      case RowResult::kLong: TypeSpan(kTypeLong, s); break;
      case RowResult::kFloat: TypeSpan(kTypeFloat, s); break;
      case RowResult::kIntegerOrLong:
      case RowResult::kWordOrLong:
        // (read in 32 bits where a Long or a Float is wanted: as wide as a Long)
        TypeSpan(result == RowResult::kIntegerOrLong ? std::uint8_t{kTypeInteger} : std::uint8_t{kTypeWord}, s);
        if (place_ == kTypeLong || floatPlace_) TypeSpan(kTypeLong, s);
        break;
      case RowResult::kByteOrWord:
        // (W = Peek(A) takes the two bytes at A: W = Peek(A) / 2 halves them)
        TypeSpan(kTypeByte, s);
        if (place_ == kTypeInteger || place_ == kTypeWord) TypeSpan(kTypeWord, s);
        break;
      case RowResult::kAnyWidth:
        // no width of its own: as wide as the target, else the type of the other operands
        s.onlyBits = false;
        s.placeWidth = true;
        if (place_ != kTypeNone) TypeSpan(place_, s);
        s.floatWidth = floatPlace_;
        break;
      case RowResult::kOfLastArgumentType:
        LastArgumentType(s);
        return;
      case RowResult::kTableIndex:
        TableIndex(s);
        return;
      case RowResult::kOfArgument:
      case RowResult::kMagnitude:
        if (At().Kind == kTokOpenParen) {
          ++i_;
          // (the argument is a place of its own: Abs(&HFFFF) is 1 beside a Word too)
          Span arg;
          Expression(ExpressionReach::kAll, arg);
          if (At().Kind == kTokCloseParen) ++i_;
          Settle(st_, arg);
          if (result == RowResult::kMagnitude) MagnitudeSpan(arg);
          arg.onlyBits = false;
          arg.bit = false;
          arg.operation = false;
          arg.divides = false;
          arg.carries = false;
          arg.anyConst = false;
          arg.mixed = false;
          s.Join(arg);
          return;
        }
        s.failed = true;
        break;
      case RowResult::kText:
      case RowResult::kNumberText:
        s.failed = true;
        s.text = true;
        s.numberText = result == RowResult::kNumberText;
        break;
      case RowResult::kChar:
        s.failed = true;
        s.character = true;
        break;
      case RowResult::kNone:
        s.failed = true;
        return;
    }
    SkipArguments();
  }

  // Every value of the type its last argument is worked in (a shift moves any bit into
  // any place): Shift(Right , 1 , W) takes a Word's values.
  void LastArgumentType(Span& s) {
    if (At().Kind != kTokOpenParen) {
      s.failed = true;
      return;
    }
    int depth = 0;
    int last = 0;
    for (int k = 0; At(k).Kind != kTokEol; ++k) {
      if (At(k).Kind == kTokOpenParen) ++depth;
      if (At(k).Kind == kTokCloseParen && --depth == 0) break;
      if (depth == 1 && IsWord(At(k), ",")) last = k;
    }
    if (last == 0) {
      s.failed = true;
      SkipArguments();
      return;
    }
    i_ += last + 1;
    Span arg;
    Expression(ExpressionReach::kAll, arg);
    if (At().Kind == kTokCloseParen) ++i_;
    const std::uint8_t type = arg.failed || arg.isFloat ? std::uint8_t{kTypeNone} : SpanType(arg);
    if (type == kTypeNone) {
      s.failed = true;
      return;
    }
    TypeSpan(type, s);
  }

  // 0 to the number of elements of the table named after the first argument (a search
  // gives the 1-based index it found): Find8 in a table of 10 is a Byte; a Word where the
  // name is no table known here.
  void TableIndex(Span& s) {
    int depth = 0;
    int comma = 0;
    for (int k = 0; At(k).Kind != kTokEol; ++k) {
      if (At(k).Kind == kTokOpenParen) ++depth;
      if (At(k).Kind == kTokCloseParen && --depth == 0) break;
      if (depth == 1 && IsWord(At(k), ",")) {
        comma = k;
        break;
      }
    }
    const int g = comma != 0 ? FindGlobalVar(st_, At(comma + 1).Text) : 0;
    if (g != 0 && st_.sym.GlobalVars[g].Storage == kStorageFlash) {
      const int count = TableElementCount(st_.sym.GlobalVars[g]);
      s.Add(0, count);
      s.Note(RangeType(0, count));
      s.onlyBits = false;
    } else {
      TypeSpan(kTypeWord, s);
    }
    SkipArguments();
  }

  CompilerState& st_;
  int i_;
  bool signedDifferences_;
  bool whole_;
  std::uint8_t place_;
  bool floatPlace_;
};

// True when every value gathered is one of `type`'s.
bool SpanFits(const Span& s, std::uint8_t type) {
  double low = 0;
  double high = 0;
  if (!TypeRange(type, low, high)) return false;
  return !s.any || (s.low >= low && s.high <= high);
}

// The type operands gathered with their values as written (Differences::kAsWritten) are
// worked in where an integer `target` (byte to long) takes their result's low bytes: the
// target's own when every operand fits it, and also when the operators only add, subtract,
// multiply and combine bits (their low bytes do not depend on the upper ones) and every
// constant fits the target's registers; else the type that holds the operands.
std::uint8_t LowBytesType(const Span& s, std::uint8_t target) {
  // (a Not is an operation: B = Not 709 is worked on 709, its low byte stored)
  if ((!s.operation && !s.logicalNot) || s.failed || s.isFloat || !s.any) return target;
  // A quotient, a remainder or a bit operation of values that are never negative stays
  // within its operands' type: worked there and widened, it is the same number in fewer
  // bytes (B Mod 3 for a Word index is a byte division).
  if (!s.carries && !s.logicalNot && s.low >= 0) {
    const std::uint8_t own = SpanType(s);
    if (NumericTypeBytes(own) < NumericTypeBytes(target)) return own;
  }
  if (SpanFits(s, target)) return target;
  const bool constantsFit =
      !s.anyConst || (ConstantFitsType(s.constLow, target) && ConstantFitsType(s.constHigh, target));
  if (!s.divides && constantsFit) return target;
  return SpanType(s);
}

}  // namespace

std::uint8_t CommonExpressionType(CompilerState& st, ExpressionReach reach) {
  Scanner scan(st);
  Span s;
  scan.Expression(reach, s);
  Settle(st, s);
  if (!s.operation || s.failed || BitLogic(s)) return kTypeNone;
  return SpanType(s);
}

ExpressionWork WorkOf(CompilerState& st, std::uint8_t wanted, ExpressionReach reach) {
  // (an integer wanted takes the low bytes of the result: the operands count as written;
  // so they do where a Float is wanted, whose target is none of the values either:
  // F = W + &H8000 - 1 reads the pattern as L = W + &H8000 - 1 does)
  const bool lowBytes = wanted >= kTypeByte && wanted <= kTypeLong;
  const bool stored = lowBytes || wanted == kTypeFloat;
  Scanner scan(st, stored ? Differences::kAsWritten : Differences::kSigned, Extent::kWhole,
               lowBytes || wanted == kTypeFloat ? wanted : std::uint8_t{kTypeNone});
  Span s;
  scan.Expression(reach, s);
  Settle(st, s);
  ExpressionWork work;
  work.end = scan.Index();
  const bool number = (wanted >= kTypeBit && wanted <= kTypeLong) || wanted == kTypeFloat || wanted == kTypeAnyNumber;
  if (wanted == kTypeAnyNumber) wanted = kTypeNone;
  if (s.text || s.array) {
    // a text, or a whole array, has no value an integer or a Float could take
    if (number)
      work.refusal = "Only numeric variables!";
    else if (s.operation || s.logicalNot)
      work.refusal = "Unsupported operation!";
    if (work.refusal != nullptr) return work;
  }
  if (s.floatBits) {
    // And, Or, Xor and Not combine an integer's bits: a Float has none to give
    work.refusal = "Unsupported operation!";
    return work;
  }
  if (s.failed) return work;
  if (wanted == kTypeNone) {
    // (a Not is worked in the type of its operand's values: Not Abs(16) in a Byte)
    if ((s.operation || s.logicalNot) && !BitLogic(s)) work.type = SpanType(s);
  } else if (wanted == kTypeFloat && s.bits && !s.isFloat) {
    // bits are combined in the integer type that holds the operands, then converted
    if (s.any) work.type = SpanType(s);
  } else if (wanted >= kTypeBit && wanted <= kTypeLong && s.operation && s.isFloat) {
    work.type = kTypeFloat;
  } else if (lowBytes) {
    if (const std::uint8_t held = LowBytesType(s, wanted); held != wanted) work.type = held;
  }
  return work;
}

std::uint8_t TypeHoldingValue(std::uint8_t type, double value) {
  Span s;
  if (!TypeSpan(type, s)) return kTypeNone;
  ValueSpan(value, s);
  return SpanType(s);
}

std::uint8_t TypeHoldingExpression(CompilerState& st, std::uint8_t with) {
  Span s;
  if (with != kTypeNone && !TypeSpan(with, s)) return kTypeNone;
  Scanner scan(st);
  scan.Expression(ExpressionReach::kAll, s);
  Settle(st, s);
  if (s.failed) return kTypeNone;
  return SpanType(s);
}

long PatternValueInPlace(const CompilerState& st, int index, long written) {
  if (index < 0 || index >= st.src.TokenCount) return written;
  const TokenRecord& t = st.src.Tokens[index];
  if (!SixteenBitPattern(t.Text, static_cast<double>(written))) return written;
  return written + static_cast<long>(ReadingShift(t.Reading));
}

bool SumIsBitsAlone(CompilerState& st) {
  Scanner scan(st);
  Span s;
  scan.Expression(ExpressionReach::kSum, s);
  return !s.failed && s.bit && BitLogic(s);
}

std::uint8_t OperandValuesType(CompilerState& st) {
  Scanner scan(st);
  Span s;
  scan.Single(s);
  Settle(st, s);
  if (s.failed) return kTypeNone;
  return SpanType(s);
}

std::uint8_t CaseValueType(CompilerState& st, std::uint8_t selector, const SelectorValues& values) {
  if (selector < kTypeBit || selector > kTypeLong) return selector;
  Scanner scan(st);
  Span s;
  scan.Expression(ExpressionReach::kSum, s);
  Span held;
  TypeSpan(selector == kTypeBit ? std::uint8_t{kTypeByte} : selector, held);
  // (its patterns are read beside the selector's values, as the If of the same test reads
  // them: Case -1 , &H8000 matches a Word selector of 32768 though -1 makes it a Long)
  Span beside;
  if (values.any)
    beside.Add(values.low, values.high);
  else
    beside = held;
  Settle(st, s, &beside);
  if (s.failed || s.isFloat || SpanFits(s, selector)) return selector;
  s.Join(held);
  return SpanType(s);
}

CaseValueRange CaseValuesRange(CompilerState& st, CaseValueRange with) {
  Scanner scan(st);
  Span s;
  if (with.any) s.Add(with.low, with.high);
  CaseValueRange range = with;
  if (RelationCode(scan.Next().Text) != kRelNone && scan.Next().Kind != kTokString) scan.Skip();
  for (;;) {
    Span value;
    scan.Expression(ExpressionReach::kSum, value);
    if (value.failed || value.isFloat) return with;
    // (its patterns wait for the selector's values; the rest of the value stands beside them)
    for (const PendingPattern& p : value.patterns)
      range.patterns.push_back({p.written, p.sign, p.negations, value.low, value.high, value.any});
    value.patterns.clear();
    s.Join(value);
    if (!IsWord(scan.Next(), "to") && !IsWord(scan.Next(), ",")) break;
    scan.Skip();
  }
  range.low = s.low;
  range.high = s.high;
  range.any = s.any;
  return range;
}

std::uint8_t SelectorType(CompilerState& st, const CaseValueRange& cases, SelectorValues& values) {
  Scanner scan(st);
  Span s;
  scan.Expression(ExpressionReach::kSum, s);
  // (the selector's patterns are read beside its Case values' values, as the If of the same
  // test reads them)
  Span caseValues;
  if (cases.any) caseValues.Add(cases.low, cases.high);
  Settle(st, s, &caseValues);
  values = {};
  if (!s.failed && !s.isFloat) values = {s.low, s.high, s.any};
  if ((!cases.any && cases.patterns.empty()) || s.failed || s.isFloat || LoneBit(s) || (!s.any && !s.placeWidth))
    return kTypeNone;
  // (an operand read in the width the selector is worked in, ReadEE, has none of its own)
  const std::uint8_t own = SpanType(s);
  // The selector worked in its own type takes every value of it (4095 * 256 is a Word
  // product, 65280): the Case values are held beside those, as the If compares them, each
  // pattern as its Case reads it (CaseValueType: beside the selector's values).
  Span both;
  TypeSpan(own == kTypeNone ? std::uint8_t{kTypeByte} : own, both);
  if (cases.any) both.Add(cases.low, cases.high);
  for (const CasePattern& p : cases.patterns) {
    Span one;
    if (p.any) one.Add(p.low, p.high);
    one.patterns.push_back({p.written, -1, p.sign, p.negations});
    Settle(st, one, &s);
    both.Add(one.low, one.high);
  }
  const std::uint8_t held = SpanType(both);
  // (a constant alone is loaded in its own type, which is wider than its value's at -32767
  // and -32768: the Integer of the values is given to it, as beside an Integer, so a bit
  // Case value is not loaded as a Long)
  const bool constantAlone = !s.operation && s.anyConst && !s.mixed;
  const std::uint8_t loaded = constantAlone ? s.firstType : own;
  return held != loaded ? held : std::uint8_t{kTypeNone};
}

bool ConstantFitsType(double v, std::uint8_t type) {
  switch (type) {
    case kTypeByte: return v >= -128.0 && v <= 255.0;
    case kTypeInteger:
    case kTypeWord: return v >= -32768.0 && v <= 65535.0;
    case kTypeLong: return v >= -2147483648.0 && v <= 2147483647.0;
    default: return true;
  }
}

std::string ConstantDoesNotFit(const std::string& text, std::uint8_t type) {
  const char* name = type == kTypeByte ? "Byte" : type == kTypeInteger ? "Integer" : type == kTypeWord ? "Word" : "Long";
  return "Constant " + text + " does not fit a " + name + "!";
}

std::uint8_t ForEndType(CompilerState& st, std::uint8_t counter) {
  if (counter < kTypeByte || counter > kTypeWord) return counter;
  // (compared, not stored: a difference may be below 0, For B = 254 To -W ends at 0)
  Scanner scan(st);
  Span s;
  scan.Expression(ExpressionReach::kSum, s);
  Span beside;
  TypeSpan(counter, beside);
  Settle(st, s, &beside);
  // (a Float alone, also a constant, is converted as a Float variable is: For W = 59 To
  // 65536.0 ends at its low bytes, as For W = 59 To F with F = 65536.0 does)
  if (s.isFloat && !s.operation && !s.failed) return kTypeFloat;
  if (s.failed || s.isFloat || !s.any || SpanFits(s, counter)) return counter;
  // (compared with the counter as the If of the same test compares them: in the type that
  // holds both, so a Val or a sum is not cut to a type the counter's values pass)
  TypeSpan(counter, s);
  return SpanType(s);
}

std::uint8_t MagnitudeType(std::uint8_t type) { return type == kTypeInteger ? std::uint8_t{kTypeWord} : type; }

bool StepFitsCounter(double step, std::uint8_t counter) {
  switch (counter) {
    case kTypeByte: return std::fabs(step) <= 255.0;
    case kTypeWord: return std::fabs(step) <= 65535.0;
    case kTypeInteger: return step >= -32768.0 && step <= 32767.0;
    default: return true;
  }
}

ValueKind ExpressionKind(CompilerState& st) {
  Scanner scan(st);
  Span s;
  scan.Expression(ExpressionReach::kSum, s);
  if (s.text) return ValueKind::kText;
  if (s.character && !s.operation) return ValueKind::kCharacter;
  if (!s.failed && s.Number()) return ValueKind::kNumber;
  return ValueKind::kUnknown;
}

ComparisonTyping TypeComparison(CompilerState& st) {
  Scanner scan(st);
  Span left;
  Span right;
  scan.Expression(ExpressionReach::kSum, left);
  if (!left.failed || left.text || left.character) {
    if (RelationCode(scan.Next().Text) != kRelNone && scan.Next().Kind != kTokString) {
      scan.Skip();
      scan.Expression(ExpressionReach::kSum, right);
    }
  }
  // Chr beside a number is its character code, a byte.
  const bool character = left.character || right.character;
  if (left.character) TypeSpan(kTypeByte, left);
  if (right.character) TypeSpan(kTypeByte, right);
  // (both sides are one place: their patterns are read beside each other's values)
  Span both = left;
  both.Join(right);
  Settle(st, both);
  ComparisonTyping typing;
  auto number = [](const Span& s) { return !s.text && !s.character && s.Number(); };
  if ((left.text && number(right)) || (right.text && number(left))) {
    typing.textAgainstNumber = true;
    return typing;
  }
  if (left.text || right.text) {
    typing.texts = true;
    typing.leftNumberText = left.numberText && !left.operation;
    typing.rightNumberText = right.numberText && !right.operation;
    return typing;
  }
  if ((LoneBit(left) && BitTestOperand(right)) || (LoneBit(right) && BitTestOperand(left))) {
    // (a constant whose own type is wider than its value's, -32767 and -32768 Longs, is
    // compared with the bit in the Integer of both, as beside an Integer: a bit is no Long)
    if (LoneBit(right) && left.any && left.firstType != SpanType(both)) typing.type = SpanType(both);
    return typing;
  }
  // A float on the left makes a float comparison of its own; integers on the left against
  // a float on the right are compared as floats, since the left type would cut the
  // fraction (5 < 5.5 would be false).
  if (left.isFloat) return typing;
  if (right.isFloat) {
    if (left.any || !left.patterns.empty() || left.placeWidth) typing.type = kTypeFloat;
    return typing;
  }
  // (an operand not known here leaves the comparison to its left side's type)
  if ((left.failed && !left.character) || (right.failed && !right.character)) return typing;
  // (an operand read in the width of the comparison, ReadEE, is read in the type that
  // holds the other side: If ReadEE(0) = 50000 reads a Word)
  if (both.mixed || character || both.placeWidth) typing.type = SpanType(both);
  return typing;
}

namespace {

// Whether an operand may begin at `t`: a number, a text, a name that is no word read
// inside statements, a function or call, "(", "&", a sign or a Not.
bool BeginsOperand(const TokenRecord& t) {
  switch (t.Kind) {
    case kTokNumber:
    case kTokString:
    case kTokKeyword:
    case kTokCallName:
    case kTokOpenParen:
    case kTokAmpersand: return true;
    case kTokName: {
      const ReservedWord* w = FindReservedWord(t.Text);
      return w == nullptr || w->wordClass != WordClass::kInner || t.Text == "not"_word;
    }
    case kTokOperator: return t.Text == "-" || t.Text == "+" || t.Text == "!";
    default: return false;
  }
}

}  // namespace

bool IsNotOperatorAt(const CompilerState& st, long index) {
  if (index < 0 || index >= st.src.TokenCount) return false;
  const TokenRecord& t = st.src.Tokens[index];
  if (t.Kind == kTokString) return false;
  if (t.Text == "!") return true;
  if (t.Text != "not"_word) return false;
  return !IsRefusedName(st, t.Text) || (index + 1 < st.src.TokenCount && BeginsOperand(st.src.Tokens[index + 1]));
}

}  // namespace qbc
