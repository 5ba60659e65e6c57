// Simulator cycles of integer division and Mod, by type and divisor, on an ATmega8 (with the
// multiplier) and an ATtiny85 (without it), against avr-gcc -Os for the same C in the same
// run, and against an older compiler when one is named.
//
//   build/benchmarks/division_cycles_bench
//   QBC_BEFORE_QBC=/path/to/older/bin/qbc build/benchmarks/division_cycles_bench
//   QBC_BEFORE_QBC=/older/bin/qbc:/oldest/bin/qbc build/benchmarks/division_cycles_bench
//
// (several compilers before, separated by ':', give the counters before, before_2, ...)
//
// Each figure is one operation's cycles: a loop of 200 rounds that steps the dividend
// (across the type's range, negative values among the signed ones) and stores X / c (or X
// Mod c), less the same loop storing X, over 200. The C is the same loop on volatile
// variables (X % c for Mod: of a negative dividend C's remainder is negative, ours that of
// the magnitudes; the routine that works it out is the same). "var" divides by a variable
// holding the number (the division routine, on every chip).
//
// "statement" is the whole statement R = X / c with its load and store: the loop with it
// less the loop without it.
//
// flash/<chip>/<type>: the words of a program that divides and takes Mod by each divisor
// of the table once, now and before.
// sites/<chip>/<type>/<one|several>_<n>: the words of a program dividing at n sites by one
// divisor or by several in turn (every third site a Mod), now, before, and with the
// division routine's call at each site ("calls": the same program dividing by a variable,
// less the word its lds takes more than ldi for each byte).
//
// Against 9af475b in one run, the ATmega8 (the ATtiny85 alike): no figure slower; by 1, -1
// and the negative powers of two, which called the division routine there, a Long's
// quotient by -4 19.5 cycles against 464.8 (by 4: 14.5 against 16.5), by -65536 17.5
// against 368.4 (by 65536: 12.5), by -1 7 against 465.8, by 1 2 against 443.8, its Mod by
// -4 or -65536 6 (as by 4) against 468.8 and 372.4, Mod 1 4; an Integer's by -4 10.5
// against 212.5 (by 4: 8.5), by -1 3, by 1 1 against 203.6. flash/m8/long 2,622 words
// against 1,767, and sites/m8/long/several_2, _4 and _12 185, 361 and 775 against 178, 271
// and 633: their lone Long sites keep their own sums where the program fits (the shared
// product routine only to fit); every other flash figure the same or smaller.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "benchmarks/cycles_bench.h"
#include "tests/support/run_command.h"
#include "tests/support/sim_runner.h"
#include "tests/support/test_dirs.h"

namespace {

namespace test = qbc::test;

constexpr int kRounds = 200;

struct Chip {
  const char* device;  // device file and $device
  const char* mcu;     // simulator and avr-gcc
};
const Chip kChips[] = {{"m8", "atmega8"}, {"tn85", "attiny85"}};

struct Type {
  const char* basic;
  const char* c;
  const char* name;
  long long start;
  long long step;
  bool isSigned;
  long long largest;
};
const Type kTypes[] = {
    {"Byte", "uint8_t", "byte", 3, 37, false, 255},
    {"Word", "uint16_t", "word", 1000, 2741, false, 65535},
    {"Integer", "int16_t", "integer", -30000, 2741, true, 32767},
    {"Long", "int32_t", "long", -2000000000, 19999999, true, 2147483647},
};

// (1, -1 and the powers of two: the negative ones at the positive ones' cycles and a
// negation's)
const long long kTable[] = {3, 5, 7, 10, 60, 100, 255, 1000, 10000, 32767, -3, -10, -1000, 1, -1, 4, -4, 65536, -65536};

// Whether the type holds the divisor (a negative one only a signed type).
bool Holds(const Type& t, long long d) { return d <= t.largest && (d >= 0 || (t.isSigned && d >= -t.largest - 1)); }

struct Case {
  const Chip* chip;
  const Type* type;
  long long divisor;
  bool mod;
  bool variable;  // the divisor held in a variable
};

std::string Name(const Case& c) {
  std::string n = std::string(c.chip->device) + "/" + c.type->name + "/" + (c.mod ? "mod_" : "div_");
  if (c.variable) n += "var_";
  n += (c.divisor < 0 ? "minus_" : "") + std::to_string(std::llabs(c.divisor));
  return n;
}

// The loop's body: without the statement, with R = X, or with R = X / c.
enum class Body { kNothing, kCopy, kOperation };

std::string Basic(const Case& c, Body body) {
  std::string src = std::string("$device = ") + c.chip->device + "\n$clock = 8\n$stack = 32\n";
  src += std::string("Dim X As ") + c.type->basic + " , R As " + c.type->basic + " , D As " + c.type->basic +
         " , N As Byte\n";
  src += "X = " + std::to_string(c.type->start) + " : D = " + std::to_string(c.divisor) + "\n";
  src += "For N = 1 To " + std::to_string(kRounds) + "\n  X = X + " + std::to_string(c.type->step) + "\n";
  const std::string by = c.variable ? "D" : std::to_string(c.divisor);
  if (body != Body::kNothing)
    src += std::string("  R = X") + (body == Body::kOperation ? (c.mod ? " Mod " : " / ") + by : "") + "\n";
  return src + "Next\nEnd\n";
}

std::string C(const Case& c, bool with) {
  const std::string t = c.type->c;
  std::string src = "#include <stdint.h>\nvolatile " + t + " x, r, d;\nint main(void) {\n";
  src += "  x = " + std::to_string(c.type->start) + "; d = " + std::to_string(c.divisor) + ";\n";
  src += "  for (uint8_t n = 0; n < " + std::to_string(kRounds) + "; ++n) {\n";
  src += "    x += " + std::to_string(c.type->step) + ";\n";
  const std::string by = c.variable ? "d" : "(" + t + ")(" + std::to_string(c.divisor) + ")";
  src += "    r = x" + (with ? std::string(c.mod ? " % " : " / ") + by : "") + ";\n  }\n  for (;;) {\n  }\n}\n";
  return src;
}

// The cycles to the end loop of the program in `hex`, or nothing (with `error` set).
std::optional<std::uint64_t> Run(const Chip& chip, const std::string& hex, std::string& error) {
  test::SimRunner sim({.mcu = chip.mcu, .frequency = 8000000, .max_cycles = 20'000'000});
  if (!sim.Load(hex)) {
    error = sim.Error();
    return {};
  }
  if (const test::SimStop s = sim.Run(); s != test::SimStop::EndLoop) {
    error = std::string("the loop did not end: ") + test::SimStopName(s);
    return {};
  }
  return sim.Cycles();
}

// A BASIC program compiled and assembled by `qbc`: the .hex, and qbc's report.
struct Built {
  std::string hex;
  std::string report;
};
std::optional<Built> BuildBasic(const std::string& qbc, const std::string& source, std::string& error) {
  const std::string dir = test::MakeTempDir("division_bench");
  test::WriteFile(dir + "/prog.bas", source);
  const test::CommandResult r = test::RunShell("cd '" + dir + "' && '" + qbc + "' prog.bas 2>&1");
  if (r.status != 0) {
    error = r.output;
    return {};
  }
  return Built{dir + "/prog.hex", r.output};
}

std::optional<std::string> BuildC(const Chip& chip, const std::string& source, std::string& error) {
  const std::string dir = test::MakeTempDir("division_bench_gcc");
  test::WriteFile(dir + "/prog.c", source);
  const test::CommandResult r = test::RunShell("cd '" + dir + "' && avr-gcc -mmcu=" + std::string(chip.mcu) +
                                               " -Os prog.c -o prog.elf 2>&1 && avr-objcopy -O ihex prog.elf prog.hex 2>&1");
  if (r.status != 0) {
    error = r.output;
    return {};
  }
  return dir + "/prog.hex";
}

std::string NowQbc() { return test::BinDir() + "/qbc"; }
// The compilers before, and the suffix of their counters.
std::vector<std::pair<std::string, std::string>> BeforeQbcs() {
  std::vector<std::pair<std::string, std::string>> found;
  const char* list = std::getenv("QBC_BEFORE_QBC");
  for (std::string rest = list ? list : ""; !rest.empty();) {
    const std::size_t colon = rest.find(':');
    const std::string path = rest.substr(0, colon);
    rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    if (!path.empty()) found.push_back({path, found.empty() ? "" : "_" + std::to_string(found.size() + 1)});
  }
  return found;
}
bool HaveAvrGcc() { return test::RunShell("command -v avr-gcc >/dev/null").status == 0; }

// Cycles of one operation: the loop with it less the loop without it, over the rounds.
template <class Build>
std::optional<double> PerOperation(const Chip& chip, Build build, std::string& error) {
  std::optional<std::uint64_t> cycles[2];
  for (bool with : {false, true}) {
    const std::optional<std::string> hex = build(with, error);
    if (!hex) return {};
    cycles[with] = Run(chip, *hex, error);
    if (!cycles[with]) return {};
  }
  if (*cycles[1] < *cycles[0]) {
    error = "the loop with the operation ran fewer cycles than the loop without it";
    return {};
  }
  return static_cast<double>(*cycles[1] - *cycles[0]) / kRounds;
}

void BM_Division(benchmark::State& state, Case c) {
  for (auto _ : state) {
    std::string error;
    auto basic = [&](const std::string& qbc, Body without = Body::kCopy) {
      return PerOperation(
          *c.chip,
          [&](bool with, std::string& e) -> std::optional<std::string> {
            const std::optional<Built> b = BuildBasic(qbc, Basic(c, with ? Body::kOperation : without), e);
            if (!b) return {};
            return b->hex;
          },
          error);
    };
    // (a comparison asked for, or avr-gcc at hand, that cannot be made fails the benchmark
    // as the figure of our own does)
    const std::optional<double> now = basic(NowQbc());
    if (!now) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.counters["now"] = *now;
    if (const std::optional<double> statement = basic(NowQbc(), Body::kNothing)) state.counters["statement"] = *statement;
    for (const auto& [before, suffix] : BeforeQbcs()) {
      const std::optional<double> b = basic(before);
      if (!b) {
        state.SkipWithError(("the compiler before (" + before + "): " + error).c_str());
        return;
      }
      state.counters["before" + suffix] = *b;
      if (const std::optional<double> statement = basic(before, Body::kNothing))
        state.counters["statement_before" + suffix] = *statement;
    }
    if (HaveAvrGcc()) {
      const std::optional<double> gcc = PerOperation(
          *c.chip, [&](bool with, std::string& e) { return BuildC(*c.chip, C(c, with), e); }, error);
      if (!gcc) {
        state.SkipWithError(("avr-gcc: " + error).c_str());
        return;
      }
      state.counters["avr_gcc"] = *gcc;
      state.counters["now_to_gcc"] = *now / *gcc;
    }
  }
}

// The words of a program dividing by each divisor of the table the type holds, once as
// a quotient and once as a remainder.
std::string FlashProgram(const Chip& chip, const Type& t) {
  std::string src = std::string("$device = ") + chip.device + "\n$clock = 8\n$stack = 32\n";
  src += std::string("Dim X As ") + t.basic + " , R As " + t.basic + "\n";
  for (long long d : kTable) {
    if (!Holds(t, d)) continue;
    src += "R = X / " + std::to_string(d) + "\nR = X Mod " + std::to_string(d) + "\n";
  }
  return src + "End\n";
}

std::optional<double> Words(const std::string& qbc, const std::string& source, std::string& error) {
  const std::optional<Built> b = BuildBasic(qbc, source, error);
  if (!b) return {};
  std::smatch m;
  if (!std::regex_search(b->report, m, std::regex("Code size *: *([0-9]+) words"))) {
    error = "no code size in: " + b->report;
    return {};
  }
  return std::stod(m[1].str());
}

void BM_Flash(benchmark::State& state, const Chip* chip, const Type* t) {
  for (auto _ : state) {
    std::string error;
    const std::optional<double> now = Words(NowQbc(), FlashProgram(*chip, *t), error);
    if (!now) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.counters["words"] = *now;
    for (const auto& [before, suffix] : BeforeQbcs()) {
      const std::optional<double> b = Words(before, FlashProgram(*chip, *t), error);
      if (!b) {
        state.SkipWithError(("the compiler before (" + before + "): " + error).c_str());
        return;
      }
      state.counters["words_before" + suffix] = *b;
    }
  }
}

// A program dividing at `sites` sites, by the divisor or the divisors named in turn, or by
// a variable.
std::string SitesProgram(const Chip& chip, const Type& t, const std::vector<long long>& divisors, int sites,
                         bool variable) {
  std::string src = std::string("$device = ") + chip.device + "\n$clock = 8\n$stack = 32\n";
  src += std::string("Dim X As ") + t.basic + " , R As " + t.basic + " , D As " + t.basic + "\n";
  for (int k = 0; k < sites; ++k) {
    const std::string by = variable ? "D" : std::to_string(divisors[static_cast<std::size_t>(k) % divisors.size()]);
    src += std::string("R = X") + (k % 3 == 2 ? " Mod " : " / ") + by + "\n";
  }
  return src + "End\n";
}

struct Sites {
  const Chip* chip;
  const Type* type;
  bool several;
  int count;
};

void BM_SitesFlash(benchmark::State& state, Sites s) {
  const std::vector<long long> divisors =
      s.several ? std::vector<long long>{10, 7, s.type->largest > 255 ? 1000 : 100, 3} : std::vector<long long>{10};
  const int bytes = s.type->largest > 65535 ? 4 : s.type->largest > 255 ? 2 : 1;
  for (auto _ : state) {
    std::string error;
    const std::optional<double> now = Words(NowQbc(), SitesProgram(*s.chip, *s.type, divisors, s.count, false), error);
    const std::optional<double> calls = Words(NowQbc(), SitesProgram(*s.chip, *s.type, divisors, s.count, true), error);
    if (!now || !calls) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.counters["words"] = *now;
    state.counters["calls"] = *calls - s.count * bytes;
    for (const auto& [before, suffix] : BeforeQbcs()) {
      const std::optional<double> b = Words(before, SitesProgram(*s.chip, *s.type, divisors, s.count, false), error);
      if (!b) {
        state.SkipWithError(("the compiler before (" + before + "): " + error).c_str());
        return;
      }
      state.counters["words_before" + suffix] = *b;
    }
  }
}

int Register() {
  for (const Chip& chip : kChips) {
    for (const Type& t : kTypes) {
      for (bool mod : {false, true}) {
        for (long long d : kTable) {
          if (!Holds(t, d)) continue;
          const Case c{&chip, &t, d, mod, false};
          qbc::bench::RegisterOnce(Name(c), BM_Division, c);
        }
        for (long long d : {10LL, t.largest > 255 ? 1000LL : 100LL}) {
          const Case c{&chip, &t, d, mod, true};
          qbc::bench::RegisterOnce(Name(c), BM_Division, c);
        }
      }
      qbc::bench::RegisterOnce(std::string("flash/") + chip.device + "/" + t.name, BM_Flash, &chip, &t);
      for (const bool several : {false, true})
        for (const int count : {1, 2, 4, 12})
          qbc::bench::RegisterOnce(std::string("sites/") + chip.device + "/" + t.name + "/" +
                                       (several ? "several_" : "one_") + std::to_string(count),
                                   BM_SitesFlash, Sites{&chip, &t, several, count});
    }
  }
  return 0;
}

const int kRegistered = Register();

}  // namespace

BENCHMARK_MAIN();
