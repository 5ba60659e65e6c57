// The plan of the divisions that give up cycles for flash, from the words each choice
// spares: the product's routine first, at the sites that spare the most and no more of them
// than the words asked for take, then the division routines of the types, and the words of
// those routines asked for once per set of types however many divisions there are.
#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "compiler/base/state.h"
#include "compiler/codegen/division/division_fit.h"
#include "tests/support/basic_program.h"

namespace qbc {
namespace {

// Routines of 100 words for a Long, 60 for an Integer, 40 for a Word (the Word's shared
// with the Integer's, as Di16s calls Di16u), 30 for a Byte.
int RoutineWords(const std::vector<std::uint8_t>& types) {
  int words = 0;
  bool sixteen = false;
  for (const std::uint8_t t : types) {
    if (t == kTypeLong) words += 100;
    if (t == kTypeByte) words += 30;
    if (t == kTypeInteger) words += 20;
    if (t == kTypeInteger || t == kTypeWord) sixteen = true;
  }
  return words + (sixteen ? 40 : 0);
}

std::vector<int> Taken(const std::vector<bool>& flags) {
  std::vector<int> taken;
  for (std::size_t i = 0; i < flags.size(); ++i)
    if (flags[i]) taken.push_back(static_cast<int>(i));
  return taken;
}

FitChoices LongSites(std::vector<int> saves) {
  FitChoices c;
  c.productRoutineWords = 60;
  c.routineWords = RoutineWords;
  for (std::size_t i = 0; i < saves.size(); ++i) {
    c.productSaves.push_back(saves[i]);
    // (through the division routine a site spares 50 words more than through the product)
    c.divisions.push_back({kTypeLong, saves[i] + 50, {i}});
  }
  return c;
}

TEST(DivisionFit, TheProductsRoutineAtTheSitesThatSpareTheMostAsManyAsAsked) {
  const FitChoices c = LongSites({30, 45, 40, 45, 20});
  struct Case {
    int words;
    std::vector<int> product;
    int spared;
  };
  // (the routine's 60 words counted with the first site)
  const Case cases[] = {
      {1, {1, 3}, 30},           // 45 + 45 - 60
      {30, {1, 3}, 30},          //
      {31, {1, 2, 3}, 70},       // the earlier of the two 45s first, then 40
      {120, {0, 1, 2, 3, 4}, 120},  // all of them: exactly enough
  };
  for (const Case& k : cases) {
    const FitPlan plan = PlanDivisionFit(c, k.words);
    EXPECT_EQ(Taken(plan.product), k.product) << k.words;
    EXPECT_TRUE(Taken(plan.general).empty()) << k.words;
    EXPECT_EQ(plan.spared, k.spared) << k.words;
  }
  const FitPlan none = PlanDivisionFit(c, 0);
  EXPECT_TRUE(Taken(none.product).empty());
  EXPECT_EQ(none.spared, 0);
}

// Sites that together spare no more than the product's routine takes never call it: the
// division routine is taken, as it would be without them.
TEST(DivisionFit, NoProductsRoutineWhereItsSitesDoNotSpareItsWords) {
  const FitChoices c = LongSites({20, 25});  // 45 together, below the routine's 60
  const FitPlan plan = PlanDivisionFit(c, 10);
  EXPECT_TRUE(Taken(plan.product).empty());
  // no one division alone spares the Long routine's 100 words (70, 75): the two together
  // do, the one that spares the most first
  EXPECT_EQ(Taken(plan.general), (std::vector<int>{0, 1}));
  EXPECT_EQ(plan.spared, 70 + 75 - 100);
}

// Where every site through the product is not enough, divisions call the division routine,
// those that spare the most beyond their sites' product first; their sites give up the
// product, and the product's routine is dropped where the sites left no longer spare its
// words (which spares them too).
TEST(DivisionFit, TheDivisionRoutineOnlyWhereTheProductIsNotEnough) {
  FitChoices c = LongSites({40, 40, 35});
  // a Word division sparing 70 words through its routine, beyond the product
  c.divisions.push_back({kTypeWord, 70, {}});
  // everything through the product: 115 - 60 = 55
  const FitPlan product = PlanDivisionFit(c, 55);
  EXPECT_EQ(Taken(product.product), (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(Taken(product.general).empty());
  // 56: the Word's 70 less its routine's 40 (the Long divisions spare 50 a site beyond the
  // product, less the Long routine's 100)
  const FitPlan word = PlanDivisionFit(c, 56);
  EXPECT_EQ(Taken(word.general), (std::vector<int>{3}));
  EXPECT_EQ(word.spared, 55 + 30);
  // everything: the Long routine linked for the three together (150 - 100), and then the
  // product's routine has no site left, and its 60 words are spared
  const FitPlan all = PlanDivisionFit(c, std::numeric_limits<int>::max());
  EXPECT_EQ(Taken(all.general), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(Taken(all.product).empty());
  EXPECT_EQ(all.spared, 55 + 30 + 50 + 60);
}

// The words a plan spares are what it says: a plan for fewer words never spares more than
// the plan for as many as can be spared, and one for any number up to that reaches it.
TEST(DivisionFit, APlanReachesEveryCountUpToTheMost) {
  FitChoices c = LongSites({41, 38, 44, 12, 29, 33});
  for (int k = 0; k < 40; ++k)
    c.divisions.push_back({static_cast<std::uint8_t>(k % 3 == 0 ? kTypeWord : k % 3 == 1 ? kTypeInteger : kTypeByte),
                           5 + (k * 37) % 23, {}});
  const int most = PlanDivisionFit(c, std::numeric_limits<int>::max()).spared;
  ASSERT_GT(most, 0);
  for (int words = 1; words <= most; ++words) {
    const FitPlan plan = PlanDivisionFit(c, words);
    EXPECT_GE(plan.spared, words) << words;
    EXPECT_LE(plan.spared, most) << words;
  }
  EXPECT_LT(PlanDivisionFit(c, most + 1).spared, most + 1);
}

// A thousand divisions ask for the words of the routines of a few sets of types only: the
// plan's cost does not grow with the divisions times the routines' text.
TEST(DivisionFit, TheRoutinesWordsAreAskedForOncePerSetOfTypes) {
  FitChoices c;
  c.productRoutineWords = 60;
  int asked = 0;
  c.routineWords = [&](const std::vector<std::uint8_t>& types) {
    ++asked;
    return RoutineWords(types);
  };
  const std::uint8_t types[] = {kTypeByte, kTypeWord, kTypeInteger, kTypeLong};
  for (int k = 0; k < 1000; ++k) {
    if (k % 4 == 3) c.productSaves.push_back(20 + k % 17);
    c.divisions.push_back({types[k % 4], 1 + k % 9,
                           k % 4 == 3 ? std::vector<std::size_t>{c.productSaves.size() - 1} : std::vector<std::size_t>{}});
  }
  const FitPlan plan = PlanDivisionFit(c, std::numeric_limits<int>::max());
  EXPECT_GT(Taken(plan.general).size(), 500u);
  EXPECT_LE(asked, 16);
}

// A program of `sites` divisions by constants of their own (Word and Integer, every tenth
// a Long) on `device`.
std::string DivisorsProgram(const char* device, int sites) {
  std::string s = std::string("$device = ") + device + "\n$clock = 8\n$stack = 32\nDim W As Word , I As Integer , L As Long\n";
  const char* const targets[] = {"W = W / ", "I = I Mod "};
  int d = 3;
  for (int k = 0; k < sites; ++k, ++d) {
    if ((d & (d - 1)) == 0) ++d;  // (a power of two is a shift)
    s += (k % 10 == 9 ? "L = L / " : targets[k % 2]) + std::to_string(d) + "\n";
  }
  return s + "End\n";
}

// The least CPU time of three compilations of the program, in ms.
double CompileMs(const std::string& source, test::CompiledBasic& compiled) {
  double least = 0;
  for (int k = 0; k < 3; ++k) {
    timespec t0{}, t1{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t0);
    compiled = test::CompileBasic(source);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t1);
    const double ms = static_cast<double>(t1.tv_sec - t0.tv_sec) * 1e3 + static_cast<double>(t1.tv_nsec - t0.tv_nsec) / 1e6;
    least = k == 0 ? ms : std::min(least, ms);
  }
  return least;
}

// A program that fits its chip only by the plan compiles in one step and one more
// compilation (about twice the time of the same program on a chip that holds it at once),
// and one that does not fit even so in one (its size is reported as written): not a
// compilation, or a search over every division, for each division moved.
TEST(DivisionFit, AProgramFitsInOneStepOrIsFoundTooBigInNone) {
  test::CompiledBasic large, fitted, tooBig;
  // (200 sites: some 7,000 words where each keeps its lines, 2,800 through the routines)
  const double fits = CompileMs(DivisorsProgram("m2560", 200), large);
  const double fit = CompileMs(DivisorsProgram("m8", 200), fitted);
  // (the ATmega48's 2,048 words hold them in neither way)
  const double over = CompileMs(DivisorsProgram("m48", 200), tooBig);
  ASSERT_EQ(large.error_count, 0) << large.report;
  ASSERT_EQ(fitted.error_count, 0) << fitted.report;
  EXPECT_TRUE(std::regex_search(fitted.asm_text, std::regex("call\\s+Di16u\\b")));
  EXPECT_LE(fit, 3 * fits) << fit << " ms against " << fits << " ms";
  EXPECT_LE(over, 3 * fits) << over << " ms against " << fits << " ms";
  EXPECT_FALSE(std::regex_search(tooBig.asm_text, std::regex("call\\s+Di16u\\b")));
}

// The divisions of a program the ATmega8 holds only through the plan (Word quotients,
// Integer remainders and every tenth a Long quotient, each by a constant of its own) give
// the host's results at every site, inline, through the product's routine or calling the
// division routines: over both ends of each type, -1 and 0.
TEST(DivisionFit, AProgramFittedByThePlanGivesTheHostsResults) {
  struct Dividends {
    std::uint16_t x;
    std::int16_t y;
    std::int32_t z;
  };
  const Dividends rounds[] = {{0, -32768, std::numeric_limits<std::int32_t>::min()},
                              {65535, 32767, std::numeric_limits<std::int32_t>::max()},
                              {40000, -1, 0},
                              {12345, 0, -1}};
  std::string src = "$device = m8\n$clock = 8\n$stack = 64\n";
  src += "Dim X As Word , Y As Integer , Z As Long , A As Word , B As Integer , C As Long , S As Byte\n";
  src += "A = 0 : B = 0 : C = 0\nFor S = 1 To 4\n";
  for (std::size_t k = 0; k < std::size(rounds); ++k)
    src += "  If S = " + std::to_string(k + 1) + " Then X = " + std::to_string(rounds[k].x) +
           " : Y = " + std::to_string(rounds[k].y) + " : Z = " + std::to_string(rounds[k].z) + "\n";
  std::uint16_t a = 0;
  std::int32_t b = 0;
  std::uint32_t c = 0;
  int d = 3;
  for (int site = 0; site < 130; ++site, ++d) {
    if ((d & (d - 1)) == 0) ++d;  // (a power of two is a shift)
    const std::string by = std::to_string(d);
    src += site % 10 == 9  ? "  C = C + Z / " + by + "\n"
           : site % 2 == 0 ? "  A = A + X / " + by + "\n"
                           : "  B = B + Y Mod " + by + "\n";
    for (const Dividends& r : rounds) {
      if (site % 10 == 9)
        c += static_cast<std::uint32_t>(r.z / d);
      else if (site % 2 == 0)
        a = static_cast<std::uint16_t>(a + r.x / d);
      else
        b += std::abs(static_cast<std::int32_t>(r.y)) % d;
    }
  }
  src += "Next\nEnd\n";
  auto run = test::RunBasic(src, "atmega8", 50'000'000);
  ASSERT_TRUE(run->ok) << run->Diagnostics().substr(0, 3000);
  const std::string& text = run->compiled.asm_text;
  // (the Long sites through the product's routine, the Word sites and most Integer ones
  // calling the division routines)
  for (const char* routine : {"_Mh32", "Di16u", "Di16s"})
    EXPECT_TRUE(std::regex_search(text, std::regex(std::string("call\\s+") + routine + "\\b"))) << routine;
  EXPECT_EQ(run->Word("a"), a);
  EXPECT_EQ(run->Integer("b"), static_cast<std::int16_t>(static_cast<std::uint16_t>(b)));
  EXPECT_EQ(run->Long("c"), c);
}

}  // namespace
}  // namespace qbc
