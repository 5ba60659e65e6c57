// Compile throughput: source lines per second for generated programs of assignments and
// expressions over every numeric type, compiled by the whole driver (first pass, head,
// statement loop, link step). The counters also show the output bytes per source line and
// the process's peak memory, which must stay flat as programs grow (beyond the output).
//
// The 3,000-line program is the largest of them a chip's flash holds (the ATmega2560's):
// avra assembles its output whole, and the counters compare the compile step's CPU time
// with avra's (compile_cpu_ms, avra_cpu_ms, compile_over_avra; avra is QBC_AVRA or the
// one on the PATH). A program that does not compile, or whose output avra refuses, ends
// its benchmark with the reason instead of figures. Every program's output is read once for its hardware stack's depth:
// the compile step stays well below avra's assembly (at most 0.3 of it), and a program
// with one small handler takes at most 1.3 times the compile CPU of the same program
// without (over_without_handler). The depth is walked over the output's steps (jumps,
// branches, skips, calls, returns, data), each run of lines between them one record, so a
// program without handlers keeps no record per line. Against the compiler from before every
// program was read (instructions counted by callgrind, which load does not move): 1.05 times
// at 4,000 lines, 1.06 at 10,000, 20,000 and 30,000 (1.27 at 30,000 when every line had its
// record); peak memory 10.4 -> 10.9 MB at 4,000 lines, 37.4 -> 39.1 MB at 30,000 (62 MB with
// a record per line). compile_over_avra about 0.08 at 4,000 lines; over_without_handler
// 1.1-1.2, measured under load.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "compiler/driver/driver.h"
#include "compiler/base/report.h"
#include "compiler/base/state.h"

namespace {

const char* const kStatements[] = {
    "A = B + 3",
    "W = W * 3 + I - 7",
    "L = L / 3 + W Mod 5",
    "Ab(I) = Ab(J) Xor 3",
    "B = Not B And &h0F",
    "I = -I * (J + 2) / 3",
    "Aw(J) = Aw(I) - &b1010",
    "F = 1.25",
    "Al(J) = L + Al(I) * 2",
    "Flag = B.3",
    "C = Tb(J) + B",
    "W = Find16(W, Tw)",
};

// Branches and calls by turns: each If leaves labels and each division by a variable calls
// a routine, so the readers of the finished text meet a label and a call every few lines
// (what they look up at a call must not grow with the program's labels).
const char* const kBranchingStatements[] = {
    "If A > 3 Then B = 1",
    "L = L / W",
    "If I < J Then C = B",
    "W = W / C",
};

// `handler`: the program also has one small interrupt handler (a counter).
std::string Program(int lines, const char* device, bool handler, std::span<const char* const> statements) {
  std::ostringstream s;
  s << "$device = " << device << "\n$clock = 8\n$stack = 32\n"
       "Dim A As Byte, B As Byte, C As Byte, I As Integer, J As Integer, W As Word, L As Long, F As Float\n"
       "Dim Flag As Bit, Ab(20) As Byte, Aw(20) As Word, Al(20) As Long\n"
       "Dim Tb(4) As Flash Byte, Tw(4) As Flash Word\n";
  int n = 6;
  if (handler) {
    s << "Declare Interrupt Ovf0()\nDim Ticks As Word\n";
    n += 5;
  }
  for (std::size_t k = 0; n < lines - 3; ++k, ++n) s << statements[k % statements.size()] << "\n";
  s << "End\n";
  if (handler) s << "Interrupt Ovf0()\nTicks = Ticks + 1\nEnd Interrupt\n";
  s << "Tb = 1, 2, 3, 4\nTw = 10, 20, 30, 40\n";
  return s.str();
}

double CpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double ChildrenCpuMs() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return (static_cast<double>(u.ru_utime.tv_sec) + static_cast<double>(u.ru_stime.tv_sec)) * 1e3 +
         (static_cast<double>(u.ru_utime.tv_usec) + static_cast<double>(u.ru_stime.tv_usec)) / 1e3;
}

// avra's CPU time for assembling `asmPath` (as the assembler front end runs it: in the
// file's folder, with the installation's inc folder), the least of `runs`; nullopt when it
// cannot be run or fails, with avra's own words (or why it could not run) in `error`.
std::optional<double> AvraCpuMs(const std::string& dir, const std::string& asmPath, int runs, std::string& error) {
  const char* env = std::getenv("QBC_AVRA");
  const std::string avra = env != nullptr && *env != 0 ? env : "avra";
  const std::string log = dir + "/avra.log";
  std::optional<double> best;
  for (int i = 0; i < runs; ++i) {
    const double before = ChildrenCpuMs();
    const pid_t pid = fork();
    if (pid < 0) {
      error = "cannot start " + avra;
      return std::nullopt;
    }
    if (pid == 0) {
      if (chdir(dir.c_str()) != 0) _exit(127);
      const std::string inc = std::string(QBC_BIN_DIR) + "/inc";
      const std::string hex = dir + "/avra.hex", eep = dir + "/avra.eep", obj = dir + "/avra.obj";
      if (std::freopen(log.c_str(), "w", stdout) == nullptr || dup2(fileno(stdout), fileno(stderr)) < 0) _exit(126);
      execlp(avra.c_str(), avra.c_str(), "-I", inc.c_str(), "-o", hex.c_str(), "-e", eep.c_str(), "-d", obj.c_str(),
             asmPath.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::ostringstream why;
      why << avra << " failed on " << asmPath;
      if (WIFEXITED(status) && WEXITSTATUS(status) == 127) why << " (it could not be run)";
      // (what it says beside its banner, its passes and its warnings: the errors, or the
      // code's segment beyond the flash)
      std::ifstream text(log);
      std::string line;
      for (int shown = 0; shown < 3 && std::getline(text, line);) {
        if (line.empty() || line.starts_with("Warning") || line.starts_with("AVRA:") || line.starts_with("Pass ") ||
            line == "done")
          continue;
        why << "\n" << line;
        ++shown;
      }
      error = why.str();
      return std::nullopt;
    }
    const double ms = ChildrenCpuMs() - before;
    best = best ? std::min(*best, ms) : ms;
  }
  return best;
}

// Why a compilation of the benchmark's program failed (its errors or the compiler's own
// failure); empty when it compiled.
std::string CompileFailure(const qbc::CompilerState& st, const qbc::ReportSink& report, const char* which) {
  if (st.ErrorCount == 0 && report.LastFailure().empty()) return {};
  std::ostringstream why;
  why << which << ": " << st.ErrorCount << " compile error(s)";
  if (!report.LastFailure().empty()) why << ", the compiler failed: " << report.LastFailure();
  // (the report lists the errors; the first of them is enough to find the fault)
  const std::string& text = report.Text();
  if (!text.empty()) why << "\n" << text.substr(0, text.find('\n', text.find_first_not_of("\r\n")));
  return why.str();
}

long PeakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// Programs up to this size are written for the ATmega2560 and larger ones for the
// ATmega128 (the device only sets the shape of the code here). avra assembles those up to
// kLargestAssembled lines, the largest of them whose code the ATmega2560's flash holds:
// about 100,000 of its 131,072 words (the 4,000-line program takes 134,016).
constexpr int kLargestForMega2560 = 4000;
constexpr int kLargestAssembled = 3000;

void CompileProgram(benchmark::State& state, bool handler,
                    std::span<const char* const> statements = std::span<const char* const>(kStatements)) {
  const int lines = static_cast<int>(state.range(0));
  const std::string dir = std::filesystem::temp_directory_path() / ("qbc-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::error_code ec;
  std::filesystem::create_directory_symlink(std::string(QBC_BIN_DIR) + "/inc", dir + "/inc", ec);
  const char* device = lines <= kLargestForMega2560 ? "m2560" : "m128";
  const bool assembled = lines <= kLargestAssembled;
  const std::string source = Program(lines, device, handler, statements);
  const std::string plain = Program(lines, device, false, statements);
  { std::ofstream(dir + "/tmp.tmp", std::ios::binary) << source; }
  const std::string doc = dir + "/bench.bas";

  qbc::ReportSink report;
  auto st = std::make_unique<qbc::CompilerState>();
  st->report = &report;
  std::size_t outputBytes = 0;
  double compileMs = 0;
  double plainMs = 0;  // the same program without its handler, compiled beside it
  std::string failure;
  for (auto _ : state) {
    if (handler) {
      state.PauseTiming();
      { std::ofstream(dir + "/tmp.tmp", std::ios::binary) << plain; }
      const double before = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
      qbc::CompileProgram(*st, doc, dir + "/");
      plainMs += CpuMs(CLOCK_PROCESS_CPUTIME_ID) - before;
      failure = CompileFailure(*st, report, "the program without its handler");
      { std::ofstream(dir + "/tmp.tmp", std::ios::binary) << source; }
      state.ResumeTiming();
      if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        break;
      }
    }
    const double before = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
    qbc::CompileProgram(*st, doc, dir + "/");
    compileMs += CpuMs(CLOCK_PROCESS_CPUTIME_ID) - before;
    outputBytes = st->out.Str().size();
    failure = CompileFailure(*st, report, "the program");
    if (!failure.empty()) {
      state.SkipWithError(failure.c_str());
      break;
    }
  }
  // A program that does not compile, or whose output avra refuses, has no figures: the
  // benchmark ends with the reason.
  std::optional<double> avraMs;
  if (failure.empty() && assembled) {
    avraMs = AvraCpuMs(dir, dir + "/bench.asm", 3, failure);
    if (!avraMs) state.SkipWithError(failure.c_str());
  }
  std::filesystem::remove_all(dir, ec);
  if (!failure.empty()) return;
  compileMs /= static_cast<double>(state.iterations());
  plainMs /= static_cast<double>(state.iterations());
  if (handler) state.counters["over_without_handler"] = compileMs / plainMs;
  if (avraMs) {
    state.counters["compile_cpu_ms"] = compileMs;
    state.counters["avra_cpu_ms"] = *avraMs;
    state.counters["compile_over_avra"] = compileMs / *avraMs;
  }
  state.SetItemsProcessed(state.iterations() * lines);
  state.counters["lines_per_second"] = benchmark::Counter(static_cast<double>(lines) * state.iterations(),
                                                          benchmark::Counter::kIsRate);
  state.counters["output_bytes_per_line"] = static_cast<double>(outputBytes) / lines;
  state.counters["peak_rss_kb"] = static_cast<double>(PeakRssKb());
  // peak memory of the process per output byte: flat when only the output grows
  state.counters["peak_rss_per_output_byte"] =
      static_cast<double>(PeakRssKb()) * 1024.0 / static_cast<double>(outputBytes ? outputBytes : 1);
}

void BM_CompileProgram(benchmark::State& state) { CompileProgram(state, false); }
// The same program with one small handler (a counter), and its compile CPU over that of the
// program without it (over_without_handler): every program's code is read once for the
// depth of its hardware stack, from each routine's figure, and a handler adds only the
// walk of its own code and the placing of its entry and exit.
void BM_CompileProgramWithHandler(benchmark::State& state) { CompileProgram(state, true); }

// The source line counter of the front end is 16-bit: programs stay below 32767 lines.
BENCHMARK(BM_CompileProgram)
    ->Arg(kLargestAssembled)
    ->Arg(4000)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileProgramWithHandler)->Arg(kLargestAssembled)->Unit(benchmark::kMillisecond);
// A program of branches and calls: its compile time grows as its lines, no faster.
void BM_CompileBranchingProgram(benchmark::State& state) { CompileProgram(state, false, kBranchingStatements); }
BENCHMARK(BM_CompileBranchingProgram)->Arg(kLargestAssembled)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The instructions the compile step takes (callgrind's count, which load does not move) of
// qbc now and of the compiler before (QBC_BEFORE_QBC=/path/to/older/bin/qbc), run as the
// user runs it: the 1,000-line program of the benchmark above, and 1,000 lines each dividing
// by a constant of its own (Word, Integer and Long by turns). A run that fails, or valgrind
// missing, ends the benchmark with the reason. Compare builds of one kind: the product's
// build (scripts/build.sh: -O2, each file of the library alone), which is how 9af475b was
// built; the test build batches the library's files (QBC_UNITY_LIBRARY_BUILD=ON) and an -O3
// build differs again. Against 9af475b, both built as the product, in one run: 76.9 against
// 72.0 million (1.07), and 192.8 against 125.2 million at 1,000 divisors (1.54); 54da007,
// the build before the division forms and the fit's plan, 77.2 and 192.4 (the rise from
// 71.8 and 182.6 came with the reading of names in between, with divisions or without;
// the Long sites keep their own sums: 185 when each worked out its form through the shared
// product routine as well, 249 before a plan's carries bounded its count and the lines
// were held without strings of their own, once the plans were counted without their lines
// and in the order of their sure cycles).
std::string DivisorsProgram(int lines) {
  std::ostringstream s;
  s << "$device = m2560\n$clock = 8\n$stack = 32\nDim W As Word, I As Integer, L As Long\n";
  const char* const targets[] = {"W = W / ", "I = I Mod ", "L = L / "};
  int d = 3;
  for (int k = 0; k < lines - 5; ++k, ++d) {
    if ((d & (d - 1)) == 0) ++d;  // (a power of two is a shift)
    s << targets[k % 3] << d << "\n";
  }
  s << "End\n";
  return s.str();
}

// (`anyStatus`: a program the chip does not hold, which qbc reports as too big, counts too)
std::optional<double> CallgrindInstructions(const std::string& qbc, const std::string& source, std::string& error,
                                            bool anyStatus = false) {
  const std::string dir = std::filesystem::temp_directory_path() / ("qbc-cg-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  { std::ofstream(dir + "/prog.bas", std::ios::binary) << source; }
  const std::string log = dir + "/callgrind.log";
  const std::string command = "cd '" + dir + "' && valgrind --tool=callgrind --callgrind-out-file=/dev/null '" + qbc +
                              "' prog.bas >'" + dir + "/qbc.log' 2>'" + log + "'";
  const int status = std::system(command.c_str());
  std::ifstream text(log);
  std::string line;
  std::optional<double> collected;
  while (std::getline(text, line))
    if (const std::size_t at = line.find("Collected :"); at != std::string::npos)
      collected = std::stod(line.substr(at + 11));
  std::error_code ec;
  if ((status != 0 && !anyStatus) || !collected) {
    std::ifstream out(dir + "/qbc.log");
    std::stringstream said;
    said << out.rdbuf();
    error = qbc + " under callgrind failed (status " + std::to_string(status) + "): " + said.str().substr(0, 400);
    std::filesystem::remove_all(dir, ec);
    return std::nullopt;
  }
  std::filesystem::remove_all(dir, ec);
  return collected;
}

void CompileInstructions(benchmark::State& state, const std::string& source) {
  for (auto _ : state) {
    std::string error;
    const std::optional<double> now = CallgrindInstructions(std::string(QBC_BIN_DIR) + "/qbc", source, error);
    if (!now) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.counters["instructions"] = *now;
    if (const char* before = std::getenv("QBC_BEFORE_QBC"); before != nullptr && *before != 0) {
      const std::string first = std::string(before).substr(0, std::string(before).find(':'));
      const std::optional<double> b = CallgrindInstructions(first, source, error);
      if (!b) {
        state.SkipWithError(error.c_str());
        return;
      }
      state.counters["instructions_before"] = *b;
      state.counters["over_before"] = *now / *b;
    }
  }
}
void BM_CompileInstructions(benchmark::State& state) {
  CompileInstructions(state, Program(1000, "m2560", false, kStatements));
}
void BM_CompileInstructionsDivisors(benchmark::State& state) { CompileInstructions(state, DivisorsProgram(1000)); }
BENCHMARK(BM_CompileInstructions)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileInstructionsDivisors)->Iterations(1)->Unit(benchmark::kMillisecond);

// The fit: 1,000 divisions by constants of their own (Word and Integer by turns, every
// tenth a Long) on the ATmega328P, whose 16,384 words hold them only with most sites
// calling the division routines (the program is compiled once, found too large, and
// compiled again with the sites the sizes of the first compilation pick), against the same
// program on the ATmega2560, which holds it at once: callgrind's instructions of both and
// their ratio (fit_over_fits, at most 3), now and, with QBC_BEFORE_QBC, before. Built as
// the product: 307.9 million instructions against 157.3 (1.96); the build before the plan
// (54da007), which moved the sites a division at a time and asked for the routines' words
// at every turn, 43,384 million against 157.0 (276.3); 9af475b, which had no fit and finds
// the program too big, 103.0 against 118.3 (0.87).
std::string FitProgram(const char* device) {
  std::ostringstream s;
  s << "$device = " << device << "\n$clock = 8\n$stack = 32\nDim W As Word, I As Integer, L As Long\n";
  const char* const targets[] = {"W = W / ", "I = I Mod "};
  int d = 3;
  for (int k = 0; k < 1000; ++k, ++d) {
    if ((d & (d - 1)) == 0) ++d;  // (a power of two is a shift)
    s << (k % 10 == 9 ? "L = L / " : targets[k % 2]) << d << "\n";
  }
  s << "End\n";
  return s.str();
}
void BM_CompileInstructionsFit(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<std::pair<std::string, std::string>> compilers{{std::string(QBC_BIN_DIR) + "/qbc", ""}};
    if (const char* before = std::getenv("QBC_BEFORE_QBC"); before != nullptr && *before != 0)
      compilers.push_back({std::string(before).substr(0, std::string(before).find(':')), "_before"});
    for (const auto& [qbc, suffix] : compilers) {
      std::string error;
      // (a compiler before the fit reports the ATmega328P's program too big)
      const std::optional<double> fit = CallgrindInstructions(qbc, FitProgram("m328p"), error, true);
      const std::optional<double> fits = fit ? CallgrindInstructions(qbc, FitProgram("m2560"), error) : std::nullopt;
      if (!fits) {
        state.SkipWithError(error.c_str());
        return;
      }
      state.counters["fit_instructions" + suffix] = *fit;
      state.counters["fits_instructions" + suffix] = *fits;
      state.counters["fit_over_fits" + suffix] = *fit / *fits;
    }
  }
}
BENCHMARK(BM_CompileInstructionsFit)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
