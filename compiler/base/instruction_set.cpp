/*
 * A constant table of AVR instruction facts, with a hash index over it that is built at compile
 * time, so a mnemonic is found by comparing one number instead of strings. Key packs a mnemonic's
 * lower-case letters into one 64-bit number, and Slot hashes that number to one of 256 slots.
 * MakeIndex places every row by linear probing, and Instruction probes the same way at run time.
 * An unknown or overlong word gets a shared empty row rather than an error.
 */
#include "compiler/base/instruction_set.h"

#include <array>
#include <cstddef>

namespace qbc {

namespace {

using F = InstructionForm;
using W = RegisterWrites;
using S = StackStep;
// Short names for the gap column, the last field of each row.
constexpr Sep kW = Sep::kWide;
constexpr Sep kN = Sep::kNarrow;

// mnemonic, form, words, cycles, with a 22-bit program counter more, registers written,
// stack step, gap
constexpr InstructionFacts kInstructions[] = {
    {"nop", F::kOneWord, 1, 1, 0, W::kNone, S::kOn, kW},
    {"sec", F::kOneWord, 1, 1, 0, W::kNone, S::kOn, kW},
    {"clc", F::kOneWord, 1, 1, 0, W::kNone, S::kOn, kW},
    {"sen", F::kOneWord, 1, 1, 0, W::kNone, S::kOn, kW},
    {"cln", F::kOneWord, 1, 1, 0, W::kNone, S::kOn, kW},
    {"sez", F::kOneWord, 1, 1, 0, W::kNone, S::kOn, kW},
    {"clz", F::kOneWord, 1, 1, 0, W::kNone, S::kOn, kW},
    {"sei", F::kOneWord, 1, 1, 0, W::kNone, S::kOn, kW},
    {"cli", F::kOneWord, 1, 1, 0, W::kNone, S::kOn, kW},
    {"ses", F::kOneWord, 1, 1, 0, W::kNone, S::kOn, kW},
    {"cls", F::kOneWord, 1, 1, 0, W::kNone, S::kOn, kW},
    {"sev", F::kOneWord, 1, 1, 0, W::kNone, S::kOn, kW},
    {"clv", F::kOneWord, 1, 1, 0, W::kNone, S::kOn, kW},
    {"set", F::kOneWord, 1, 1, 0, W::kNone, S::kOn, kW},
    {"clt", F::kOneWord, 1, 1, 0, W::kNone, S::kOn, kW},
    {"seh", F::kOneWord, 1, 1, 0, W::kNone, S::kOn, kW},
    {"clh", F::kOneWord, 1, 1, 0, W::kNone, S::kOn, kW},
    {"sleep", F::kOneWord, 1, 1, 0, W::kNone, S::kOn, kW},
    {"wdr", F::kOneWord, 1, 1, 0, W::kNone, S::kOn, kW},
    {"break", F::kOneWord, 1, 1, 0, W::kNone, S::kOn, kN},
    {"ijmp", F::kOneWord, 1, 2, 0, W::kNone, S::kIndirectJump, kW},
    {"eijmp", F::kOneWord, 1, 2, 0, W::kNone, S::kIndirectJump, kW},
    {"icall", F::kOneWord, 1, 3, 1, W::kNone, S::kIndirectCall, kW},
    {"eicall", F::kOneWord, 1, 4, 0, W::kNone, S::kIndirectCall, kW},
    {"ret", F::kOneWord, 1, 4, 1, W::kNone, S::kReturn, kW},
    {"reti", F::kOneWord, 1, 4, 1, W::kNone, S::kReturn, kW},
    {"spm", F::kOneWord, 1, 0, 0, W::kNone, S::kOn, kW},
    {"espm", F::kOneWord, 1, 0, 0, W::kUnread, S::kOn, kW},
    {"lpm", F::kOneWord, 1, 3, 0, W::kFirst, S::kOn, kN},
    {"elpm", F::kOneWord, 1, 3, 0, W::kFirst, S::kOn, kN},
    {"bset", F::kOneWord, 1, 1, 0, W::kNone, S::kOn, kN},
    {"bclr", F::kOneWord, 1, 1, 0, W::kNone, S::kOn, kN},
    {"ser", F::kOneWord, 1, 1, 0, W::kFirst, S::kOn, kW},
    {"com", F::kOneWord, 1, 1, 0, W::kFirst, S::kOn, kW},
    {"neg", F::kOneWord, 1, 1, 0, W::kFirst, S::kOn, kW},
    {"inc", F::kOneWord, 1, 1, 0, W::kFirst, S::kOn, kW},
    {"dec", F::kOneWord, 1, 1, 0, W::kFirst, S::kOn, kW},
    {"lsr", F::kOneWord, 1, 1, 0, W::kFirst, S::kOn, kW},
    {"asr", F::kOneWord, 1, 1, 0, W::kFirst, S::kOn, kW},
    {"ror", F::kOneWord, 1, 1, 0, W::kFirst, S::kOn, kW},
    {"swap", F::kOneWord, 1, 1, 0, W::kFirst, S::kOn, kN},
    {"push", F::kOneWord, 1, 2, 0, W::kNone, S::kPush, kN},
    {"pop", F::kOneWord, 1, 2, 0, W::kFirst, S::kPop, kW},
    {"tst", F::kOneWord, 1, 1, 0, W::kNone, S::kOn, kW},
    {"clr", F::kOneWord, 1, 1, 0, W::kFirst, S::kOn, kW},
    {"lsl", F::kOneWord, 1, 1, 0, W::kFirst, S::kOn, kW},
    {"rol", F::kOneWord, 1, 1, 0, W::kFirst, S::kOn, kW},
    {"breq", F::kRelativeJump, 1, 1, 0, W::kNone, S::kBranch, kN},
    {"brne", F::kRelativeJump, 1, 1, 0, W::kNone, S::kBranch, kN},
    {"brcs", F::kRelativeJump, 1, 1, 0, W::kNone, S::kBranch, kN},
    {"brcc", F::kRelativeJump, 1, 1, 0, W::kNone, S::kBranch, kN},
    {"brsh", F::kRelativeJump, 1, 1, 0, W::kNone, S::kBranch, kN},
    {"brlo", F::kRelativeJump, 1, 1, 0, W::kNone, S::kBranch, kN},
    {"brmi", F::kRelativeJump, 1, 1, 0, W::kNone, S::kBranch, kN},
    {"brpl", F::kRelativeJump, 1, 1, 0, W::kNone, S::kBranch, kN},
    {"brge", F::kRelativeJump, 1, 1, 0, W::kNone, S::kBranch, kN},
    {"brlt", F::kRelativeJump, 1, 1, 0, W::kNone, S::kBranch, kN},
    {"brhs", F::kRelativeJump, 1, 1, 0, W::kNone, S::kBranch, kN},
    {"brhc", F::kRelativeJump, 1, 1, 0, W::kNone, S::kBranch, kN},
    {"brts", F::kRelativeJump, 1, 1, 0, W::kNone, S::kBranch, kN},
    {"brtc", F::kRelativeJump, 1, 1, 0, W::kNone, S::kBranch, kN},
    {"brvs", F::kRelativeJump, 1, 1, 0, W::kNone, S::kBranch, kN},
    {"brvc", F::kRelativeJump, 1, 1, 0, W::kNone, S::kBranch, kN},
    {"brie", F::kRelativeJump, 1, 1, 0, W::kNone, S::kBranch, kN},
    {"brid", F::kRelativeJump, 1, 1, 0, W::kNone, S::kBranch, kN},
    {"brbs", F::kRelativeJump, 1, 1, 0, W::kNone, S::kBranch, kN},
    {"brbc", F::kRelativeJump, 1, 1, 0, W::kNone, S::kBranch, kN},
    {"rjmp", F::kRelativeJump, 1, 2, 0, W::kNone, S::kJump, kN},
    {"rcall", F::kRelativeJump, 1, 3, 1, W::kNone, S::kCall, kN},
    {"jmp", F::kTwoWords, 2, 3, 0, W::kNone, S::kJump, kN},
    {"call", F::kTwoWords, 2, 4, 1, W::kNone, S::kCall, kN},
    {"add", F::kOneWord, 1, 1, 0, W::kFirst, S::kOn, kW},
    {"adc", F::kOneWord, 1, 1, 0, W::kFirst, S::kOn, kW},
    {"sub", F::kOneWord, 1, 1, 0, W::kFirst, S::kOn, kW},
    {"sbc", F::kOneWord, 1, 1, 0, W::kFirst, S::kOn, kW},
    {"and", F::kOneWord, 1, 1, 0, W::kFirst, S::kOn, kW},
    {"or", F::kOneWord, 1, 1, 0, W::kFirst, S::kOn, kW},
    {"eor", F::kOneWord, 1, 1, 0, W::kFirst, S::kOn, kW},
    {"cp", F::kOneWord, 1, 1, 0, W::kNone, S::kOn, kW},
    {"cpc", F::kOneWord, 1, 1, 0, W::kNone, S::kOn, kW},
    {"cpse", F::kSkip, 1, 1, 0, W::kNone, S::kSkip, kN},
    {"mov", F::kOneWord, 1, 1, 0, W::kFirst, S::kOn, kW},
    {"movw", F::kOneWord, 1, 1, 0, W::kPair, S::kOn, kW},
    {"mul", F::kOneWord, 1, 2, 0, W::kProduct, S::kOn, kW},
    {"muls", F::kOneWord, 1, 2, 0, W::kProduct, S::kOn, kW},
    {"mulsu", F::kOneWord, 1, 2, 0, W::kProduct, S::kOn, kW},
    {"fmul", F::kOneWord, 1, 2, 0, W::kProduct, S::kOn, kW},
    {"fmuls", F::kOneWord, 1, 2, 0, W::kProduct, S::kOn, kW},
    {"fmulsu", F::kOneWord, 1, 2, 0, W::kProduct, S::kOn, kW},
    {"adiw", F::kOneWord, 1, 2, 0, W::kPair, S::kOn, kN},
    {"sbiw", F::kOneWord, 1, 2, 0, W::kPair, S::kOn, kW},
    {"subi", F::kOneWord, 1, 1, 0, W::kFirst, S::kOn, kN},
    {"sbci", F::kOneWord, 1, 1, 0, W::kFirst, S::kOn, kN},
    {"andi", F::kOneWord, 1, 1, 0, W::kFirst, S::kOn, kN},
    {"ori", F::kOneWord, 1, 1, 0, W::kFirst, S::kOn, kW},
    {"sbr", F::kOneWord, 1, 1, 0, W::kFirst, S::kOn, kW},
    {"cpi", F::kOneWord, 1, 1, 0, W::kNone, S::kOn, kW},
    {"ldi", F::kOneWord, 1, 1, 0, W::kFirst, S::kOn, kW},
    {"cbr", F::kOneWord, 1, 1, 0, W::kFirst, S::kOn, kW},
    {"sbrc", F::kSkip, 1, 1, 0, W::kNone, S::kSkip, kN},
    {"sbrs", F::kSkip, 1, 1, 0, W::kNone, S::kSkip, kN},
    {"bst", F::kOneWord, 1, 1, 0, W::kNone, S::kOn, kW},
    {"bld", F::kOneWord, 1, 1, 0, W::kFirst, S::kOn, kW},
    {"in", F::kOneWord, 1, 1, 0, W::kFirst, S::kOn, kW},
    {"out", F::kOneWord, 1, 1, 0, W::kNone, S::kOn, kW},
    {"sbic", F::kSkip, 1, 1, 0, W::kNone, S::kSkip, kN},
    {"sbis", F::kSkip, 1, 1, 0, W::kNone, S::kSkip, kN},
    {"sbi", F::kOneWord, 1, 2, 0, W::kNone, S::kOn, kW},
    {"cbi", F::kOneWord, 1, 2, 0, W::kNone, S::kOn, kW},
    {"lds", F::kTwoWords, 2, 2, 0, W::kFirst, S::kOn, kW},
    {"sts", F::kTwoWords, 2, 2, 0, W::kNone, S::kOn, kW},
    {"ld", F::kOneWord, 1, 2, 0, W::kFirst, S::kOn, kW},
    {"st", F::kOneWord, 1, 2, 0, W::kNone, S::kOn, kW},
    {"ldd", F::kOneWord, 1, 2, 0, W::kFirst, S::kOn, kW},
    {"std", F::kOneWord, 1, 2, 0, W::kNone, S::kOn, kW},
};
// The row count; the index stores row numbers in a byte, so the count must stay below kEmpty, as
// checked below.
constexpr std::size_t kCount = sizeof(kInstructions) / sizeof(kInstructions[0]);

// Returned for every mnemonic not in the table. It is a namespace-scope constant, so the reference
// Instruction hands out stays valid for the whole run.
constexpr InstructionFacts kNoInstruction{};

// A mnemonic's letters in lower case, one byte each, as one number (c | 0x20 is a letter
// only for that letter in either case); 0 for a word longer than any mnemonic. Every line
// of the output is looked up, so the table is found by this number.
constexpr std::uint64_t Key(std::string_view m) {
  // Six letters is the longest mnemonic in the table (fmulsu, eicall). Every real mnemonic has a
  // nonzero byte, so key 0 never belongs to one and doubles as not-found.
  if (m.empty() || m.size() > 6) return 0;
  std::uint64_t key = 0;
  // The first letter goes in the lowest byte. "LDI" and "ldi" both give 0x69646C (l 0x6C, d 0x64,
  // i 0x69), which makes lookup case-blind.
  for (std::size_t k = 0; k < m.size(); ++k) key |= std::uint64_t{static_cast<unsigned char>(m[k]) | 0x20u} << (8 * k);
  return key;
}

constexpr std::size_t kSlots = 256;  // a power of two, about twice the instructions
// Multiplies by a fixed constant and keeps the top 8 bits, giving exactly 0 to 255; the shift must
// change if kSlots does.
constexpr std::size_t Slot(std::uint64_t key) { return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 56); }

struct Index {
  // The full key of each placed row, compared on lookup so that rows hashing to the same slot are
  // told apart.
  std::array<std::uint64_t, kSlots> keys{};
  std::array<std::uint8_t, kSlots> entry{};  // in kInstructions; kEmpty for a free slot
};
// 0xff marks a free slot, so no row number may reach it.
constexpr std::uint8_t kEmpty = 0xff;
// A count below 255 also leaves at least one of the 256 slots free, which both probing loops need
// in order to stop.
static_assert(kCount < kEmpty);

constexpr Index MakeIndex() {
  Index index;
  for (std::uint8_t& e : index.entry) e = kEmpty;
  // Linear probing: a taken slot sends the row on to the next one, and the mask wraps around
  // because kSlots is a power of two. A mnemonic listed twice would land in a later slot and never
  // be found, since lookup stops at the first equal key.
  for (std::size_t i = 0; i < kCount; ++i) {
    const std::uint64_t key = Key(kInstructions[i].mnemonic);
    std::size_t s = Slot(key);
    while (index.entry[s] != kEmpty) s = (s + 1) & (kSlots - 1);
    index.keys[s] = key;
    index.entry[s] = static_cast<std::uint8_t>(i);
  }
  return index;
}
// Being constexpr, the whole index is computed during compilation, and nothing runs at start-up.
constexpr Index kIndex = MakeIndex();

}  // namespace

// Every row in table order, viewed over the static table, so the span never dangles.
std::span<const InstructionFacts> AllInstructions() { return kInstructions; }

const InstructionFacts& Instruction(std::string_view mnemonic) {
  const std::uint64_t key = Key(mnemonic);
  // Empty or overlong words end here without probing.
  if (key == 0) return kNoInstruction;
  // Probes from the key's slot onward exactly as MakeIndex placed the rows: a free slot means no
  // such mnemonic, and an equal key gives the row. The free slot guaranteed above ends the loop.
  for (std::size_t s = Slot(key);; s = (s + 1) & (kSlots - 1)) {
    const std::uint8_t e = kIndex.entry[s];
    if (e == kEmpty) return kNoInstruction;
    if (kIndex.keys[s] == key) return kInstructions[e];
  }
}

}  // namespace qbc
