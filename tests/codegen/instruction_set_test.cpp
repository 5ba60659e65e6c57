// The description of each instruction held against avra (its words, that it is an
// instruction at all) and the simulated chip (its cycles, with a 16-bit and a 22-bit
// program counter).
#include "compiler/base/instruction_set.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/sim_runner.h"

namespace qbc {
namespace {

// A line of each instruction that the chip runs straight through: `setup` puts the
// registers and flags where the line neither branches nor skips; `body` is the line, or
// the lines that together run each of their lines once (a return needs its call).
struct Sample {
  const char* mnemonic;
  const char* body;
  const char* setup = "";
  bool wideOnly = false;  // only on the chip with a 22-bit program counter
  bool runs = true;       // false: assembled only (its cycles are not fixed, or it stops the chip)
};

const Sample kSamples[] = {
    {"nop", "nop"}, {"sec", "sec"}, {"clc", "clc"}, {"sen", "sen"}, {"cln", "cln"}, {"sez", "sez"},
    {"clz", "clz"}, {"sei", "sei"}, {"cli", "cli"}, {"ses", "ses"}, {"cls", "cls"}, {"sev", "sev"},
    {"clv", "clv"}, {"set", "set"}, {"clt", "clt"}, {"seh", "seh"}, {"clh", "clh"},
    {"sleep", "sleep", "", false, false}, {"wdr", "wdr"}, {"break", "break", "", false, false},
    {"ijmp", "ijmp\nq_to:", "ldi zl,low(q_to)\nldi zh,high(q_to)"},
    {"eijmp", "eijmp\nq_to:", "ldi zl,low(q_to)\nldi zh,high(q_to)", true},
    {"icall", "icall\nrjmp PC+2\nq_to: ret", "ldi zl,low(q_to)\nldi zh,high(q_to)"},
    {"eicall", "eicall\nrjmp PC+2\nq_to: ret", "ldi zl,low(q_to)\nldi zh,high(q_to)", true},
    {"ret", "rcall PC+2\nrjmp PC+2\nret"}, {"reti", "rcall PC+2\nrjmp PC+2\nreti"},
    {"spm", "spm", "", false, false}, {"lpm", "lpm r16,Z"}, {"elpm", "elpm r16,Z", "", true},
    {"bset", "bset 6"}, {"bclr", "bclr 6"}, {"ser", "ser r16"}, {"com", "com r16"}, {"neg", "neg r16"},
    {"inc", "inc r16"}, {"dec", "dec r16"}, {"lsr", "lsr r16"}, {"asr", "asr r16"}, {"ror", "ror r16"},
    {"swap", "swap r16"}, {"push", "push r16"}, {"pop", "pop r16", "push r16"}, {"tst", "tst r16"},
    {"clr", "clr r16"}, {"lsl", "lsl r16"}, {"rol", "rol r16"},
    // branches not taken: the flags cleared, or set where the branch is taken on clear
    {"breq", "breq PC+1"}, {"brne", "brne PC+1", "sez"}, {"brcs", "brcs PC+1"}, {"brcc", "brcc PC+1", "sec"},
    {"brsh", "brsh PC+1", "sec"}, {"brlo", "brlo PC+1"}, {"brmi", "brmi PC+1"}, {"brpl", "brpl PC+1", "sen"},
    {"brge", "brge PC+1", "ses"}, {"brlt", "brlt PC+1"}, {"brhs", "brhs PC+1"}, {"brhc", "brhc PC+1", "seh"},
    {"brts", "brts PC+1"}, {"brtc", "brtc PC+1", "set"}, {"brvs", "brvs PC+1"}, {"brvc", "brvc PC+1", "sev"},
    {"brie", "brie PC+1"}, {"brid", "brid PC+1", "sei"}, {"brbs", "brbs 1,PC+1"}, {"brbc", "brbc 1,PC+1", "sez"},
    {"rjmp", "rjmp PC+1"}, {"rcall", "rcall PC+1"}, {"jmp", "jmp q_to\nq_to:"}, {"call", "call q_to\nq_to:"},
    {"add", "add r16,r17"}, {"adc", "adc r16,r17"}, {"sub", "sub r16,r17"}, {"sbc", "sbc r16,r17"},
    {"and", "and r16,r17"}, {"or", "or r16,r17"}, {"eor", "eor r16,r17"}, {"cp", "cp r16,r17"},
    {"cpc", "cpc r16,r17"}, {"cpse", "cpse r16,r17", "ldi r17,1"}, {"mov", "mov r16,r17"},
    {"movw", "movw r16,r18"}, {"mul", "mul r16,r17"}, {"muls", "muls r16,r17"}, {"mulsu", "mulsu r16,r17"},
    {"fmul", "fmul r16,r17"}, {"fmuls", "fmuls r16,r17"}, {"fmulsu", "fmulsu r16,r17"},
    {"adiw", "adiw r24,1"}, {"sbiw", "sbiw r24,1"}, {"subi", "subi r16,1"}, {"sbci", "sbci r16,1"},
    {"andi", "andi r16,1"}, {"ori", "ori r16,1"}, {"sbr", "sbr r16,1"}, {"cpi", "cpi r16,1"},
    {"ldi", "ldi r16,1"}, {"cbr", "cbr r16,1"}, {"sbrc", "sbrc r16,1", "ser r16"}, {"sbrs", "sbrs r16,1"},
    {"bst", "bst r16,1"}, {"bld", "bld r16,1"}, {"in", "in r16,0x3f"}, {"out", "out 0x05,r16"},
    {"sbic", "sbic 0x05,1", "sbi 0x05,1"}, {"sbis", "sbis 0x05,1"}, {"sbi", "sbi 0x05,1"}, {"cbi", "cbi 0x05,1"},
    {"lds", "lds r16,0x300"}, {"sts", "sts 0x300,r16"}, {"ld", "ld r16,X"}, {"st", "st X,r16"},
    {"ldd", "ldd r16,Y+1"}, {"std", "std Y+1,r16"},
};

// The registers and flags every sample starts from (the simulated chip starts its
// registers with a pattern): pointers on the SRAM, r16 and r17 clear, SREG clear.
constexpr const char* kPrelude =
    "ldi xl,0\nldi xh,3\nldi yl,0\nldi yh,3\nldi zl,0\nldi zh,3\nclr r16\nclr r17\nout SREG,r16\n";

// The lines of a body that are instructions (labels taken off).
std::vector<std::string> Mnemonics(const std::string& body) {
  std::vector<std::string> words;
  std::istringstream in(body);
  for (std::string line; std::getline(in, line);) {
    if (const std::size_t colon = line.find(':'); colon != std::string::npos) line = line.substr(colon + 1);
    std::istringstream l(line);
    std::string word;
    if (l >> word) words.push_back(word);
  }
  return words;
}

// The labels of avra's map, in lower case: name, address in words.
std::map<std::string, long> MapLabels(const std::string& path) {
  std::map<std::string, long> labels;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream l(line);
    std::string name, kind, hex;
    if (l >> name >> kind >> hex && kind == "L") labels[name] = std::stol(hex, nullptr, 16);
  }
  return labels;
}

struct Chip {
  const char* device;  // as the compiler names its device file
  const char* mcu;     // simavr's name
  bool wide;
};

// The prelude, `setup` and `body` assembled for the chip, `body` between the labels
// q_begin and q_end, the end loop at q_end.
test::AsmResult Assemble(const Chip& chip, const std::string& setup, const std::string& body) {
  return test::AssembleAsm(test::DeviceInclude(chip.device) + "\n" + kPrelude + setup + "\nq_begin:\n" + body +
                           "\nq_end: rjmp q_end\n");
}

// The cycles the chip runs from the start to the end loop.
std::uint64_t RunCycles(const Chip& chip, const test::AsmResult& a) {
  test::SimRunner sim({.mcu = chip.mcu});
  if (!sim.Load(a.hex_path, a.map_path)) {
    ADD_FAILURE() << sim.Error();
    return 0;
  }
  EXPECT_EQ(sim.Run(), test::SimStop::EndLoop) << a.asm_path;
  return sim.Cycles();
}

void CheckEveryInstruction(const Chip& chip) {
  std::set<std::string_view> sampled;
  std::map<std::string, std::uint64_t> baseline;  // by setup
  for (const Sample& s : kSamples) {
    sampled.insert(s.mnemonic);
    ASSERT_EQ(Instruction(s.mnemonic).mnemonic, s.mnemonic) << "no description";
    if (s.wideOnly && !chip.wide) continue;
    const std::string body = s.body;
    const test::AsmResult a = Assemble(chip, s.setup, body);
    ASSERT_TRUE(a.ok) << body << "\n" << a.output;
    long words = 0, cycles = 0;
    for (const std::string& m : Mnemonics(body)) {
      words += InstructionWords(m);
      cycles += InstructionCycles(m, chip.wide);
    }
    // the words: between the labels around the body, as avra placed it
    const std::map<std::string, long> labels = MapLabels(a.map_path);
    EXPECT_EQ(labels.at("q_end") - labels.at("q_begin"), words) << body;
    if (!s.runs) continue;
    auto base = baseline.find(s.setup);
    if (base == baseline.end()) {
      const test::AsmResult empty = Assemble(chip, s.setup, "q_to:");
      ASSERT_TRUE(empty.ok) << empty.output;
      base = baseline.emplace(s.setup, RunCycles(chip, empty)).first;
    }
    EXPECT_EQ(static_cast<long>(RunCycles(chip, a) - base->second), cycles) << body << " on " << chip.mcu;
  }
  // every described instruction has its sample (espm: avra knows it, no chip of ours runs it)
  for (const InstructionFacts& f : AllInstructions()) {
    if (f.mnemonic != "espm") {
      EXPECT_EQ(sampled.count(f.mnemonic), 1u) << f.mnemonic;
    }
  }
}

TEST(InstructionSet, WordsAndCyclesAsTheChipWithA16BitProgramCounterHasThem) {
  CheckEveryInstruction({"m168", "atmega168", false});
}

TEST(InstructionSet, WordsAndCyclesAsTheChipWithA22BitProgramCounterHasThem) {
  CheckEveryInstruction({"m2560", "atmega2560", true});
}

TEST(InstructionSet, EspmIsAnInstructionOfAvrasThatNoChipOfOursHas) {
  const test::AsmResult a = test::AssembleAsm(test::DeviceInclude("m2560") + "\nespm\n");
  EXPECT_FALSE(a.ok);
  EXPECT_NE(a.output.find("not supported"), std::string::npos) << a.output;
  EXPECT_EQ(a.output.find("Unknown mnemonic"), std::string::npos) << a.output;
}

TEST(InstructionSet, AnyLetterCaseAndNoInstruction) {
  EXPECT_EQ(Instruction("LDS").mnemonic, "lds");
  EXPECT_EQ(Instruction("Rcall").step, StackStep::kCall);
  EXPECT_EQ(Instruction("BrNe").form, InstructionForm::kRelativeJump);
  // words that are no instruction: one word, nothing known of what they change
  for (const char* word : {"", "brxx", "ldsx", "mov2", "movwxyz", "@movw", "r16", ".db", "lac", "xch"}) {
    const InstructionFacts& f = Instruction(word);
    EXPECT_TRUE(f.mnemonic.empty()) << word;
    EXPECT_EQ(f.words, 1) << word;
    EXPECT_EQ(f.form, InstructionForm::kOneWord) << word;
    EXPECT_EQ(f.step, StackStep::kOn) << word;
    EXPECT_EQ(f.writes, RegisterWrites::kUnread) << word;
    EXPECT_FALSE(IsMnemonic(word)) << word;
  }
}

}  // namespace
}  // namespace qbc
