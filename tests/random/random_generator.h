#pragma once
// Random valid programs: a seed and a chip make the same program again.
#include <cstdint>
#include <string>

#include "tests/random/random_program.h"

namespace qbc::random_programs {

struct GenOptions {
  int statements = 0;  // statements of the main program besides setting the variables (0: by the chip's flash)
  int depth = 2;        // nesting of blocks
  int exprDepth = 3;    // nesting of operators in one expression
  bool floats = true;
  bool strings = true;
  bool arrays = true;
  bool procs = true;
  int handlers = 25;  // programs in a hundred with a generated Timer0 handler
  // How many times the program was made smaller because it did not fit its chip (the
  // flash or the SRAM): each time half the statements, blocks and expressions one level
  // shallower, fewer variables; from the second time on no texts, arrays, procedures or
  // handler. The same seed, chip and fit make the same program.
  int fit = 0;
  // Also the constructs of faults found and not fixed yet (docs/random-programs.md lists
  // them under "Open").
  bool openFaults = false;
};

// A program the model runs to its end without a step the docs leave open (statements
// that took one are drawn again or dropped).
Program Generate(std::uint64_t seed, const Chip& chip, const GenOptions& options = {});

// The most times a program is made smaller to fit its chip (GenOptions::fit).
inline constexpr int kMostFits = 3;

}  // namespace qbc::random_programs
