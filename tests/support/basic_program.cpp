/*
 * Drives a BASIC source through the compiler's own driver, then the assembler and the simulator,
 * and gathers each stage's output in one result. CompileBasic lays out a temporary folder holding
 * prog.bas and an installation folder, compiles, and copies the report, error count, main-program
 * Y room and .asm text out of the compiler state. RunBasicWith stops at the first stage that
 * fails, so the later fields keep their defaults and ok stays false. BasicRun's readers turn a
 * .map symbol into an SRAM address and read the loaded simulator's memory there.
 */
#include "tests/support/basic_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "compiler/driver/driver.h"
#include "compiler/base/report.h"
#include "compiler/base/state.h"
#include "compiler/codegen/call_graph.h"
#include "compiler/codegen/y_room.h"
#include "tests/support/asm_snapshot.h"
#include "tests/support/fuzz_seeds.h"
#include "tests/support/test_dirs.h"

namespace qbc::test {

CompiledBasic CompileBasic(const std::string& source) {
  CompiledBasic c;
  c.dir = MakeTempDir("basic");
  const std::string install = c.dir + "/install";
  std::filesystem::create_directories(install);
  std::error_code ec;
  // Passing ec keeps a failed link, for instance one that already exists, from throwing; the
  // compile goes on with whatever inc/ then holds.
  std::filesystem::create_directory_symlink(BinDir() + "/inc", install + "/inc", ec);
  WriteFile(install + "/tmp.tmp", source);
  KeepFuzzSeed(source);
  const std::string doc = c.dir + "/prog.bas";
  WriteFile(doc, source);

  // The state and its report sink live only for this call, so everything a test needs is copied
  // into c before returning.
  auto st = std::make_unique<CompilerState>();
  ReportSink report;
  st->report = &report;
  CompileProgram(*st, doc, install + "/");
  c.report = report.Text();
  c.failure = report.LastFailure();
  c.error_count = st->ErrorCount;
  c.main_y_room = YRoom(*st, kMainProgram);
  c.asm_path = c.dir + "/prog.asm";
  c.asm_text = ReadFile(c.asm_path);
  RecordCompiledAsm("driver", source, c.asm_text);
  return c;
}

std::string LinesOfSourceLine(const CompiledBasic& compiled, int line) {
  std::string mark = std::to_string(line);
  mark = ";-Line--" + std::string(4 - std::min<std::size_t>(4, mark.size()), '0') + mark + "--";
  const std::size_t at = compiled.asm_text.find(mark);
  // A missing mark comes back as text, so a string comparison in a test fails and shows which mark
  // was looked for.
  if (at == std::string::npos) return "(no " + mark + ")";
  // (up to the next mark: a program of thousands of lines is not copied for each line)
  const std::size_t next = compiled.asm_text.find(";-Line--", at + mark.size());
  std::istringstream text(compiled.asm_text.substr(at, next == std::string::npos ? std::string::npos : next - at));
  std::string row, lines;
  std::getline(text, row);  // the mark
  while (std::getline(text, row)) {
    // The .asm may end its lines with CR LF; the CR would otherwise end up as part of the last
    // operand.
    if (!row.empty() && row.back() == '\r') row.pop_back();
    if (row.empty() || row.rfind(";-Line--", 0) == 0) break;
    // Splitting on whitespace and joining with single spaces turns "  in   zl,MCUCR" into "in
    // zl,MCUCR".
    std::istringstream words(row);
    std::string word, out;
    while (words >> word) out += (out.empty() ? "" : " ") + word;
    lines += (lines.empty() ? "" : "; ") + out;
  }
  return lines;
}

bool CompiledBasic::StartsWithError(const std::string& message, int line) const {
  // The driver's exact form has two spaces after "Line" and ends with CR LF; a report shorter than
  // this text compares unequal and gives false.
  const std::string first = " 1. " + message + " (\"" + dir + "/prog.bas\" --> Line  " + std::to_string(line) + ")\r\n";
  return report.compare(0, first.size(), first) == 0;
}

std::string BasicRun::Diagnostics() const {
  std::ostringstream s;
  s << "compile errors: " << compiled.error_count << "\n" << compiled.report << "\n";
  if (!compiled.failure.empty()) s << "compiler failure: " << compiled.failure << "\n";
  s << "assembler:\n" << assembled.output << "\n";
  s << "stop: " << SimStopName(stop) << "\n";
  s << "---- asm ----\n" << compiled.asm_text;
  return s.str();
}

std::uint32_t BasicRun::Address(const std::string& name) const {
  // With no simulator (the run stopped before loading), 0 is returned without flagging a test
  // failure.
  if (!sim) return 0;
  auto a = sim->Symbol(name);
  if (!a) {
    // ADD_FAILURE marks the test failed but lets it go on, reading from address 0.
    ADD_FAILURE() << "no symbol " << name << " in the map";
    return 0;
  }
  return *a;
}

std::uint8_t BasicRun::Byte(const std::string& name, int offset) const { return sim->Sram(Address(name) + offset); }
std::uint16_t BasicRun::Word(const std::string& name, int offset) const {
  return sim->SramWord(Address(name) + offset);
}
std::int16_t BasicRun::Integer(const std::string& name, int offset) const {
  // The word is reinterpreted as signed: 0xFFFF reads as -1.
  return static_cast<std::int16_t>(Word(name, offset));
}
std::uint32_t BasicRun::Long(const std::string& name, int offset) const {
  return sim->SramLong(Address(name) + offset);
}
// The raw IEEE bits of a Single, read exactly as a Long.
std::uint32_t BasicRun::FloatBits(const std::string& name, int offset) const { return Long(name, offset); }
std::uint8_t BasicRun::Register(int r) const { return sim->Reg(r); }

std::unique_ptr<BasicRun> RunBasicWith(const std::string& source, const SimOptions& options,
                                       const std::vector<UartInput>& input,
                                       const std::function<void(SimRunner&)>& prepare) {
  auto run = std::make_unique<BasicRun>();
  run->compiled = CompileBasic(source);
  // Each early return leaves ok false and stop at NotLoaded; Diagnostics still explains the
  // failure.
  if (run->compiled.error_count != 0 || !run->compiled.failure.empty()) return run;
  run->assembled = AssembleAsmFile(run->compiled.asm_path);
  if (!run->assembled.ok) return run;
  run->sim = std::make_unique<SimRunner>(options);
  if (!run->sim->Load(run->assembled.hex_path, run->assembled.map_path)) return run;
  // the EEPROM image goes into the chip with the program, as the programmer writes it
  std::error_code ec;
  // On error, file_size with an error code returns the all-ones value, which is above 0, so !ec is
  // also needed; an empty .eep is not loaded.
  if (std::filesystem::file_size(run->assembled.eep_path, ec) > 0 && !ec)
    run->sim->LoadEeprom(run->assembled.eep_path);
  // prepare runs after both images are loaded and before the UART input is queued.
  if (prepare) prepare(*run->sim);
  for (const UartInput& in : input) run->sim->QueueInput(in.bytes, in.uart);
  run->stop = run->sim->Run();
  // Only reaching the End loop counts as success; any other stop leaves ok false.
  run->ok = run->stop == SimStop::EndLoop;
  return run;
}

std::unique_ptr<BasicRun> RunBasic(const std::string& source, const std::string& mcu, std::uint64_t max_cycles,
                                   const std::function<void(SimRunner&)>& before_run) {
  SimOptions opt;
  opt.mcu = mcu;
  opt.max_cycles = max_cycles;
  return RunBasicWith(source, opt, {}, before_run);
}

}  // namespace qbc::test
