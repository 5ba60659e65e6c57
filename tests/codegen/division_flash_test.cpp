// Divisions by constants made at several sites take no more flash than their lines at
// every site: a program dividing by constants at 1, 2, 4 and 12 sites, by one divisor and
// by several, against the words each of its statements takes alone (where its lines stand
// at its site). The division routines are no choice for a program the flash holds: a
// program with the routines linked by a division by a variable calls them only there.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/basic_program.h"
#include "tests/support/sim_runner.h"

namespace qbc::test {
namespace {

struct Type {
  const char* basic;
  int bytes;
  std::vector<const char*> divisors;  // several: cycled over the sites
};

int Words(const std::string& source) {
  const CompiledBasic c = CompileBasic(source);
  EXPECT_EQ(c.error_count, 0) << c.report;
  const AsmResult a = AssembleAsm(c.asm_text);
  EXPECT_TRUE(a.ok) << a.output;
  std::smatch m;
  if (!std::regex_search(a.output, m, std::regex("Code\\s*:\\s*([0-9]+) words"))) {
    ADD_FAILURE() << a.output;
    return 0;
  }
  return std::stoi(m[1].str());
}

TEST(DivisionFlash, SharedSitesTakeNoMoreThanTheirLinesAtEverySite) {
  const Type types[] = {{"Byte", 1, {"10", "7", "100", "3"}},
                        {"Word", 2, {"10", "7", "1000", "60"}},
                        {"Integer", 2, {"10", "-7", "1000", "3"}},
                        {"Long", 4, {"10", "7", "1000", "3600"}}};
  for (const char* device : {"m8", "m168"}) {
    for (const Type& t : types) {
      for (const bool linked : {false, true}) {
        std::string head = std::string("$device = ") + device + "\n$clock = 8\n$stack = 32\nDim X As " + t.basic +
                           " , R As " + t.basic + " , D As " + t.basic + "\n";
        if (linked) head += "R = X / D\n";
        const int empty = Words(head + "End\n");
        std::map<std::string, int> alone;  // the words a statement adds alone
        for (const bool several : {false, true}) {
          for (const int sites : {1, 2, 4, 12}) {
            std::string byConstant = head;
            int inlineWords = empty;
            for (int k = 0; k < sites; ++k) {
              const std::string op = k % 3 == 2 ? " Mod " : " / ";
              const char* d = several ? t.divisors[static_cast<std::size_t>(k) % t.divisors.size()] : t.divisors[0];
              const std::string statement = "R = X" + op + d + "\n";
              byConstant += statement;
              auto [at, first] = alone.try_emplace(statement, 0);
              if (first) at->second = Words(head + statement + "End\n") - empty;
              inlineWords += at->second;
            }
            const CompiledBasic c = CompileBasic(byConstant + "End\n");
            const std::string where = std::string(device) + ", " + t.basic + (several ? " by several divisors" : " by one") +
                                      " at " + std::to_string(sites) + " sites" + (linked ? ", routine linked" : "");
            EXPECT_LE(Words(byConstant + "End\n"), inlineWords) << where << ":\n" << byConstant;
            // (with the routine linked, its one call is the variable's)
            const std::regex call("call\\s+(Div8u|Div32|Di16s|Di16u)\\b");
            const auto calls = std::distance(std::sregex_iterator(c.asm_text.begin(), c.asm_text.end(), call),
                                             std::sregex_iterator());
            EXPECT_LE(calls, linked ? (std::string(t.basic) == "Integer" ? 2 : 1) : 0) << where;
          }
        }
      }
    }
  }
}

// Long divisions by several constants, each at one site of its own, keep their lines in a
// program the flash holds: the routine of their product's high half they could share would
// take less flash, at some 40 cycles a site. In a program that would not fit otherwise
// they share it, and call the division routine only where that is not enough; a site
// inside an interrupt handler keeps its lines even then.
TEST(DivisionFlash, LoneLongSitesShareTheirProductsRoutineOnlyToFit) {
  const std::string head = "$device = m8\n$clock = 8\n$stack = 32\nDeclare Interrupt Ovf0()\nDim X As Long , R As Long\n";
  const std::string handler = "Interrupt Ovf0()\nR = X / 10009\nEnd Interrupt\n";
  const int empty = Words(head + "End\n" + handler);
  const char* const statements[] = {"R = X Mod 10\n", "R = X / 7\n", "R = X Mod 1000\n", "R = X / 10007\n"};
  std::string sites;
  int alone = empty;
  for (const char* statement : statements) {
    sites += statement;
    alone += Words(head + statement + "End\n" + handler) - empty;
  }
  const std::regex product("call\\s+_Mh32\\b"), general("call\\s+Div32\\b");
  auto count = [](const std::string& text, const std::regex& call) {
    return std::distance(std::sregex_iterator(text.begin(), text.end(), call), std::sregex_iterator());
  };
  const CompiledBasic fits = CompileBasic(head + sites + "End\n" + handler);
  EXPECT_EQ(Words(head + sites + "End\n" + handler), alone) << sites;
  EXPECT_EQ(count(fits.asm_text, product), 0) << fits.asm_text;
  // The same program with as many words more as leave it a word beyond the flash: two sites
  // through the routine bring it back, and no division calls the division routine.
  std::string filler = "$asm\n";
  for (int k = alone; k <= 4096; ++k) filler += "  nop\n";
  filler += "$end asm\n";
  const std::string program = head + filler + sites + "End\n" + handler;
  const CompiledBasic fitted = CompileBasic(program);
  ASSERT_EQ(fitted.error_count, 0) << fitted.report;
  EXPECT_EQ(count(fitted.asm_text, product), 2) << fitted.asm_text;
  EXPECT_EQ(count(fitted.asm_text, general), 0) << fitted.asm_text;
  EXPECT_LE(Words(program), 4096);
  const int handlerLine = static_cast<int>(std::count(program.begin(), program.begin() + program.find("R = X / 10009"), '\n')) + 1;
  const std::string inHandler = LinesOfSourceLine(fitted, handlerLine);
  EXPECT_NE(inHandler.find("mul "), std::string::npos) << inHandler;
}

}  // namespace
}  // namespace qbc::test
