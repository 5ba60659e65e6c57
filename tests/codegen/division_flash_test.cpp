// Divisions by constants made at several sites take no more flash than their lines at
// every site: a program dividing by constants at 1, 2, 4 and 12 sites, by one divisor and
// by several, against the words each of its statements takes alone (where its lines stand
// at its site). The division routines are no choice for a program the flash holds: a
// program with the routines linked by a division by a variable calls them only there.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace qbc::test
