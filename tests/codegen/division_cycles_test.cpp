// What a statement dividing by a constant costs on the ATmega8, with its load and store:
// a Long's quotient or remainder at most 125 cycles, a Word's by 100 at most 36 (the
// product keeps only the columns that can change the quotient). The same program without
// the statement is the baseline; both signs of a Long dividend are timed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "tests/support/basic_program.h"

namespace qbc::test {
namespace {

std::int64_t CyclesOf(const std::string& type, const std::string& value, const std::string& statement) {
  const std::string head = "$device = m8\n$clock = 8\n$stack = 32\nDim X As " + type + " , R As " + type + "\nX = " +
                           value + "\n";
  auto with = RunBasic(head + statement + "\nEnd\n", "atmega8");
  auto without = RunBasic(head + "End\n", "atmega8");
  if (!with->ok || !without->ok) {
    ADD_FAILURE() << statement << "\n" << with->Diagnostics();
    return -1;
  }
  return static_cast<std::int64_t>(with->sim->Cycles()) - static_cast<std::int64_t>(without->sim->Cycles());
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

}  // namespace
}  // namespace qbc::test
