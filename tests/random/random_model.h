#pragma once
// The host model of a random program: runs it statement by statement with the rules of
// docs/expression-types.md, docs/float-functions.md and docs/float-text.md (the type each
// operation is worked in, where a value is cut or widened, the signs of a quotient and a
// remainder, float rounding, the text of a number), without any of the compiler's code,
// and gives what the program leaves: every global variable's bytes and what Print sent.
//
// A step whose result the docs leave open (a division by zero, a Float beyond the Long
// range stored into an integer, a loop that would not end in time) stops the model: the
// program is then not a fair question, and the generator replaces the statement.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/random/random_program.h"

namespace qbc::random_programs {

struct ModelResult {
  bool ok = false;
  int badStmt = -1;   // when !ok: the statement whose step is left open
  std::string why;
  // Per variable of the program (globals only; others stay empty): the bytes it holds
  // at the end, as the chip stores them (little-endian; a Float's IEEE bits; a String's
  // text and its 0 byte in a slot of its length plus one). A Bit holds one byte, 0 or 1. `known` is false for a variable
  // whose value the model does not pin down (never set).
  std::vector<std::vector<std::uint8_t>> bytes;
  // Per byte of `bytes`: whether it is compared (a String's bytes past its 0 hold nothing).
  std::vector<std::vector<bool>> compared;
  std::vector<bool> known;
  std::string uart;
  std::vector<int> eeprom;  // every EEPROM byte the program wrote (-1: not written)
  int port = -1;            // PORTB's bits as the program left them (-1: not used)
  std::vector<std::string> met;  // what the run met of the forms counted (random_forms_count.h)
  std::uint64_t steps = 0;
};

// A program with a statement the docs refuse (Program::mustRefuse) is not run: the result
// is ok and empty.
// `budget`: the most statements the program may run (with the bytes Print sends, which
// take the chip about 2,000 cycles each at 38400 baud, it keeps a run within a few
// million cycles).
ModelResult RunModel(const Program& p, std::uint64_t budget = 4000);

// The text of a Float as Print and Str write it with `decimals` decimals (0 to 6).
std::string FloatText(float f, int decimals = 6);

}  // namespace qbc::random_programs
