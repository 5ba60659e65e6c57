#include "compiler/codegen/float_literal.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qbc {

namespace {

constexpr std::size_t kMaxDigits = 255;

void CheckLength(const std::string& digits) {
  if (digits.size() > kMaxDigits) throw CompileFailure("Float constant too long: " + digits);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The whole text must be an optional sign and digits.
long ExponentValue(const std::string& text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) throw CompileFailure("Invalid float exponent: \"" + text + "\"");
  long value = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) throw CompileFailure("Invalid float exponent: \"" + text + "\"");
    if (value < 100000) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

// A whole number of any size, 32-bit limbs from the lowest on: a literal's digits times a
// power of ten, and a power of ten times a power of two, held exactly.
class Whole {
 public:
  bool IsZero() const { return limbs_.empty(); }
  // this * m + a
  void MulAdd(std::uint32_t m, std::uint32_t a) {
    std::uint64_t carry = a;
    for (std::uint32_t& l : limbs_) {
      const std::uint64_t t = std::uint64_t{l} * m + carry;
      l = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }
  void TimesTenTo(long n) {
    for (; n > 0; --n) MulAdd(10, 0);
  }
  Whole ShiftedLeft(int bits) const {
    Whole w;
    if (IsZero()) return w;
    w.limbs_.assign(static_cast<std::size_t>(bits / 32), 0u);
    const int b = bits % 32;
    std::uint32_t carry = 0;
    for (std::uint32_t l : limbs_) {
      w.limbs_.push_back(b == 0 ? l : (l << b) | carry);
      carry = b == 0 ? 0 : l >> (32 - b);
    }
    if (carry != 0) w.limbs_.push_back(carry);
    return w;
  }
  int BitLength() const {
    if (IsZero()) return 0;
    int n = static_cast<int>(limbs_.size() - 1) * 32;
    for (std::uint32_t top = limbs_.back(); top != 0; top >>= 1) ++n;
    return n;
  }
  int Compare(const Whole& o) const {
    if (limbs_.size() != o.limbs_.size()) return limbs_.size() < o.limbs_.size() ? -1 : 1;
    for (std::size_t i = limbs_.size(); i-- > 0;)
      if (limbs_[i] != o.limbs_[i]) return limbs_[i] < o.limbs_[i] ? -1 : 1;
    return 0;
  }
  // this - o, o not above this
  void Subtract(const Whole& o) {
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      const std::uint64_t take = borrow + (i < o.limbs_.size() ? o.limbs_[i] : 0u);
      borrow = take > limbs_[i] ? 1 : 0;
      limbs_[i] = static_cast<std::uint32_t>((std::uint64_t{limbs_[i]} + (borrow << 32)) - take);
    }
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }

 private:
  std::vector<std::uint32_t> limbs_;
};

// floor(num / den) below 2^bits; num keeps the remainder.
std::uint32_t Quotient(Whole& num, const Whole& den, int bits) {
  std::uint32_t q = 0;
  for (int b = bits - 1; b >= 0; --b) {
    const Whole part = den.ShiftedLeft(b);
    if (num.Compare(part) >= 0) {
      num.Subtract(part);
      q |= 1u << b;
    }
  }
  return q;
}

}  // namespace

std::string FracToBinStr(double& value, std::uint8_t width) {
  std::string bits;
  while (value > 0) {
    double half = value / 2;
    double whole = std::floor(half);
    if (half != whole) {
      value = whole;
      bits += '1';
    } else {
      value = half;
      bits += '0';
    }
    CheckLength(bits);
  }
  std::string digits(bits.rbegin(), bits.rend());
  if (width > 0) {
    digits = "0000000" + digits;
    if (digits.size() > width) digits = digits.substr(digits.size() - width);
  }
  return digits;
}

std::string& BinStrIncrement(std::string& bits, bool& MantissaCarry) {
  MantissaCarry = true;
  for (std::size_t i = bits.size(); i-- > 0 && MantissaCarry;) {
    if (bits[i] == '1') {
      bits[i] = '0';
    } else {
      bits[i] = '1';
      MantissaCarry = false;
    }
  }
  return bits;
}

std::string BinStrToHex(const std::string& bits) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (std::size_t group = 0; group < 8; ++group) {
    int v = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      std::size_t pos = group * 4 + k;
      v = v * 2 + (pos < bits.size() && bits[pos] == '1' ? 1 : 0);
    }
    hex += kHex[v];
  }
  return hex;
}

std::string FloatLiteralToHex(std::string text) {
  const std::string literal = text;
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.erase(0, 1);
  }

  // The digits, the point and the exponent: the value is D 10^x, D the digits as a whole
  // number.
  std::string digits;
  long x = 0;
  std::size_t i = 0;
  bool point = false;
  for (; i < text.size() && (IsDigit(text[i]) || (text[i] == '.' && !point)); ++i) {
    if (text[i] == '.') {
      point = true;
      continue;
    }
    digits += text[i];
    if (point) --x;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) x += ExponentValue(text.substr(i + 1));
  CheckLength(digits);
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return "00000000";  // there is no negative zero
  digits.erase(0, first);

  // Its decimal size: beyond 10^39 every value overflows, below 10^-46 every one rounds to
  // 0 (half the smallest float is 7.0E-46).
  const long size = static_cast<long>(digits.size()) + x;  // D 10^x below 10^size
  if (size > 39) throw FloatLiteralOverflow("Float constant out of range: " + literal);
  if (size < -46) return "00000000";

  // value = num / den exactly.
  Whole num, den;
  for (char c : digits) num.MulAdd(10, static_cast<std::uint32_t>(c - '0'));
  den.MulAdd(1, 1);
  if (x >= 0) num.TimesTenTo(x);
  else den.TimesTenTo(-x);

  // q = floor(value 2^s) with 2^23 <= q < 2^24 (the float's 24 bits), or, below the normal
  // floats, s = 149 (the subnormals' fixed point, q below 2^23); the remainder rounds it
  // to nearest, a tie to even.
  int s = 24 - (num.BitLength() - den.BitLength());  // value 2^s in [2^23, 2^25)
  auto scaled = [&](int shift, Whole& n, Whole& d) {
    n = shift > 0 ? num.ShiftedLeft(shift) : num;
    d = shift < 0 ? den.ShiftedLeft(-shift) : den;
  };
  Whole n, d;
  scaled(s, n, d);
  std::uint32_t q = Quotient(n, d, 26);
  while (q >= (1u << 24)) {
    --s;
    scaled(s, n, d);
    q = Quotient(n, d, 26);
  }
  if (s > 149) {
    s = 149;
    scaled(s, n, d);
    q = Quotient(n, d, 26);
  }
  const int half = n.ShiftedLeft(1).Compare(d);
  if (half > 0 || (half == 0 && (q & 1))) ++q;

  // Normal: the exponent field is 150 - s, and q's leading bit the hidden one (a rounding
  // to 2^24 moves into the next field by itself); below the normal floats q is the
  // pattern (a rounding to 2^23 is the smallest normal float).
  const std::uint32_t magnitude =
      q >= (1u << 23) ? (static_cast<std::uint32_t>(150 - s - 1) << 23) + q : q;
  if (magnitude >= 0x7F800000u) throw FloatLiteralOverflow("Float constant out of range: " + literal);
  if (magnitude == 0) return "00000000";
  const std::uint32_t bits = magnitude | (negative ? 0x80000000u : 0u);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (int shift = 28; shift >= 0; shift -= 4) hex += kHex[(bits >> shift) & 0xF];
  return hex;
}

}  // namespace qbc
