// Every decimal literal converts to the nearest float (a tie to the even one, the
// subnormals included; refused where the nearest would be 2^128), held to MPFR's correctly
// rounded conversion at 24 bits with the float's exponent range: random literals of every
// length and size, the exact midpoints between neighbouring floats and the literals a
// unit of their last digit beside them, and the ends of the range.
// QBC_EXHAUSTIVE_TESTS=1 takes ten times as many.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "compiler/codegen/float_literal.h"

namespace qbc {
namespace {

bool Exhaustive() { return std::getenv("QBC_EXHAUSTIVE_TESTS") != nullptr; }

// MPFR's nearest float to the decimal text, as eight hex digits; "overflow" where it is
// beyond the largest float.
std::string Reference(const std::string& text) {
  const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  mpfr_set_emin(-148);  // the smallest subnormal is 2^-149 = 0.1 (binary) 2^-148
  mpfr_set_emax(128);
  mpfr_t v;
  mpfr_init2(v, 24);
  const int t = mpfr_strtofr(v, text.c_str(), nullptr, 10, MPFR_RNDN);
  mpfr_subnormalize(v, t, MPFR_RNDN);
  const float f = mpfr_get_flt(v, MPFR_RNDN);
  const bool inf = mpfr_inf_p(v);
  mpfr_clear(v);
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
  if (inf) return "overflow";
  std::uint32_t bits;
  std::memcpy(&bits, &f, 4);
  if ((bits & 0x7FFFFFFFu) == 0) bits = 0;  // no negative zero
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", bits);
  return hex;
}

std::string Ours(const std::string& text) {
  try {
    return FloatLiteralToHex(text);
  } catch (const FloatLiteralOverflow&) {
    return "overflow";
  }
}

// The exact decimal text of a value MPFR holds exactly (every binary fraction has one).
std::string ExactText(mpfr_t v) {
  char* s = nullptr;
  mpfr_asprintf(&s, "%.200Re", v);
  std::string t = s;
  mpfr_free_str(s);
  // drop the zeros after the last digit of the mantissa
  const std::size_t e = t.find('e');
  std::size_t end = e;
  while (end > 0 && t[end - 1] == '0') --end;
  if (t[end - 1] == '.') --end;
  return t.substr(0, end) + t.substr(e);
}

// The midpoint between the float of `bits` and the next one up, exactly.
std::string Midpoint(std::uint32_t bits) {
  mpfr_t a;
  mpfr_init2(a, 64);
  float f, g;
  const std::uint32_t next = bits + 1;
  std::memcpy(&f, &bits, 4);
  std::memcpy(&g, &next, 4);
  mpfr_set_flt(a, f, MPFR_RNDN);
  mpfr_t b;
  mpfr_init2(b, 64);
  if (next == 0x7F800000u) mpfr_set_ui_2exp(b, 1, 128, MPFR_RNDN);  // 2^128 above the largest float
  else mpfr_set_flt(b, g, MPFR_RNDN);
  mpfr_add(a, a, b, MPFR_RNDN);
  mpfr_div_2ui(a, a, 1, MPFR_RNDN);
  std::string t = ExactText(a);
  mpfr_clear(a);
  mpfr_clear(b);
  return t;
}

// The literal one unit of a digit far below its last one above (and below) it: the
// mantissa's digits with "0...01" appended, or its last digit lowered and "9...9".
std::string JustAbove(const std::string& t) {
  const std::size_t e = t.find('e');
  std::string m = t.substr(0, e);
  if (m.find('.') == std::string::npos) m += ".";
  return m + "0000001" + t.substr(e);
}
std::string JustBelow(const std::string& t) {
  const std::size_t e = t.find('e');
  std::string m = t.substr(0, e);
  std::size_t last = m.size() - 1;
  if (m[last] == '.') --last;
  if (m[last] == '0') return "";  // (every midpoint ends in 5)
  --m[last];
  if (m.find('.') == std::string::npos) m += ".";
  return m + "9999999" + t.substr(e);
}

void Expect(const std::string& literal, int& wrong) {
  const std::string want = Reference(literal), got = Ours(literal);
  if (got != want && ++wrong <= 10) ADD_FAILURE() << literal << " gives " << got << ", the nearest float is " << want;
}

TEST(FloatLiteralReference, RandomLiteralsOfEveryLengthAndSize) {
  const int n = Exhaustive() ? 200000 : 20000;
  std::mt19937_64 rng(72);
  int wrong = 0;
  for (int i = 0; i < n; ++i) {
    std::string lit = (rng() & 1) ? "-" : "";
    const int digits = 1 + static_cast<int>(rng() % (i % 10 == 0 ? 60 : 12));
    const int point = static_cast<int>(rng() % (digits + 1));
    for (int d = 0; d < digits; ++d) {
      if (d == point) lit += '.';
      lit += static_cast<char>('0' + rng() % 10);
    }
    const int exponent = static_cast<int>(rng() % 100) - 55;  // 10^-55 .. 10^44, with the digits
    lit += "E" + std::to_string(exponent);
    Expect(lit, wrong);
  }
  EXPECT_EQ(wrong, 0);
}

TEST(FloatLiteralReference, MidpointsAndTheirNeighbours) {
  const int n = Exhaustive() ? 30000 : 3000;
  std::mt19937_64 rng(75);
  int wrong = 0;
  std::vector<std::uint32_t> floats = {0x00000000, 0x00000001, 0x007FFFFE, 0x007FFFFF, 0x00800000,
                                       0x3F7FFFFF, 0x3F800000, 0x4B7FFFFF, 0x4B800000, 0x7F7FFFFE};
  for (int i = 0; i < n; ++i) {
    std::uint32_t bits = static_cast<std::uint32_t>(rng()) & 0x7FFFFFFFu;
    if (i % 4 == 0) bits &= 0x007FFFFFu;  // below the normal floats
    if (bits >= 0x7F7FFFFFu) bits = 0x7F7FFFFEu;
    floats.push_back(bits);
  }
  for (std::uint32_t bits : floats) {
    const std::string mid = Midpoint(bits);
    for (const std::string& lit : {mid, JustAbove(mid), JustBelow(mid), "-" + mid}) {
      if (lit.empty()) continue;
      Expect(lit, wrong);
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(FloatLiteralReference, TheEndsOfTheRange) {
  int wrong = 0;
  const std::string top = Midpoint(0x7F7FFFFFu);  // the largest float and half its unit: 2^128 - 2^103
  for (const std::string& lit : {top, JustAbove(top), JustBelow(top), std::string("3.4028235E38"),
                                 std::string("3.4028236E38"), std::string("1E39"), std::string("9.99E38"),
                                 std::string("1E-46"), std::string("7E-46"), std::string("7.1E-46"),
                                 std::string("1.4E-45"), std::string("1.1754942E-38"), std::string("1.17549435E-38"),
                                 std::string("0.0000000000000000000000000000000000000117549435"),
                                 std::string("100000000000000000000"), std::string("1E+30")})
    Expect(lit, wrong);
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace qbc
