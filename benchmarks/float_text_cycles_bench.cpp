// Simulator cycles and flash words of a float's text: the float-to-text routine _Fstr as it
// is, as it was (benchmarks/float_text_before.h) and avr-libc's dtostre (when avr-gcc is
// installed), on an ATmega8 (classic mega), an ATmega88 (newer mega) and an ATtiny85 (no
// multiplier; its code runs on the simulated ATmega88, whose instructions take the same
// cycles), with six decimals, as Str and Print write a float.
//
//   build/benchmarks/float_text_cycles_bench
//
// Each call is timed on its own, from the call instruction to the end of the return, with
// the arguments in their registers (tests/float/float_text_timing.h).
//
// <chip>/<set>: the floats of a set, each through every routine.
//   everyday: 100 floats of random signs and significands, magnitudes 1e-6 .. 1e6.
//   range: a float of every exponent (random significand and sign), zero, subnormals, the
//     largest and the smallest, exact halves, values whose rounding carries through every
//     digit, powers of ten and their neighbours.
//   mean, worst: the mean and the most cycles of a call; stack: the most bytes a call used
//   below its return address; dtostre_mean, dtostre_worst: avr-libc's; mean_ratio,
//   worst_ratio: ours over avr-libc's; float_ratio: the largest ratio of ours over
//   avr-libc's on one float; before_*: the routine as it was.
// <chip>/flash: words of the routine and everything it links (for dtostre what the call
//   adds to a C program, avr-gcc -Os), now and before.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "benchmarks/cycles_bench.h"
#include "benchmarks/float_text_before.h"
#include "tests/float/float_text_timing.h"
#include "tests/float/float_timing.h"
#include "tests/support/run_command.h"
#include "tests/support/sim_runner.h"
#include "tests/support/test_dirs.h"

namespace {

namespace test = qbc::test;
namespace floattime = qbc::test::floattime;
namespace ftext = qbc::test::ftext;

constexpr int kDecimals = 6;

std::string RoutineBefore(const ftext::TextChip& chip) { return qbc::bench::FloatStrBefore(chip.multiplier); }

double Mean(const std::vector<int>& v) {
  double sum = 0;
  for (int c : v) sum += c;
  return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

int Worst(const std::vector<int>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

void BM_Cycles(benchmark::State& state, const ftext::TextChip* chip, bool everyday) {
  const std::vector<std::uint32_t> values = everyday ? ftext::EverydayFloats() : ftext::RangeFloats();
  for (auto _ : state) {
    const floattime::Timed now = ftext::TimeFstr(*chip, ftext::FstrRoutine(*chip), values, kDecimals);
    const floattime::Timed before = ftext::TimeFstr(*chip, RoutineBefore(*chip), values, kDecimals);
    for (const floattime::Timed* t : {&now, &before}) {
      if (!t->error.empty()) {
        state.SkipWithError(t->error.c_str());
        return;
      }
    }
    state.counters["mean"] = Mean(now.cycles);
    state.counters["worst"] = Worst(now.cycles);
    state.counters["stack"] = now.deepest;
    state.counters["before_mean"] = Mean(before.cycles);
    state.counters["before_worst"] = Worst(before.cycles);
    state.counters["before_stack"] = before.deepest;
    if (!floattime::HaveAvrGcc()) continue;
    const floattime::Timed libc = ftext::TimeDtostre(*chip, values, kDecimals);
    if (!libc.error.empty()) {
      state.SkipWithError(("avr-libc's dtostre: " + libc.error).c_str());
      return;
    }
    double float_ratio = 0, before_float_ratio = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
      float_ratio = std::max(float_ratio, static_cast<double>(now.cycles[i]) / libc.cycles[i]);
      before_float_ratio = std::max(before_float_ratio, static_cast<double>(before.cycles[i]) / libc.cycles[i]);
    }
    state.counters["dtostre_mean"] = Mean(libc.cycles);
    state.counters["dtostre_worst"] = Worst(libc.cycles);
    state.counters["mean_ratio"] = Mean(now.cycles) / Mean(libc.cycles);
    state.counters["worst_ratio"] = static_cast<double>(Worst(now.cycles)) / Worst(libc.cycles);
    state.counters["float_ratio"] = float_ratio;
    state.counters["before_float_ratio"] = before_float_ratio;
  }
}

// The code's words from avra's summary ("Code : N words"); nullopt when it has none.
std::optional<int> CodeWords(const std::string& avra_output) {
  std::smatch m;
  if (!std::regex_search(avra_output, m, std::regex(R"(Code\s*:\s*(\d+) words)"))) return std::nullopt;
  return std::stoi(m[1]);
}

std::optional<int> RoutineWords(const ftext::TextChip& chip, const std::string& routine, std::string& error) {
  const test::AsmResult a = test::AssembleAsm(test::DeviceInclude(chip.name) + "\n.equ _s1tmp = " +
                                              std::to_string(ftext::kTimedText) + "\n\t.cseg\n\t.org 0\n" + routine);
  const std::optional<int> words = a.ok ? CodeWords(a.output) : std::nullopt;
  if (!words) error = "avra gives no code size: " + a.output;
  return words;
}

// What a call of dtostre adds to a C program's .text, in words.
std::optional<int> DtostreWords(const ftext::TextChip& chip, std::string& error) {
  std::optional<int> bytes[2];
  for (bool with_call : {false, true}) {
    const std::string dir = test::MakeTempDir("dtostre");
    test::WriteFile(dir + "/p.c", std::string("#include <stdlib.h>\nchar text[16];\nvolatile float value;\n") +
                                      "int main(void) {\n" + (with_call ? "  dtostre(value, text, 6, 0);\n" : "") +
                                      "  for (;;) {}\n}\n");
    const test::CommandResult cc = test::RunShell("avr-gcc -mmcu=" + std::string(chip.mcu) + " -Os -o '" + dir +
                                                  "/p.elf' '" + dir + "/p.c' 2>&1 && avr-size -A '" + dir +
                                                  "/p.elf' | awk '$1==\".text\"{print $2}'");
    std::smatch m;
    if (cc.status != 0 || !std::regex_match(cc.output, m, std::regex(R"(\s*(\d+)\s*)"))) {
      error = "avr-gcc gives no text size: " + cc.output;
      return std::nullopt;
    }
    bytes[with_call] = std::stoi(m[1]);
  }
  return (*bytes[1] - *bytes[0]) / 2;
}

void BM_Flash(benchmark::State& state, const ftext::TextChip* chip) {
  for (auto _ : state) {
    std::string error;
    const std::optional<int> now = RoutineWords(*chip, ftext::FstrRoutine(*chip), error);
    const std::optional<int> before = RoutineWords(*chip, RoutineBefore(*chip), error);
    if (!now || !before) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.counters["words"] = *now;
    state.counters["before_words"] = *before;
    if (!floattime::HaveAvrGcc()) continue;
    const std::optional<int> libc = DtostreWords(*chip, error);
    if (!libc) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.counters["dtostre_words"] = *libc;
  }
}

int Register() {
  for (const ftext::TextChip& chip : ftext::kTextChips) {
    qbc::bench::RegisterOnce(std::string(chip.name) + "/everyday", BM_Cycles, &chip, true);
    qbc::bench::RegisterOnce(std::string(chip.name) + "/range", BM_Cycles, &chip, false);
    qbc::bench::RegisterOnce(std::string(chip.name) + "/flash", BM_Flash, &chip);
  }
  return 0;
}

const int kRegistered = Register();

}  // namespace

BENCHMARK_MAIN();
