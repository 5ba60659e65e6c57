#pragma once
// Compiles a random program with a given qbc, runs it on the simulator and compares what
// it leaves (every global variable, the UART text) with the model; cuts a program that
// differs down to the statements that still show the difference.
#include <cstdint>
#include <functional>
#include <string>

#include "tests/random/random_generator.h"
#include "tests/random/random_model.h"
#include "tests/random/random_program.h"

namespace qbc::random_programs {

struct Verdict {
  enum class Kind {
    Same,      // the chip left what the model says
    Differs,   // a variable or the UART text differs, or the chip did not reach End
    Refused,   // the compiler refused the program (a compile error on a valid program)
    TooBig,    // the program does not fit the chip (flash or SRAM): not counted
    Compiled,  // compiled and assembled for a chip the simulator has no core for
  } kind = Kind::Same;
  std::string detail;  // the differences, or the compiler's report
};

const char* KindName(Verdict::Kind k);

class Runner {
 public:
  // `qbc`: the compiler to check; `work`: a folder of this runner's own (its copy of the
  // installation, so that runners in parallel do not wait for each other's builds).
  Runner(const std::string& qbc, const std::string& work);
  const std::string& Error() const { return error_; }

  Verdict Check(const Program& p, const ModelResult& m);
  // Compiles and runs a document as it is: the compiler's report, or what the chip sent.
  std::string RunText(const std::string& text, const Chip& chip);
  // The program's document as last compiled (with the $stack it needed).
  const std::string& LastText() const { return text_; }

 private:
  std::string qbc_, work_, error_, text_;
};

// The program of `seed` for `chip`, the model's run and the chip's: where it does not fit
// the chip it is made again smaller (GenOptions::fit), at most kMostFits times, so that a
// small chip checks as many programs as a big one. A program the model cannot finish is
// not given to the chip (its verdict says nothing).
struct FittedCheck {
  Program program;
  ModelResult model;
  Verdict verdict;
  int fit = 0;  // the times it was made smaller
};
// (`alter`, when given, changes each program drawn before it is checked)
FittedCheck CheckToFit(Runner& runner, std::uint64_t seed, const Chip& chip, GenOptions options,
                       const std::function<void(Program&)>& alter = {});

// Cuts statements (and blocks around them) away from `p` while `differs` still holds for
// a program the model runs to its end. Returns the smallest program found.
Program Reduce(const Program& p, const std::function<bool(const Program&)>& differs);

}  // namespace qbc::random_programs
