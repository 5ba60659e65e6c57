// Simulator cycles and accuracy of the float functions and the square root on the ATmega8
// (mul) and the ATtiny85 (no mul): as they are, as they were (benchmarks/
// float_functions_before.h) and avr-libc's for the same chip (when avr-gcc is installed),
// over the same arguments: each function's whole domain from a fixed seed
// (tests/float/float_func_reference.h).
//
//   build/benchmarks/float_functions_cycles_bench [--benchmark_filter=tn85/Sin/]
//
// cycles: the mean per call, from the call instruction to the end of the return (Timer 1
// at the CPU clock, tests/float/float_timing.h; the ATtiny85's code runs on the simulated
// ATmega88, whose instructions take the same cycles). max_ulp: the largest error against
// MPFR at 160 bits in units of the last place; over2ulp_pct: the share of results more
// than 2 units off, in percent. stack: the most bytes any call used below its return
// address. flash_words (now and avr-libc's): what the function adds to a program on the
// chip that already does the float arithmetic (+ - * /), and under the name All the 14
// functions together (without the square root, which Asin and Acos bring).
// QBC_BENCH_ARGUMENTS sets the number of arguments (2800).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <optional>
#include <regex>
#include <string>

#include "benchmarks/cycles_bench.h"
#include "benchmarks/float_functions_before.h"
#include "tests/float/float_func_reference.h"
#include "tests/float/float_func_timing.h"
#include "tests/support/basic_program.h"
#include "tests/support/run_command.h"
#include "tests/support/sim_runner.h"
#include "tests/support/test_dirs.h"

namespace {

namespace floattime = qbc::test::floattime;
namespace floatref = qbc::test::floatref;

enum class Version { Now, Before, AvrLibc };

// A chip the functions are measured on.
struct BenchChip {
  const char* name;    // $device, and the benchmark's first name part
  const char* mcu;     // avr-gcc's -mmcu
  const floattime::TimingChip& timing;
  const floattime::LibraryChip& cells;
  std::string before;  // the library as it was
};
const BenchChip kChips[] = {
    {"m8", "atmega8", floattime::kMega8, floattime::kMega8Cells, qbc::bench::kFloatLibraryBeforeMega8},
    {"tn85", "attiny85", floattime::kTiny85, floattime::kTiny85Cells, qbc::bench::FloatLibraryBeforeTiny85()},
};

std::size_t ArgumentCount() {
  const char* n = std::getenv("QBC_BENCH_ARGUMENTS");
  return n ? static_cast<std::size_t>(std::atol(n)) : 2800;
}

// The BASIC expression of a function of X (and Y).
std::string Expression(const floattime::Function& f) {
  const std::string name = floatref::Name(f.fn);
  return name + (f.two_args ? "(X, Y)" : "(X)");
}

// One of the 14 functions (the square root and DegToRad are not).
bool OfTheFourteen(floatref::Fn f) { return f != floatref::Fn::DegToRad && f != floatref::Fn::Sqrt; }

// The words of a program on the chip with the float arithmetic and `lines`; nullopt, with
// the reason in `error`, when it does not compile or assemble.
std::optional<int> ProgramWords(const BenchChip& chip, const std::string& lines, std::string& error) {
  const std::string src = std::string("$device = ") + chip.name +
                          "\n$clock = 8\n$stack = 64\nDim X As Float, Y As Float, R As Float\n"
                          "R = X + Y\nR = X - Y\nR = X * Y\nR = X / Y\n" + lines + "End\n";
  const qbc::test::CompiledBasic c = qbc::test::CompileBasic(src);
  if (c.error_count != 0 || !c.failure.empty()) {
    error = "the program does not compile: " + c.failure + c.report;
    return std::nullopt;
  }
  const qbc::test::AsmResult a = qbc::test::AssembleAsmFile(c.asm_path);
  std::smatch m;
  if (!a.ok || !std::regex_search(a.output, m, std::regex(R"(Code\s*:\s*(\d+) words)"))) {
    error = "avra gives no code size: " + a.output;
    return std::nullopt;
  }
  return std::stoi(m[1]);
}

// The same for avr-libc on the chip: a C program that does the float arithmetic on
// volatile X, Y and R and the statements `lines`, compiled by avr-gcc -Os, so that each
// function's count holds its statement's loads and stores as the BASIC program's does; the
// text's bytes over 2.
std::optional<int> LibcWords(const BenchChip& chip, const std::string& lines, std::string& error) {
  const std::string dir = qbc::test::MakeTempDir("libm_size");
  const std::string s = "#include <math.h>\nvolatile float X, Y, R;\nint main(void) {\n"
                        "  R = X + Y;\n  R = X - Y;\n  R = X * Y;\n  R = X / Y;\n" + lines + "  for (;;) {}\n}\n";
  qbc::test::WriteFile(dir + "/size.c", s);
  const auto r = qbc::test::RunShell("cd '" + dir + "' && avr-gcc -mmcu=" + chip.mcu + " -Os size.c -lm -o size.elf 2>&1 && " +
                                     "avr-size -A size.elf | awk '$1==\".text\"{print $2}'");
  std::smatch m;
  if (r.status != 0 || !std::regex_match(r.output, m, std::regex(R"(\s*(\d+)\s*)"))) {
    error = "avr-gcc gives no text size: " + r.output;
    return std::nullopt;
  }
  return std::stoi(m[1]) / 2;
}

std::optional<int> FlashWords(const BenchChip& chip, const floattime::Function& f, Version v, bool all,
                              std::string& error) {
  auto wanted = [&](const floattime::Function& g) {
    return all ? OfTheFourteen(g.fn) : g.fn == f.fn && g.fn != floatref::Fn::DegToRad;
  };
  if (v == Version::Now) {
    std::string lines;
    for (const floattime::Function& g : floattime::kFunctions)
      if (wanted(g)) lines += "R = " + Expression(g) + "\n";
    const std::optional<int> with = ProgramWords(chip, lines, error);
    const std::optional<int> without = with ? ProgramWords(chip, "", error) : std::nullopt;
    if (!without) return std::nullopt;
    return *with - *without;
  }
  if (v == Version::AvrLibc) {
    if (!floattime::HaveAvrGcc()) {
      error = "avr-gcc is not installed (scripts/setup.sh installs it)";
      return std::nullopt;
    }
    std::string calls;
    for (const floattime::Function& g : floattime::kFunctions)
      if (wanted(g)) calls += std::string("  R = ") + g.libm + (g.two_args ? "(X, Y);\n" : "(X);\n");
    const std::optional<int> with = LibcWords(chip, calls, error);
    const std::optional<int> without = with ? LibcWords(chip, "", error) : std::nullopt;
    if (!without) return std::nullopt;
    return *with - *without;
  }
  error = "the functions as they were have no program to count";
  return std::nullopt;
}

void BM_FloatFunction(benchmark::State& state, const BenchChip* chip, floattime::Function f, Version v) {
  const floatref::Args args = floatref::Arguments(f.fn, ArgumentCount());
  const floattime::Operands ops = floattime::OperandsOf(args);
  floattime::Timed t;
  for (auto _ : state) {
    if (v == Version::AvrLibc) {
      if (!floattime::HaveAvrGcc()) {
        state.SkipWithError("avr-gcc is not installed (scripts/setup.sh installs it)");
        return;
      }
      t = floattime::RunAvrLibc(f.libm, ops, floattime::kLibmDegToRad, chip->timing);
    } else {
      const std::string library = v == Version::Now ? floattime::FloatLibrary(chip->cells) : chip->before;
      t = floattime::RunOurs(library + floattime::DegToRadWrapper(0x3C8EFA35), f.ours, ops, chip->timing);
    }
  }
  if (!t.error.empty() || t.results.size() != args.size()) {
    state.SkipWithError(t.error.empty() ? "not every call ran" : t.error.c_str());
    return;
  }
  std::optional<int> words;
  if (f.fn != floatref::Fn::DegToRad && v != Version::Before) {
    std::string error;
    words = FlashWords(*chip, f, v, false, error);
    if (!words) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  floatref::Errors e;
  double cycles = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    e.Add(args[i].first, args[i].second, floatref::FromBits(t.results[i]),
          floatref::Exact(f.fn, args[i].first, args[i].second));
    cycles += t.cycles[i];
  }
  state.counters["cycles"] = cycles / static_cast<double>(args.size());
  state.counters["max_ulp"] = e.max_ulp;
  state.counters["over2ulp_pct"] = 100 * e.Share();
  state.counters["stack"] = t.deepest;
  if (words) state.counters["flash_words"] = *words;
}

// The 14 functions together: the flash they add to the program with the float arithmetic.
void BM_AllFunctionsFlash(benchmark::State& state, const BenchChip* chip, Version v) {
  std::optional<int> words;
  std::string error;
  for (auto _ : state) words = FlashWords(*chip, floattime::kFunctions[0], v, true, error);
  if (!words) {
    state.SkipWithError(error.c_str());
    return;
  }
  state.counters["flash_words"] = *words;
}

int Register() {
  const std::pair<Version, const char*> versions[] = {
      {Version::Now, "now"}, {Version::Before, "before"}, {Version::AvrLibc, "avr-libc"}};
  for (const BenchChip& chip : kChips) {
    const std::string prefix = std::string(chip.name) + "/";
    for (const floattime::Function& f : floattime::kFunctions)
      for (const auto& [v, label] : versions)
        qbc::bench::RegisterOnce(prefix + floatref::Name(f.fn) + "/" + label, BM_FloatFunction, &chip, f, v);
    qbc::bench::RegisterOnce(prefix + "All/now", BM_AllFunctionsFlash, &chip, Version::Now);
    qbc::bench::RegisterOnce(prefix + "All/avr-libc", BM_AllFunctionsFlash, &chip, Version::AvrLibc);
  }
  return 0;
}

const int kRegistered = Register();

}  // namespace

BENCHMARK_MAIN();
