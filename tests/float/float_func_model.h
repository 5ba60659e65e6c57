#pragma once
// Host model of the float function and float-to-text routines: the same steps on the same
// single-precision values, with the core's arithmetic as IEEE single operations rounded to
// nearest even, results below the normal range flushed to +0, overflow and any operand
// with the exponent field 255 giving NaN. The simulator must match it bit for bit. The
// float-to-text routine works on integers only: its model is in float_text_model.h.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "tests/float/float_model.h"
#include "tests/float/float_text_model.h"

namespace qbc::test::floatfn {

using flt::Bits;
using flt::FromBits;
inline unsigned Exp(float f) { return (Bits(f) >> 23) & 0xFF; }
inline bool IsNan(float f) { return Exp(f) == 0xFF; }  // infinity patterns count as NaN
inline float NaN() { return FromBits(0xFFC00000u); }
inline float Neg(float f) { return FromBits(Bits(f) ^ 0x80000000u); }
inline float Abs(float f) { return FromBits(Bits(f) & 0x7FFFFFFFu); }
inline bool SignBit(float f) { return Bits(f) >> 31; }
inline float WithSign(float f, uint32_t sign) { return FromBits(Bits(f) ^ sign); }

// The core's operations.
inline float Fix(float r) {
  if (IsNan(r)) return NaN();
  if (Exp(r) == 0) return 0.0f;
  return r;
}
inline float Mul(float a, float b) { return IsNan(a) || IsNan(b) ? NaN() : Fix(a * b); }
inline float Add(float a, float b) { return IsNan(a) || IsNan(b) ? NaN() : Fix(a + b); }
inline float Sub(float a, float b) { return Add(a, Neg(b)); }
inline float Div(float a, float b) {
  if (IsNan(a) || IsNan(b) || (Bits(b) & 0x7FFFFFFFu) == 0) return NaN();
  return Fix(a / b);
}
inline float Inv(float a) { return Div(1.0f, a); }
inline int32_t Xsf(float a) {  // truncation toward zero; below 1 and from 2^32 on: 0
  unsigned e = Exp(a);
  if (e < 0x7F || e >= 0x7F + 32) return 0;
  uint64_t m = (Bits(a) & 0x7FFFFFu) | 0x800000u;
  int sh = static_cast<int>(e) - 0x7F - 23;
  uint32_t v = static_cast<uint32_t>(sh >= 0 ? m << sh : m >> -sh);
  return static_cast<int32_t>(SignBit(a) ? 0u - v : v);
}
inline float S2f(int32_t n) { return static_cast<float>(n); }
inline float F2e(float a, int n) {
  if (IsNan(a)) return NaN();
  int e = static_cast<int>(Exp(a));
  if (e == 0) return 0.0f;
  e += n;
  if (e >= 0xFF) return NaN();
  if (e <= 0) return 0.0f;
  return FromBits((Bits(a) & 0x807FFFFFu) | (static_cast<uint32_t>(e) << 23));
}
// The nearest whole number, halves away from zero, as the routines take it: the
// truncation of a + 1/2 (a - 1/2 below zero).
inline int32_t Nearest(float a) { return Xsf(Add(a, SignBit(a) ? -0.5f : 0.5f)); }

// The functions' steps between their argument and their result (the wide steps): a value
// held unpacked, its mantissa 32 bits from the leading one (bit 31; exponent 0: zero),
// its sign, and whether bits below them were lost. The product rounds its first factor to
// 24 bits and takes the second's 24 (the core's multiplication), and keeps the top 32 bits
// of the product; the sum aligns and adds the 32 bits of both as the core's addition does
// and is made whole again from its leading one; the quotient divides the first factor
// rounded to 24 bits by the second's 24 (the core's division, its extension byte telling
// below, at or above half a unit). One rounding to a float ends a function's steps.
struct Wide {
  int e = 0;         // biased exponent; 0: zero, 0xFF: beyond the floats
  uint32_t m = 0;    // bit 31 the leading one
  bool neg = false;
  bool lost = false;  // bits below the 32 were not 0
};
// A float as a wide value (below the normal floats: zero).
inline Wide W(float f) {
  const unsigned e = Exp(f);
  return {static_cast<int>(e), e ? ((Bits(f) & 0x7FFFFFu) | 0x800000u) << 8 : 0u, SignBit(f), false};
}
inline Wide NegW(Wide a) {
  a.neg = !a.neg;
  return a;
}
// Its top 24 bits rounded (half up from the 32 bits): the product's first factor, and a
// value kept for later steps as a float's bits.
inline Wide RoundW(Wide a) {
  uint32_t m = (a.m >> 8) + ((a.m >> 7) & 1);
  if (m >> 24) {
    m = 0x800000u;
    a.e = (a.e + 1) & 0xFF;
  }
  a.m = m << 8;
  return a;
}
inline Wide ZeroW() { return {}; }
inline Wide MulW(const Wide& a, const Wide& b) {
  const Wide r = RoundW(a);
  if (r.e == 0 || b.e == 0) return ZeroW();
  int e = r.e + b.e - 127;
  const uint64_t p = static_cast<uint64_t>(r.m >> 8) * (b.m >> 8);
  uint32_t top = static_cast<uint32_t>(p >> 16);
  if (top >> 31)
    ++e;
  else
    top <<= 1;
  if (e < 0) return ZeroW();
  Wide out{e > 255 ? 0xFF : e, top, a.neg != b.neg, (p & 0xFFFF) != 0};
  return out;
}
inline Wide AddW(const Wide& a, const Wide& b) {
  Wide x = a, y = b;
  bool sign = a.neg;
  const bool differ = a.neg != b.neg;
  const uint64_t ka = (static_cast<uint64_t>(a.e) << 32) | a.m, kb = (static_cast<uint64_t>(b.e) << 32) | b.m;
  if (ka < kb) {
    std::swap(x, y);
    if (differ) sign = !sign;
  }
  Wide r{x.e, x.m, sign, false};
  if (y.e == 0) return r;
  const int d = x.e - y.e;
  if (d >= 26) return r;
  // y's bits shifted right: the bits of a shift below 8 into the byte below, whole bytes
  // after them ORed into it
  uint64_t v = (static_cast<uint64_t>(y.m) << 8) >> (d & 7);
  uint8_t r0 = static_cast<uint8_t>(v);
  uint32_t m = static_cast<uint32_t>(v >> 8);
  for (int i = 0; i < (d >> 3); ++i) {
    r0 |= static_cast<uint8_t>(m);
    m >>= 8;
  }
  if (!differ) {
    const uint64_t s = static_cast<uint64_t>(x.m) + m;
    r.m = static_cast<uint32_t>(s);
    if (s >> 32) {
      r0 |= static_cast<uint8_t>(s);
      r.m = static_cast<uint32_t>(s >> 1);
      r.e = (r.e + 1) & 0xFF;
    }
  } else {
    const uint32_t borrow = r0 != 0;
    r0 = static_cast<uint8_t>(-r0);
    r.m = x.m - m - borrow;
  }
  r.lost = r0 != 0;
  if (r.m >> 31) return r;
  if (r.m == 0) return ZeroW();
  while (!(r.m >> 31)) {
    if (--r.e == 0) return ZeroW();
    r.m <<= 1;
  }
  return r;
}
inline Wide DivW(const Wide& a, const Wide& b) {
  const Wide r = RoundW(a);
  if (r.e == 0) return ZeroW();
  int e = r.e - b.e + 127;
  uint64_t n = r.m >> 8;
  const uint64_t d = b.m >> 8;
  if (n < d) {
    n <<= 1;
    --e;
  }
  const uint64_t q = (n << 23) / d, rest = (n << 23) % d;
  const uint32_t ext = 2 * rest == d ? 0x80 : 2 * rest > d ? 0xFF : 0;
  if (e < 0) return ZeroW();
  return {e > 255 ? 0xFF : e, static_cast<uint32_t>(q << 8) | ext, a.neg != b.neg, false};
}
// The one rounding to a float at the end (the core's packing: to nearest even).
inline float PackW(const Wide& a) {
  if (a.e == 0) return 0.0f;
  if (a.e == 0xFF) return NaN();
  uint32_t m = a.m >> 8;
  unsigned ext = a.m & 0xFF;
  if (a.lost || (m & 1)) ext |= 1;
  unsigned e = static_cast<unsigned>(a.e);
  if (ext >= 0x81 && ++m >> 24) {
    m = 0x800000u;
    ++e;
  }
  if (e >= 0xFF) return NaN();
  return FromBits((a.neg ? 0x80000000u : 0u) | (e << 23) | (m & 0x7FFFFFu));
}

// Constants the routines load.
inline const float kPi = FromBits(0x40490FDB), kHalfPi = FromBits(0x3FC90FDB),
                   kQuarterPi = FromBits(0x3F490FDB), kTwoPi = FromBits(0x40C90FDB),
                   kLog2e = FromBits(0x3FB8AA3B), kLn2 = FromBits(0x3F317218),
                   kLn10 = FromBits(0x40135D8E), kLog10of2 = FromBits(0x3E9A209B),
                   kTenth = FromBits(0x3DCCCCCD);
// pi/2 and pi as the float nearest and the rest below it; ln 2 as a head of 15 bits
// (whose products with an exponent are exact) and the rest.
inline const float kHalfPiLo = FromBits(0xB33BBD2E), kPiLo = FromBits(0xB3BBBD2E);
inline const float kTwoOverPi = FromBits(0x3F22F983);
inline const float kLn2Hi = FromBits(0x3F317200), kLn2Lo = FromBits(0x35BFBE8E);
inline const float kLog10e = FromBits(0x3EDE5BD9);
inline const float kDegToRad = FromBits(0x3C8EFA35), kRadToDeg = FromBits(0x42652EE1);

// ---------------------------------------------------------------- coefficient tables

// A table as the library emits it: count N, N + 1 coefficients highest power first, count
// M and the M coefficients of a monic second polynomial below its leading 1, highest power
// first (M = 0: none). A coefficient is 4 bytes: the biased exponent, the sign with mantissa
// bits 22..16, then bits 15..8 and 7..0.
inline std::vector<uint8_t> Table(std::initializer_list<uint32_t> first, std::initializer_list<uint32_t> second = {}) {
  std::vector<uint8_t> t;
  auto put = [&t](std::initializer_list<uint32_t> poly, std::size_t count) {
    t.push_back(static_cast<uint8_t>(count));
    for (uint32_t c : poly) {
      t.push_back(static_cast<uint8_t>(c >> 23));
      t.push_back(static_cast<uint8_t>(((c >> 24) & 0x80) | ((c >> 16) & 0x7F)));
      t.push_back(static_cast<uint8_t>(c >> 8));
      t.push_back(static_cast<uint8_t>(c));
    }
  };
  put(first, first.size() - 1);
  put(second, second.size());
  return t;
}

// The minimax approximations of the functions' kernels (u = r^2 or x^2).
// sin r = r + S(u) u r on |r| <= 0.792 (pi/4 and the reduction's slack).
inline const std::vector<uint8_t> kTblSin = Table({0xB94C7464, 0x3C088330, 0xBE2AAAA2});
// cos r = 1 - u/2 + u^2 C(u), the whole polynomial in u.
inline const std::vector<uint8_t> kTblCos = Table({0x37CD2B87, 0xBAB60718, 0x3D2AAAA7, 0xBF000000, 0x3F800000});
// tan r = r + N(u)/D(u) u r: D first, then N, monic (both divided by N's leading
// coefficient).
inline const std::vector<uint8_t> kTblTan = Table({0x45BDF3C8, 0xC66A5C79}, {0x41D22CB2, 0xC59C3DA5});
// asin x = x + P(u) u x on |x| <= 1/2.
inline const std::vector<uint8_t> kTblAsin = Table({0x3D2E4CAF, 0x3CC51348, 0x3D3A3A3E, 0x3D9982E4, 0x3E2AAAD6});
// atan x = x + N(u)/D(u) u x on |x| <= 1, N monic.
inline const std::vector<uint8_t> kTblAtan =
    Table({0xBF9AFB50, 0xC16039E6, 0xC2108915, 0xC1C724D9}, {0x40E21D9D, 0x4104C337});
// e^r = 1 + r + E(r) r^2 on |r| <= ln 2 / 2, the whole polynomial in r (its last two
// coefficients 1).
inline const std::vector<uint8_t> kTblExp =
    Table({0x3AB5F601, 0x3C0913CE, 0x3D2AAB3A, 0x3E2AAA58, 0x3EFFFFFF, 0x3F800000, 0x3F800000});
// ln m = f - (f - R(z) z) s with f = m - 1, s = f / (f + 2), z = s^2, m in [sqrt(1/2), sqrt(2)).
inline const std::vector<uint8_t> kTblLn = Table({0x3E993842, 0x3ECCAD70, 0x3F2AAABD});
// sinh x = x + P(u) u x on |x| < 1.
inline const std::vector<uint8_t> kTblSinh = Table({0x363D2E8D, 0x394FFE83, 0x3C08889B, 0x3E2AAAAB});
// tanh x = x + N(u)/D(u) u x on |x| < 0.55, N monic.
inline const std::vector<uint8_t> kTblTanh = Table({0xC3828B26, 0xC4214EC9}, {0x435713B1});

// A coefficient: biased exponent, sign with mantissa bits 22..16, then bits 15..0.
inline float Coefficient(const uint8_t* b) {
  uint32_t u = (static_cast<uint32_t>(b[1] & 0x80) << 24) | (static_cast<uint32_t>(b[0]) << 23) |
               (static_cast<uint32_t>(b[1] & 0x7F) << 16) | (static_cast<uint32_t>(b[2]) << 8) | b[3];
  return FromBits(u);
}
struct Polys {
  std::vector<float> first, second;
};
inline Polys ParseTable(const std::vector<uint8_t>& t) {
  Polys p;
  size_t i = 0;
  int n = t[i++];
  for (int k = 0; k <= n; ++k, i += 4) p.first.push_back(Coefficient(&t[i]));
  int m = t[i++];
  for (int k = 0; k < m; ++k, i += 4) p.second.push_back(Coefficient(&t[i]));
  return p;
}
// Horner's rule on the wide steps from `acc`: times v and plus the next coefficient for
// each one from c[from] on.
inline Wide HornerW(Wide acc, const std::vector<float>& c, size_t from, const Wide& v) {
  for (size_t i = from; i < c.size(); ++i) acc = AddW(MulW(acc, v), W(c[i]));
  return acc;
}
// P(v), or Q(v) / P(v) where the table holds a second polynomial, monic: v plus its first
// coefficient, then Horner's rule (P rounded to 24 bits).
inline Wide PotW(const Wide& v, const std::vector<uint8_t>& table) {
  Polys p = ParseTable(table);
  const Wide first = HornerW(W(p.first[0]), p.first, 1, v);
  if (p.second.empty()) return first;
  return DivW(HornerW(AddW(v, W(p.second[0])), p.second, 1, v), RoundW(first));
}
// NaN and the infinities give NaN (the steps take no exponent of 255).
inline float Pot(float x, const std::vector<uint8_t>& table) { return IsNan(x) ? NaN() : PackW(PotW(W(x), table)); }
// x + T(u) u x, u = x^2 (rounded to 24 bits): the odd kernels, whose small term carries
// the table's rounding, x is exact. OddTerm: T(u) u x alone.
inline Wide OddTermW(float x, const std::vector<uint8_t>& table) {
  const Wide xw = W(x), u = RoundW(MulW(xw, xw));
  return MulW(MulW(PotW(u, table), u), xw);
}
inline float OddKernel(float x, const std::vector<uint8_t>& table) {
  return IsNan(x) ? NaN() : PackW(AddW(OddTermW(x, table), W(x)));
}
inline float OddTerm(float x, const std::vector<uint8_t>& table) { return IsNan(x) ? NaN() : PackW(OddTermW(x, table)); }

// ---------------------------------------------------------------- the functions

inline float Modf(float a, float* ipart) {
  unsigned e = Exp(a);
  if (e < 0x7F) {
    *ipart = 0.0f;
    return a;
  }
  if (e == 0xFF) {
    *ipart = a;
    return NaN();
  }
  if (e >= 0x96) {
    *ipart = a;
    return 0.0f;
  }
  float i = S2f(Xsf(a));
  *ipart = i;
  return Add(a, Neg(i));
}
inline float Mod(float a, float b) {
  b = Abs(b);
  if (Exp(b) == 0) return NaN();
  float ip;
  return Mul(Modf(Div(a, b), &ip), b);
}


// A whole number as a wide value (0: zero).
inline Wide WholeW(uint32_t k, bool neg) {
  if (k == 0) return ZeroW();
  int e = 127 + 31;
  while (!(k >> 31)) k <<= 1, --e;
  return {e, k, neg, false};
}
// e^(x + l) * 2^n for |x + l| < 256 on the wide steps: w = x + l = k ln 2 + r with k the
// nearest whole number to w log2 e (from the product's top 16 bits, halves away from 0;
// 0 while |w| is below 0.345703125, a little below ln 2 / 2), ln 2 in two parts so that
// k ln 2 loses nothing, r = (x - k ln 2 head) + (l - k ln 2 rest) (the second sum rounded
// to 24 bits); then e^r by Horner's rule on r rounded to 24 bits, k + n added to its
// exponent and the result rounded once. Beyond the float range (and from |w| = 256 on):
// NaN above, 0 below; NaN for NaN. The exponential has no l (0).
inline float ExpScaled(float x, int n, float l = 0.0f) {
  if (IsNan(x) || IsNan(l)) return NaN();
  const Wide w = AddW(W(x), W(l));
  if (w.e >= 0x87) return w.neg ? 0.0f : NaN();  // |w| >= 256
  Wide r = w;
  int k = 0;
  if (w.e > 0x7D || (w.e == 0x7D && (w.m >> 24) >= 0xB1)) {
    const Wide t = MulW(w, W(kLog2e));
    const uint32_t whole = (((t.m >> 16) >> (0x8E - t.e - 1)) + 1) >> 1;
    k = t.neg ? -static_cast<int>(whole) : static_cast<int>(whole);
    const Wide minus_k = WholeW(whole, !t.neg);
    const Wide rest = RoundW(AddW(MulW(minus_k, W(kLn2Lo)), W(l)));
    r = AddW(AddW(MulW(minus_k, W(kLn2Hi)), W(x)), rest);
  }
  Wide p = PotW(RoundW(r), kTblExp);
  const int e = p.e + k + n;
  if (e >= 0x100) return NaN();
  if (e <= 0) return 0.0f;
  p.e = e;
  return PackW(p);
}
inline float Expf(float a) { return ExpScaled(a, 0); }

// ln A = e ln 2 + ln m, A = m 2^e with m in [sqrt(1/2), sqrt(2)): ln m = 2 atanh s with
// f = m - 1 exact, s = f / (f + 2), z = s^2: 2 s + R(z) z s = X - (X - R(z) z) s for X = f
// (2 s = f - f s), where s's rounding lands on the small term only.
// A = m 2^e with m in [sqrt(1/2), sqrt(2)): m, and e in `e`. A is positive and finite, not 0.
inline float SplitMantissa(float a, int& e) {
  e = -127;
  if (Exp(a) == 0) {  // below the normal floats: 2^64 times as large, e 64 lower
    a = std::ldexp(a, 64);
    e -= 64;
  }
  e += static_cast<int>(Exp(a));
  float m = FromBits((Bits(a) & 0x7FFFFFu) | 0x3F800000u);
  if (Bits(m) >= 0x3FB50500u) {  // a two-byte compare a little above sqrt 2
    m = FromBits(Bits(m) - 0x00800000u);
    ++e;
  }
  return m;
}

// The float of a wide value's top 24 bits, cut (0 for zero).
inline float CutW(const Wide& a) {
  return a.e ? FromBits((a.neg ? 0x80000000u : 0u) | static_cast<uint32_t>(a.e) << 23 | ((a.m >> 8) & 0x7FFFFFu))
             : 0.0f;
}
// The wide logarithm's parts: A = m 2^e (SplitMantissa); f = m - 1 (exact), s = f / (f + 2)
// (f + 2 and s rounded to 24 bits), z = s^2 (rounded to 24 bits), R(z) z by Horner's rule;
// ln m = f - (f - R(z) z) s. A is positive and finite, not 0.
struct LnParts {
  Wide f, s, rz;
  int e;
  Wide lnm() const { return AddW(NegW(MulW(AddW(NegW(rz), f), s)), f); }
};
inline LnParts SplitLn(float a) {
  int e;
  const float m = SplitMantissa(a, e);
  const Wide f = AddW(W(m), W(-1.0f));
  const Wide s = RoundW(DivW(f, RoundW(AddW(f, W(2.0f)))));
  const Wide z = RoundW(MulW(s, s));
  const Polys r = ParseTable(kTblLn);
  Wide rz = W(r.first[0]);
  for (size_t i = 1; i < r.first.size(); ++i) rz = AddW(MulW(rz, z), W(r.first[i]));
  return {f, s, MulW(rz, z), e};
}
// The wide logarithm: ln m, and for e not 0, e ln 2 head + (e ln 2 rest + ln m), the head's
// product exact.
inline Wide LnW(float a) {
  const LnParts p = SplitLn(a);
  const int e = p.e;
  const Wide lnm = p.lnm();
  if (e == 0) return lnm;
  const Wide ew = WholeW(static_cast<uint32_t>(std::abs(e)), e < 0);
  return AddW(MulW(ew, W(kLn2Hi)), AddW(MulW(ew, W(kLn2Lo)), lnm));
}
inline float Lnf(float a) {
  if (SignBit(a) || (Bits(a) & 0x7FFFFFFFu) == 0 || Exp(a) == 0xFF) return NaN();
  return PackW(LnW(a));
}
inline float Log10f(float a) {
  if (SignBit(a) || (Bits(a) & 0x7FFFFFFFu) == 0 || Exp(a) == 0xFF) return NaN();
  return PackW(MulW(LnW(a), W(kLog10e)));
}

// s's head of 8 bits, rounded to nearest (halves up, a carry into the exponent); 0 for 0.
inline Wide Head8(const Wide& s) {
  if (s.e == 0) return ZeroW();
  const uint64_t m = static_cast<uint64_t>(s.m & 0xFF000000u) + ((s.m & 0x00800000u) << 1);
  if (m >> 32) return {s.e + 1, 0x80000000u, s.neg, false};
  return {s.e, static_cast<uint32_t>(m), s.neg, false};
}
// Twice a head (its exponent one up, so that 0 gives 2^-126 as the routine's increment does).
inline Wide Twice(const Wide& h) { return {h.e + 1, h.m | 0x80000000u, h.neg, false}; }
// |A|^B = 2^n e^w: B e = n + g exactly (in fixed point), w = g ln 2 + B ln m kept in two
// parts t + l (g ln 2 wide, l rounded once), so that the exponential is right to its last
// bits for any w up to 88. ln m = lh + ll: lh = 2 sh with sh s's head of 8 bits, ll = 2 (s -
// sh) + R(z) z s from the exact remainder r = f - sh (f + 2) = (f - 2 sh) - sh f (on the
// wide steps, neither rounding): s - sh = r / (f + 2) = r (1 - s) / 2, so ll = r - r s +
// R(z) z s; B lh (exact) is cut to t's 24 bits, and B ll goes on beside the bits below t.
// f, s and R(z) z are the wide logarithm's.
inline float PowMagnitude(float a, float b) {
  const LnParts p = SplitLn(a);
  const Wide bw = W(b);
  const Wide w = MulW(p.rz, p.s);  // R(z) z s
  const Wide sh = Head8(p.s), lh = Twice(sh);
  const Wide d = AddW(p.f, NegW(lh));
  const Wide r = AddW(MulW(p.f, NegW(sh)), d);
  const Wide r24{r.e, r.m & 0xFFFFFF00u, r.neg, false};  // the product's factor: r's top 24 bits
  const Wide ll = AddW(AddW(NegW(MulW(r24, p.s)), r), w);
  const Wide tw = MulW(lh, bw);
  const float t = CutW(tw);
  const Wide acc = AddW(AddW(tw, NegW(W(t))), MulW(ll, bw));
  // B e = n + g exactly in fixed point: B's 24 bits times |e| (below 2^32), the whole part
  // n (from B's exponent 119 on) and the fraction g as a wide value, which is exact;
  // |B e| from 512 on is beyond the floats; a B below the normal floats has no B e (0)
  int32_t n = 0;
  Wide g = ZeroW();
  const int eb = static_cast<int>(Exp(b));
  if (p.e != 0 && eb != 0) {
    uint32_t prod = (Bits(b) & 0x7FFFFFu) | 0x800000u;
    prod *= static_cast<uint32_t>(std::abs(p.e));
    const bool neg = SignBit(b) != (p.e < 0);
    int ge = eb + 8;
    if (eb >= 119) {
      const int k = eb - 118;  // the places of B e above the product's 32 bits
      const uint64_t whole = static_cast<uint64_t>(prod) << k;
      if (k >= 18 || (whole >> 32) >= 512) return neg ? 0.0f : NaN();
      n = static_cast<int32_t>(whole >> 32);
      if (neg) n = -n;
      prod = static_cast<uint32_t>(whole);
      ge = 126;
    }
    while (prod && !(prod >> 31)) {
      prod <<= 1;
      if (--ge == 0) prod = 0;
    }
    if (prod) g = MulW(Wide{ge, prod, neg, false}, W(kLn2));
  }
  return ExpScaled(t, n, CutW(RoundW(AddW(g, acc))));
}
// A whole exponent n from 1 to 31 whose power of A is a float exactly gives that float
// (A = M 2^E with M odd: M^n below 2^24); beyond the floats NaN, below them 0 (A itself
// for n = 1). False where the power is no float.
inline bool WholePower(float a, float b, float& r) {
  if (SignBit(b) || Exp(b) < 0x7F || Exp(b) > 0x83) return false;
  const uint32_t mb = (Bits(b) & 0x7FFFFFu) | 0x800000u;
  const unsigned shift = 0x96 - Exp(b);
  if (mb & ((1u << shift) - 1)) return false;
  const int n = static_cast<int>(mb >> shift);
  int e = 0;
  double m = std::frexp(static_cast<double>(std::fabs(a)), &e);
  while (std::floor(m) != m) m *= 2, --e;  // M odd, |A| = M 2^e
  uint64_t p = 1;
  for (int i = 0; i < n; ++i)
    if ((p *= static_cast<uint64_t>(m)) >= (1u << 24)) return false;
  double v = std::ldexp(static_cast<double>(p), e * n);
  if (SignBit(a) && (n & 1)) v = -v;
  if (n == 1) r = a;
  else if (std::fabs(v) > std::numeric_limits<float>::max()) r = NaN();
  else if (std::fabs(v) < 0x1p-126) r = 0.0f;
  else r = static_cast<float>(v);
  return true;
}
inline float Powf(float a, float b) {
  if ((Bits(b) & 0x7FFFFFFFu) == 0) return 1.0f;
  if ((Bits(a) & 0x7FFFFFFFu) == 0) return SignBit(b) ? NaN() : 0.0f;
  if (IsNan(a) || IsNan(b)) return NaN();
  float whole;
  if (WholePower(a, b, whole)) return whole;
  if (!SignBit(a)) return PowMagnitude(a, b);
  unsigned eb = Exp(b);
  bool odd = false;
  if (eb < 0x97) {
    if (eb < 0x7F) return NaN();
    uint32_t m = (Bits(b) & 0x7FFFFFu) | 0x800000u;
    unsigned shift = 0x96 - eb;
    if (shift && (m & ((1u << shift) - 1))) return NaN();
    odd = (m >> shift) & 1;
  }
  float r = PowMagnitude(Abs(a), b);
  return odd && Exp(r) != 0 ? Neg(r) : r;
}

// Correctly rounded; subnormal operands are values; -0 gives +0, other negative operands
// NaN. The results are never subnormal.
inline float Sqrtf(float a) {
  if ((Bits(a) & 0x7FFFFFFFu) == 0) return 0.0f;
  if (SignBit(a) || IsNan(a)) return NaN();
  return std::sqrt(a);
}

// |x| = k pi/2 + r (x finite), |r| <= pi/4, from the bits of 2/pi
// (kTwoOverPiBits: five zero bytes, then 2/pi from its first bit on, 23 bytes), without
// float arithmetic. With x = m 2^(e - 150), the 11 bytes of the table from bit e - 111 on
// (rounded down to a byte; m shifted left by the bits left over) are the part of
// 2^(e - 150) 2/pi below 4 to 86 bits, 2 above the point: m times them modulo 2^88 is
// |x| 2/pi modulo 4 to 2^-55, whatever the size of x (the bits above add whole turns). Its
// nearest whole number is k; the fraction f (from 1/2 on complemented: its distance to 1,
// less 2^-86) is taken up to its first 1 bit, and its top 32 bits times pi/2 (32 bits)
// give r, rounded once with the rest counted as lost (r is never exact).
inline constexpr uint8_t kTwoOverPiBits[28] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x51, 0x7C, 0xC1, 0xB7, 0x27,
                                               0x22, 0x0A, 0x94, 0xFE, 0x13, 0xAB, 0xE8, 0xFA, 0x9A, 0x6E,
                                               0xE0, 0x6D, 0xB1, 0x4A, 0xCC, 0x9E, 0x21, 0xC8};
inline constexpr uint64_t kHalfPiTimes2To30 = 0x6487ED51u;
struct Reduced {
  float r;
  int q;  // k modulo 4
};
inline Reduced ReduceQuadrant(float ax) {
  if (Bits(ax) < 0x3F490000u) return {ax, 0};  // below 0.78515625 (a little below pi/4): x itself
  __extension__ typedef unsigned __int128 U;  // the 88-bit fixed point
  const int o = static_cast<int>(Exp(ax)) - 111;
  const U m = static_cast<U>((Bits(ax) & 0x7FFFFFu) | 0x800000u) << (o & 7);
  U w = 0;
  for (int i = 0; i < 11; ++i) w = (w << 8) | kTwoOverPiBits[(o >> 3) + i];
  const U mask = (static_cast<U>(1) << 88) - 1;
  U acc = (m * w) & mask;
  const int top = static_cast<int>(acc >> 80);
  const int q = ((top + 0x20) >> 6) & 3;
  const bool negative = top & 0x20;
  if (negative) acc = ~acc & mask;
  acc &= (static_cast<U>(1) << 86) - 1;
  int e = 130;  // r = (the product's top 24 bits) 2^(e - 150)
  while ((acc >> 80) == 0) acc = (acc << 8) & mask, e -= 8;
  while ((acc >> 87) == 0) acc = (acc << 1) & mask, --e;
  const uint64_t v = (static_cast<uint64_t>(acc >> 56) * kHalfPiTimes2To30) >> 32;  // the rest lost
  const float r = static_cast<float>(std::ldexp(static_cast<double>(2 * v + 1), e - 150 - 8 - 1));
  return {negative ? Neg(r) : r, q};
}
inline float SinKernel(float r) { return OddKernel(r, kTblSin); }
inline float CosKernel(float r) { return Pot(Mul(r, r), kTblCos); }
inline float TanKernel(float r) { return OddKernel(r, kTblTan); }

// sin x and cos x: the kernel of the quadrant, sin x = sin(k pi/2 + r), cos x the same
// with k one higher; the sign of x applied to the sine last.
inline float SinQuadrant(float a, int offset) {
  Reduced d = ReduceQuadrant(a);
  d.q += offset;
  float v = (d.q & 1) ? CosKernel(d.r) : SinKernel(d.r);
  return (d.q & 2) ? Neg(v) : v;
}
// Below 2^-13 the kernels give x and 1 themselves.
inline float Sinf(float a) {
  uint32_t s = Bits(a) & 0x80000000u;
  float x = Abs(a);
  if (IsNan(x)) return NaN();
  return WithSign(SinQuadrant(x, 0), s);
}
inline float Cosf(float a) {
  float x = Abs(a);
  if (IsNan(x)) return NaN();
  return SinQuadrant(x, 1);
}
// tan x = -1 / tan r in the odd quadrants; there an r below 2^-24 (tan x beyond 2^24, x
// within a few 1e-8 of a pole) gives NaN.
inline float Tanf(float a) {
  uint32_t s = Bits(a) & 0x80000000u;
  float x = Abs(a);
  if (IsNan(x)) return NaN();
  Reduced d = ReduceQuadrant(x);
  float v = TanKernel(d.r);
  if (d.q & 1) {
    if (Exp(d.r) < 0x67) return NaN();
    v = Neg(Inv(v));
  }
  return WithSign(v, s);
}

// pi/2 - A - B on the wide steps, pi/2 in two parts: -A and the rest, then the head, then
// -B (the inverse functions' pi/2 - 2 asin s, pi/2 - atan v and, with B = -pi/2, pi - atan
// v; pi/2 + atan v with -A for A).
inline Wide HalfPiLessW(const Wide& a, const Wide& b) {
  return AddW(AddW(AddW(NegW(a), W(kHalfPiLo)), W(kHalfPi)), NegW(b));
}
// Twice a wide value: one more in the exponent (a zero's 0 too: 2^-126 with no mantissa,
// which the sums with pi/2 leave out as they leave out 0).
inline Wide TwiceW(Wide a) {
  ++a.e;
  return a;
}
// A float split as B takes it: its exponent 0 read with the leading one, which a sum
// sets (0 then stands for 2^-126 where an exponent is added to).
inline Wide SplitW(float f) {
  Wide w = W(f);
  if (w.e == 0) w.m = 0x80000000u;
  return w;
}

// asin |x| for |x| below 1/2 from the table; from 1/2 on, pi/2 - 2 asin s with z = (1 - |x|) / 2
// and s = sqrt z, as pi/2 - 2 P(u) u s - 2 s on the wide steps: the odd kernel on s short of
// its last addition, so u is s^2 rounded, not z.
struct HalfAngle {
  float s;  // sqrt z
  Wide w;   // P(u) u s
};
inline HalfAngle AsinHalf(float ax) {
  float z = F2e(Add(Neg(ax), 1.0f), -1);
  float s = Sqrtf(z);
  return {s, OddTermW(s, kTblAsin)};
}
inline float Asinf(float a) {
  uint32_t s = Bits(a) & 0x80000000u;
  float x = Abs(a);
  if (IsNan(x) || Bits(x) > 0x3F800000u) return NaN();
  if ((Bits(x) >> 24) < 0x39) return a;
  if (Bits(x) < 0x3F000000u) return WithSign(OddKernel(x, kTblAsin), s);
  HalfAngle h = AsinHalf(x);
  Wide two_s = SplitW(h.s);
  ++two_s.e;
  return WithSign(PackW(HalfPiLessW(TwiceW(h.w), two_s)), s);
}
// acos x = pi/2 - asin x for |x| below 1/2, 2 asin s above, pi - 2 asin s below -1/2 (as
// twice pi/2 - asin s).
inline float Acosf(float a) {
  float x = Abs(a);
  if (IsNan(x) || Bits(x) > 0x3F800000u) return NaN();
  if (Bits(x) < 0x3F000000u) return PackW(HalfPiLessW(OddTermW(a, kTblAsin), W(a)));
  HalfAngle h = AsinHalf(x);
  Wide r = SignBit(a) ? HalfPiLessW(h.w, W(h.s)) : AddW(h.w, W(h.s));
  if (r.e != 0) ++r.e;
  return PackW(r);
}
// The angle of (x, y): the arctangent w of the smaller magnitude over the larger (no
// quotient overflows; below 2^-13 the quotient itself); pi/2 - w when |y| is the larger,
// pi/2 + w when x < 0 too; else pi - w for x < 0 (as pi/2 - w + pi/2); y's sign last, also
// for a y below the normal floats or -0 (atan: the angle of (1, x) with x's sign kept);
// x's sign is taken as it is (on a zero x the quotient is 0 or NaN, so that it chooses
// only between pi/2 - 0 and pi/2 + 0; a negative x below the normal floats with y = 0
// gives pi). NaN stays NaN (its exponent of 255 through the sums).
inline float AngleOf(float y, float x) {
  const uint32_t s = Bits(y) & 0x80000000u;
  const bool neg = SignBit(x);
  const float ay = Abs(y), ax = Abs(x);
  const bool swap = Bits(ay) > Bits(ax);
  const float q = swap ? Div(ax, ay) : Div(ay, ax);
  if (IsNan(q)) return NaN();
  Wide w = (Bits(q) >> 24) < 0x39 ? W(q) : AddW(OddTermW(q, kTblAtan), W(q));
  if (swap)
    w = HalfPiLessW(neg ? NegW(w) : w, ZeroW());
  else if (neg)
    w = HalfPiLessW(w, NegW(W(kHalfPi)));
  return WithSign(PackW(w), s);
}
inline float Atanf(float a) { return AngleOf(a, 1.0f); }
inline float Atan2f(float y, float x) { return AngleOf(y, x); }

// sinh: the table below 1 on x itself, where the difference of two exponentials would
// cancel (x below 2^-13, 0 for a subnormal x); above, E - 1/(4E) with E = e^|x| / 2 and
// x's sign, the halving taken into the exponential's scaling, so that the results up to
// 89.41599 do not overflow on the way (1/(4E) vanishes from 9 on); from there on E is
// beyond the floats (NaN from the scaling), and so the result.
inline float Sinhf(float a) {
  uint32_t s = Bits(a) & 0x80000000u;
  float x = Abs(a);
  if (Bits(x) < 0x3F800000u) return OddKernel(a, kTblSinh);
  float e = WithSign(ExpScaled(x, -1), s);
  return Add(Div(-0.25f, e), e);
}
// cosh: E + 1/(4E), E = e^|x| / 2 (near 0 the two roundings of e^|x| and its reciprocal
// cancel: 1.0 below 2^-13).
inline float Coshf(float a) {
  float e = ExpScaled(Abs(a), -1);
  return Add(Div(0.25f, e), e);
}
// tanh: the table below 0.625 on x itself, 1 - 2 / (e^2|x| + 1) above (1.0 from
// 9.010913 on, where tanh rounds to 1), 1 + (|x| - |x|) from 9.0625 on (1.0, NaN for NaN).
inline float Tanhf(float a) {
  uint32_t s = Bits(a) & 0x80000000u;
  float x = Abs(a);
  if (Bits(x) < 0x3F200000u) return OddKernel(a, kTblTanh);
  float v;
  if (Bits(x) >= 0x41110000u)
    v = Add(Sub(x, x), 1.0f);
  else
    v = Add(Neg(F2e(Inv(Add(ExpScaled(F2e(x, 1), 0), 1.0f)), 1)), 1.0f);
  return WithSign(v, s);
}

// ---------------------------------------------------------------- float to text

// _Fstr: the model of its integer steps (float_text_model.h).
inline std::string Str(float a, int d) { return ftext::Fstr(Bits(a), static_cast<unsigned>(d)); }

// The fixed-point rewrite of a scientific text: places c, decimals d, fill character
// fill (0: none).
inline std::string Fmt(const std::string& sci, int c, int d, int fill) {
  if (sci.empty() || sci[0] == 'E') return sci;
  size_t p = sci.find('E');
  bool neg = sci[p + 1] == '-';
  int e = (sci[p + 2] & 15) * 10 + (sci[p + 3] & 15);
  if (c == 0) c = 1;
  int n, fills, z = 0, w;
  if (neg) {
    n = 0;
    fills = c - 1;
    z = (e - 1) & 0xFF;
    w = c;
  } else {
    n = e + 1;
    if (n > c) return sci;
    w = c;
    fills = w - n;
  }
  if (w + d > 11) return sci;
  std::string out(1, sci[0]);
  if (fill) out += std::string(fills, static_cast<char>(fill));
  size_t q = 1;
  auto next = [&]() {
    while (sci[q] == '.') ++q;
    if (sci[q] == 'E') return '0';
    return sci[q++];
  };
  if (n == 0) out += '0';
  for (int i = 0; i < n; ++i) out += next();
  out += '.';
  for (int i = 0; i < d; ++i) {
    if (z > 0) {
      --z;
      out += '0';
    } else {
      out += next();
    }
  }
  return out;
}

// _Fdp: the text the caller reads in _s2tmp (with no places the scientific text).
inline std::string Dp(float a, int c, int d, int fill) {
  if (c == 0) return Str(a, 0);
  int n = c + d;
  if (n > 255 || n >= 7) n = 6;
  return Fmt(Str(a, n), c, d, fill);
}

}  // namespace qbc::test::floatfn
