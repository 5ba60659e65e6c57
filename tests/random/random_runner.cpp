#include "tests/random/random_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/sim_runner.h"

namespace qbc::random_programs {

namespace fs = std::filesystem;

const char* KindName(Verdict::Kind k) {
  switch (k) {
    case Verdict::Kind::Same: return "same";
    case Verdict::Kind::Differs: return "differs";
    case Verdict::Kind::Refused: return "refused";
    case Verdict::Kind::TooBig: return "too big";
    case Verdict::Kind::Compiled: return "compiled only";
  }
  return "?";
}

namespace {

// The processor time a compile may take (each of its processes: qbc, the assembler): a
// limit of the clock would fail a right compile on a machine busy with other work.
constexpr rlim_t kCompileCpuSeconds = 60;
// A compile that waits without working (it should never) is stopped after this long.
constexpr int kCompileWallSeconds = 1200;
// qbc's note where it cannot follow the program's calls to their depth (an On .. Goto or
// On .. Sub jumps through a table), and the $stack a program is given then where the
// program with its Ons written out does not tell it either.
constexpr std::string_view kStackUnknown = "stack depth not known";
constexpr int kUncheckedStack = 48;
// Beside the depth of the program with its Ons written out: the On's own lines (its
// selector worked in another width than the Select Case's, the table's jump).
constexpr int kOnMargin = 8;

// Runs argv in `cwd` with stdout and stderr into `out`; the exit status, -1 when it could
// not run, -2 when it ran past its processor time or the clock's limit (then it is killed
// with its process group).
int RunProcess(const std::vector<std::string>& argv, const std::string& cwd, std::string& out) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return -1;
  }
  if (pid == 0) {
    setpgid(0, 0);
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    close(fds[0]);
    close(fds[1]);
    const int devnull = open("/dev/null", O_RDONLY);
    if (devnull >= 0) dup2(devnull, 0);
    if (chdir(cwd.c_str()) != 0) _exit(127);
    const rlimit cpu{kCompileCpuSeconds, kCompileCpuSeconds + 1};
    setrlimit(RLIMIT_CPU, &cpu);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(fds[1]);
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kCompileWallSeconds);
  int status = 0;
  bool done = false, timed_out = false;
  char buf[4096];
  while (!done) {
    for (;;) {
      const ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
    const pid_t w = waitpid(pid, &status, WNOHANG);
    if (w == pid) {
      done = true;
    } else if (std::chrono::steady_clock::now() > deadline) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      timed_out = true;
      done = true;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  for (;;) {
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  if (timed_out || (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU)) return -2;
  if (!WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Hex(const std::vector<std::uint8_t>& b) {
  std::string t;
  char buf[4];
  for (std::uint8_t x : b) {
    std::snprintf(buf, sizeof buf, "%02X", x);
    t += buf;
  }
  return t;
}

// A variable's bytes as a reader wants them: the number they hold.
std::string Show(const Var& v, const std::vector<std::uint8_t>& b) {
  if (b.empty()) return "(nothing)";
  if (v.ty == Ty::String) {
    std::string t = "\"";
    for (std::uint8_t c : b) {
      if (c == 0) break;
      t += static_cast<char>(c);
    }
    return t + "\"";
  }
  std::uint32_t u = 0;
  for (size_t k = 0; k < b.size() && k < 4; ++k) u |= static_cast<std::uint32_t>(b[k]) << (8 * k);
  switch (v.ty) {
    case Ty::Integer: return std::to_string(static_cast<std::int16_t>(u));
    case Ty::Long: return std::to_string(static_cast<std::int32_t>(u));
    case Ty::Float: {
      float f;
      std::memcpy(&f, &u, 4);
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.9g (0x%08X)", static_cast<double>(f), u);
      return buf;
    }
    default: return std::to_string(u);
  }
}

std::string Escaped(const std::string& s) {
  std::string t;
  for (char c : s) {
    if (c == '\r')
      t += "\\r";
    else if (c == '\n')
      t += "\\n";
    else
      t += c;
  }
  return t;
}

}  // namespace

Runner::Runner(const std::string& qbc, const std::string& work) : work_(work) {
  std::error_code ec;
  fs::create_directories(work_ + "/inst", ec);
  fs::create_directories(work_ + "/doc", ec);
  const fs::path src = fs::weakly_canonical(qbc, ec);
  qbc_ = work_ + "/inst/qbc";
  fs::remove(qbc_, ec);
  fs::copy_file(src, qbc_, fs::copy_options::overwrite_existing, ec);
  if (ec) error_ = "cannot copy " + src.string() + ": " + ec.message();
  fs::permissions(qbc_, fs::perms::owner_exec | fs::perms::owner_read | fs::perms::owner_write, ec);
  fs::remove(work_ + "/inst/inc", ec);
  fs::create_directory_symlink(src.parent_path() / "inc", work_ + "/inst/inc", ec);
}

std::string Runner::RunText(const std::string& text, const Chip& chip) {
  const std::string doc = work_ + "/doc/prog.bas";
  {
    std::ofstream f(doc, std::ios::binary | std::ios::trunc);
    f << text;
  }
  std::string report;
  if (RunProcess({qbc_, doc}, work_ + "/doc", report) != 0) return report;
  test::SimOptions so;
  so.mcu = chip.simavr;
  so.frequency = 8000000;
  so.max_cycles = 60'000'000;
  test::SimRunner sim(so);
  if (!sim.Load(work_ + "/doc/prog.hex", work_ + "/doc/prog.map")) return sim.Error();
  const test::SimStop stop = sim.Run();
  std::string out = sim.Output() + (stop == test::SimStop::EndLoop ? "" : std::string("\n(stopped: ") + test::SimStopName(stop) + ")\n");
  // the variables' bytes: every data label the .map names up to the system variables
  std::ifstream map(work_ + "/doc/prog.map");
  std::string line;
  std::vector<std::pair<std::uint32_t, std::string>> labels;
  while (std::getline(map, line)) {
    std::istringstream ls(line);
    std::string name, type, hex;
    if (!(ls >> name >> type >> hex) || type != "L" || name[0] == '_') continue;
    const auto addr = static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16));
    if (text.find("\n" + name) == std::string::npos && Lower(text).find(name) == std::string::npos) continue;
    if (addr >= 0x60 && addr <= sim.RamEnd()) labels.push_back({addr, name});
  }
  for (const auto& [addr, name] : labels) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "%s @%04X: %02X %02X %02X %02X\n", name.c_str(), addr, sim.Sram(addr), sim.Sram(addr + 1),
                  sim.Sram(addr + 2), sim.Sram(addr + 3));
    out += buf;
  }
  return out;
}

namespace {

// The $stack a program needs whose depth qbc does not know for its Ons: the depth qbc
// reports for the same program with each On written out as a Select Case of its selector
// whose Case Else calls each of its Subs in turn (an On .. Sub's table holds calls of the
// same depth; an On .. Goto's labels are reached by the lines before them too), and a
// margin for the On's own lines. 0 where that program does not tell it (qbc still cannot
// follow it, or refuses it). `folder` holds the document.
int StackBesideTables(const Program& p, const std::string& qbc, const std::string& folder) {
  Program written = p;
  written.stack = 0;  // (so that qbc says how much it needs)
  ForEachStmt(written, [](Stmt& s) {
    if (s.k != Stmt::K::On) return;
    Stmt select;
    select.k = Stmt::K::Select;
    select.id = s.id;
    select.value = s.value;
    select.hasElse = true;
    for (int proc : s.procs) {
      Stmt call;
      call.k = Stmt::K::CallSub;
      call.id = s.id;
      call.proc = proc;
      select.elseBody.push_back(call);
    }
    s = std::move(select);
  });
  const std::string doc = folder + "/written.bas";
  {
    std::ofstream f(doc, std::ios::binary | std::ios::trunc);
    f << ProgramText(written);
  }
  std::string report;
  const int rc = RunProcess({qbc, doc}, folder, report);
  if (report.find(kStackUnknown) != std::string::npos) return 0;
  if (rc == 0) return kOnMargin;
  static const std::regex need(R"(\$stack too small: calls and interrupts need (\d+) bytes!)");
  std::smatch sm;
  if (!std::regex_search(report, sm, need)) return 0;
  return std::stoi(sm[1]) + kOnMargin;
}

// The number of the first line of `text` that holds `part` (from 1; 0 for none).
int LineHolding(const std::string& text, const std::string& part) {
  int number = 1;
  for (size_t start = 0; start < text.size(); ++number) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (std::string_view(text).substr(start, end - start).find(part) != std::string_view::npos) return number;
    start = end + 1;
  }
  return 0;
}

// The compiler's reports that a program does not fit its chip (flash, SRAM, the variables'
// room): a generated program may overrun a small chip's, which is no fault of the compiler.
bool SaysTooBig(std::string_view report) {
  for (const std::string_view said : {"Not enough SRAM", "is too big!", "beyond RAMEND",
                                      "Segment start above allowed high address"})
    if (report.find(said) != std::string_view::npos) return true;
  return false;
}

// The line the compiler's first numbered error names (0 for none), passing over the
// reports of a program too big for its chip and of its $stack: a program that must be
// refused for a statement may overrun a small chip as well, and the stack's report names
// the $stack line.
int FirstErrorLine(const std::string& report) {
  static const std::regex line(R"(--> Line +(\d+)\))");
  std::istringstream lines(report);
  for (std::string l; std::getline(lines, l);) {
    std::smatch m;
    if (!std::regex_search(l, m, line) || SaysTooBig(l) || l.find("$stack too small") != std::string::npos) continue;
    return std::stoi(m[1]);
  }
  return 0;
}

// The number of the line that is `whole` alone (0: none).
int LineThatIs(const std::string& text, std::string_view whole) {
  int number = 1;
  for (size_t start = 0; start < text.size(); ++number) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (std::string_view(text).substr(start, end - start) == whole) return number;
    start = end + 1;
  }
  return 0;
}

// A mistaken declaration's verdict from the compiler's report: one error, on its line,
// that says what it must (or none where the form is allowed). Reports that the program
// does not fit the chip are no errors of the declaration.
Verdict MistakeVerdict(const Mistake& mistake, const std::string& text, int rc, const std::string& report) {
  Verdict v;
  static const std::regex error(R"(^ *\d+\. (.*) \(".*" --> Line +(\d+)\)\r?$)");
  std::vector<std::pair<int, std::string>> errors;
  bool tooBig = false;
  std::istringstream lines(report);
  for (std::string l; std::getline(lines, l);) {
    std::smatch m;
    if (!std::regex_search(l, m, error)) continue;
    if (SaysTooBig(l) || l.find("$stack too small") != std::string::npos) {
      tooBig = true;
      continue;
    }
    errors.emplace_back(std::stoi(m[2]), m[1]);
  }
  if (mistake.allowed) {
    if (errors.empty() && (rc == 0 || tooBig)) return v;
    v.kind = Verdict::Kind::Refused;
    v.detail = "  " + mistake.form + " (\"" + mistake.at + "\") must compile:\n" + report;
    return v;
  }
  const int want = LineThatIs(text, mistake.at);
  if (rc != 0 && errors.size() == 1 && errors[0].first == want &&
      errors[0].second.find(mistake.message) != std::string::npos)
    return v;
  if (errors.empty() && tooBig) {
    v.kind = Verdict::Kind::TooBig;
    v.detail = report;
    return v;
  }
  v.kind = Verdict::Kind::Differs;
  v.detail = "  " + mistake.form + ": one error at line " + std::to_string(want) + " (\"" + mistake.at +
             "\") holding \"" + mistake.message + "\" expected, " + std::to_string(errors.size()) + " given:\n" +
             report;
  return v;
}

}  // namespace

Verdict Runner::Check(const Program& given, const ModelResult& m) {
  Verdict v;
  Program p = given;
  if (p.mistake) {
    // only compiled: the mistake's verdict is the compiler's report
    text_ = ProgramText(p);
    const std::string doc = work_ + "/doc/prog.bas";
    {
      std::ofstream f(doc, std::ios::binary | std::ios::trunc);
      f << text_;
    }
    std::string report;
    const int rc = RunProcess({qbc_, doc}, work_ + "/doc", report);
    return MistakeVerdict(*p.mistake, text_, rc, report);
  }
  if (p.mustRefuse >= 0) {
    // a statement the docs refuse: the program must not compile
    text_ = ProgramText(p);
    const std::string doc = work_ + "/doc/prog.bas";
    {
      std::ofstream f(doc, std::ios::binary | std::ios::trunc);
      f << text_;
    }
    std::string report;
    const int rc = RunProcess({qbc_, doc}, work_ + "/doc", report);
    if (rc != 0 && report.find(" 1. ") != std::string::npos) {
      if (p.refusalAt.empty()) return v;
      // the refusal names the line that holds what is refused
      const int want = LineHolding(text_, p.refusalAt);
      const int named = FirstErrorLine(report);
      if (named == want) return v;
      v.kind = Verdict::Kind::Differs;
      v.detail = "  refused (" + p.refusal + ") at line " + std::to_string(named) + ", not at line " +
                 std::to_string(want) + " (\"" + p.refusalAt + "\"):\n" + report;
      return v;
    }
    std::string line;
    ForEachStmt(p, [&](Stmt& s) {
      if (s.id == p.mustRefuse) line = StatementLine(p, s);
    });
    v.kind = Verdict::Kind::Differs;
    v.detail = (rc == -2 ? "  qbc did not end within " + std::to_string(kCompileCpuSeconds) + " s of processor time on \""
                         : "  compiled \"") +
               line + "\", which must be refused (" + p.refusal + ")\n" + (rc == 0 ? "" : report);
    return v;
  }
  const std::string doc = work_ + "/doc/prog.bas";
  std::string report;
  for (int attempt = 0;; ++attempt) {
    text_ = ProgramText(p);
    {
      std::ofstream f(doc, std::ios::binary | std::ios::trunc);
      f << text_;
    }
    report.clear();
    const int rc = RunProcess({qbc_, doc}, work_ + "/doc", report);
    // An On calls or jumps through a table, whose depth qbc may not follow: it says so and
    // leaves $stack unchecked, so the program is given what it needs with its Ons written
    // out (a handler that calls a Float Function took more than any fixed size short of
    // the chip's SRAM).
    if (rc == 0 && attempt < 2 && report.find(kStackUnknown) != std::string::npos) {
      const int written = StackBesideTables(p, qbc_, work_ + "/doc");
      const int stack = written > 0 ? written : kUncheckedStack;
      if (p.stack < stack) {
        p.stack = stack;
        continue;
      }
    }
    if (rc == 0) break;
    static const std::regex need(R"(\$stack too small: calls and interrupts need (\d+) bytes!)");
    std::smatch sm;
    if (attempt < 2 && std::regex_search(report, sm, need)) {
      p.stack = std::stoi(sm[1]);
      continue;
    }
    if (SaysTooBig(report)) {
      v.kind = Verdict::Kind::TooBig;
      v.detail = report;
      return v;
    }
    v.kind = Verdict::Kind::Refused;
    v.detail = rc == -2 ? "qbc did not end within " + std::to_string(kCompileCpuSeconds) + " s of processor time\n" + report : report;
    return v;
  }
  if (!p.chip.simulated) {
    v.kind = Verdict::Kind::Compiled;
    return v;
  }
  test::SimOptions so;
  so.mcu = p.chip.simavr;
  so.frequency = 8000000;
  so.max_cycles = 60'000'000;
  test::SimRunner sim(so);
  if (!sim.Load(work_ + "/doc/prog.hex", work_ + "/doc/prog.map")) {
    v.kind = Verdict::Kind::Refused;
    v.detail = "the simulator cannot load the program: " + sim.Error();
    return v;
  }
  const test::SimStop stop = sim.Run();
  std::ostringstream d;
  if (stop != test::SimStop::EndLoop) d << "  the chip stopped: " << test::SimStopName(stop) << "\n";
  // Past its $stack the hardware stack runs into the frames below Y, which a run may not
  // be using at that moment: the $stack qbc checked, or the one this runner gave a program
  // qbc could not follow, is held against what the chip took.
  if (const std::uint32_t deepest = sim.DeepestStack(); deepest > static_cast<std::uint32_t>(p.stack))
    d << "  the hardware stack took " << deepest << " bytes, past its $stack of " << p.stack << "\n";
  int bit_number = 0;
  for (size_t i = 0; i < p.vars.size(); ++i) {
    const Var& var = p.vars[i];
    if (var.proc >= 0) continue;
    std::vector<std::uint8_t> chip;
    if (var.ty == Ty::Bit) {
      // Bits live in r3 (the first eight) and r4, in the order they are declared.
      const int n = bit_number++;
      chip.push_back(static_cast<std::uint8_t>((sim.Reg(3 + n / 8) >> (n % 8)) & 1));
    } else {
      const auto addr = sim.Symbol(Lower(var.name));
      if (!addr) {
        d << "  " << var.name << ": not in the map\n";
        continue;
      }
      const std::vector<std::uint8_t>& want = m.bytes[i];
      for (size_t k = 0; k < want.size(); ++k) chip.push_back(sim.Sram(*addr + static_cast<std::uint32_t>(k)));
    }
    if (!m.known[i]) continue;
    const std::vector<std::uint8_t>& want = m.bytes[i];
    bool same = chip.size() == want.size();
    for (size_t k = 0; same && k < want.size(); ++k)
      same = !m.compared[i][k] || chip[k] == want[k];
    if (same) continue;
    const int per = var.ty == Ty::String ? var.len + 1 : TyBytes(var.ty);
    if (var.count == 0) {
      d << "  " << var.name << " (" << TyName(var.ty) << "): chip " << Show(var, chip) << ", model " << Show(var, want)
        << "\n";
    } else {
      for (int k = 0; k < var.count; ++k) {
        const auto from = static_cast<std::ptrdiff_t>(k * per);
        std::vector<std::uint8_t> c(chip.begin() + from, chip.begin() + from + per);
        std::vector<std::uint8_t> w(want.begin() + from, want.begin() + from + per);
        bool differs = false;
        for (int b = 0; b < per; ++b)
          differs = differs || (m.compared[i][static_cast<size_t>(from + b)] && c[static_cast<size_t>(b)] != w[static_cast<size_t>(b)]);
        if (differs)
          d << "  " << var.name << "(" << k << ") (" << TyName(var.ty) << "): chip " << Show(var, c) << ", model "
            << Show(var, w) << "\n";
      }
    }
    (void)Hex;
  }
  const std::vector<std::uint8_t> ee = sim.Eeprom();
  for (size_t a = 0; a < m.eeprom.size() && a < ee.size(); ++a)
    if (m.eeprom[a] >= 0 && ee[a] != m.eeprom[a])
      d << "  EEPROM byte " << a << ": chip " << static_cast<int>(ee[a]) << ", model " << m.eeprom[a] << "\n";
  if (m.port >= 0) {
    // the bits 0 to 3 of PORTB (its PORT register follows PIN and DDR)
    const std::uint32_t pin = sim.PinRegister('B');
    const int chip = pin ? sim.Sram(pin + 2) & 0x0F : -1;
    if (chip != (m.port & 0x0F)) d << "  PORTB bits 0 to 3: chip " << chip << ", model " << (m.port & 0x0F) << "\n";
  }
  if (p.chip.hasUart && sim.Output() != m.uart) {
    const std::string& c = sim.Output();
    size_t at = 0;
    while (at < c.size() && at < m.uart.size() && c[at] == m.uart[at]) ++at;
    const size_t from = at > 30 ? at - 30 : 0;
    d << "  UART from byte " << at << ": chip \"" << Escaped(c.substr(from, 80)) << "\", model \""
      << Escaped(m.uart.substr(std::min(from, m.uart.size()), 80)) << "\"\n";
  }
  v.detail = d.str();
  v.kind = v.detail.empty() ? Verdict::Kind::Same : Verdict::Kind::Differs;
  return v;
}

namespace {

// Every way of making the program one step smaller: drop a statement, or put a block's
// statements in the place of the statement that holds it.
struct Cut {
  int id;
  int variant;  // -1: drop; k >= 0: the k-th block takes its statement's place
};

void CollectCuts(const Block& b, std::vector<Cut>& cuts) {
  for (const Stmt& s : b) {
    if (!s.pinned) cuts.push_back({s.id, -1});
    const int blocks = static_cast<int>(s.blocks.size() + s.arms.size() + (s.hasElse ? 1 : 0));
    for (int k = 0; k < blocks; ++k) cuts.push_back({s.id, k});
    for (const Block& inner : s.blocks) CollectCuts(inner, cuts);
    for (const CaseArm& arm : s.arms) CollectCuts(arm.body, cuts);
    CollectCuts(s.elseBody, cuts);
  }
}

bool Apply(Block& b, const Cut& c) {
  for (size_t i = 0; i < b.size(); ++i) {
    Stmt& s = b[i];
    if (s.id == c.id) {
      const auto at = b.begin() + static_cast<std::ptrdiff_t>(i);
      if (c.variant < 0) {
        b.erase(at);
        return true;
      }
      std::vector<Block*> blocks;
      for (Block& x : s.blocks) blocks.push_back(&x);
      for (CaseArm& arm : s.arms) blocks.push_back(&arm.body);
      if (s.hasElse) blocks.push_back(&s.elseBody);
      Block inner = *blocks[static_cast<size_t>(c.variant)];
      // a While's guard step goes with its loop
      inner.erase(std::remove_if(inner.begin(), inner.end(), [](const Stmt& x) { return x.pinned; }), inner.end());
      b.erase(at);
      b.insert(b.begin() + static_cast<std::ptrdiff_t>(i), inner.begin(), inner.end());
      return true;
    }
    for (Block& inner : s.blocks)
      if (Apply(inner, c)) return true;
    for (CaseArm& arm : s.arms)
      if (Apply(arm.body, c)) return true;
    if (Apply(s.elseBody, c)) return true;
  }
  return false;
}

}  // namespace

FittedCheck CheckToFit(Runner& runner, std::uint64_t seed, const Chip& chip, GenOptions options,
                       const std::function<void(Program&)>& alter) {
  FittedCheck c;
  for (options.fit = 0;; ++options.fit) {
    c.fit = options.fit;
    c.program = Generate(seed, chip, options);
    if (alter) alter(c.program);
    c.model = RunModel(c.program);
    if (!c.model.ok) return c;
    c.verdict = runner.Check(c.program, c.model);
    if (c.verdict.kind != Verdict::Kind::TooBig || options.fit == kMostFits) return c;
  }
}

Program Reduce(const Program& given, const std::function<bool(const Program&)>& differs) {
  Program best = given;
  for (bool progress = true; progress;) {
    progress = false;
    std::vector<Cut> cuts;
    CollectCuts(best.main, cuts);
    for (const Proc& pr : best.procs) CollectCuts(pr.body, cuts);
    // Large cuts first: statements nearer the top hold more.
    for (const Cut& c : cuts) {
      Program trial = best;
      bool applied = Apply(trial.main, c);
      for (Proc& pr : trial.procs) applied = applied || Apply(pr.body, c);
      if (!applied || !FirstValuesKept(trial, best)) continue;
      trial = Prune(trial);
      if (!RunModel(trial).ok) continue;
      if (!differs(trial)) continue;
      best = std::move(trial);
      progress = true;
      break;
    }
  }
  return best;
}

}  // namespace qbc::random_programs
