// Divisions by constants take no more flash than calls of the division routines would: a
// program dividing by constants at 1, 2, 4 and 12 sites, by one divisor and by several,
// against the same program dividing by a variable at each site (the routine's call, the
// divisor loaded with lds where the constant takes ldi: one word less a byte).
#include <gtest/gtest.h>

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

TEST(DivisionFlash, NoProgramTakesMoreThanCallsOfTheDivisionRoutines) {
  const Type types[] = {{"Byte", 1, {"10", "7", "100", "3"}},
                        {"Word", 2, {"10", "7", "1000", "60"}},
                        {"Integer", 2, {"10", "-7", "1000", "3"}},
                        {"Long", 4, {"10", "7", "1000", "3600"}}};
  for (const char* device : {"m8", "m168"}) {
    for (const Type& t : types) {
      for (const bool several : {false, true}) {
        for (const int sites : {1, 2, 4, 12}) {
          std::string head = std::string("$device = ") + device + "\n$clock = 8\n$stack = 32\nDim X As " + t.basic +
                             " , R As " + t.basic + " , D As " + t.basic + "\n";
          std::string byConstant = head, byVariable = head;
          for (int k = 0; k < sites; ++k) {
            const std::string op = k % 3 == 2 ? " Mod " : " / ";
            const char* d = several ? t.divisors[static_cast<std::size_t>(k) % t.divisors.size()] : t.divisors[0];
            byConstant += "R = X" + op + d + "\n";
            byVariable += "R = X" + op + "D\n";
          }
          const int constant = Words(byConstant + "End\n");
          const int calls = Words(byVariable + "End\n") - sites * t.bytes;
          EXPECT_LE(constant, calls) << device << ", " << t.basic << (several ? " by several divisors" : " by one")
                                     << " at " << sites << " sites:\n"
                                     << byConstant;
        }
      }
    }
  }
}

}  // namespace
}  // namespace qbc::test
