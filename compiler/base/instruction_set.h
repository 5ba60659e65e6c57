#pragma once
// One description of each instruction avra reads (the AVR instruction set as it spells
// it): what the writers of the code and the readers of the finished text know of a
// mnemonic alone. Everything that asks how many words a line takes, how many cycles it
// runs, which registers it changes, what it does to the hardware stack or which gap
// follows it in the routine tables asks here.
#include <cstdint>
#include <span>
#include <string_view>

#include "compiler/base/asm_writer.h"

namespace qbc {

enum class InstructionForm : std::uint8_t {
  kOneWord,
  kTwoWords,      // lds, sts, jmp, call
  kRelativeJump,  // rjmp, rcall and every branch (br..): one word
  kSkip,          // sbrc, sbrs, sbic, sbis, cpse: may pass over the next line; one word
};

// What a line does to the hardware stack and to where the code goes on.
enum class StackStep : std::uint8_t {
  kOn,
  kPush,
  kPop,
  kReturn,        // ret, reti
  kIndirectJump,  // ijmp, eijmp
  kJump,          // rjmp, jmp
  kBranch,        // br..
  kSkip,          // sbrc, sbrs, sbic, sbis, cpse
  kCall,          // rcall, call
  kIndirectCall,  // icall, eicall
  kData,          // .db, .dw, ... in the code
  // out, or sts, to an address that may be the stack pointer's (MayWriteStackPointer in
  // the reading of the text): the depth walk works out whether it is
  kStackPointer,
};

// The registers an instruction changes, as the walks of the text follow them.
enum class RegisterWrites : std::uint8_t {
  kNone,     // none (it may change flags, memory, I/O or where the code goes on)
  kFirst,    // its first operand (lpm and elpm without operands: r0)
  kPair,     // the pair from its first operand: movw, adiw, sbiw
  kProduct,  // r0:r1: the multiplications
  kUnread,   // not followed (espm): a walk assumes the worst
};

struct InstructionFacts {
  std::string_view mnemonic;  // lower case; empty: a word that is no instruction
  InstructionForm form = InstructionForm::kOneWord;
  std::uint8_t words = 1;
  // The cycles on a chip with a 16-bit program counter, a branch not taken and a skip
  // passing over nothing (0: not fixed, spm); wideExtra more with a 22-bit one (the
  // third byte of a return address).
  std::uint8_t cycles = 0;
  std::uint8_t wideExtra = 0;
  RegisterWrites writes = RegisterWrites::kUnread;
  StackStep step = StackStep::kOn;
  // The gap after it in the lines of the routine tables (text_rows.h) and in the code
  // written by its mnemonic's own choice.
  Sep gap = Sep::kWide;
};

// The description of a mnemonic in any letter case; the one of no instruction (one word,
// nothing known of it) for any other word.
const InstructionFacts& Instruction(std::string_view mnemonic);

// Every instruction described, in no particular order.
std::span<const InstructionFacts> AllInstructions();

// Whether avra reads the word as one of its instructions (whether or not the device has
// it): such a word names the instruction even where a macro of the same name is defined.
inline bool IsMnemonic(std::string_view word) { return !Instruction(word).mnemonic.empty(); }

// The words an instruction takes in the flash (1 for a word that is none).
inline int InstructionWords(std::string_view mnemonic) { return Instruction(mnemonic).words; }

// The gap of the lines that choose it by the mnemonic's length rather than by its
// description (the core routines, the division by a constant): two TABs after two or
// three letters, one TAB after longer ones.
inline Sep GapByLength(std::string_view mnemonic) { return mnemonic.size() <= 3 ? Sep::kWide : Sep::kNarrow; }

// The cycles of an instruction on the device (InstructionFacts::cycles).
inline int InstructionCycles(std::string_view mnemonic, bool wideProgramCounter) {
  const InstructionFacts& f = Instruction(mnemonic);
  return f.cycles + (wideProgramCounter ? f.wideExtra : 0);
}

}  // namespace qbc
