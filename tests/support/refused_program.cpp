/*
 * Compiles a program with CompileBas and checks that it was refused: exit status 1, no .hex, and a
 * report whose compile errors match what the test expects. ExpectRefused checks only the first
 * report line that names a BASIC line, and also requires that no assembler lines appear.
 * ExpectRefusedWith rebuilds every nonempty report line as "line: message" and compares the whole
 * list in order.
 */
#include "tests/support/refused_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/support/sim_runner.h"

namespace qbc::test {

int LineCount(const std::string& text) {
  int n = 0;
  // Text without a final newline counts one line fewer: "a\nb" gives 1.
  for (char c : text) n += c == '\n' ? 1 : 0;
  return n;
}

void ExpectRefused(const std::string& program, int line, const std::string& message) {
  SCOPED_TRACE(program);
  const BasResult r = CompileBas(program);
  EXPECT_EQ(r.status, 1) << r.report;
  std::error_code ec;
  EXPECT_FALSE(std::filesystem::exists(r.hex_path, ec)) << r.report;
  // Assembler diagnostics name the .asm followed by "(", or contain "error:", so neither may
  // appear.
  EXPECT_EQ(r.report.find(".asm("), std::string::npos) << r.report;
  EXPECT_EQ(r.report.find("error:"), std::string::npos) << r.report;
  // The first error line: " 1. message ("path" --> Line  n)".
  std::istringstream in(r.report);
  std::string first;
  // When no line names a BASIC line, first ends up as the last line read, or empty, and the check
  // below reports the failure.
  while (std::getline(in, first) && first.find(" --> Line ") == std::string::npos) {
  }
  if (!first.empty() && first.back() == '\r') first.pop_back();
  if (first.find(" --> Line ") == std::string::npos) {
    ADD_FAILURE() << "no compile error:\n" << r.report;
    return;
  }
  // rfind at position 0 is a prefix test, so message may be just the beginning of the error text.
  EXPECT_EQ(first.rfind(" 1. " + message, 0), 0u) << first << "\nexpected: " << message;
  const std::string at = "(\"" + r.bas_path + "\" --> Line  " + std::to_string(line) + ")";
  // A line shorter than the expected place is compared whole, so the mismatch is still printed.
  EXPECT_EQ(first.size() >= at.size() ? first.substr(first.size() - at.size()) : first, at) << r.report;
}

void ExpectRefusedWith(const std::string& program, const std::vector<ExpectedError>& errors) {
  SCOPED_TRACE(program);
  const BasResult r = CompileBas(program);
  EXPECT_EQ(r.status, 1) << r.report;
  std::error_code ec;
  EXPECT_FALSE(std::filesystem::exists(r.hex_path, ec)) << r.report;
  // Each error line: " N. message ("path" --> Line  L)", shown here as "L: message".
  const std::string place = " (\"" + r.bas_path + "\" --> Line ";
  std::vector<std::string> got;
  std::istringstream in(r.report);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::size_t at = line.rfind(place);
    const std::size_t dot = line.find(". ");
    // Lines not of this shape are kept as "not an error line" entries, so the list comparison
    // fails and shows them.
    if (at == std::string::npos || dot == std::string::npos || dot > at || line.back() != ')') {
      got.push_back("not an error line: " + line);
      continue;
    }
    const std::size_t number = at + place.size();
    // The driver puts a second space after "Line", which number + 1 skips, and the length drops
    // the closing ")": for ` 2. Bad ("p.bas" --> Line  12)` this gives "12: Bad".
    got.push_back(line.substr(number + 1, line.size() - number - 2) + ": " + line.substr(dot + 2, at - dot - 2));
  }
  std::vector<std::string> wanted;
  for (const ExpectedError& e : errors) wanted.push_back(std::to_string(e.line) + ": " + e.message);
  EXPECT_EQ(got, wanted) << r.report;
}

}  // namespace qbc::test
