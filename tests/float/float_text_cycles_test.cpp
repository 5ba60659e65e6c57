// _Fstr against avr-libc's dtostre (Debian gcc-avr and avr-libc) with six decimals, as Str
// writes a float, each call timed on the simulator over the same floats of the whole range
// (float_text_timing.h): on the ATmega8 and ATmega88 (mul) no float takes more than half
// of dtostre's cycles on it; on the ATtiny85 (no mul) none takes as many. Prints the means
// and the worst.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "tests/float/float_text_timing.h"

namespace qbc::test::ftext {
namespace {

TEST(FloatTextCycles, EachFloatAgainstDtostre) {
  if (!floattime::HaveAvrGcc()) GTEST_SKIP() << "avr-gcc is not installed";
  const std::vector<std::uint32_t> values = RangeFloats();
  std::printf("\n  cycles per call over %zu floats, six decimals: mean and worst\n", values.size());
  for (const TextChip& chip : kTextChips) {
    SCOPED_TRACE(chip.name);
    const floattime::Timed ours = TimeFstr(chip, FstrRoutine(chip), values, 6);
    ASSERT_EQ(ours.error, "");
    const floattime::Timed libc = TimeDtostre(chip, values, 6);
    ASSERT_EQ(libc.error, "") << "avr-gcc failed";
    ASSERT_EQ(ours.cycles.size(), values.size());
    ASSERT_EQ(libc.cycles.size(), values.size());
    const double limit = chip.multiplier ? 0.5 : 1.0;
    double mean_ours = 0, mean_libc = 0;
    for (size_t i = 0; i < values.size(); ++i) {
      EXPECT_LE(ours.cycles[i], limit * libc.cycles[i])
          << "0x" << std::hex << values[i] << std::dec << ": " << ours.cycles[i] << " cycles, dtostre "
          << libc.cycles[i];
      mean_ours += ours.cycles[i];
      mean_libc += libc.cycles[i];
    }
    std::printf("  %-5s _Fstr %6.1f %5d   dtostre %7.1f %5d\n", chip.name, mean_ours / values.size(),
                *std::max_element(ours.cycles.begin(), ours.cycles.end()), mean_libc / values.size(),
                *std::max_element(libc.cycles.begin(), libc.cycles.end()));
  }
}

}  // namespace
}  // namespace qbc::test::ftext
