// What a statement dividing by a constant costs on the ATmega8, with its load and store:
// a Long's quotient or remainder at most 125 cycles, a Word's by 100 at most 36 (the
// product keeps only the columns that can change the quotient); by -1 or a negative power
// of two the cycles of the positive divisor and a negation. The same program without the
// statement is the baseline; both signs of a Long dividend are timed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/support/basic_program.h"

namespace qbc::test {
namespace {

std::int64_t CyclesOf(const std::string& type, const std::string& value, const std::string& statement) {
  const std::string head = "$device = m8\n$clock = 8\n$stack = 32\nDim X As " + type + " , R As " + type + "\nX = " +
                           value + "\n";
  // (the program without the statement, run once for each type and value)
  static std::map<std::string, std::int64_t> baselines;
  auto baseline = baselines.find(head);
  if (baseline == baselines.end()) {
    auto without = RunBasic(head + "End\n", "atmega8");
    if (!without->ok) {
      ADD_FAILURE() << without->Diagnostics();
      return -1;
    }
    baseline = baselines.emplace(head, static_cast<std::int64_t>(without->sim->Cycles())).first;
  }
  auto with = RunBasic(head + statement + "\nEnd\n", "atmega8");
  if (!with->ok) {
    ADD_FAILURE() << statement << "\n" << with->Diagnostics();
    return -1;
  }
  return static_cast<std::int64_t>(with->sim->Cycles()) - baseline->second;
}

TEST(DivisionCycles, LongAndWordStatementsStayWithinTheirCycles) {
  for (const char* divisor : {"3", "5", "7", "10", "60", "100", "1000", "3600", "10000", "1000000", "-10"}) {
    for (const char* op : {" / ", " Mod "}) {
      const std::string statement = std::string("R = X") + op + divisor;
      std::int64_t most = 0;
      for (const char* value : {"1234567", "-1234567", "2147483647", "-2147483648"})
        most = std::max(most, CyclesOf("Long", value, statement));
      EXPECT_LE(most, 125) << statement;
    }
  }
  for (const char* value : {"0", "54321", "65535"}) EXPECT_LE(CyclesOf("Word", value, "R = X / 100"), 36) << value;
}

// A quotient by -1 or a negative power of two takes the positive divisor's cycles and a
// negation's (com, neg and sbci: a cycle a byte, less one), and no more where the dividend
// is loaded for the operator (the positive divisor's then moves it over first); a remainder
// by it takes the positive divisor's lines, and a division by 1 no more than a move of the
// value over and Mod 1 no more than its clearing: never the division routine's hundreds of
// cycles.
TEST(DivisionCycles, NegativeDivisorsTakeThePositiveFormAndANegation) {
  struct Row {
    const char* type;
    const char* value;
    int bytes;
    std::vector<const char*> divisors;
  };
  const Row rows[] = {{"Integer", "-12345", 2, {"1", "4"}}, {"Long", "-1234567", 4, {"1", "65536"}}};
  const std::string head = "$device = m8\n$clock = 8\n$stack = 32\nDim X As ";
  for (const Row& r : rows) {
    const std::int64_t copy = CyclesOf(r.type, r.value, "R = X");
    const std::int64_t negation = 2 * r.bytes - 1;
    for (const char* d : r.divisors) {
      for (const char* first : {"", "0 + "}) {
        const std::string positive = std::string("R = ") + first + "X / " + d;
        const std::string negative = std::string("R = ") + first + "X / -" + d;
        const std::int64_t cycles = CyclesOf(r.type, r.value, negative);
        const std::int64_t bound = CyclesOf(r.type, r.value, positive) + negation;
        if (*first == 0)
          EXPECT_LE(cycles, bound) << negative;
        else
          EXPECT_EQ(cycles, bound) << negative;
      }
      const std::string declared = head + r.type + " , R As " + r.type + "\n";
      EXPECT_EQ(LinesOfSourceLine(CompileBasic(declared + "R = X Mod -" + d + "\nEnd\n"), 5),
                LinesOfSourceLine(CompileBasic(declared + "R = X Mod " + d + "\nEnd\n"), 5))
          << r.type << " Mod -" << d;
    }
    EXPECT_LE(CyclesOf(r.type, r.value, "R = X / 1"), copy + r.bytes / 2) << r.type;
    EXPECT_LE(CyclesOf(r.type, r.value, "R = X Mod 1"), copy + r.bytes) << r.type;
  }
}

}  // namespace
}  // namespace qbc::test
