// Random programs on the simulator against the host model (docs/random-programs.md): fixed
// seeds on chips with and without the multiplier, split into parts of a few seconds each.
// Each part compiles through a copy of the installation of its own, so that it never waits
// for another build's lock, and limits a compile by the processor time it takes, not by the
// clock: its verdict and its time do not depend on what runs beside it. QBC_EXHAUSTIVE_TESTS=1 takes 30 times the seeds;
// scripts/random-programs.sh runs as many as asked, in parallel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/random/random_generator.h"
#include "tests/random/random_model.h"
#include "tests/random/random_names.h"
#include "tests/random/random_runner.h"
#include "tests/support/test_dirs.h"

namespace qbc::random_programs {
namespace {

// Seeds from 1000 on, in parts of 20: 100 on the chips most programs are written for, 40
// on the others that add what those lack (three-byte return addresses and flash past 64 KB,
// the older register layout, SRAM ending below 0x100, 4 KB of SRAM at 0x100 and 64 KB of
// flash, 2 KB of flash and 128 bytes of SRAM without a UART). A quarter of them hold a
// Timer0 handler; the parts of handlers hold one in every program, on a chip with the
// multiplier and a UART, one without either, and one with three-byte return addresses.
constexpr int kSeedsPerPart = 20;
constexpr int kExhaustiveFactor = 30;

struct Part {
  const char* chip;
  int index;  // from 0
  bool handlers = false;  // every program has a handler
};

std::vector<Part> Parts() {
  static const std::pair<const char*, int> chips[] = {{"m88", 5},   {"m168", 5},   {"tn85", 5}, {"m2560", 2},
                                                      {"m16", 2},   {"tn2313", 2}, {"m644", 2}, {"tn25", 2}};
  std::vector<Part> parts;
  for (const auto& [chip, count] : chips)
    for (int k = 0; k < count; ++k) parts.push_back({chip, k});
  for (const char* chip : {"m88", "tn85", "m2560"}) parts.push_back({chip, 0, true});
  return parts;
}

std::string PartName(const Part& part) {
  return std::string(part.chip) + (part.handlers ? "_handlers" : "") + "_part" + std::to_string(part.index + 1);
}

void PrintTo(const Part& part, std::ostream* os) { *os << PartName(part); }

class RandomPrograms : public ::testing::TestWithParam<Part> {};

TEST_P(RandomPrograms, FixedSeedsLeaveWhatTheModelSays) {
  const Chip* chip = FindChip(GetParam().chip);
  ASSERT_NE(chip, nullptr);
  Runner runner(test::BinDir() + "/qbc", test::MakeTempDir("random"));
  ASSERT_EQ(runner.Error(), "");
  const int count = kSeedsPerPart * (std::getenv("QBC_EXHAUSTIVE_TESTS") ? kExhaustiveFactor : 1);
  const std::uint64_t first = 1000 + static_cast<std::uint64_t>(GetParam().index * count);
  for (std::uint64_t seed = first; seed < first + static_cast<std::uint64_t>(count); ++seed) {
    GenOptions options;
    if (GetParam().handlers) options.handlers = 100;
    const FittedCheck fitted = CheckToFit(runner, seed, *chip, options);
    ASSERT_TRUE(fitted.model.ok) << "seed " << seed << ": " << fitted.model.why << "\n" << ProgramText(fitted.program);
    const Verdict& v = fitted.verdict;
    EXPECT_TRUE(v.kind == Verdict::Kind::Same || v.kind == Verdict::Kind::TooBig || v.kind == Verdict::Kind::Compiled)
        << "seed " << seed << " on " << chip->name << ": " << KindName(v.kind) << "\n"
        << v.detail << runner.LastText();
  }
}

// Programs are made for every device file whose chip the compiler takes: run where the
// simulator has a core for it, compiled and assembled only elsewhere; the others say why.
TEST(RandomChips, EveryDeviceFileIsTakenOrSaysWhy) {
  for (const char* name : {"m88", "m32", "m644", "m128", "tn13", "tn24", "tn25", "tn2313"}) {
    const Chip* chip = FindChip(name);
    ASSERT_NE(chip, nullptr) << name << ": " << WhyNotTaken(name);
    EXPECT_TRUE(chip->simulated) << name;
  }
  for (const char* name : {"m8515", "90s8515", "tn26"}) {
    const Chip* chip = FindChip(name);
    ASSERT_NE(chip, nullptr) << name << ": " << WhyNotTaken(name);
    EXPECT_FALSE(chip->simulated) << name;
  }
  const Chip* m644 = FindChip("m644");
  EXPECT_EQ(m644->sram, 4096);
  EXPECT_EQ(m644->flash, 65536);
  EXPECT_EQ(m644->timerFlags, "TIFR0");
  EXPECT_TRUE(m644->hasMul && m644->hasUart);
  const Chip* tn25 = FindChip("tn25");
  EXPECT_FALSE(tn25->hasMul || tn25->hasUart);
  EXPECT_EQ(tn25->timerFlags, "TIFR");
  EXPECT_EQ(FindChip("tn12"), nullptr);
  EXPECT_NE(WhyNotTaken("tn12").find("no SRAM"), std::string::npos) << WhyNotTaken("tn12");
  EXPECT_EQ(FindChip("tn10"), nullptr);
  EXPECT_NE(WhyNotTaken("tn10").find("16 registers"), std::string::npos) << WhyNotTaken("tn10");
}

// A handler has only a few steps: a loop in it that runs too many passes is dropped, not
// its body's statements drawn again one after another until the program is given up.
TEST(RandomGenerator, SettlesAHandlerWhoseLoopRunsTooLong) {
  const Chip* chip = FindChip("m16");
  ASSERT_NE(chip, nullptr);
  const Program p = Generate(2010218, *chip, GenOptions{});
  const ModelResult m = RunModel(p);
  EXPECT_TRUE(m.ok) << m.why << "\n" << ProgramText(p);
}

// A program whose calls run through an On's table is given the $stack it needs: the depth
// qbc finds through the table, or, where qbc says it cannot follow one, the depth of the
// program with its Ons written out. A fixed 48 bytes let the main program's call through
// the table and the handler on top of it (55 bytes here) run into the frames below Y, and
// the check blamed the compiler.
TEST(RandomRunner, AProgramCallingThroughATableGetsTheStackItNeeds) {
  const Chip* chip = FindChip("m88");
  ASSERT_NE(chip, nullptr);
  GenOptions options;
  options.handlers = 100;
  Program p = Generate(1003411, *chip, options);
  bool on = false;
  ForEachStmt(p, [&](Stmt& s) { on = on || s.k == Stmt::K::On; });
  ASSERT_TRUE(on) << "the seed draws no On any more: take one that does\n" << ProgramText(p);
  p.stack = 24;  // as a chip with scarce SRAM starts
  const ModelResult m = RunModel(p);
  ASSERT_TRUE(m.ok) << m.why;
  Runner runner(test::BinDir() + "/qbc", test::MakeTempDir("random"));
  ASSERT_EQ(runner.Error(), "");
  const Verdict v = runner.Check(p, m);
  EXPECT_EQ(v.kind, Verdict::Kind::Same) << KindName(v.kind) << "\n" << v.detail << runner.LastText();
}

// A program refused for one statement may also overrun a small chip's SRAM: the refusal
// still names its own line, after the overrun's report of a line before it.
TEST(RandomRunner, ARefusalBesideAnOverrunOfSramNamesItsLine) {
  const Chip* chip = FindChip("tn25");
  ASSERT_NE(chip, nullptr);
  const Program p = Generate(154560, *chip, GenOptions{});
  ASSERT_EQ(p.refusal, "a constant of 16 to 26 digits") << "the seed draws another program: take one that does";
  Runner runner(test::BinDir() + "/qbc", test::MakeTempDir("random"));
  ASSERT_EQ(runner.Error(), "");
  const Verdict v = runner.Check(p, RunModel(p));
  EXPECT_EQ(v.kind, Verdict::Kind::Same) << KindName(v.kind) << "\n" << v.detail << runner.LastText();
}

// A refusal must name the line that holds what is refused: a Case value beyond every
// integer type is refused at its Case line, and a report of any other line (the Select
// Case's, where the compiler once read ahead) differs.
TEST(RandomRunner, ARefusalAtAnotherLineDiffers) {
  const Chip* chip = FindChip("m88");
  ASSERT_NE(chip, nullptr);
  Program p;
  for (std::uint64_t seed = 1000; seed < 5000 && p.refusal != "a Case value beyond every integer type"; ++seed)
    p = Generate(seed, *chip, GenOptions{});
  ASSERT_EQ(p.refusal, "a Case value beyond every integer type");
  Runner runner(test::BinDir() + "/qbc", test::MakeTempDir("random"));
  ASSERT_EQ(runner.Error(), "");
  const ModelResult m = RunModel(p);
  Verdict v = runner.Check(p, m);
  EXPECT_EQ(v.kind, Verdict::Kind::Same) << v.detail << runner.LastText();
  ForEachStmt(p, [&](Stmt& s) {
    if (s.id == p.mustRefuse) p.refusalAt = StatementLine(p, s);  // the Select Case line
  });
  v = runner.Check(p, m);
  EXPECT_EQ(v.kind, Verdict::Kind::Differs) << runner.LastText();
  EXPECT_NE(v.detail.find("not at line"), std::string::npos) << v.detail;
}

// Random programs each with a declaration written wrongly (random_names.h): a reserved
// word declared in each form, or a mistake users make; each must give one error, on its
// line, that says what is wrong, whatever the program around it holds. The check itself
// must tell a second error, or one at another line, from that.
TEST(RandomNames, EachMistakeIsOneErrorAtItsLine) {
  constexpr int kSeeds = 30;
  Runner runner(test::BinDir() + "/qbc", test::MakeTempDir("random"));
  ASSERT_EQ(runner.Error(), "");
  for (const char* name : {"m88", "tn85"}) {
    const Chip* chip = FindChip(name);
    ASSERT_NE(chip, nullptr);
    for (std::uint64_t seed = 3000; seed < 3000 + kSeeds; ++seed) {
      Program p = Generate(seed, *chip, GenOptions{});
      AddMistake(p, seed);
      if (!p.mistake) continue;
      const Verdict v = runner.Check(p, ModelResult{});
      EXPECT_TRUE(v.kind == Verdict::Kind::Same || v.kind == Verdict::Kind::TooBig)
          << "seed " << seed << " on " << name << ": " << KindName(v.kind) << "\n" << v.detail << runner.LastText();
    }
  }
  Program p = Generate(3000, *FindChip("m88"), GenOptions{});
  p.mistake = Mistake{"an error at another line", "Dim Zqa As Byte\n", "Zqa = Zqz\n", "", "Dim Zqa As Byte", "ZQA"};
  EXPECT_EQ(runner.Check(p, ModelResult{}).kind, Verdict::Kind::Differs) << runner.LastText();
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomPrograms, ::testing::ValuesIn(Parts()),
                         [](const ::testing::TestParamInfo<Part>& part) { return PartName(part.param); });

}  // namespace
}  // namespace qbc::random_programs
