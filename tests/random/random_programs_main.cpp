// Checks the compiler on random programs against the host model:
//   random_programs [--count N] [--seed S] [--chip NAME[,NAME...]] [--qbc PATH] [--jobs J]
//                   [--reports K] [--open-faults] [--handlers] [--names] [--show] [--work DIR]
//   random_programs --program S [--chip NAME]   prints the program of seed S and what the
//                                               model says it sends
//   random_programs --run FILE.bas [--chip NAME] [--qbc PATH]   compiles and runs a
//                                               document, prints what the chip sent
//   random_programs --forms [--count N] [--seed S] [--chip NAME]   how many of the programs
//                                               hold each form (docs/random-programs.md)
//   random_programs --chips                     the chips programs are made for (run, or
//                                               compiled only), and those they are not, why
// Program i (0 <= i < N) is made from seed S + i for the chip i mod the chips given.
// Exit status 0 when no program differs, 1 when one does, 2 for a usage error.
#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/random/random_forms_count.h"
#include "tests/random/random_generator.h"
#include "tests/random/random_model.h"
#include "tests/random/random_names.h"
#include "tests/random/random_runner.h"

namespace rp = qbc::random_programs;

namespace {

struct Options {
  std::uint64_t count = 100;
  std::uint64_t seed = 1;
  std::vector<std::string> chips = {"m88", "tn85"};
  std::string qbc;
  int jobs = 4;
  int reports = 5;  // differences to cut down and print in full
  bool show = false;
  // every program declares a name wrongly (random_names.h): it must be refused at that line
  bool names = false;
  std::string work;
  rp::GenOptions gen;
};

rp::Program ProgramOf(const Options& o, std::uint64_t seed, const rp::Chip& chip) {
  rp::Program p = rp::Generate(seed, chip, o.gen);
  if (o.names) rp::AddMistake(p, seed);
  return p;
}

int Usage(const char* why) {
  std::cerr << "random_programs: " << why << "\n"
            << "usage: random_programs [--count N] [--seed S] [--chip NAME[,NAME...]] [--qbc PATH] [--jobs J]\n"
            << "                       [--reports K] [--open-faults] [--handlers] [--names] [--show] [--work DIR]\n"
            << "       random_programs --program S [--chip NAME] [--open-faults] [--handlers] [--names]\n"
            << "       random_programs --run FILE.bas [--chip NAME] [--qbc PATH]\n"
            << "       random_programs --forms [--count N] [--seed S] [--chip NAME[,NAME...]] [--open-faults]\n"
            << "       random_programs --chips\n"
            << "chips:";
  for (const rp::Chip& c : rp::Chips()) std::cerr << " " << c.name << (c.simulated ? "" : "*");
  std::cerr << "\n(* compiled and assembled only: the simulator has no core for it)\n";
  return 2;
}

// The chip named, or a usage error that says why programs cannot be made for it.
const rp::Chip* ChipOrWhy(const std::string& name, int& status) {
  const rp::Chip* c = rp::FindChip(name);
  if (!c) status = Usage(("unknown chip " + name + ": " + rp::WhyNotTaken(name)).c_str());
  return c;
}

int ListChips() {
  std::printf("run on the simulator:");
  for (const rp::Chip& c : rp::Chips())
    if (c.simulated) std::printf(" %s", c.name.c_str());
  std::printf("\ncompiled and assembled only (the simulator has no core for them):");
  for (const rp::Chip& c : rp::Chips())
    if (!c.simulated) std::printf(" %s", c.name.c_str());
  std::printf("\nnot taken:\n");
  for (const rp::ChipNotTaken& c : rp::ChipsNotTaken()) std::printf("  %s: %s\n", c.name.c_str(), c.why.c_str());
  return 0;
}

std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  std::string part;
  while (std::getline(in, part, ','))
    if (!part.empty()) out.push_back(part);
  return out;
}

// A new folder of this run's own in the system's temporary folder ("" when none can be made).
std::string WorkFolder() {
  std::error_code ec;
  const std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
  if (ec) return "";
  std::string templ = (tmp / "qbc-random-XXXXXX").string();
  if (!mkdtemp(templ.data())) return "";
  return templ;
}

// What every worker adds up, in memory the processes share.
struct Shared {
  std::atomic<std::uint64_t> done, same, differ, refused, too_big, compiled, reported;
  // made smaller to fit their chip (rp::CheckToFit), whatever their verdict
  std::atomic<std::uint64_t> fitted;
};

// Checks one program; returns the report of a difference ("" when none).
std::string CheckOne(rp::Runner& runner, const Options& o, std::uint64_t seed, const rp::Chip& chip, Shared& sh) {
  const rp::FittedCheck fitted = rp::CheckToFit(runner, seed, chip, o.gen, [&](rp::Program& drawn) {
    if (o.names) rp::AddMistake(drawn, seed);
  });
  const rp::Program& p = fitted.program;
  const rp::ModelResult& m = fitted.model;
  if (!m.ok) {
    // the generator gave a program the model cannot finish: a fault of the check itself
    sh.refused++;
    return "=== seed " + std::to_string(seed) + " on " + chip.name + ": the model stops at statement " +
           std::to_string(m.badStmt) + ": " + m.why + "\n" + rp::ProgramText(p);
  }
  const rp::Verdict& v = fitted.verdict;
  if (fitted.fit > 0) sh.fitted++;
  switch (v.kind) {
    case rp::Verdict::Kind::Same: sh.same++; return "";
    case rp::Verdict::Kind::TooBig: sh.too_big++; return "";
    case rp::Verdict::Kind::Compiled: sh.compiled++; return "";
    case rp::Verdict::Kind::Refused: sh.refused++; break;
    case rp::Verdict::Kind::Differs: sh.differ++; break;
  }
  std::ostringstream r;
  r << "=== seed " << seed << " on " << chip.name << ": " << rp::KindName(v.kind) << "\n" << v.detail;
  if (sh.reported++ >= static_cast<std::uint64_t>(o.reports) || p.mustRefuse >= 0 || p.mistake) return r.str();
  const std::string original = runner.LastText();
  const rp::Verdict::Kind kind = v.kind;
  // The cut keeps the first thing that differed (a variable's name, or the UART), so that
  // the smallest program shows that fault and not another one met on the way.
  std::string first;
  if (kind == rp::Verdict::Kind::Differs) {
    const size_t at = v.detail.find_first_not_of(' ');
    if (at != std::string::npos) first = v.detail.substr(at, v.detail.find_first_of(" :", at) - at);
  }
  const rp::Program small = rp::Reduce(p, [&](const rp::Program& trial) {
    const rp::ModelResult tm = rp::RunModel(trial);
    if (!tm.ok) return false;
    const rp::Verdict tv = runner.Check(trial, tm);
    return tv.kind == kind && (first.empty() || tv.detail.find("  " + first) != std::string::npos);
  });
  const rp::ModelResult sm = rp::RunModel(small);
  const rp::Verdict sv = runner.Check(small, sm);
  r << "--- the smallest program that still " << (kind == rp::Verdict::Kind::Refused ? "is refused" : "differs")
    << " (" << rp::CountStatements(small) << " of " << rp::CountStatements(p) << " statements):\n"
    << runner.LastText() << "--- what it gives:\n"
    << sv.detail;
  if (o.show) r << "--- the whole program:\n" << original;
  return r.str();
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::optional<std::uint64_t> print_seed;
  std::string run_file;
  bool forms = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) return "";
      return argv[++i];
    };
    try {
      if (a == "--count") {
        o.count = std::stoull(value());
      } else if (a == "--seed") {
        o.seed = std::stoull(value());
      } else if (a == "--chip") {
        o.chips = Split(value());
      } else if (a == "--qbc") {
        o.qbc = value();
      } else if (a == "--jobs") {
        o.jobs = std::stoi(value());
      } else if (a == "--reports") {
        o.reports = std::stoi(value());
      } else if (a == "--run") {
        run_file = value();
      } else if (a == "--program") {
        print_seed = std::stoull(value());
      } else if (a == "--open-faults") {
        o.gen.openFaults = true;
      } else if (a == "--handlers") {
        o.gen.handlers = 100;
      } else if (a == "--names") {
        o.names = true;
      } else if (a == "--forms") {
        forms = true;
      } else if (a == "--chips") {
        return ListChips();
      } else if (a == "--show") {
        o.show = true;
      } else if (a == "--work") {
        o.work = value();
      } else {
        return Usage(("unknown argument " + a).c_str());
      }
    } catch (const std::exception&) {
      return Usage(("bad value for " + a).c_str());
    }
  }
  int usage = 0;  // the status of a usage error
  if (print_seed) {
    const rp::Chip* c = ChipOrWhy(o.chips.front(), usage);
    if (!c) return usage;
    const rp::Program p = ProgramOf(o, *print_seed, *c);
    const rp::ModelResult m = rp::RunModel(p);
    std::cout << rp::ProgramText(p) << "--- the model: " << (m.ok ? "runs to its end" : "stops: " + m.why) << "\n"
              << m.uart;
    return 0;
  }
  if (forms) {
    // per form, the programs of the seeds that hold it
    std::map<std::string, std::uint64_t> held;
    for (std::uint64_t i = 0; i < o.count; ++i) {
      const rp::Chip* c = ChipOrWhy(o.chips[i % o.chips.size()], usage);
      if (!c) return usage;
      const rp::Program p = ProgramOf(o, o.seed + i, *c);
      for (const std::string& f : rp::FormsHeld(p, rp::RunModel(p))) held[f]++;
      if (p.mistake) held["declared wrongly: " + p.mistake->form]++;
    }
    for (const std::string& f : rp::FormNames())
      std::printf("%6llu  %s\n", static_cast<unsigned long long>(held[f]), f.c_str());
    for (const auto& [f, n] : held)
      if (f.starts_with("declared wrongly: ")) std::printf("%6llu  %s\n", static_cast<unsigned long long>(n), f.c_str());
    std::printf("of %llu programs (seeds %llu to %llu)\n", static_cast<unsigned long long>(o.count),
                static_cast<unsigned long long>(o.seed), static_cast<unsigned long long>(o.seed + o.count - 1));
    return 0;
  }
  if (o.qbc.empty()) o.qbc = QBC_BIN_DIR "/qbc";
  if (!run_file.empty()) {
    const rp::Chip* c = ChipOrWhy(o.chips.front(), usage);
    if (!c) return usage;
    const std::string work = WorkFolder();
    if (work.empty()) return Usage("cannot make a work folder");
    std::ifstream f(run_file);
    std::stringstream text;
    text << f.rdbuf();
    rp::Runner runner(o.qbc, work);
    std::cout << runner.RunText(text.str(), *c);
    std::error_code ec;
    std::filesystem::remove_all(work, ec);
    return 0;
  }
  if (o.jobs < 1) o.jobs = 1;
  std::vector<rp::Chip> chips;
  for (const std::string& name : o.chips) {
    const rp::Chip* c = ChipOrWhy(name, usage);
    if (!c) return usage;
    chips.push_back(*c);
  }
  if (chips.empty()) return Usage("no chip");
  if (!std::filesystem::exists(o.qbc)) return Usage(("no compiler at " + o.qbc).c_str());
  bool own_work = false;
  if (o.work.empty()) {
    o.work = WorkFolder();
    if (o.work.empty()) return Usage("cannot make a work folder");
    own_work = true;
  }

  void* mem = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (mem == MAP_FAILED) return Usage("no shared memory");
  Shared& sh = *new (mem) Shared{};

  const auto started = std::chrono::steady_clock::now();
  std::vector<pid_t> workers;
  std::vector<int> pipes;
  for (int j = 0; j < o.jobs; ++j) {
    int fds[2];
    if (pipe(fds) != 0) return Usage("no pipe");
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      rp::Runner runner(o.qbc, o.work + "/w" + std::to_string(j));
      if (!runner.Error().empty()) {
        std::string msg = "=== worker " + std::to_string(j) + ": " + runner.Error() + "\n";
        (void)!write(fds[1], msg.data(), msg.size());
        _exit(3);
      }
      for (std::uint64_t i = static_cast<std::uint64_t>(j); i < o.count; i += static_cast<std::uint64_t>(o.jobs)) {
        const std::string rep = CheckOne(runner, o, o.seed + i, chips[i % chips.size()], sh);
        sh.done++;
        if (!rep.empty()) {
          const std::string framed = rep + "\n";
          for (size_t at = 0; at < framed.size();) {
            const ssize_t n = write(fds[1], framed.data() + at, framed.size() - at);
            if (n <= 0) break;
            at += static_cast<size_t>(n);
          }
        }
      }
      _exit(0);
    }
    close(fds[1]);
    workers.push_back(pid);
    pipes.push_back(fds[0]);
  }

  auto per_minute = [&]() {
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return s > 0 ? static_cast<double>(sh.done.load()) * 60.0 / s : 0.0;
  };
  auto last = std::chrono::steady_clock::now();
  size_t open = pipes.size();
  std::vector<pollfd> fds;
  for (int p : pipes) fds.push_back({p, POLLIN, 0});
  char buf[8192];
  while (open > 0) {
    poll(fds.data(), fds.size(), 1000);
    for (pollfd& f : fds) {
      if (f.fd < 0 || !(f.revents & (POLLIN | POLLHUP))) continue;
      const ssize_t n = read(f.fd, buf, sizeof buf);
      if (n <= 0) {
        close(f.fd);
        f.fd = -1;
        --open;
        continue;
      }
      std::cout.write(buf, n);
      std::cout.flush();
    }
    if (std::chrono::steady_clock::now() - last > std::chrono::seconds(20)) {
      last = std::chrono::steady_clock::now();
      std::fprintf(stderr, "random programs: %llu of %llu checked, %.0f per minute, %llu differ, %llu refused\n",
                   static_cast<unsigned long long>(sh.done.load()), static_cast<unsigned long long>(o.count),
                   per_minute(), static_cast<unsigned long long>(sh.differ.load()),
                   static_cast<unsigned long long>(sh.refused.load()));
    }
  }
  bool worker_failed = false;
  for (pid_t pid : workers) {
    int status = 0;
    waitpid(pid, &status, 0);
    worker_failed = worker_failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
  }
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("random programs: %llu checked on", static_cast<unsigned long long>(sh.done.load()));
  for (const rp::Chip& c : chips) std::printf(" %s", c.name.c_str());
  std::printf(
      " (seeds %llu to %llu) in %.1f s, %.0f per minute: %llu same, %llu differ, %llu refused, %llu too big, %llu "
      "compiled only (%llu made smaller to fit)\n",
      static_cast<unsigned long long>(o.seed), static_cast<unsigned long long>(o.seed + o.count - 1), secs, per_minute(),
      static_cast<unsigned long long>(sh.same.load()), static_cast<unsigned long long>(sh.differ.load()),
      static_cast<unsigned long long>(sh.refused.load()), static_cast<unsigned long long>(sh.too_big.load()),
      static_cast<unsigned long long>(sh.compiled.load()), static_cast<unsigned long long>(sh.fitted.load()));
  if (own_work) {
    std::error_code ec;
    std::filesystem::remove_all(o.work, ec);
  }
  const bool bad = sh.differ.load() || sh.refused.load() || worker_failed;
  return bad ? 1 : 0;
}
