/*
 * Works out the integer value of an assembler operand expression, or nullopt when any part of it
 * cannot be read. Parser is a recursive descent over one string: Whole calls Binary, which climbs
 * operator precedence and reads each operand through Unary, Primary, Digits and Function. Names
 * are resolved only through the caller's value and defined callbacks. Every failure returns
 * nullopt and is passed straight up. AsmPcTarget first finds out whether an operand names pc, then
 * tries the quick PlainPcOffset reading, and only then falls back to the full parser with "pc"
 * bound to the line's address.
 */
#include "compiler/codegen/asm_reading/asm_expression.h"

#include <cctype>
#include <string>

#include "compiler/base/assembler_names.h"

namespace qbc {

namespace {

// Unary raises depth_ on entry and lowers it on exit, so this caps how deeply unary operators and
// parentheses may nest. At 65 levels the read fails with nullopt instead of recursing further.
constexpr int kNestingLimit = 64;

class Parser {
 public:
  Parser(std::string_view text, const AsmSymbolValue& value, const AsmSymbolDefined& defined)
      : s_(text), value_(value), defined_(defined) {}

  // The whole text must be used: "1 2" reads 1, stops at "2" and fails.
  std::optional<std::int64_t> Whole() {
    auto v = Binary(0);
    Blanks();
    if (!v || i_ != s_.size()) return std::nullopt;
    return v;
  }

 private:
  void Blanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
  }
  // Blanks are skipped even when `op` does not match, so the position may move over white space
  // without consuming anything.
  bool Take(std::string_view op) {
    Blanks();
    if (s_.substr(i_, op.size()) != op) return false;
    i_ += op.size();
    return true;
  }

  // Binary operators by C precedence, loosest first.
  struct Op {
    std::string_view text;
    int level;
  };
  // Only looks at the operator and consumes nothing. A lone "=" or "!" is no operator here, so
  // Binary stops there and Whole then fails.
  std::optional<Op> PeekOp() {
    Blanks();
    if (i_ >= s_.size()) return std::nullopt;
    const char c = s_[i_];
    const char d = i_ + 1 < s_.size() ? s_[i_ + 1] : '\0';
    switch (c) {
      case '|': return d == '|' ? Op{"||", 0} : Op{"|", 2};
      case '&': return d == '&' ? Op{"&&", 1} : Op{"&", 4};
      case '^': return Op{"^", 3};
      case '=': return d == '=' ? std::optional<Op>(Op{"==", 5}) : std::nullopt;
      case '!': return d == '=' ? std::optional<Op>(Op{"!=", 5}) : std::nullopt;
      case '<': return d == '=' ? Op{"<=", 6} : d == '<' ? Op{"<<", 7} : Op{"<", 6};
      case '>': return d == '=' ? Op{">=", 6} : d == '>' ? Op{">>", 7} : Op{">", 6};
      case '+': return Op{"+", 8};
      case '-': return Op{"-", 8};
      case '*': return Op{"*", 9};
      case '/': return Op{"/", 9};
      case '%': return Op{"%", 9};
      default: return std::nullopt;
    }
  }

  // The operators of `level` and tighter, each taking the operand after it by the next
  // tighter level: a chain of one level is read from left to right.
  std::optional<std::int64_t> Binary(int level) {
    // Precedence climbing. "1+2*3" reads 1, sees "+" (8), and reads its right side with Binary(9),
    // which takes "2*3" = 6, giving 7. "1-2-3" stops the right side at the second "-" (8 < 9), so
    // it is (1-2)-3 = -4.
    auto left = Unary();
    if (!left) return std::nullopt;
    for (;;) {
      const auto op = PeekOp();
      if (!op || op->level < level) return left;
      i_ += op->text.size();
      const auto right = Binary(op->level + 1);
      if (!right) return std::nullopt;
      const std::int64_t a = *left, b = *right;
      const std::string_view t = op->text;
      // Comparisons and logical operators give 1 or 0. A shift count outside 0 to 62 gives
      // nullopt. The zero-divisor test comes after every other operator, so it applies only to "/"
      // and "%".
      if (t == "||") left = (a != 0 || b != 0) ? 1 : 0;
      else if (t == "&&") left = (a != 0 && b != 0) ? 1 : 0;
      else if (t == "|") left = a | b;
      else if (t == "^") left = a ^ b;
      else if (t == "&") left = a & b;
      else if (t == "==") left = a == b ? 1 : 0;
      else if (t == "!=") left = a != b ? 1 : 0;
      else if (t == "<=") left = a <= b ? 1 : 0;
      else if (t == ">=") left = a >= b ? 1 : 0;
      else if (t == "<") left = a < b ? 1 : 0;
      else if (t == ">") left = a > b ? 1 : 0;
      else if (t == "<<") left = (b < 0 || b > 62) ? std::optional<std::int64_t>() : std::optional<std::int64_t>(a << b);
      else if (t == ">>") left = (b < 0 || b > 62) ? std::optional<std::int64_t>() : std::optional<std::int64_t>(a >> b);
      else if (t == "+") left = a + b;
      else if (t == "-") left = a - b;
      else if (t == "*") left = a * b;
      else if (b == 0) return std::nullopt;
      else if (t == "/") left = a / b;
      else left = a % b;
      // Only a rejected shift count leaves `left` empty at this point.
      if (!left) return std::nullopt;
    }
  }

  std::optional<std::int64_t> Unary() {
    if (++depth_ > kNestingLimit) return std::nullopt;
    std::optional<std::int64_t> v;
    Blanks();
    // Prefix operators nest through recursion: "-~0" is -(-1) = 1, and "!5" is 0. A leading "+"
    // changes nothing.
    if (Take("-")) {
      v = Unary();
      if (v) v = -*v;
    } else if (Take("~")) {
      v = Unary();
      if (v) v = ~*v;
    } else if (Take("!")) {
      v = Unary();
      if (v) v = *v == 0 ? 1 : 0;
    } else if (Take("+")) {
      v = Unary();
    } else {
      v = Primary();
    }
    --depth_;
    return v;
  }

  // Digits are read case-insensitively and reading stops at the first character that is not a
  // digit of `base`. A value above 2^40 fails outright.
  std::optional<std::int64_t> Digits(int base) {
    std::int64_t v = 0;
    std::size_t start = i_;
    while (i_ < s_.size()) {
      const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s_[i_])));
      int d = -1;
      if (c >= '0' && c <= '9') d = c - '0';
      if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      if (d < 0 || d >= base) break;
      v = v * base + d;
      if (v > (std::int64_t{1} << 40)) return std::nullopt;
      ++i_;
    }
    // No digits at all, as in "$" or "0x" alone, gives nullopt.
    if (i_ == start) return std::nullopt;
    // a number runs into no name
    if (i_ < s_.size() && AsmNameChar(s_[i_])) return std::nullopt;
    return v;
  }

  std::optional<std::int64_t> Primary() {
    Blanks();
    if (i_ >= s_.size()) return std::nullopt;
    const char c = s_[i_];
    if (c == '(') {
      ++i_;
      auto v = Binary(0);
      if (!v || !Take(")")) return std::nullopt;
      return v;
    }
    // A character literal is exactly three characters, as in 'A'; its value is the byte read as
    // unsigned.
    if (c == '\'') {
      if (i_ + 2 < s_.size() && s_[i_ + 2] == '\'') {
        const std::int64_t v = static_cast<unsigned char>(s_[i_ + 1]);
        i_ += 3;
        return v;
      }
      return std::nullopt;
    }
    if (c == '$') {
      ++i_;
      return Digits(16);
    }
    if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
      // "0x10" is 16 and "0b101" is 5. Any other number is decimal, even with a leading zero:
      // "010" is 10.
      if (c == '0' && i_ + 1 < s_.size() && (s_[i_ + 1] == 'x' || s_[i_ + 1] == 'X')) {
        i_ += 2;
        return Digits(16);
      }
      if (c == '0' && i_ + 1 < s_.size() && (s_[i_ + 1] == 'b' || s_[i_ + 1] == 'B')) {
        i_ += 2;
        return Digits(2);
      }
      return Digits(10);
    }
    // Names are lower-cased here, so callbacks and function lookups only ever see lower case.
    if (!AsmNameChar(c)) return std::nullopt;
    std::string name;
    while (i_ < s_.size() && AsmNameChar(s_[i_])) name += static_cast<char>(std::tolower(static_cast<unsigned char>(s_[i_++])));
    Blanks();
    // A name followed by "(", blanks allowed in between, is a function call. Otherwise its value
    // comes from the caller, and a name with no value makes the whole expression fail.
    if (i_ < s_.size() && s_[i_] == '(') return Function(name);
    return value_(name);
  }

  std::optional<std::int64_t> Function(const std::string& name) {
    const std::optional<AsmFunction> function = AsmFunctionNamed(name);
    if (!function) return std::nullopt;
    ++i_;  // "("
    // defined() takes a bare name, not an expression; an empty name or a missing ")" fails.
    if (*function == AsmFunction::kDefined) {
      Blanks();
      std::string symbol;
      while (i_ < s_.size() && AsmNameChar(s_[i_]))
        symbol += static_cast<char>(std::tolower(static_cast<unsigned char>(s_[i_++])));
      if (symbol.empty() || !Take(")")) return std::nullopt;
      return defined_(symbol) ? 1 : 0;
    }
    const auto a = Binary(0);
    if (!a || !Take(")")) return std::nullopt;
    const std::int64_t v = *a;
    switch (*function) {
      case AsmFunction::kLow:
      case AsmFunction::kByte1: return v & 0xFF;
      case AsmFunction::kHigh:
      case AsmFunction::kByte2: return (v >> 8) & 0xFF;
      case AsmFunction::kByte3: return (v >> 16) & 0xFF;
      case AsmFunction::kByte4: return (v >> 24) & 0xFF;
      case AsmFunction::kLwrd: return v & 0xFFFF;
      case AsmFunction::kHwrd: return (v >> 16) & 0xFFFF;
      // page keeps bits 16 to 21 of the value.
      case AsmFunction::kPage: return (v >> 16) & 0x3F;
      case AsmFunction::kExp2:
        // Only 0 to 61 are accepted, so the result never reaches the sign bit.
        return (v >= 0 && v < 62) ? std::optional<std::int64_t>(std::int64_t{1} << v) : std::nullopt;
      case AsmFunction::kLog2: {
        if (v <= 0) return std::nullopt;
        std::int64_t n = 0;
        // Floor of the base-2 logarithm: 10 halves to 5, 2 and 1, giving 3.
        for (std::int64_t x = v; x > 1; x >>= 1) ++n;
        return n;
      }
      case AsmFunction::kDefined: break;
    }
    return std::nullopt;
  }

  std::string_view s_;
  const AsmSymbolValue& value_;
  const AsmSymbolDefined& defined_;
  std::size_t i_ = 0;
  int depth_ = 0;
};

// "pc" alone, or a number of at most eight digits added to it or taken from it, as the
// compiler writes its short jumps ("PC+0x03"): its value without the whole reading, which
// every other operand takes (nullopt here).
std::optional<std::int64_t> PlainPcOffset(std::string_view s, std::int64_t pc) {
  std::size_t i = 0;
  auto blanks = [&] {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  };
  blanks();
  // "| 0x20" folds ASCII letters to lower case, so "PC", "Pc" and "pc" all match.
  if (i + 2 > s.size() || (s[i] | 0x20) != 'p' || (s[i + 1] | 0x20) != 'c') return std::nullopt;
  i += 2;
  // "pcx" is a longer name, not the program counter.
  if (i < s.size() && AsmNameChar(s[i])) return std::nullopt;
  blanks();
  // "PC" alone is the line's own address.
  if (i == s.size()) return pc;
  const char sign = s[i];
  if (sign != '+' && sign != '-') return std::nullopt;
  ++i;
  blanks();
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] | 0x20) == 'x') {
    base = 16;
    i += 2;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] | 0x20) == 'b') {
    base = 2;
    i += 2;
  }
  std::int64_t v = 0;
  const std::size_t first = i;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    const int d = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
    if (d < 0 || d >= base) break;
    // A ninth digit gives up, leaving the operand to the full parser.
    if (i - first == 8) return std::nullopt;
    v = v * base + d;
  }
  if (i == first || (i < s.size() && AsmNameChar(s[i]))) return std::nullopt;
  blanks();
  if (i != s.size()) return std::nullopt;
  // For "PC+0x03" at pc 100 this reads base 16 and v = 3, giving 103.
  return sign == '+' ? pc + v : pc - v;
}

}  // namespace

bool AsmNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

AsmPcOperand AsmPcTarget(std::string_view operand, std::int64_t pc, const AsmSymbolValue& value,
                         const AsmSymbolDefined& defined) {
  AsmPcOperand result;
  // Walks over runs of name characters, stepping one character past anything else. namesPc is set
  // only by a run that is exactly "pc" in any case, so "label_pc" does not count but "PC+2" does.
  for (std::size_t i = 0; i < operand.size() && !result.namesPc;) {
    std::size_t end = i;
    while (end < operand.size() && AsmNameChar(operand[end])) ++end;
    result.namesPc = end - i == 2 && (operand[i] | 0x20) == 'p' && (operand[i + 1] | 0x20) == 'c';
    i = end == i ? i + 1 : end;
  }
  if (!result.namesPc) return result;
  if (const std::optional<std::int64_t> plain = PlainPcOffset(operand, pc)) {
    result.target = plain;
    return result;
  }
  // "pc" takes precedence over the caller's names. The comparison works because Parser hands names
  // over in lower case.
  const AsmSymbolValue withPc = [&](std::string_view name) -> std::optional<std::int64_t> {
    if (name == "pc") return pc;
    return value ? value(name) : std::nullopt;
  };
  // An empty callback counts as "no value" or "not defined" instead of being called.
  const AsmSymbolDefined knows = [&](std::string_view name) { return defined && defined(name); };
  result.target = AsmExpressionValue(operand, withPc, knows);
  return result;
}

std::optional<std::int64_t> AsmExpressionValue(std::string_view text, const AsmSymbolValue& value,
                                               const AsmSymbolDefined& defined) {
  return Parser(text, value, defined).Whole();
}

}  // namespace qbc
