// Random programs on the simulator against the host model (docs/random-programs.md): a
// fixed set of seeds on two chips with the multiplier (one above 8 KB, where calls are far)
// and one without. QBC_EXHAUSTIVE_TESTS=1 takes 3000 seeds a chip; scripts/random-programs.sh
// runs as many as asked, in parallel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/random/random_generator.h"
#include "tests/random/random_model.h"
#include "tests/random/random_runner.h"
#include "tests/support/test_dirs.h"

namespace qbc::random_programs {
namespace {

class RandomPrograms : public ::testing::TestWithParam<const char*> {};

TEST_P(RandomPrograms, FixedSeedsLeaveWhatTheModelSays) {
  const Chip* chip = FindChip(GetParam());
  ASSERT_NE(chip, nullptr);
  Runner runner(test::BinDir() + "/qbc", test::MakeTempDir("random"));
  ASSERT_EQ(runner.Error(), "");
  const int count = std::getenv("QBC_EXHAUSTIVE_TESTS") ? 3000 : 100;
  for (int i = 0; i < count; ++i) {
    const std::uint64_t seed = 1000 + static_cast<std::uint64_t>(i);
    const Program p = Generate(seed, *chip);
    const ModelResult m = RunModel(p);
    ASSERT_TRUE(m.ok) << "seed " << seed << ": " << m.why << "\n" << ProgramText(p);
    const Verdict v = runner.Check(p, m);
    EXPECT_TRUE(v.kind == Verdict::Kind::Same || v.kind == Verdict::Kind::TooBig)
        << "seed " << seed << " on " << chip->name << ": " << KindName(v.kind) << "\n"
        << v.detail << runner.LastText();
  }
}

INSTANTIATE_TEST_SUITE_P(Chips, RandomPrograms, ::testing::Values("m88", "m168", "tn85"));

}  // namespace
}  // namespace qbc::random_programs
