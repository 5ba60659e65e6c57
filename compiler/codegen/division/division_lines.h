#pragma once
// The lines of a division by a constant, put together aside before they are written: the
// registers they name, their mnemonics with the cycles and words of each, and a run of
// lines that can also only count its cycles (the many candidates of a divisor's search are
// compared that way). With them, the steps every division's lines take: moves between
// registers, the quotient shifted out of a product's sum, a magnitude negated.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compiler/base/asm_writer.h"
#include "compiler/base/decl_text.h"
#include "compiler/base/instruction_set.h"
#include "compiler/codegen/division/division_registers.h"

namespace qbc::divlines {

// A mnemonic of these lines with its cycles, looked up once: the search counts the cycles
// of every candidate's lines.
struct Op {
  std::string_view name;
  int cycles, words;
};

inline Op OpOf(std::string_view name) { return {name, Instruction(name).cycles, Instruction(name).words}; }

inline const Op kAdc = OpOf("adc"), kAdd = OpOf("add"), kAndi = OpOf("andi"), kBrtc = OpOf("brtc"), kBrts = OpOf("brts"),
         kBst = OpOf("bst"), kClr = OpOf("clr"), kCom = OpOf("com"), kLdi = OpOf("ldi"), kLsl = OpOf("lsl"),
         kLsr = OpOf("lsr"), kMov = OpOf("mov"), kMovw = OpOf("movw"), kMul = OpOf("mul"), kNeg = OpOf("neg"),
         kPop = OpOf("pop"), kPush = OpOf("push"), kRjmp = OpOf("rjmp"), kRol = OpOf("rol"), kRor = OpOf("ror"),
         kSbc = OpOf("sbc"), kSbci = OpOf("sbci"), kSbrc = OpOf("sbrc"), kSbrs = OpOf("sbrs"), kSub = OpOf("sub"),
         kSwap = OpOf("swap");

// A line's operands, held in place: a register or two and a byte, a few characters (the
// lines of every candidate kept are counted by the thousand).
class Operands {
 public:
  Operands() = default;
  Operands(const char* text) : Operands(std::string_view(text)) {}
  Operands(std::string_view text) { Append(text); }
  // `first`, and `second` after a comma where there is one.
  Operands(std::string_view first, std::string_view second) {
    Append(first);
    if (!second.empty()) {
      Append(",");
      Append(second);
    }
  }
  operator std::string_view() const { return {text_.data(), size_}; }

 private:
  void Append(std::string_view part) {
    if (size_ + part.size() > text_.size()) throw std::logic_error("operands beyond their room");
    std::copy(part.begin(), part.end(), text_.begin() + size_);
    size_ += part.size();
  }
  std::array<char, 22> text_{};
  std::size_t size_ = 0;
};

// One line of a division's code. The mnemonics are literals of the division's files.
struct Line {
  Line(const Op& op, Operands o) : mnemonic(op.name), operands(o), words(op.words) {}
  Line(std::string_view m, Operands o) : mnemonic(m), operands(o), words(InstructionWords(m)) {}
  std::string_view mnemonic;
  Operands operands;
  int words;  // (the flash it takes, summed for every division of a program)
};

// A straight run of lines written aside, so that the reciprocals of a divisor can be
// compared by the cycles of their lines before the cheapest is written. A run that does not
// keep its lines only counts their cycles: the many candidates are compared that way, and
// only the one chosen is written again with its lines.
class Run {
 public:
  explicit Run(bool keep = true) : keep_(keep) {}
  // The operands: `first`, and `second` after a comma where there is one (joined only
  // where the lines are kept).
  void Add(const Op& op, std::string_view first = {}, std::string_view second = {}) {
    cycles_ += op.cycles;
    if (keep_) Keep(op, first, second);
  }
  // An immediate byte as the second operand, written out only where the lines are kept.
  void AddByte(const Op& op, std::string_view reg, std::uint64_t value) {
    cycles_ += op.cycles;
    if (keep_) Keep(op, reg, Hex2(static_cast<unsigned>(value & 0xFF), HexForm::Prefixed0xLower));
  }
  void Append(Run&& other) {
    if (keep_) lines_.insert(lines_.end(), std::make_move_iterator(other.lines_.begin()),
                             std::make_move_iterator(other.lines_.end()));
    cycles_ += other.cycles_;
  }
  int Cycles() const { return cycles_; }
  bool Keeps() const { return keep_; }
  const std::vector<Line>& Lines() const& { return lines_; }
  std::vector<Line> Lines() && { return std::move(lines_); }

 private:
  // (out of line: Add, which the many candidates' counts run through, stays small enough
  // to be inlined)
  [[gnu::noinline]] void Keep(const Op& op, std::string_view first, std::string_view second) {
    lines_.push_back({op, Operands(first, second)});
  }

  bool keep_ = true;
  std::vector<Line> lines_;
  int cycles_ = 0;
};

// The lines into `out`, the first opened by `label` where one is given.
void Write(AsmWriter& out, const std::vector<Line>& lines, std::string_view label = {});

// A byte as an immediate operand ("0x0a").
std::string Hex(std::uint64_t v);

// The number of a register of these lines (r0 to r31, zl, zh).
int Number(std::string_view reg);

// The bytes a number takes (at least one).
int BytesOf(std::uint64_t v);

// Each from[i] copied into to[i] as one step: a register that is both read and written is
// read first. Two moves between even register pairs go as one movw.
void MoveAll(Run& o, const Regs& from, const Regs& to);

// Whether an immediate operand can go to the register (r16 to r31).
bool HighRegister(std::string_view reg);

// The quotient taken out of the value one way: shifted right, or left by 8 - shift and
// taken a byte higher (Extract below, which picks the way).
enum class ShiftWay : std::uint8_t { kRight, kLeft };
Run ExtractBy(ShiftWay way, const Regs& value, bool carry, int shift, const Regs& dest, int need, bool clearRest,
              std::string_view spare, bool keep);

// q = v >> shift into dest[0..need): v is the value in `value` (low byte first) and, with
// `carry`, a further top bit waiting in the carry flag. With `clearRest` the bytes of
// `dest` from `need` on are cleared. `spare` is a register free to take the top byte of a
// left shift. The quotient is shifted right, or left by 8 - shift and taken a byte higher,
// whichever takes fewer cycles (counted first; only the one taken is written).
Run Extract(const Regs& value, bool carry, int shift, const Regs& dest, int need, bool clearRest,
            std::string_view spare, bool keep = true);

// "sbrs|sbrc reg,7" and "rjmp PC+n" past the `lines` one-word lines that follow: they run
// when bit 7 of `reg` is set (`whenSet`) or clear.
void SkipUnlessBit7(Run& o, std::string_view reg, bool whenSet, int lines);

// The value in `v` (low byte first, the bytes above the lowest in high registers) negated.
void Negate(Run& o, const Regs& v);

// The negation of `v` when bit 7 of `sign` is set (`whenSet`) or clear.
void NegateWhen(Run& o, const Regs& v, std::string_view sign, bool whenSet);

// The negation of `v` when the T flag is set (`whenSet`) or clear.
void NegateWhenT(Run& o, const Regs& v, bool whenSet);

// The flash words of the lines.
int Words(const std::vector<Line>& lines);

}  // namespace qbc::divlines
