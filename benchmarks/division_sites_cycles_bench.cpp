// Divisions by constants where a program makes many, on an ATmega8 (the multiplier; rcall
// and ret take 7 cycles): their cycles and flash now and, named as for the division
// benchmark (QBC_BEFORE_QBC=/path/to/older/bin/qbc), before.
//
//   QBC_BEFORE_QBC=/older/bin/qbc build/benchmarks/division_sites_cycles_bench
//
// sites/<n>, sites_linked/<n>: a loop of 50 rounds dividing at n sites (every third a
// Mod) over five divisors each of Word, Integer and Long by turns; "linked": the program
// also divides by variables of the three types once, so that it links the division
// routines. cycles: the sites' cycles a round (the loop less the same loop without them);
// bound: the cycles before plus 7 for each site that calls a division's shared routine
// now (shared_sites); words: the program's flash.
//
// handler: a Timer0 handler, every 2,048 cycles, divides Long values by 10007 and 100003
// and Word and Integer values by constants, while the main program makes 300 passes
// dividing by the same ones, until the handler has run 300 times. handler_cycles: one run
// of the handler with its entry and exit (the program's cycles less the main program's
// passes, over the handler's runs: the passes' cycles come from runs without the timer);
// passes: the main program's passes done.
//
// fit: a program of Long divisions by 70 constants of their own on the ATmega8, which
// holds it only with the product's routine and the division routine called at some of
// those sites: compiled (1 or 0), words, flash_words (the chip's), product_sites and
// general_sites (the sites calling each).
//
// Against 9af475b (a build before divisions by constants shared routines; its Long sites
// all called the routine of the product's high half), in one run: cycles a round now /
// before at 1, 2, 4, 12, 37 sites 33/33, 71/73, 203/244, 693/856, 2393/2642 (37 shared
// sites at 37: bound 2901), the same with the routines linked; words 161/161, 197/199,
// 311/344, 742/656 (twelve lone sites, the four Long ones with their own sums: the
// product's routine spares flash only for a program that would not fit otherwise; 646
// and 845 cycles while they called it), 1192/1613, and 390/390, 426/428, 540/573,
// 971/885, 1421/1842 linked; the handler 552/595 cycles, 300 passes each; fit compiles in
// 4075 of 4096 words, 38 sites through the product's routine and 32 calling Div32 (4095
// words, 36 and 34 while the routine's sites were chosen for flash alone and the fit moved
// a division at a time; 9af475b does not fit it).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "benchmarks/cycles_bench.h"
#include "tests/support/run_command.h"
#include "tests/support/sim_runner.h"
#include "tests/support/test_dirs.h"

namespace {

namespace test = qbc::test;

constexpr int kRounds = 50;

std::string NowQbc() { return test::BinDir() + "/qbc"; }
std::optional<std::string> BeforeQbc() {
  const char* list = std::getenv("QBC_BEFORE_QBC");
  if (list == nullptr || *list == 0) return std::nullopt;
  const std::string all(list);
  return all.substr(0, all.find(':'));
}

// A program compiled and assembled by `qbc`: its folder, qbc's report and its flash words.
struct Built {
  std::string dir;
  std::string report;
  std::string asmText;
  double words = 0;
};
std::optional<Built> Build(const std::string& qbc, const std::string& source, std::string& error) {
  Built b{test::MakeTempDir("division_sites_bench"), {}, {}, 0};
  test::WriteFile(b.dir + "/prog.bas", source);
  const test::CommandResult r = test::RunShell("cd '" + b.dir + "' && '" + qbc + "' prog.bas 2>&1");
  b.report = r.output;
  if (r.status != 0) {
    error = qbc + ": " + r.output.substr(0, 600);
    return std::nullopt;
  }
  std::smatch m;
  if (!std::regex_search(b.report, m, std::regex("Code size *: *([0-9.]+) words"))) {
    error = "no code size in: " + b.report;
    return std::nullopt;
  }
  b.words = std::stod(m[1].str());
  std::ifstream text(b.dir + "/prog.asm");
  std::stringstream all;
  all << text.rdbuf();
  b.asmText = all.str();
  return b;
}

// The program run to its end loop: its cycles, and the words of the variables named.
struct Ran {
  std::uint64_t cycles = 0;
  std::vector<std::uint16_t> words;
};
std::optional<Ran> RunProgram(const Built& b, const std::vector<std::string>& names, std::string& error) {
  test::SimRunner sim({.mcu = "atmega8", .frequency = 8000000, .max_cycles = 300'000'000});
  if (!sim.Load(b.dir + "/prog.hex", b.dir + "/prog.map")) {
    error = sim.Error();
    return std::nullopt;
  }
  if (const test::SimStop s = sim.Run(); s != test::SimStop::EndLoop) {
    error = std::string("the program did not end: ") + test::SimStopName(s);
    return std::nullopt;
  }
  Ran r{sim.Cycles(), {}};
  for (const std::string& name : names) {
    const std::optional<std::uint32_t> at = sim.Symbol(name);
    if (!at) {
      error = "no symbol " + name;
      return std::nullopt;
    }
    r.words.push_back(sim.SramWord(*at));
  }
  return r;
}

const char* const kHead = "$device = m8\n$clock = 8\n$stack = 64\n";

// The k-th site: Word, Integer and Long by turns, each over five divisors.
std::string Site(int k) {
  static const char* const kWord[] = {"10", "7", "1000", "3", "60"};
  static const char* const kInteger[] = {"10", "-7", "100", "3", "1000"};
  static const char* const kLong[] = {"10", "7", "1000", "10007", "100003"};
  const int round = (k / 3) % 5;
  const char* op = k % 3 == 2 ? " Mod " : " / ";
  switch (k % 3) {
    case 0: return std::string("Rw = W") + op + kWord[round];
    case 1: return std::string("Ri = I") + op + kInteger[round];
    default: return std::string("Rl = L") + op + kLong[round];
  }
}

std::string SitesProgram(int sites, bool linked, bool withSites) {
  std::string s = kHead;
  s += "Dim W As Word, Rw As Word, Dw As Word, I As Integer, Ri As Integer, Di As Integer\n"
       "Dim L As Long, Rl As Long, Dl As Long, N As Byte\n";
  s += "W = 1000 : I = -30000 : L = -2000000000 : Dw = 7 : Di = 7 : Dl = 7\n";
  if (linked) s += "Rw = W / Dw : Ri = I / Di : Rl = L / Dl\n";
  s += "For N = 1 To " + std::to_string(kRounds) + "\n  W = W + 2741 : I = I + 2741 : L = L + 19999999\n";
  if (withSites)
    for (int k = 0; k < sites; ++k) s += "  " + Site(k) + "\n";
  return s + "Next\nEnd\n";
}

// The sites that call a division's shared routine.
int SharedSites(const std::string& asmText) {
  const std::regex call("\\b(r?call)\\s+_(Dv|Md)[BWIL]");
  return static_cast<int>(std::distance(std::sregex_iterator(asmText.begin(), asmText.end(), call), std::sregex_iterator()));
}

struct SitesFigures {
  double cycles = 0, words = 0;
  int shared = 0;
};
std::optional<SitesFigures> MeasureSites(const std::string& qbc, int sites, bool linked, std::string& error) {
  std::optional<std::uint64_t> cycles[2];
  SitesFigures f;
  for (const bool with : {false, true}) {
    const std::optional<Built> b = Build(qbc, SitesProgram(sites, linked, with), error);
    if (!b) return std::nullopt;
    const std::optional<Ran> r = RunProgram(*b, {}, error);
    if (!r) return std::nullopt;
    cycles[with] = r->cycles;
    if (with) {
      f.words = b->words;
      f.shared = SharedSites(b->asmText);
    }
  }
  f.cycles = static_cast<double>(*cycles[1] - *cycles[0]) / kRounds;
  return f;
}

void BM_Sites(benchmark::State& state, int sites, bool linked) {
  for (auto _ : state) {
    std::string error;
    const std::optional<SitesFigures> now = MeasureSites(NowQbc(), sites, linked, error);
    if (!now) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.counters["cycles"] = now->cycles;
    state.counters["words"] = now->words;
    state.counters["shared_sites"] = now->shared;
    if (const std::optional<std::string> before = BeforeQbc()) {
      const std::optional<SitesFigures> b = MeasureSites(*before, sites, linked, error);
      if (!b) {
        state.SkipWithError(("the compiler before: " + error).c_str());
        return;
      }
      state.counters["cycles_before"] = b->cycles;
      state.counters["words_before"] = b->words;
      state.counters["bound"] = b->cycles + 7.0 * now->shared;
    }
  }
}

// The handler's divisions, and the main program's by the same divisors.
std::string HandlerProgram(bool timer, int passes) {
  std::string s = kHead;
  s += "Declare Interrupt Ovf0()\n";
  s += "Dim Aw As Word, Ai As Integer, Al As Long, Hw As Word, Hi As Integer, Hl As Long, Hl2 As Long\n"
       "Dim Bw As Word, Bi As Integer, Bl As Long, Mw As Word, Mi As Integer, Ml As Long, Ml2 As Long\n"
       "Dim Ticks As Word, Passes As Word\n";
  s += "Aw = 54321 : Ai = -12345 : Al = 1234567890 : Bw = 43210 : Bi = 23456 : Bl = -987654321\n"
       "Ticks = 0 : Passes = 0\n";
  // Timer0 overflows every 2,048 cycles (clk/8)
  s += "$asm\n  ldi r16,0x02\n  out TCCR0,r16\n";
  if (timer) s += "  ldi r16,0x01\n  out TIMSK,r16\n  sei\n";
  s += "$end asm\n";
  s += "While Passes < " + std::to_string(passes) + " And Ticks < 300\n"
       "  Ml = Bl / 10007 : Ml2 = Bl Mod 100003 : Mw = Bw / 10 : Mi = Bi / 7 : Mw = Bw Mod 60 : Mi = Bi Mod 100\n"
       "  Bl = Bl + 7777 : Bw = Bw + 77 : Bi = Bi - 77\n"
       "  Passes = Passes + 1\n"
       "Wend\n";
  s += "$asm\n  cli\n$end asm\nEnd\n";
  s += "Interrupt Ovf0()\n"
       "  Hl = Al / 10007 : Hl2 = Al Mod 100003 : Hw = Aw / 10 : Hi = Ai / 7 : Hw = Aw Mod 60 : Hi = Ai Mod 100\n"
       "  Al = Al + 1 : Aw = Aw + 1 : Ai = Ai + 1\n"
       "  Ticks = Ticks + 1\n"
       "End Interrupt\n";
  return s;
}

struct HandlerFigures {
  double handler = 0;
  double passes = 0, ticks = 0;
};
std::optional<HandlerFigures> MeasureHandler(const std::string& qbc, std::string& error) {
  constexpr int kPasses = 300;
  // the main program alone, at 300 and 600 passes: its start and its pass
  std::optional<Ran> alone[2];
  for (int k = 0; k < 2; ++k) {
    const std::optional<Built> b = Build(qbc, HandlerProgram(false, kPasses * (k + 1)), error);
    if (!b) return std::nullopt;
    alone[k] = RunProgram(*b, {}, error);
    if (!alone[k]) return std::nullopt;
  }
  const double pass = static_cast<double>(alone[1]->cycles - alone[0]->cycles) / kPasses;
  const double start = static_cast<double>(alone[0]->cycles) - kPasses * pass;
  const std::optional<Built> b = Build(qbc, HandlerProgram(true, kPasses), error);
  if (!b) return std::nullopt;
  const std::optional<Ran> r = RunProgram(*b, {"passes", "ticks"}, error);
  if (!r) return std::nullopt;
  HandlerFigures f;
  f.passes = r->words[0];
  f.ticks = r->words[1];
  if (f.ticks == 0) {
    error = "the handler never ran";
    return std::nullopt;
  }
  f.handler = (static_cast<double>(r->cycles) - start - f.passes * pass) / f.ticks;
  return f;
}

void BM_Handler(benchmark::State& state) {
  for (auto _ : state) {
    std::string error;
    const std::optional<HandlerFigures> now = MeasureHandler(NowQbc(), error);
    if (!now) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.counters["handler_cycles"] = now->handler;
    state.counters["passes"] = now->passes;
    state.counters["ticks"] = now->ticks;
    if (const std::optional<std::string> before = BeforeQbc()) {
      const std::optional<HandlerFigures> b = MeasureHandler(*before, error);
      if (!b) {
        state.SkipWithError(("the compiler before: " + error).c_str());
        return;
      }
      state.counters["handler_cycles_before"] = b->handler;
      state.counters["passes_before"] = b->passes;
      state.counters["ticks_before"] = b->ticks;
    }
  }
}

// The sites that call the routine `label`.
int Calls(const std::string& asmText, const std::string& label) {
  const std::regex call("\\b(r?call)\\s+" + label + "\\b");
  return static_cast<int>(std::distance(std::sregex_iterator(asmText.begin(), asmText.end(), call), std::sregex_iterator()));
}

std::string FitProgram() {
  std::string s = kHead;
  s += "Dim L As Long, R As Long\nL = 123456789 : R = 0\n";
  for (int k = 0; k < 70; ++k) s += "R = R + L / " + std::to_string(1003 + 17 * k) + "\n";
  return s + "End\n";
}

void BM_Fit(benchmark::State& state) {
  for (auto _ : state) {
    std::string error;
    const std::optional<Built> now = Build(NowQbc(), FitProgram(), error);
    state.counters["compiled"] = now ? 1 : 0;
    state.counters["flash_words"] = 4096;
    if (now) {
      state.counters["words"] = now->words;
      state.counters["product_sites"] = Calls(now->asmText, "_Mh32");
      state.counters["general_sites"] = Calls(now->asmText, "Div32");
    }
    if (const std::optional<std::string> before = BeforeQbc()) {
      std::string beforeError;
      const std::optional<Built> b = Build(*before, FitProgram(), beforeError);
      state.counters["compiled_before"] = b ? 1 : 0;
      if (b) state.counters["words_before"] = b->words;
    }
    if (!now) state.SkipWithError(error.c_str());
  }
}

int Register() {
  for (const bool linked : {false, true})
    for (const int sites : {1, 2, 4, 12, 37})
      qbc::bench::RegisterOnce(std::string(linked ? "sites_linked/" : "sites/") + std::to_string(sites), BM_Sites, sites,
                               linked);
  qbc::bench::RegisterOnce("handler", BM_Handler);
  qbc::bench::RegisterOnce("fit", BM_Fit);
  return 0;
}

const int kRegistered = Register();

}  // namespace

BENCHMARK_MAIN();
