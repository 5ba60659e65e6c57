#pragma once
// The text of a float by MPFR, a reference that shares nothing with the float-to-text
// routine's method: the float's exact decimal expansion (a normal float has one of at most
// 112 significant digits, so 150 digits hold it whole) rounded on its digits to 1 + d
// significant digits, half away from zero (the digit behind the last one kept is 5 or
// more), in _Fstr's layout (sign or blank, digit, "." and d digits when d is not 0, "E",
// the exponent's sign and two digits). Zero and the subnormals give the zero text,
// infinities and NaN "Err".
#include <mpfr.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace qbc::test::ftext {

inline std::string ReferenceText(std::uint32_t bits, unsigned decimals) {
  const int d = decimals >= 7 ? 6 : static_cast<int>(decimals);
  const std::uint32_t field = (bits >> 23) & 0xFF;
  if (field == 0xFF) return "Err";
  if (field == 0) return " 0" + (d ? "." + std::string(static_cast<size_t>(d), '0') : std::string()) + "E+00";
  float f;
  std::memcpy(&f, &bits, 4);
  mpfr_t x;
  mpfr_init2(x, 24);
  mpfr_set_flt(x, f, MPFR_RNDN);  // exact
  mpfr_exp_t e;                   // the value is 0.DIGITS * 10^e
  char* text = mpfr_get_str(nullptr, &e, 10, 150, x, MPFR_RNDN);
  mpfr_clear(x);
  const std::string all = text + (text[0] == '-' ? 1 : 0);
  mpfr_free_str(text);
  std::string kept = all.substr(0, static_cast<size_t>(d) + 1);
  if (all[kept.size()] >= '5') {
    int i = static_cast<int>(kept.size()) - 1;
    while (i >= 0 && kept[static_cast<size_t>(i)] == '9') kept[static_cast<size_t>(i--)] = '0';
    if (i >= 0) {
      ++kept[static_cast<size_t>(i)];
    } else {  // 99..9 went to 100..0
      kept = "1" + kept.substr(0, kept.size() - 1);
      ++e;
    }
  }
  const long k = e - 1;
  const long magnitude = k < 0 ? -k : k;
  std::string t(1, bits >> 31 ? '-' : ' ');
  t += kept[0];
  if (d) t += "." + kept.substr(1);
  t += std::string("E") + (k < 0 ? '-' : '+') + static_cast<char>('0' + magnitude / 10) +
       static_cast<char>('0' + magnitude % 10);
  return t;
}

}  // namespace qbc::test::ftext
