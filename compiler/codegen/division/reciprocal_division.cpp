#include "compiler/codegen/division/reciprocal_division.h"

#include <algorithm>
#include <array>
#include <bit>
#include <compare>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "compiler/base/decl_text.h"
#include "compiler/base/flags/arith_flags.h"
#include "compiler/base/instruction_set.h"
#include "compiler/codegen/binary_operators.h"
#include "compiler/codegen/call_graph.h"
#include "compiler/codegen/emit_lines.h"
#include "compiler/codegen/division/reciprocal.h"
#include "compiler/codegen/division/reciprocal_product.h"
#include "compiler/codegen/type_registers.h"
#include "compiler/frontend/handler_cells.h"

namespace qbc {

namespace {

// A few register names, held in place: the candidates' lines are counted by the thousand,
// and their registers are only ever literals of this file or the layouts' names, which
// outlive the search.
class Regs {
 public:
  Regs() = default;
  Regs(std::initializer_list<std::string_view> names) {
    for (const std::string_view n : names) push_back(n);
  }
  Regs(const std::string_view* first, const std::string_view* last) {
    for (; first != last; ++first) push_back(*first);
  }
  void push_back(std::string_view name) {
    if (size_ == names_.size()) throw std::logic_error("too many registers in a run");
    names_[size_++] = name;
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view operator[](std::size_t i) const { return names_[i]; }
  std::string_view& operator[](std::size_t i) { return names_[i]; }
  std::string_view back() const { return names_[size_ - 1]; }
  const std::string_view* begin() const { return names_.data(); }
  const std::string_view* end() const { return names_.data() + size_; }

 private:
  std::array<std::string_view, 8> names_{};
  std::size_t size_ = 0;
};

// A mnemonic of these lines with its cycles, looked up once: the search counts the cycles
// of every candidate's lines.
struct Op {
  std::string_view name;
  int cycles, words;
};
Op OpOf(std::string_view name) { return {name, Instruction(name).cycles, Instruction(name).words}; }
const Op kAdc = OpOf("adc"), kAdd = OpOf("add"), kAndi = OpOf("andi"), kBrtc = OpOf("brtc"), kBrts = OpOf("brts"),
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

// One line of a division's code. The mnemonics are the literals of this file.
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

void Write(AsmWriter& out, const std::vector<Line>& lines, std::string_view label = {}) {
  // (a line is its indent, mnemonic, gap and operands: about 16 bytes)
  out.Reserve(label.size() + 24 * lines.size());
  for (const Line& l : lines) {
    out.Instr(label, GapByLength(l.mnemonic), l.mnemonic, l.operands);
    label = {};
  }
}

// What a division's lines depend on: nothing else goes into them.
struct DivisionKey {
  std::uint8_t type;
  std::int64_t divisor;
  bool remainder;
  Place dividend;
  auto operator<=>(const DivisionKey&) const = default;
};

// A division written at its site: its lines begin at the anchor.
struct DivisionSite {
  DivisionKey key;
  std::size_t anchor;
  std::size_t length;
  int body;  // the body its code is part of (call_graph.h)
};

// A division's lines, their words, and their text as a site writes them (once one has).
struct WorkedDivision {
  std::vector<Line> lines;
  int words = 0;
  std::string text;
};
// The lines of every division a compilation has worked out, so that each is searched for
// once (the search writes every candidate plan's lines aside, and a program divides by the
// same constants again and again), and every site that wrote them.
struct DivisionCells {
  std::map<DivisionKey, WorkedDivision> worked;
  std::vector<DivisionSite> sites;
  // The words the divisions are to spare by calling the division routines (an earlier
  // compilation of the program did not fit the flash), and at most how many more they
  // could spare (0: none could).
  int wordsToSpare = 0;
  int mostSparable = 0;
};

std::string Hex(std::uint64_t v) { return Hex2(static_cast<unsigned>(v & 0xFF), HexForm::Prefixed0xLower); }

int Number(std::string_view reg) {
  if (reg == "zl") return 30;
  if (reg == "zh") return 31;
  int n = 0;
  for (const char c : reg.substr(1)) n = n * 10 + (c - '0');
  return n;
}

// The bytes a number takes (at least one).
int BytesOf(std::uint64_t v) {
  int n = 1;
  while (n < 8 && (v >> (8 * n)) != 0) ++n;
  return n;
}

// Each from[i] copied into to[i] as one step: a register that is both read and written is
// read first. Two moves between even register pairs go as one movw.
void MoveAll(Run& o, const Regs& from, const Regs& to) {
  struct Moves {
    std::array<std::pair<std::string_view, std::string_view>, 8> moves;
    std::size_t n = 0;
    std::size_t size() const { return n; }
    bool empty() const { return n == 0; }
    const std::pair<std::string_view, std::string_view>& operator[](std::size_t i) const { return moves[i]; }
    void erase(std::size_t i) {
      for (; i + 1 < n; ++i) moves[i] = moves[i + 1];
      --n;
    }
  } left;
  for (std::size_t i = 0; i < from.size(); ++i)
    if (from[i] != to[i]) left.moves[left.n++] = {from[i], to[i]};
  auto stillRead = [&](std::string_view reg, std::size_t except1, std::size_t except2) {
    for (std::size_t j = 0; j < left.size(); ++j)
      if (j != except1 && j != except2 && left[j].first == reg) return true;
    return false;
  };
  while (!left.empty()) {
    bool moved = false;
    for (std::size_t i = 0; i < left.size() && !moved; ++i) {
      const auto [src, dst] = left[i];
      if (stillRead(dst, i, i)) continue;
      const int s = Number(src), d = Number(dst);
      for (std::size_t j = 0; j < left.size() && !moved; ++j) {
        if (s % 2 != 0 || d % 2 != 0 || Number(left[j].first) != s + 1 || Number(left[j].second) != d + 1) continue;
        if (stillRead(left[j].second, i, j)) continue;
        o.Add(kMovw, dst, src);
        left.erase(std::max(i, j));
        left.erase(std::min(i, j));
        moved = true;
      }
      if (moved) break;
      o.Add(kMov, dst, src);
      left.erase(i);
      moved = true;
    }
    if (!moved) throw std::logic_error("register moves in a cycle");
  }
}

bool HighRegister(std::string_view reg) { return Number(reg) >= 16; }

// The quotient taken out of the value one way: shifted right, or left by 8 - shift and
// taken a byte higher (Extract below, which picks the way).
enum class ShiftWay : std::uint8_t { kRight, kLeft };
Run ExtractBy(ShiftWay way, const Regs& value, bool carry, int shift, const Regs& dest, int need, bool clearRest,
              std::string_view spare, bool keep) {
  Run head(keep);
  if (carry) {
    // the top bit comes in from the carry, the shift goes on with one place less
    for (std::size_t i = value.size(); i-- > 0;) head.Add(kRor, value[i]);
    --shift;
  }
  const std::size_t b = static_cast<std::size_t>(shift / 8);
  const int t = shift % 8;
  const std::size_t n = static_cast<std::size_t>(need);
  // the bytes the quotient's bytes come from, and one above them whose low bits shift in
  const Regs chain(value.begin() + static_cast<std::ptrdiff_t>(b),
                   value.begin() + static_cast<std::ptrdiff_t>(std::min(value.size(), b + n + 1)));
  const Regs target(dest.begin(), dest.begin() + static_cast<std::ptrdiff_t>(n));
  auto finish = [&](Run& o) {
    if (clearRest)
      for (std::size_t i = n; i < dest.size(); ++i) o.Add(kClr, dest[i]);
  };

  // right: the bytes move first and shift where they end up (a high register alone takes
  // four places at once by swapping its nibbles)
  if (way == ShiftWay::kRight) {
    Run right = std::move(head);
    Regs shifted = chain;
    const std::size_t moving = std::min(n, chain.size());
    for (std::size_t i = moving; i < chain.size(); ++i)
      if (std::find(target.begin(), target.end(), chain[i]) != target.end())
        throw std::logic_error("a quotient byte's source is overwritten");
    MoveAll(right, Regs(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(moving)),
            Regs(target.begin(), target.begin() + static_cast<std::ptrdiff_t>(moving)));
    for (std::size_t i = 0; i < moving; ++i) shifted[i] = target[i];
    int places = t;
    if (places >= 4 && shifted.size() == 1 && HighRegister(shifted[0])) {
      right.Add(kSwap, shifted[0]);
      right.Add(kAndi, shifted[0], "0x0f");
      places -= 4;
    }
    for (; places > 0; --places) {
      right.Add(kLsr, shifted.back());
      for (std::size_t i = shifted.size() - 1; i-- > 0;) right.Add(kRor, shifted[i]);
    }
    finish(right);
    return right;
  }

  // left by 8 - shift, the quotient a byte higher: with no byte above the chain's top the
  // spare register takes the bits shifted out of it
  Run left = std::move(head);
  {
    const bool useSpare = chain.size() == n;
    if (useSpare) left.Add(kClr, spare);
    for (int i = 0; i < 8 - t; ++i) {
      left.Add(kLsl, chain[0]);
      for (std::size_t k = 1; k < chain.size(); ++k) left.Add(kRol, chain[k]);
      if (useSpare) left.Add(kRol, spare);
    }
    Regs result(chain.begin() + 1, chain.end());
    if (useSpare) result.push_back(spare);
    MoveAll(left, result, target);
    finish(left);
  }
  return left;
}

// q = v >> shift into dest[0..need): v is the value in `value` (low byte first) and, with
// `carry`, a further top bit waiting in the carry flag. With `clearRest` the bytes of
// `dest` from `need` on are cleared. `spare` is a register free to take the top byte of a
// left shift. The quotient is shifted right, or left by 8 - shift and taken a byte higher,
// whichever takes fewer cycles (counted first; only the one taken is written).
Run Extract(const Regs& value, bool carry, int shift, const Regs& dest, int need, bool clearRest,
            std::string_view spare, bool keep = true) {
  Run right = ExtractBy(ShiftWay::kRight, value, carry, shift, dest, need, clearRest, spare, false);
  ShiftWay way = ShiftWay::kRight;
  int cycles = right.Cycles();
  const int places = carry ? shift - 1 : shift;
  // (the left way takes at least its shifts and the lines both ways take, the carry's rors
  // and the clears: it is counted only where those are fewer than the right way's lines)
  const std::size_t low = std::min(value.size(), static_cast<std::size_t>(places / 8));
  const int chain = static_cast<int>(std::min(value.size(), low + static_cast<std::size_t>(need) + 1) - low);
  const int spareRol = chain == need ? 1 : 0;
  const int clears = clearRest && dest.size() > static_cast<std::size_t>(need) ? static_cast<int>(dest.size()) - need : 0;
  const int leastLeft = (carry ? static_cast<int>(value.size()) * kRor.cycles : 0) + clears * kClr.cycles +
                        spareRol * kClr.cycles + (8 - places % 8) * (kLsl.cycles + (chain - 1 + spareRol) * kRol.cycles);
  if (places % 8 != 0 && leastLeft < cycles) {
    Run left = ExtractBy(ShiftWay::kLeft, value, carry, shift, dest, need, clearRest, spare, false);
    if (left.Cycles() < cycles) {
      if (!keep) return left;
      way = ShiftWay::kLeft;
    }
  }
  if (!keep) return right;
  return ExtractBy(way, value, carry, shift, dest, need, clearRest, spare, true);
}

// "sbrs|sbrc reg,7" and "rjmp PC+n" past the `lines` one-word lines that follow: they run
// when bit 7 of `reg` is set (`whenSet`) or clear.
void SkipUnlessBit7(Run& o, std::string_view reg, bool whenSet, int lines) {
  o.Add(whenSet ? kSbrs : kSbrc, reg, "7");
  o.Add(kRjmp, "PC+" + Hex2(static_cast<unsigned>(lines + 1), HexForm::Prefixed0xLower));
}

// The value in `v` (low byte first, the bytes above the lowest in high registers) negated.
void Negate(Run& o, const Regs& v) {
  for (std::size_t i = v.size(); i-- > 1;) o.Add(kCom, v[i]);
  o.Add(kNeg, v[0]);
  for (std::size_t i = 1; i < v.size(); ++i) o.Add(kSbci, v[i], "0xff");
}

// The negation of `v` when bit 7 of `sign` is set (`whenSet`) or clear.
void NegateWhen(Run& o, const Regs& v, std::string_view sign, bool whenSet) {
  SkipUnlessBit7(o, sign, whenSet, 2 * static_cast<int>(v.size()) - 1);
  Negate(o, v);
}

// The negation of `v` when the T flag is set (`whenSet`) or clear.
void NegateWhenT(Run& o, const Regs& v, bool whenSet) {
  o.Add(whenSet ? kBrtc : kBrts, "PC+" + Hex2(static_cast<unsigned>(2 * v.size()), HexForm::Prefixed0xLower));
  Negate(o, v);
}

// The cheapest of the candidates `make` writes for each reciprocal (the first of the least
// cycles), and its reciprocal. The candidates are counted (`make`'s second argument: keep
// the lines), and only the one chosen is written with its lines.
struct Choice {
  Run run;
  Reciprocal reciprocal;
};
template <class Make>
Choice Cheapest(const std::vector<Reciprocal>& candidates, Make make) {
  if (candidates.empty()) throw std::logic_error("no reciprocal");
  auto best = candidates.begin();
  int bestCycles = make(*best, false).Cycles();
  for (auto r = candidates.begin() + 1; r != candidates.end(); ++r)
    if (const int cycles = make(*r, false).Cycles(); cycles < bestCycles) {
      best = r;
      bestCycles = cycles;
    }
  return {make(*best, true), *best};
}

std::vector<Line> Byte(std::uint64_t d, bool remainder, Place dividend) {
  const std::string_view x = dividend == Place::kLeftRegisters ? "r24" : "zl";
  const Regs q{remainder ? "r22" : "zl"};
  Run o = Cheapest(Reciprocals(d, 8, 255), [&](const Reciprocal& r, bool keep) {
    Run c(keep);
    c.Add(kLdi, "r23", Hex(r.multiplier));
    c.Add(kMul, x, "r23");
    const bool carry = r.multiplier > 0xFF;
    if (carry) c.Add(kAdd, "r1", x);
    c.Append(Extract({"r1"}, carry, r.shift, q, 1, false, q[0], keep));
    return c;
  }).run;
  if (remainder) {
    o.Add(kLdi, "r23", Hex(d));
    o.Add(kMul, "r22,r23");
    o.Add(kSub, x, "r0");
    if (x != "zl") o.Add(kMov, "zl", x);
  }
  return std::move(o).Lines();
}

// The registers a plan's sum is worked out in: the magnitude's bytes, the registers m's
// bytes are loaded into (the first ones needed; equal bytes share one), the register of
// each byte of the sum from the lowest the lines keep (a register may serve a byte below
// the quotient's once that byte's columns are done and a byte three or more above it), and
// one that holds the 0 the carries add (empty: one of m's registers, once its last product
// is done).
struct SumRegisters {
  Regs x, m;
  std::vector<std::string_view> bytes;  // by the sum's byte; empty where the lines keep none
  std::string_view zero;
  std::vector<int> numbers;  // the bytes' registers' numbers (-1: none), compared often
  // by the sum's byte: the other bytes in its register (a bit each)
  std::array<std::uint32_t, 16> sharing{};
};
SumRegisters Numbered(SumRegisters r) {
  if (r.bytes.size() > r.sharing.size()) throw std::logic_error("a sum beyond its room");
  for (const std::string_view b : r.bytes) r.numbers.push_back(b.empty() ? -1 : Number(b));
  for (std::size_t pos = 0; pos < r.bytes.size(); ++pos)
    for (std::size_t other = 0; other < r.bytes.size(); ++other)
      if (other != pos && r.numbers[pos] >= 0 && r.numbers[other] == r.numbers[pos]) r.sharing[pos] |= 1u << other;
  return r;
}

// The bits of the bytes from `from` up to (not with) `to`.
std::uint32_t BytesFromTo(int from, int to) {
  return to <= from ? 0 : ((to >= 32 ? ~0u : (1u << to) - 1) & ~((1u << from) - 1));
}

// The lines of a plan's sum, and where the quotient's bytes are: the sum's bytes from the
// p / 8th on, the top one of them in the carry flag (`carry`) where it is a lone carry.
struct Sum {
  Run run;
  Regs value;
  bool carry = false;
};

// The parts of a plan in the order they are added: column by column, the magnitude's
// bytes upwards; `topFirst`, the top column's one part before them (it then moves into
// its two bytes whole, and the carries of the columns below go on into them).
struct Part {
  int i, j;
  ProductPart kind;
  unsigned mByte;         // m_j
  std::uint64_t product;  // the largest x_i m_j
};
// (at most every byte of a Long's magnitude times every byte of its multiplier: the plans
// of every divisor are counted, so the parts are held in place)
class Parts {
 public:
  void push_back(const Part& p) {
    if (size_ == parts_.size()) throw std::logic_error("too many parts in a product");
    parts_[size_++] = p;
  }
  std::size_t size() const { return size_; }
  const Part& operator[](std::size_t k) const { return parts_[k]; }
  const Part* begin() const { return parts_.data(); }
  const Part* end() const { return parts_.data() + size_; }

 private:
  std::array<Part, 16> parts_{};
  std::size_t size_ = 0;
};
Parts PartsInOrder(const ProductPlan& plan) {
  Parts parts;
  for (int column = 0; column < plan.xBytes + plan.mBytes - 1; ++column)
    for (int i = 0; i < plan.xBytes; ++i)
      if (const int j = column - i; j >= 0 && j < plan.mBytes)
        if (const ProductPart kind = PartOf(plan, i, j); kind != ProductPart::kNone) {
          const unsigned m = MultiplierByte(plan, j);
          parts.push_back({i, j, kind, m, LargestByte(plan, i) * m});
        }
  return parts;
}

// The lowest byte of the sum the lines work out: the bytes below the quotient's that no
// carry leaves need no register, since what lands in them changes nothing above.
int FirstSumByte(const ProductPlan& plan, int top, const Parts& parts) {
  const int valueLow = plan.p / 8;
  int first = LowestByte(plan);
  std::array<std::uint64_t, 24> most{};
  if (static_cast<std::size_t>(top) + 2 > most.size()) throw std::logic_error("a product beyond its room");
  for (int pos = first; pos <= top && pos - first < 8; ++pos)
    most[static_cast<std::size_t>(pos)] = (plan.constant >> (8 * (pos - first))) & 0xFF;
  for (const Part& p : parts) {
    const std::uint64_t product = p.product;
    const int column = p.i + p.j;
    if (p.kind == ProductPart::kWhole) most[static_cast<std::size_t>(column)] += std::min<std::uint64_t>(product, 255);
    most[static_cast<std::size_t>(column + 1)] += product >> 8;
  }
  for (int t = 0; t < static_cast<int>(TopPart(plan)); ++t)
    for (int i = 0; i < plan.xBytes; ++i) most[static_cast<std::size_t>(plan.mBytes + i)] += LargestByte(plan, i);
  std::uint64_t carries = 0;
  for (int pos = 0; pos < valueLow; ++pos) {
    carries = (most[static_cast<std::size_t>(pos)] + carries) >> 8;
    if (carries == 0 && pos >= first) first = pos + 1;
  }
  return first;
}

// What every way of writing a plan's sum starts from, worked out once a plan: its parts
// in column order (PartsInOrder), the sum's top byte and the lowest byte the lines work out.
// With them, the cycles its lines surely take (SureCycles), and of those the ones that
// come after the parts are added (`tail`: the top part, the quotient's shifts and clears).
struct PlanShape {
  Parts parts;
  int top = 0, first = 0;
  int sure = 0, tail = 0;
  int multiplied = 0;  // the parts multiplied (a product the sum takes a byte of)
  int extract = 0;     // of the tail, the fewest cycles the quotient's shifts and clears take
};

// Cycles every way of writing a plan's sum and taking `need` bytes of the quotient from
// it takes at least: each multiplication it makes (two cycles, and one more for the line
// that takes its product up) and the load of a byte of m before the first, each byte of
// the constant loaded, each byte of the magnitude added for the top part, and the fewest
// shifts that bring the quotient down (Extract: right by p mod 8 or left by the rest over
// the bytes it takes, the top byte taken in from the carry first where it may wait there).
void SureCycles(const ProductPlan& plan, PlanShape& shape, int need, int clears) {
  const Parts& parts = shape.parts;
  const int top = shape.top, first = shape.first, valueLow = plan.p / 8;
  int cycles = 0;
  // each multiplication and the line for each byte of its product the sum takes, less one
  // for each pair of bytes a movw could begin at once; the load of each value of m's bytes
  int both = 0;
  std::array<unsigned, 8> loaded{};
  std::size_t loads = 0;
  for (const Part& p : parts) {
    const int column = p.i + p.j;
    const bool low = p.kind == ProductPart::kWhole && column >= first;
    const bool high = column + 1 >= first && column + 1 <= top;
    if (low || high) {
      cycles += 2 + (low ? 1 : 0) + (high ? 1 : 0);
      ++shape.multiplied;
    }
    if (low && high) ++both;
    if (column + 1 < first || (p.kind == ProductPart::kHigh && column + 1 > top)) continue;
    const unsigned byte = p.mByte;
    if (std::find(loaded.begin(), loaded.begin() + static_cast<std::ptrdiff_t>(loads), byte) ==
            loaded.begin() + static_cast<std::ptrdiff_t>(loads) &&
        loads < loaded.size())
      loaded[loads++] = byte;
  }
  cycles += static_cast<int>(loads) - std::min(both, (top - first + 1) / 2);
  for (int pos = first; pos <= top; ++pos)
    if (const int k = pos - LowestByte(plan); k >= 0 && k <= 7 && ((plan.constant >> (8 * k)) & 0xFF) != 0) ++cycles;
  auto shifts = [&](int valueBytes, int shift) {
    const int t = shift % 8, chain = std::min(valueBytes, need + 1);
    if (t == 0) return 0;
    const int right = t >= 4 && chain == 1 ? t - 2 : t * chain;
    return std::min(right, (8 - t) * chain);
  };
  int extract = shifts(top - valueLow + 1, plan.p % 8);
  if (TopPart(plan) != 0 && plan.p % 8 != 0 && valueLow < top)
    extract = std::min(extract, (top - valueLow) + shifts(top - valueLow, plan.p % 8 - 1));
  shape.extract = extract + clears;
  shape.tail = static_cast<int>(TopPart(plan)) * plan.xBytes + shape.extract;
  shape.sure = cycles + shape.tail;
}

PlanShape ShapeOf(const ProductPlan& plan, int need, int clears) {
  PlanShape shape{PartsInOrder(plan), TopByte(plan), 0};
  shape.first = FirstSumByte(plan, shape.top, shape.parts);
  SureCycles(plan, shape, need, clears);
  return shape;
}

// The lines that add a plan's parts and constant into the sum's registers, or nothing
// where the registers do not suffice. Each byte's register holds at most what is noted as
// its largest value, and a carry out of a byte is added only where the byte and the sum
// so far can both reach it; a byte below the quotient's that no carry can leave is not
// worked out at all.
//
// `limit`: the cycles a sum that counts only may take with the lines after it; one that
// surely takes more is given up (nothing) as soon as it does.
std::optional<Sum> SumParts(const ProductPlan& plan, const PlanShape& shape, const SumRegisters& r, bool topFirst,
                            bool keep, int limit) {
  using Wide = WideProduct;
  Sum s;
  s.run = Run(keep);
  Run& o = s.run;
  const int top = shape.top, valueLow = plan.p / 8;
  // `topFirst`: the top column's part first, then the others in their order
  const std::size_t partCount = shape.parts.size();
  auto part = [&](std::size_t k) -> const Part& {
    return shape.parts[topFirst ? (k + partCount - 1) % partCount : k];
  };
  auto constantByte = [&](int pos) {
    const int k = pos - LowestByte(plan);
    return k < 0 || k > 7 ? 0u : static_cast<unsigned>((plan.constant >> (8 * k)) & 0xFF);
  };

  const int first = shape.first;
  auto number = [&](int pos) { return r.numbers[static_cast<std::size_t>(pos)]; };
  for (int pos = first; pos <= top; ++pos) {
    if (static_cast<std::size_t>(pos) >= r.bytes.size() || r.bytes[static_cast<std::size_t>(pos)].empty())
      return std::nullopt;
    // a register serves two bytes only where the lower one is done before the higher one begins
    for (std::uint32_t shared = r.sharing[static_cast<std::size_t>(pos)] & BytesFromTo(first, pos); shared != 0;
         shared &= shared - 1) {
      const int below = std::countr_zero(shared);
      if (below >= valueLow || below + 3 > pos || (TopPart(plan) != 0 && below >= plan.mBytes)) return std::nullopt;
    }
  }
  if (topFirst) {
    // the top part's bytes begin first: no other byte may share their registers
    if (partCount == 0 || part(0).kind != ProductPart::kWhole) return std::nullopt;
    const int column = part(0).i + part(0).j;
    for (const int own : {column, column + 1})
      if (own >= first && own <= top &&
          (r.sharing[static_cast<std::size_t>(own)] & BytesFromTo(first, top + 1) & ~BytesFromTo(column, column + 2)) != 0)
        return std::nullopt;
  }

  // m's bytes into registers: the first free one for each value
  // (fixed room: m takes at most 8 bytes, the sum at most 16)
  if (plan.mBytes > 8 || top >= 16) return std::nullopt;
  const std::size_t mCount = static_cast<std::size_t>(plan.mBytes);
  std::array<std::string_view, 8> mReg{};
  std::array<int, 8> mIndex;  // the register of m's byte j in r.m; -1: none
  mIndex.fill(-1);
  std::array<int, 8> lastUse;
  lastUse.fill(-1);
  {
    std::size_t next = 0;
    std::array<std::pair<unsigned, int>, 8> loaded{};  // (byte, its register in r.m)
    std::size_t loadedCount = 0;
    for (std::size_t k = 0; k < partCount; ++k) {
      const Part& p = part(k);
      const int column = p.i + p.j;
      if (column + 1 < first || (p.kind == ProductPart::kHigh && column + 1 > top)) continue;
      const unsigned byte = p.mByte;
      int& index = mIndex[static_cast<std::size_t>(p.j)];
      if (index < 0) {
        for (std::size_t l = 0; l < loadedCount; ++l)
          if (loaded[l].first == byte) index = loaded[l].second;
        if (index < 0) {
          if (next == r.m.size()) return std::nullopt;
          index = static_cast<int>(next++);
          loaded[loadedCount++] = {byte, index};
          o.AddByte(kLdi, r.m[static_cast<std::size_t>(index)], byte);
        }
        mReg[static_cast<std::size_t>(p.j)] = r.m[static_cast<std::size_t>(index)];
      }
      for (std::size_t j = 0; j < mCount; ++j)
        if (mIndex[j] == index) lastUse[j] = static_cast<int>(k);
    }
  }

  std::array<int, 16> held;  // by the sum's byte: its largest value; -1: not begun
  held.fill(-1);
  Wide sumMost = 0;  // the largest sum so far
  std::string_view zero;
  std::size_t partIndex = 0;
  auto zeroRegister = [&]() -> std::optional<std::string_view> {
    if (!zero.empty()) return zero;
    if (!r.zero.empty()) {
      zero = r.zero;
    } else {
      for (std::size_t j = 0; j < mCount && zero.empty(); ++j) {
        if (mReg[j].empty() || lastUse[j] >= static_cast<int>(partIndex)) continue;
        bool later = false;
        for (std::size_t k = 0; k < mCount; ++k)
          if (mIndex[k] == mIndex[j] && lastUse[k] >= static_cast<int>(partIndex)) later = true;
        if (!later) zero = mReg[j];
      }
      if (zero.empty()) return std::nullopt;
    }
    o.Add(kClr, zero);  // (clr leaves the carry as it is)
    return zero;
  };
  auto reg = [&](int pos) { return r.bytes[static_cast<std::size_t>(pos)]; };
  auto begin = [&](int pos) {
    // a byte begun: another byte that shared its register is done
    for (std::uint32_t shared = r.sharing[static_cast<std::size_t>(pos)] & BytesFromTo(first, top + 1); shared != 0;
         shared &= shared - 1)
      if (int& h = held[static_cast<std::size_t>(std::countr_zero(shared))]; h >= 0) h = -2;
  };
  // `src` (at most `most`) and the carry (`carryIn`) added into byte `pos`; whether a carry
  // can leave it.
  auto add = [&](int pos, std::string_view src, std::uint64_t most, bool carryIn) -> std::optional<bool> {
    sumMost += (Wide{most} + (carryIn ? 1 : 0)) << (8 * pos);
    int& h = held[static_cast<std::size_t>(pos)];
    std::uint64_t total = most + (carryIn ? 1 : 0);
    if (h < 0) {
      begin(pos);
      o.Add(kMov, reg(pos), src);
      if (carryIn) {
        const std::optional<std::string_view> z = zeroRegister();
        if (!z) return std::nullopt;
        o.Add(kAdc, reg(pos), *z);
      }
    } else {
      total += static_cast<std::uint64_t>(h);
      o.Add(carryIn ? kAdc : kAdd, reg(pos), src);
    }
    h = static_cast<int>(std::min<std::uint64_t>(total, 255));
    return total > 255 && sumMost >= Wide{1} << (8 * (pos + 1));
  };
  // a carry taken up from byte `pos` on
  auto carryUp = [&](int pos, bool carry) -> bool {
    for (; carry && pos <= top; ++pos) {
      int& h = held[static_cast<std::size_t>(pos)];
      if (h < 0) {
        begin(pos);
        o.Add(kClr, reg(pos));
        o.Add(kRol, reg(pos));
        h = 1;
        return true;
      }
      const std::optional<std::string_view> z = zeroRegister();
      if (!z) return false;
      o.Add(kAdc, reg(pos), *z);
      carry = h + 1 > 255 && sumMost >= Wide{1} << (8 * (pos + 1));
      h = std::min(h + 1, 255);
    }
    return true;
  };

  for (int pos = first; pos <= top; ++pos) {
    if (const unsigned c = constantByte(pos); c != 0) {
      begin(pos);
      o.AddByte(kLdi, reg(pos), c);
      held[static_cast<std::size_t>(pos)] = static_cast<int>(c);
      sumMost += Wide{c} << (8 * pos);
    }
  }
  // (what the parts not yet added and the lines after them surely take: a multiplication
  // and a line for its product each)
  int rest = shape.tail + 3 * shape.multiplied;
  for (partIndex = 0; partIndex < partCount; ++partIndex) {
    if (!keep && o.Cycles() + rest > limit) return std::nullopt;
    const Part& p = part(partIndex);
    const int column = p.i + p.j;
    const bool low = p.kind == ProductPart::kWhole && column >= first;
    const bool high = column + 1 >= first && column + 1 <= top;
    if (!low && !high) continue;
    rest -= 3;
    const std::uint64_t product = p.product;
    o.Add(kMul, r.x[static_cast<std::size_t>(p.i)], mReg[static_cast<std::size_t>(p.j)]);
    if (low && high && held[static_cast<std::size_t>(column)] < 0 && held[static_cast<std::size_t>(column + 1)] < 0 &&
        number(column) % 2 == 0 && number(column + 1) == number(column) + 1) {
      // both bytes begin here: the product moves in whole
      begin(column);
      begin(column + 1);
      o.Add(kMovw, reg(column), "r0");
      held[static_cast<std::size_t>(column)] = static_cast<int>(std::min<std::uint64_t>(product, 255));
      held[static_cast<std::size_t>(column + 1)] = static_cast<int>(product >> 8);
      sumMost += Wide{product} << (8 * column);
      continue;
    }
    bool carry = false;
    if (low) {
      const std::optional<bool> c = add(column, "r0", std::min<std::uint64_t>(product, 255), false);
      if (!c) return std::nullopt;
      carry = *c;
    }
    if (high) {
      const std::optional<bool> c = add(column + 1, "r1", product >> 8, carry);
      if (!c) return std::nullopt;
      carry = *c;
    } else if (carry) {
      if (!carryUp(column + 1, true)) return std::nullopt;
      carry = false;
    }
    if (!carryUp(column + 2, carry)) return std::nullopt;
  }
  // the top part: the magnitude added that often at m's top
  for (unsigned t = 0; t < TopPart(plan); ++t) {
    bool carry = false;
    for (int i = 0; i < plan.xBytes; ++i) {
      const std::optional<bool> c = add(plan.mBytes + i, r.x[static_cast<std::size_t>(i)], LargestByte(plan, i), carry);
      if (!c) return std::nullopt;
      carry = *c;
    }
    const int pos = plan.mBytes + plan.xBytes;
    if (carry && t + 1 == TopPart(plan) && pos == top && held[static_cast<std::size_t>(pos)] < 0 && valueLow < top &&
        plan.p % 8 != 0) {
      // the top byte is this one carry: it stays in the carry flag, for the shift to take in
      s.carry = true;
      for (int b = valueLow; b < top; ++b) s.value.push_back(reg(b));
      return s;
    }
    if (!carryUp(pos, carry)) return std::nullopt;
  }
  for (int b = valueLow; b <= top; ++b) {
    if (held[static_cast<std::size_t>(b)] < 0) {
      begin(b);
      o.Add(kClr, reg(b));
      held[static_cast<std::size_t>(b)] = 0;
    }
    s.value.push_back(reg(b));
  }
  return s;
}

// The cycles of SumParts' lines for a plan's sum in one order, whatever registers it is
// worked in, at least: its steps one by one as SumParts takes them, with the largest value
// of each byte, without the lines' registers. A product whose two bytes begin at once is
// counted as the one movw of an even pair (two movs elsewhere take a cycle more, and count
// the largest sum no lower). What the registers decide besides changes no line's count:
// whether they suffice, which one holds the carries' 0 (cleared once either way), and a
// register two bytes share (the lower byte is done before the higher one begins). More
// than `limit` (the count left unfinished) where they surely take more, or where the order
// cannot be taken in any registers. (Checked against the plans' own counts: no plan it
// passes over was the cheapest, for any divisor of a Word or an Integer.)
int SumCyclesAtLeast(const ProductPlan& plan, const PlanShape& shape, bool topFirst, int limit) {
  constexpr int kMore = std::numeric_limits<int>::max();
  using Wide = WideProduct;
  const int top = shape.top, first = shape.first, valueLow = plan.p / 8;
  const std::size_t partCount = shape.parts.size();
  if (plan.mBytes > 8 || top >= 16) return kMore;
  auto part = [&](std::size_t k) -> const Part& {
    return shape.parts[topFirst ? (k + partCount - 1) % partCount : k];
  };
  if (topFirst && (partCount == 0 || part(0).kind != ProductPart::kWhole)) return kMore;
  int cycles = 0;
  // m's bytes, one load each value
  {
    std::array<unsigned, 8> loaded{};
    std::size_t loads = 0;
    for (const Part& p : shape.parts) {
      const int column = p.i + p.j;
      if (column + 1 < first || (p.kind == ProductPart::kHigh && column + 1 > top)) continue;
      if (std::find(loaded.begin(), loaded.begin() + static_cast<std::ptrdiff_t>(loads), p.mByte) ==
          loaded.begin() + static_cast<std::ptrdiff_t>(loads)) {
        if (loads == loaded.size()) return kMore;
        loaded[loads++] = p.mByte;
      }
    }
    cycles += static_cast<int>(loads);
  }
  std::array<int, 16> held;  // by the sum's byte: its largest value; -1: not begun
  held.fill(-1);
  Wide sumMost = 0;
  bool zero = false;
  auto useZero = [&] {
    if (!zero) ++cycles;  // (its clr)
    zero = true;
  };
  auto add = [&](int pos, std::uint64_t most, bool carryIn) {
    sumMost += (Wide{most} + (carryIn ? 1 : 0)) << (8 * pos);
    int& h = held[static_cast<std::size_t>(pos)];
    std::uint64_t total = most + (carryIn ? 1 : 0);
    ++cycles;
    if (h < 0) {
      if (carryIn) {
        useZero();
        ++cycles;
      }
    } else {
      total += static_cast<std::uint64_t>(h);
    }
    h = static_cast<int>(std::min<std::uint64_t>(total, 255));
    return total > 255 && sumMost >= Wide{1} << (8 * (pos + 1));
  };
  auto carryUp = [&](int pos, bool carry) {
    for (; carry && pos <= top; ++pos) {
      int& h = held[static_cast<std::size_t>(pos)];
      if (h < 0) {
        cycles += 2;
        h = 1;
        return;
      }
      useZero();
      ++cycles;
      carry = h + 1 > 255 && sumMost >= Wide{1} << (8 * (pos + 1));
      h = std::min(h + 1, 255);
    }
  };
  for (int pos = first; pos <= top; ++pos) {
    const int k = pos - LowestByte(plan);
    if (const unsigned c = k < 0 || k > 7 ? 0u : static_cast<unsigned>((plan.constant >> (8 * k)) & 0xFF); c != 0) {
      ++cycles;
      held[static_cast<std::size_t>(pos)] = static_cast<int>(c);
      sumMost += Wide{c} << (8 * pos);
    }
  }
  // (what the parts not yet added and the top part surely take: a multiplication and a line
  // for its product each, a line for each byte of the top part)
  int rest = 3 * shape.multiplied + static_cast<int>(TopPart(plan)) * plan.xBytes;
  for (std::size_t partIndex = 0; partIndex < partCount; ++partIndex) {
    if (cycles + rest > limit) return kMore;
    const Part& p = part(partIndex);
    const int column = p.i + p.j;
    const bool low = p.kind == ProductPart::kWhole && column >= first;
    const bool high = column + 1 >= first && column + 1 <= top;
    if (!low && !high) continue;
    rest -= 3;
    cycles += 2;  // (the mul)
    if (low && high && held[static_cast<std::size_t>(column)] < 0 && held[static_cast<std::size_t>(column + 1)] < 0) {
      ++cycles;
      held[static_cast<std::size_t>(column)] = static_cast<int>(std::min<std::uint64_t>(p.product, 255));
      held[static_cast<std::size_t>(column + 1)] = static_cast<int>(p.product >> 8);
      sumMost += Wide{p.product} << (8 * column);
      continue;
    }
    bool carry = low && add(column, std::min<std::uint64_t>(p.product, 255), false);
    if (high) {
      carry = add(column + 1, p.product >> 8, carry);
    } else if (carry) {
      carryUp(column + 1, true);
      carry = false;
    }
    carryUp(column + 2, carry);
  }
  for (unsigned t = 0; t < TopPart(plan); ++t) {
    bool carry = false;
    for (int i = 0; i < plan.xBytes; ++i) carry = add(plan.mBytes + i, LargestByte(plan, i), carry);
    const int pos = plan.mBytes + plan.xBytes;
    if (carry && t + 1 == TopPart(plan) && pos == top && held[static_cast<std::size_t>(pos)] < 0 && valueLow < top &&
        plan.p % 8 != 0)
      return cycles;
    carryUp(pos, carry);
  }
  for (int b = valueLow; b <= top; ++b)
    if (held[static_cast<std::size_t>(b)] < 0) ++cycles;
  return cycles;
}

// Whether every way of writing a plan's sum and taking the quotient from it surely takes
// more than `most` cycles: its sum's in either order (SumCyclesAtLeast) and the fewest
// shifts and clears after it.
bool SurelyMoreThan(const ProductPlan& plan, const PlanShape& shape, int most) {
  for (const bool topFirst : {false, true})
    if (SumCyclesAtLeast(plan, shape, topFirst, most - shape.extract) <= most - shape.extract) return false;
  return true;
}

// The cheapest of `choices` as `write(choice, keep, limit)` writes each (the first of the
// fewest cycles; nothing where none can be written): each is counted with the best so far
// as its limit. Lines are kept only once the cheapest has been counted, with its count as
// the limit: the first choice that comes to it is the one, and only it is written with its
// lines.
template <class Choices, class Write>
std::optional<Run> CheapestWritten(const Choices& choices, bool keep, int limit, Write write) {
  if (keep) {
    for (const auto& choice : choices)
      if (const std::optional<Run> c = write(choice, false, limit); c && c->Cycles() <= limit)
        return write(choice, true, limit);
    return std::nullopt;
  }
  std::optional<Run> best;
  for (const auto& choice : choices) {
    std::optional<Run> c = write(choice, false, best ? std::min(limit, best->Cycles()) : limit);
    if (c && (!best || c->Cycles() < best->Cycles())) best = std::move(c);
  }
  return best;
}

// The cheaper of a plan's sum added from the lowest column up and with the top column
// first, each followed by `extract`'s lines for the quotient (an order whose sum leaves
// the quotient where `extract` cannot take it is passed over). An order whose sum takes
// more than `limit` cycles, or more than the first order's lines, is given up: it could
// not be the cheaper.
template <class ExtractQuotient>
std::optional<Run> CheaperSumOrder(const ProductPlan& plan, const PlanShape& shape, const SumRegisters& r, bool keep,
                                   int limit, ExtractQuotient extract) {
  auto inOrder = [&](bool topFirst, bool keepLines, int most) -> std::optional<Run> {
    std::optional<Sum> sum = SumParts(plan, shape, r, topFirst, keepLines, most);
    if (!sum) return std::nullopt;
    Run c = std::move(sum->run);
    try {
      c.Append(extract(*sum));
    } catch (const std::logic_error&) {
      return std::nullopt;
    }
    return c;
  };
  static constexpr bool kOrders[] = {false, true};  // (top first)
  return CheapestWritten(kOrders, keep, limit, inOrder);
}

// Each plan of `plans` written by `make` (nothing where its registers do not suffice; its
// lines kept where it is asked to keep them); the one of the fewest cycles, the first of
// them.
struct PlanChoice {
  Run run;
  ProductPlan plan;
};
// The plans are written in the order of the cycles they surely take (SureCycles): once
// that is more than the best's, no plan left can be cheaper, and none is written. `make`
// is told the most cycles that would still make a plan the best (its limit): lines that
// take more are given up.
// (`clears`: the quotient's registers above its `need` bytes that its lines clear)
template <class Make>
PlanChoice CheapestPlan(const std::vector<ProductPlan>& plans, int need, int clears, Make make) {
  std::vector<PlanShape> shapes;
  shapes.reserve(plans.size());
  std::vector<std::pair<int, std::size_t>> order;  // (sure cycles, index)
  order.reserve(plans.size());
  for (std::size_t i = 0; i < plans.size(); ++i) {
    shapes.push_back(ShapeOf(plans[i], need, clears));
    order.push_back({shapes[i].sure, i});
  }
  std::sort(order.begin(), order.end());
  std::optional<PlanChoice> best;
  std::size_t bestIndex = 0;
  for (const auto& [sure, index] : order) {
    // (of equal cycles the first plan is taken)
    const int most = best ? best->run.Cycles() - (index > bestIndex ? 1 : 0) : std::numeric_limits<int>::max();
    if (sure > most) {
      if (sure > best->run.Cycles()) break;
      continue;
    }
    // (nor is one whose sum's carries surely take it past the best)
    if (best && SurelyMoreThan(plans[index], shapes[index], most)) continue;
    std::optional<Run> o = make(plans[index], shapes[index], false, most);
    if (o && o->Cycles() <= most) {
      best = PlanChoice{std::move(*o), plans[index]};
      bestIndex = index;
    }
  }
  if (!best) throw std::logic_error("no product plan fits the registers");
  // (counted alike, the chosen plan's lines are written the same way again: its count is
  // the limit that picks its way among the choices)
  std::optional<Run> lines = make(best->plan, shapes[bestIndex], true, best->run.Cycles());
  if (!lines || lines->Cycles() != best->run.Cycles()) throw std::logic_error("a plan's lines differ from their count");
  return {std::move(*lines), best->plan};
}

// A division's lines, and the plan of the product they take the quotient from (none for a
// byte's).
struct Division {
  std::vector<Line> lines;
  std::optional<ProductPlan> plan;
};

// An integer (signed: divided as its magnitude) or a word. The product's bytes go into r20,
// r21 and the pair x is not in (x where it was loaded: in the left registers, or worked out
// in Z), so that neither moves before the multiplication. A signed dividend's sign waits in
// the T flag.
Division Word(bool isSigned, std::int64_t divisor, bool remainder, Place dividend) {
  const std::uint64_t d = static_cast<std::uint64_t>(divisor < 0 ? -divisor : divisor);
  const std::uint64_t largest = isSigned ? 32768 : 65535;
  const Regs z{"zl", "zh"}, left{"r24", "r25"};
  const bool inLeft = dividend == Place::kLeftRegisters;
  const Regs x = inLeft ? left : z, h = inLeft ? z : left;
  const int qBytes = BytesOf(largest / d), dBytes = BytesOf(d);
  Run o;
  if (isSigned) {
    // the sign of the quotient is the dividend's, turned by a negative divisor
    if (remainder) {
      NegateWhen(o, x, x[1], true);
    } else {
      o.Add(kBst, x[1], "7");
      NegateWhenT(o, x, true);
    }
  }
  // the quotient: into Z, or into the pair x is not in for a remainder
  const Regs q = remainder ? h : z;
  const int need = remainder ? std::min(qBytes, dBytes) : qBytes;
  // the sum's bytes, the quotient's two highest in the pair x is not in or in r20:r21 (the
  // second layout with r20 and r21 the other way round never took fewer cycles, for any
  // divisor of either type, quotient or remainder, from either place: it is not searched)
  struct Layout {
    std::vector<std::string_view> bytes;
    std::string_view zero;
  };
  const Layout layouts[] = {{{"", "r20", h[0], h[1], "r20"}, "r21"}, {{"", "r20", "r21", h[0], h[1]}, ""}};
  std::vector<SumRegisters> registers;
  for (const Layout& layout : layouts) registers.push_back(Numbered({x, {"r22", "r23"}, layout.bytes, layout.zero, {}}));
  PlanChoice chosen = CheapestPlan(ProductPlans(d, 16, largest, 2), need, remainder ? 0 : 2 - need, [&](const ProductPlan& plan, const PlanShape& shape, bool keep, int limit) -> std::optional<Run> {
    auto inLayout = [&](const SumRegisters& layout, bool keepLines, int most) {
      return CheaperSumOrder(plan, shape, layout, keepLines, most, [&](const Sum& sum) {
        // (a left shift's top byte: a register the quotient does not come from)
        std::string_view spare = "r21";
        for (const std::string_view candidate : {"r21", "r20", "r22", "r23"})
          if (std::find(sum.value.begin(), sum.value.end(), candidate) == sum.value.end()) {
            spare = candidate;
            break;
          }
        return Extract(sum.value, sum.carry, plan.p % 8, q, need, !remainder, spare, sum.run.Keeps());
      });
    };
    return CheapestWritten(registers, keep, limit, inLayout);
  });
  o.Append(std::move(chosen.run));
  if (remainder) {
    // x - q d, of which the bytes below d's top byte are all there is
    o.Add(kLdi, "r22", Hex(d));
    if (dBytes == 2) o.Add(kLdi, "r23", Hex(d >> 8));
    o.Add(kMul, q[0], "r22");
    o.Add(kSub, x[0], "r0");
    if (dBytes == 2) {
      o.Add(kSbc, x[1], "r1");
      if (qBytes == 2) {
        o.Add(kMul, q[1], "r22");
        o.Add(kSub, x[1], "r0");
      }
      o.Add(kMul, q[0], "r23");
      o.Add(kSub, x[1], "r0");
      MoveAll(o, x, z);
    } else {
      MoveAll(o, {x[0]}, {z[0]});
      o.Add(kClr, "zh");
    }
  } else if (isSigned) {
    NegateWhenT(o, z, divisor > 0);
  }
  return {std::move(o).Lines(), chosen.plan};
}

// The remainder x - q d over the divisor's `dBytes` bytes: the divisor's bytes that are not
// 0 loaded into `dRegs`, each product of a quotient byte (`q`) and a divisor byte taken from
// `rest` (the magnitude's low bytes), its borrow carried up through `zero`, cleared here
// where it reaches beyond two bytes.
void SubtractQuotientTimesDivisor(Run& o, std::uint64_t d, int dBytes, int qBytes, const Regs& q, const Regs& dRegs,
                                  const Regs& rest, std::string_view zero) {
  for (int j = 0; j < dBytes; ++j)
    if (((d >> (8 * j)) & 0xFF) != 0) o.AddByte(kLdi, dRegs[static_cast<std::size_t>(j)], d >> (8 * j));
  if (dBytes >= 3) o.Add(kClr, zero);
  for (int pos = 0; pos < dBytes; ++pos) {
    for (int i = 0; i <= pos && i < qBytes; ++i) {
      const int j = pos - i;
      if (((d >> (8 * j)) & 0xFF) == 0) continue;
      o.Add(kMul, q[static_cast<std::size_t>(i)], dRegs[static_cast<std::size_t>(j)]);
      o.Add(kSub, rest[static_cast<std::size_t>(pos)], "r0");
      if (pos + 1 < dBytes) o.Add(kSbc, rest[static_cast<std::size_t>(pos + 1)], "r1");
      for (int u = pos + 2; u < dBytes; ++u) o.Add(kSbc, rest[static_cast<std::size_t>(u)], zero);
    }
  }
}

// A long, divided as its magnitude where it was loaded (in the left registers or worked out
// in Z and r18:r19), which the product leaves as it is: the sum's bytes take the other four
// registers over and over (the quotient's four end up in the working registers), the
// carries' 0 r26. A quotient's sign waits in the T flag.
Division Long(std::int64_t divisor, bool remainder, Place dividend) {
  const std::uint64_t d = static_cast<std::uint64_t>(divisor < 0 ? -divisor : divisor);
  const std::uint64_t largest = 0x80000000ULL;
  const Regs working{"zl", "zh", "r18", "r19"}, left{"r24", "r25", "r16", "r17"};
  const bool inLeft = dividend == Place::kLeftRegisters;
  const Regs& x = inLeft ? left : working;
  const Regs& sumBytes = inLeft ? working : left;
  const int qBytes = BytesOf(largest / d), dBytes = BytesOf(d);
  const int need = remainder ? std::min(qBytes, dBytes) : qBytes;
  Run o;
  if (remainder) {
    NegateWhen(o, x, x[3], true);
  } else {
    o.Add(kBst, x[3], "7");
    NegateWhenT(o, x, true);
  }
  std::vector<std::string_view> bytes;
  for (int pos = 0; pos < 8; ++pos) bytes.push_back(sumBytes[static_cast<std::size_t>(pos % 4)]);
  // a magnitude up to 2^31 always has a multiplier of 32 bits
  const SumRegisters registers = Numbered({x, {"r20", "r21", "r22", "r23"}, bytes, "r26", {}});
  PlanChoice chosen = CheapestPlan(ProductPlans(d, 32, largest, 0), need, remainder ? 0 : 4 - need, [&](const ProductPlan& plan, const PlanShape& shape, bool keep, int limit) -> std::optional<Run> {
    // a quotient into the magnitude's registers, or, for a remainder, into the sum's
    return CheaperSumOrder(plan, shape, registers, keep, limit, [&](const Sum& sum) {
      return Extract(sum.value, sum.carry, plan.p % 8, remainder ? sumBytes : working, need, !remainder, "r7",
                     sum.run.Keeps());
    });
  });
  o.Append(std::move(chosen.run));
  if (remainder) {
    // x - q d in the magnitude's low bytes, the borrow carried up through r26
    SubtractQuotientTimesDivisor(o, d, dBytes, qBytes, sumBytes, Regs{"r20", "r21", "r22", "r23"}, x, "r26");
    MoveAll(o, Regs(x.begin(), x.begin() + dBytes), Regs(working.begin(), working.begin() + dBytes));
    for (std::size_t i = static_cast<std::size_t>(dBytes); i < working.size(); ++i) o.Add(kClr, working[i]);
  } else {
    NegateWhenT(o, working, divisor > 0);
  }
  return {std::move(o).Lines(), chosen.plan};
}

// A Long's lines through the shared routine of the high half of the product (ProductRoutine
// below) instead of its own sum: the lines before its call and after it. The magnitude
// waits in Z and r18:r19, where the routine leaves the product's high half; the quotient's
// sign in r7, and the magnitude's bytes a remainder needs in r26 and r7 (one or two) or on
// the stack (three or four).
struct ThroughProduct {
  std::vector<Line> head, tail;
};
ThroughProduct LongThroughProduct(std::int64_t divisor, bool remainder, Place dividend) {
  const std::uint64_t d = static_cast<std::uint64_t>(divisor < 0 ? -divisor : divisor);
  const std::uint64_t largest = 0x80000000ULL;
  const Regs x{"zl", "zh", "r18", "r19"};
  const int qBytes = BytesOf(largest / d), dBytes = BytesOf(d);
  const int need = remainder ? std::min(qBytes, dBytes) : qBytes;
  Run o;
  if (dividend == Place::kLeftRegisters) {
    o.Add(kMovw, "zl", "r24");
    o.Add(kMovw, "r18", "r16");
  }
  if (!remainder) o.Add(kMov, "r7", "r19");
  NegateWhen(o, x, "r19", true);
  const bool kept = dBytes <= 2;
  if (remainder)
    for (int i = 0; i < dBytes; ++i) {
      if (kept)
        o.Add(kMov, i == 0 ? "r26" : "r7", x[static_cast<std::size_t>(i)]);
      else
        o.Add(kPush, x[static_cast<std::size_t>(i)]);
    }
  // the routine's multiplier takes 32 bits
  std::vector<Reciprocal> candidates = Reciprocals(d, 32, largest);
  std::erase_if(candidates, [](const Reciprocal& r) { return (r.multiplier >> 32) != 0; });
  const Choice chosen =
      Cheapest(candidates, [&](const Reciprocal& r, bool keep) { return Extract(x, false, r.shift, x, need, !remainder, "r24", keep); });
  static constexpr std::string_view kM[] = {"r20", "r21", "r22", "r23"};
  for (std::size_t i = 0; i < 4; ++i) o.AddByte(kLdi, kM[i], chosen.reciprocal.multiplier >> (8 * i));
  Run tail = chosen.run;
  if (remainder) {
    // x - q d where the magnitude's low bytes wait, the borrow carried up through r7
    const Regs r = kept ? Regs{"r26", "r7"} : Regs{"r24", "r25", "r16", "r17"};
    if (!kept)
      for (int i = dBytes; i-- > 0;) tail.Add(kPop, r[static_cast<std::size_t>(i)]);
    SubtractQuotientTimesDivisor(tail, d, dBytes, qBytes, x, Regs(std::begin(kM), std::end(kM)), r, "r7");
    MoveAll(tail, Regs(r.begin(), r.begin() + dBytes), Regs(x.begin(), x.begin() + dBytes));
    for (std::size_t i = static_cast<std::size_t>(dBytes); i < x.size(); ++i) tail.Add(kClr, x[i]);
  } else {
    NegateWhen(tail, x, "r7", divisor > 0);
  }
  return {std::move(o).Lines(), std::move(tail).Lines()};
}

// The shared routine of the high half of a 32x32 product: r19:r18:zh:zl times
// r23:r22:r21:r20 (unsigned), the high 32 bits into r19:r18:zh:zl; it changes r0, r1, r16,
// r17, r24 and r25 and keeps r20 to r23. The byte products are summed column by column in
// three registers that take positions k, k+1 and k+2 in turn (r24, r25, r16 for k mod 3),
// with r17 as a zero for the carries; the low half only gives its carries, and each byte
// of the result goes where x's byte of the same rank was once no column reads it again.
constexpr std::string_view kProductLabel = "_Mh32";
std::vector<Line> ProductRoutine() {
  std::vector<Line> lines;
  static constexpr const char* kX[] = {"zl", "zh", "r18", "r19"};
  static constexpr const char* kM[] = {"r20", "r21", "r22", "r23"};
  static constexpr const char* kSum[] = {"r24", "r25", "r16"};
  auto add = [&](std::string_view m, const std::string& operands) { lines.push_back({m, Operands(operands)}); };
  add("mul", "zl,r20");
  add("mov", "r25,r1");
  add("clr", "r16");
  add("clr", "r17");
  add("clr", "r24");
  for (int k = 1; k <= 6; ++k) {
    const std::string low = kSum[k % 3], high = kSum[(k + 1) % 3], carry = kSum[(k + 2) % 3];
    if (k >= 2 && k <= 5) add("clr", carry);
    for (int i = std::max(0, k - 3); i <= std::min(3, k); ++i) {
      add("mul", std::string(kX[i]) + "," + kM[k - i]);
      add("add", low + ",r0");
      add("adc", high + ",r1");
      if (k < 6) add("adc", carry + ",r17");
    }
    if (k == 4) add("mov", "zl," + low);
    if (k == 5) add("mov", "zh," + low);
  }
  add("movw", "r18,r24");
  add("ret", "");
  return lines;
}

int Words(const std::vector<Line>& lines) {
  int words = 0;
  for (const Line& l : lines) words += l.words;
  return words;
}

// The lines of a division, worked out once per compilation.
WorkedDivision& Worked(CompilerState& st, const DivisionKey& key) {
  auto& worked = st.Cells<DivisionCells>().worked;
  auto found = worked.find(key);
  if (found == worked.end()) {
    const auto [type, divisor, remainder, dividend] = key;
    WorkedDivision w;
    w.lines = type == kTypeByte   ? Byte(static_cast<std::uint64_t>(divisor), remainder, dividend)
              : type == kTypeLong ? Long(divisor, remainder, dividend).lines
                                  : Word(type == kTypeInteger, divisor, remainder, dividend).lines;
    w.words = Words(w.lines);
    found = worked.emplace(key, std::move(w)).first;
  }
  return found->second;
}

// A shared division's routine: its label, and the lines that move a dividend from where a
// site holds it to where the routine takes it (the left registers, or the working ones).
std::string RoutineLabel(const DivisionKey& k) {
  const char* type = k.type == kTypeByte ? "B" : k.type == kTypeWord ? "W" : k.type == kTypeInteger ? "I" : "L";
  return std::string(k.remainder ? "_Md" : "_Dv") + type + (k.divisor < 0 ? "m" : "") +
         std::to_string(k.divisor < 0 ? -k.divisor : k.divisor);
}
std::vector<Line> MovesToRoutine(std::uint8_t type, Place routine) {
  const bool toLeft = routine == Place::kLeftRegisters;
  if (type == kTypeByte) return {{"mov", toLeft ? "r24,zl" : "zl,r24"}};
  if (type == kTypeLong)
    return toLeft ? std::vector<Line>{{"movw", "r24,zl"}, {"movw", "r16,r18"}}
                  : std::vector<Line>{{"movw", "zl,r24"}, {"movw", "r18,r16"}};
  return {{"movw", toLeft ? "r24,zl" : "zl,r24"}};
}

// The lines that divide at a site through the division routine of the type: the dividend
// into the left registers, the divisor into the working ones, the call, and a remainder
// back into the working registers. The routine is linked only where `link` holds.
std::string GeneralCall(CompilerState& st, const DivisionKey& k, bool link) {
  const UsedFlags used = st.used;
  AsmWriter kept = std::move(st.out);
  st.out = kept.Blank();
  if (k.dividend == Place::kWorkRegisters) EmitMoveCurrentToLeft(st, k.type);
  const ValueRegisters v = CurrentValue(k.type);
  for (int i = 0; i < v.bytes; ++i)
    st.out.Instr(Sep::kWide, "ldi", std::string(v.regs[i]) + "," + Hex(static_cast<std::uint64_t>(k.divisor) >> (8 * i)));
  CallDivisionRoutine(st, k.type);
  if (k.remainder) EmitRemainderToCurrent(st, k.type);
  std::string text = st.out.Str();
  st.out = std::move(kept);
  if (!link) st.used = used;
  return text;
}

// The flash words of lines of instructions.
int TextWords(std::string_view text) {
  int words = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first != std::string_view::npos) {
      line = line.substr(first);
      words += InstructionWords(line.substr(0, line.find_first_of(" \t\r")));
    }
    at = end + 1;
  }
  return words;
}

}  // namespace

void EmitReciprocalDivision(CompilerState& st, std::uint8_t type, std::int64_t divisor, bool remainder,
                            Place dividend) {
  if (type != kTypeByte && type != kTypeWord && type != kTypeInteger && type != kTypeLong) return;
  const DivisionKey key{type, divisor, remainder, dividend};
  WorkedDivision& worked = Worked(st, key);
  if (worked.text.empty()) {
    AsmWriter aside = st.out.Blank();
    Write(aside, worked.lines);
    worked.text = aside.Str();
  }
  const std::size_t anchor = st.out.Anchor(), start = st.out.Position();
  st.out.AppendLines(worked.text);
  st.Cells<DivisionCells>().sites.push_back({key, anchor, st.out.Position() - start, CurrentBody(st)});
}

ProductPlan DivisionProductPlan(std::uint8_t type, std::int64_t divisor, bool remainder, Place dividend) {
  const Division d = type == kTypeLong ? Long(divisor, remainder, dividend)
                                       : Word(type == kTypeInteger, divisor, remainder, dividend);
  return *d.plan;
}

bool HasConstantDivisionSites(const CompilerState& st) { return !st.Cells<DivisionCells>().sites.empty(); }

namespace {

// The bodies whose code runs inside an interrupt handler: the handlers and every procedure
// a chain of calls from one reaches.
std::set<int> HandlerBodies(const CompilerState& st) {
  std::set<int> bodies;
  std::vector<int> open;
  for (const HandlerCells::Handler& h : st.Cells<HandlerCells>().Defined)
    if (bodies.insert(h.Proc).second) open.push_back(h.Proc);
  const std::vector<CallGraphCells::Call>& calls = st.Cells<CallGraphCells>().Calls;
  while (!open.empty()) {
    const int from = open.back();
    open.pop_back();
    for (const CallGraphCells::Call& c : calls)
      if (c.Caller == from && bodies.insert(c.Callee).second) open.push_back(c.Callee);
  }
  return bodies;
}

}  // namespace

void SpareDivisionWords(CompilerState& st, int words) { st.Cells<DivisionCells>().wordsToSpare = words; }

int ConstantDivisionsMostSparable(const CompilerState& st) { return st.Cells<DivisionCells>().mostSparable; }

void ShareConstantDivisions(CompilerState& st, const std::function<int(const std::vector<std::uint8_t>&)>& routineWords) {
  auto& cells = st.Cells<DivisionCells>();
  const int call = InstructionWords(st.mn.CallMnemonic);
  const std::set<int> handlerBodies = HandlerBodies(st);
  // The sites of each division (type, divisor, quotient or remainder), and what writing
  // them inline or calling one routine of its own takes.
  enum class Form : std::uint8_t { kInline, kShared, kGeneral };
  struct Group {
    DivisionKey key;  // the routine's
    std::vector<const DivisionSite*> sites;
    int inlineWords = 0, sharedWords = 0;
    Form form = Form::kInline;
    bool inHandler = false;  // a site runs inside an interrupt handler
  };
  std::map<std::tuple<std::uint8_t, std::int64_t, bool>, Group> groups;
  for (const DivisionSite& site : cells.sites) {
    const DivisionKey& k = site.key;
    Group& g = groups[{k.type, k.divisor, k.remainder}];
    g.sites.push_back(&site);
    g.inlineWords += Worked(st, k).words;
  }
  for (auto& [id, g] : groups) {
    // the routine takes the dividend where most of the sites hold it
    std::size_t held = 0;
    for (const DivisionSite* site : g.sites) {
      held += site->key.dividend == Place::kLeftRegisters ? 1 : 0;
      if (handlerBodies.count(site->body) != 0) g.inHandler = true;
    }
    g.key = {std::get<0>(id), std::get<1>(id), std::get<2>(id),
             2 * held >= g.sites.size() ? Place::kLeftRegisters : Place::kWorkRegisters};
    g.sharedWords = Worked(st, g.key).words + 1;
    for (const DivisionSite* site : g.sites)
      g.sharedWords += call + (site->key.dividend != g.key.dividend ? Words(MovesToRoutine(g.key.type, g.key.dividend)) : 0);
  }
  // A lone site stays inline; the sites of a division made at more than one call a routine
  // of its own where that takes less flash, unless the inline lines take at most a word
  // more a site (a byte's division takes hardly more than its call). The division
  // routines, which take a pass per quotient bit, are no choice for speed's sake, linked or
  // not.
  for (auto& [id, g] : groups) {
    const int n = static_cast<int>(g.sites.size());
    g.form = n == 1 || g.inlineWords <= g.sharedWords + n ? Form::kInline : Form::kShared;
  }

  // The Long sites that keep their lines, outside the handlers, take the high half of their
  // product from one routine they all call where that takes less flash than their own sums,
  // the routine counted once: a site takes some 40 words less, and some 40 cycles more.
  std::map<DivisionKey, ThroughProduct> through;
  auto throughProduct = [&](const DivisionKey& k) -> const ThroughProduct& {
    auto [at, first] = through.try_emplace(k);
    if (first) at->second = LongThroughProduct(k.divisor, k.remainder, k.dividend);
    return at->second;
  };
  auto productSaves = [&](const DivisionKey& k) {
    const ThroughProduct& t = throughProduct(k);
    return Worked(st, k).words - (Words(t.head) + call + Words(t.tail));
  };
  std::set<const DivisionSite*> productSites;
  {
    int saved = 0;
    for (auto& [id, g] : groups) {
      if (g.key.type != kTypeLong || g.form != Form::kInline) continue;
      for (const DivisionSite* site : g.sites)
        if (handlerBodies.count(site->body) == 0)
          if (const int s = productSaves(site->key); s > 0) {
            saved += s;
            productSites.insert(site);
          }
    }
    if (saved <= Words(ProductRoutine())) productSites.clear();
    for (auto& [id, g] : groups)
      for (const DivisionSite* site : g.sites)
        if (productSites.count(site) != 0) g.inlineWords -= productSaves(site->key);
  }

  // Only a program that would not fit the flash otherwise (an earlier compilation found by
  // how much) has divisions call the routines of their types: those that spare the most
  // words first, a type's routine counted with the first of its divisions (or with all of
  // them, where no one alone spares enough for it). A site inside a handler keeps its
  // lines: the handler's time is not traded for flash.
  std::map<DivisionKey, std::string> general;  // the call's text, alike at every site of a division
  auto generalText = [&](const DivisionKey& k) -> const std::string& {
    auto [at, first] = general.try_emplace(k);
    if (first) at->second = GeneralCall(st, k, false);
    return at->second;
  };
  auto mainSite = [&](const DivisionSite* site) { return handlerBodies.count(site->body) == 0; };
  auto generalWords = [&](const Group& g) {
    int words = 0;
    for (const DivisionSite* site : g.sites)
      words += mainSite(site) ? TextWords(generalText(site->key)) : Worked(st, site->key).words;
    return words;
  };
  std::vector<Group*> candidates;
  for (auto& [id, g] : groups)
    if (std::any_of(g.sites.begin(), g.sites.end(), mainSite)) candidates.push_back(&g);
  // (a division's own words bound what its calls of a routine could spare)
  auto mostSparable = [&] {
    int words = 0;
    for (const Group* g : candidates) words += g->form == Form::kInline ? g->inlineWords : g->sharedWords;
    return words;
  };
  cells.mostSparable = mostSparable();
  if (cells.wordsToSpare > 0 && !candidates.empty()) {
    std::vector<std::uint8_t> linked;
    auto routineCost = [&](std::uint8_t type) {
      if (std::find(linked.begin(), linked.end(), type) != linked.end()) return 0;
      std::vector<std::uint8_t> with = linked;
      with.push_back(type);
      return routineWords(with) - (linked.empty() ? 0 : routineWords(linked));
    };
    std::map<const Group*, int> saved;  // by the division's sites' own lines
    for (const Group* g : candidates)
      saved[g] = (g->form == Form::kInline ? g->inlineWords : g->sharedWords) - generalWords(*g);
    int spared = 0;
    while (spared < cells.wordsToSpare && !candidates.empty()) {
      std::size_t pick = candidates.size();
      int most = 0;
      for (std::size_t k = 0; k < candidates.size(); ++k)
        if (const int s = saved[candidates[k]] - routineCost(candidates[k]->key.type); s > most) {
          most = s;
          pick = k;
        }
      if (pick == candidates.size()) {
        // No division alone spares its type's routine: the type whose divisions together
        // spare the most beyond it has it linked, and they are taken one by one.
        std::uint8_t bestType = 0;
        for (const Group* g : candidates) {
          const std::uint8_t type = g->key.type;
          int s = -routineCost(type);
          for (const Group* other : candidates)
            if (other->key.type == type) s += std::max(0, saved[other]);
          if (s > most) {
            most = s;
            bestType = type;
          }
        }
        if (most <= 0) {
          candidates.clear();  // (none spares a word more)
          break;
        }
        spared -= routineCost(bestType);
        linked.push_back(bestType);
        continue;
      }
      Group* g = candidates[pick];
      spared += most;
      if (std::find(linked.begin(), linked.end(), g->key.type) == linked.end()) linked.push_back(g->key.type);
      g->form = Form::kGeneral;
      candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    cells.mostSparable = mostSparable();
  }

  std::vector<AsmWriter::Piece> pieces;
  bool product = false;  // a site calls the product's routine
  for (const auto& [id, g] : groups) {
    if (g.form == Form::kInline) {
      for (const DivisionSite* site : g.sites) {
        if (productSites.count(site) == 0) continue;
        const ThroughProduct& t = throughProduct(site->key);
        AsmWriter lines = st.out.Blank();
        Write(lines, t.head);
        lines.Instr(Sep::kNarrow, st.mn.CallMnemonic, kProductLabel);
        Write(lines, t.tail);
        pieces.push_back({st.out.AnchorPosition(site->anchor), site->length, lines.Str()});
        product = true;
      }
      continue;
    }
    const std::string label = RoutineLabel(g.key);
    for (const DivisionSite* site : g.sites) {
      std::string text;
      if (g.form == Form::kShared) {
        AsmWriter lines = st.out.Blank();
        if (site->key.dividend != g.key.dividend) Write(lines, MovesToRoutine(g.key.type, g.key.dividend));
        lines.Instr(Sep::kNarrow, st.mn.CallMnemonic, label);
        text = lines.Str();
      } else if (mainSite(site)) {
        text = GeneralCall(st, site->key, true);
      } else {
        continue;  // (inside a handler: its lines stay)
      }
      pieces.push_back({st.out.AnchorPosition(site->anchor), site->length, text});
    }
    if (g.form == Form::kShared) {
      st.out.Line();
      std::vector<Line> routine = Worked(st, g.key).lines;
      routine.push_back({"ret", ""});
      Write(st.out, routine, label);
    }
  }
  if (product) {
    st.out.Line();
    Write(st.out, ProductRoutine(), kProductLabel);
  }
  std::sort(pieces.begin(), pieces.end(),
            [](const AsmWriter::Piece& a, const AsmWriter::Piece& b) { return a.position < b.position; });
  st.out.Replace(pieces);
}

}  // namespace qbc
