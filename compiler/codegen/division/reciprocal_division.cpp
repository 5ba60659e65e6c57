#include "compiler/codegen/division/reciprocal_division.h"

#include <algorithm>
#include <compare>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compiler/base/decl_text.h"
#include "compiler/base/flags/arith_flags.h"
#include "compiler/codegen/emit_lines.h"
#include "compiler/codegen/division/reciprocal.h"
#include "compiler/codegen/type_registers.h"

namespace qbc {

namespace {

using Regs = std::vector<std::string>;

// One line of a division's code. The mnemonics are the literals of this file.
struct Line {
  std::string_view mnemonic;
  std::string operands;
};

// A straight run of lines written aside, so that the reciprocals of a divisor can be
// compared by the cycles of their lines before the cheapest is written.
class Run {
 public:
  void Add(std::string_view mnemonic, std::string operands = {}) {
    lines_.push_back({mnemonic, std::move(operands)});
    cycles_ += mnemonic == "mul" || mnemonic == "push" || mnemonic == "pop" || mnemonic == "rjmp" ? 2 : 1;
  }
  void Append(const Run& other) {
    lines_.insert(lines_.end(), other.lines_.begin(), other.lines_.end());
    cycles_ += other.cycles_;
  }
  int Cycles() const { return cycles_; }
  const std::vector<Line>& Lines() const { return lines_; }

 private:
  std::vector<Line> lines_;
  int cycles_ = 0;
};

void Write(CompilerState& st, const std::vector<Line>& lines) {
  for (const Line& l : lines) {
    // (one TAB after a mnemonic of four letters, as the other generated lines have it)
    const bool narrow = l.mnemonic.size() > 3;
    if (l.operands.empty())
      st.out.Instr(l.mnemonic);
    else
      st.out.Instr(narrow ? Sep::kNarrow : Sep::kWide, l.mnemonic, l.operands);
  }
}

// A division's lines: a Long's `head` goes before its call of Mh32u and its `tail` after.
struct DivisionLines {
  std::vector<Line> head, tail;
};

// What a division's lines depend on: nothing else goes into them.
struct DivisionKey {
  std::uint8_t type;
  std::int64_t divisor;
  bool remainder;
  bool leftHeld;
  auto operator<=>(const DivisionKey&) const = default;
};
// The lines of every division a compilation has worked out, so that each is searched for
// once: the search writes every candidate reciprocal's lines aside, and a program divides
// by the same constants again and again.
struct DivisionCells {
  std::map<DivisionKey, DivisionLines> worked;
};

std::string Hex(std::uint64_t v) { return Hex2(static_cast<unsigned>(v & 0xFF), HexForm::Prefixed0xLower); }

int Number(std::string_view reg) {
  if (reg == "zl") return 30;
  if (reg == "zh") return 31;
  return std::stoi(std::string(reg.substr(1)));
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
  std::vector<std::pair<std::string, std::string>> left;
  for (std::size_t i = 0; i < from.size(); ++i)
    if (from[i] != to[i]) left.push_back({from[i], to[i]});
  auto stillRead = [&](const std::string& reg, std::size_t except1, std::size_t except2) {
    for (std::size_t j = 0; j < left.size(); ++j)
      if (j != except1 && j != except2 && left[j].first == reg) return true;
    return false;
  };
  while (!left.empty()) {
    bool moved = false;
    for (std::size_t i = 0; i < left.size() && !moved; ++i) {
      const auto& [src, dst] = left[i];
      if (stillRead(dst, i, i)) continue;
      const int s = Number(src), d = Number(dst);
      for (std::size_t j = 0; j < left.size() && !moved; ++j) {
        if (s % 2 != 0 || d % 2 != 0 || Number(left[j].first) != s + 1 || Number(left[j].second) != d + 1) continue;
        if (stillRead(left[j].second, i, j)) continue;
        o.Add("movw", dst + "," + src);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(std::max(i, j)));
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(std::min(i, j)));
        moved = true;
      }
      if (moved) break;
      o.Add("mov", dst + "," + src);
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
      moved = true;
    }
    if (!moved) throw std::logic_error("register moves in a cycle");
  }
}

bool HighRegister(const std::string& reg) { return Number(reg) >= 16; }

// q = v >> shift into dest[0..need): v is the value in `value` (low byte first) and, with
// `carry`, a further top bit waiting in the carry flag. With `clearRest` the bytes of
// `dest` from `need` on are cleared. `spare` is a register free to take the top byte of a
// left shift. The quotient is shifted right, or left by 8 - shift and taken a byte higher,
// whichever takes fewer cycles.
Run Extract(const Regs& value, bool carry, int shift, const Regs& dest, int need, bool clearRest,
            const std::string& spare) {
  Run head;
  if (carry) {
    // the top bit comes in from the carry, the shift goes on with one place less
    for (std::size_t i = value.size(); i-- > 0;) head.Add("ror", value[i]);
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
      for (std::size_t i = n; i < dest.size(); ++i) o.Add("clr", dest[i]);
  };

  // right: the bytes move first and shift where they end up (a high register alone takes
  // four places at once by swapping its nibbles)
  Run right = head;
  {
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
      right.Add("swap", shifted[0]);
      right.Add("andi", shifted[0] + ",0x0f");
      places -= 4;
    }
    for (; places > 0; --places) {
      right.Add("lsr", shifted.back());
      for (std::size_t i = shifted.size() - 1; i-- > 0;) right.Add("ror", shifted[i]);
    }
    finish(right);
  }
  if (t == 0) return right;

  // left by 8 - shift, the quotient a byte higher: with no byte above the chain's top the
  // spare register takes the bits shifted out of it
  Run left = head;
  {
    const bool useSpare = chain.size() == n;
    if (useSpare) left.Add("clr", spare);
    for (int i = 0; i < 8 - t; ++i) {
      left.Add("lsl", chain[0]);
      for (std::size_t k = 1; k < chain.size(); ++k) left.Add("rol", chain[k]);
      if (useSpare) left.Add("rol", spare);
    }
    Regs result(chain.begin() + 1, chain.end());
    if (useSpare) result.push_back(spare);
    MoveAll(left, result, target);
    finish(left);
  }
  return left.Cycles() < right.Cycles() ? left : right;
}

// "sbrs|sbrc reg,7" and "rjmp PC+n" past the `lines` one-word lines that follow: they run
// when bit 7 of `reg` is set (`whenSet`) or clear.
void SkipUnlessBit7(Run& o, const std::string& reg, bool whenSet, int lines) {
  o.Add(whenSet ? "sbrs" : "sbrc", reg + ",7");
  o.Add("rjmp", "PC+" + Hex2(static_cast<unsigned>(lines + 1), HexForm::Prefixed0xLower));
}

// The value in `v` (low byte first, the bytes above the lowest in high registers) negated.
void Negate(Run& o, const Regs& v) {
  for (std::size_t i = v.size(); i-- > 1;) o.Add("com", v[i]);
  o.Add("neg", v[0]);
  for (std::size_t i = 1; i < v.size(); ++i) o.Add("sbci", v[i] + ",0xff");
}

// The negation of `v` when bit 7 of `sign` is set (`whenSet`) or clear.
void NegateWhen(Run& o, const Regs& v, const std::string& sign, bool whenSet) {
  SkipUnlessBit7(o, sign, whenSet, 2 * static_cast<int>(v.size()) - 1);
  Negate(o, v);
}

// The cheapest of the candidates `make` writes for each reciprocal (the first of the least
// cycles), and its reciprocal.
struct Choice {
  Run run;
  Reciprocal reciprocal;
};
template <class Make>
Choice Cheapest(const std::vector<Reciprocal>& candidates, Make make) {
  if (candidates.empty()) throw std::logic_error("no reciprocal");
  Choice best{make(candidates.front()), candidates.front()};
  for (auto r = candidates.begin() + 1; r != candidates.end(); ++r) {
    Run o = make(*r);
    if (o.Cycles() < best.run.Cycles()) best = {std::move(o), *r};
  }
  return best;
}

DivisionLines Byte(std::uint64_t d, bool remainder, bool leftHeld) {
  const std::string x = leftHeld ? "r24" : "zl";
  const Regs q{remainder ? "r22" : "zl"};
  Run o = Cheapest(Reciprocals(d, 8, 255), [&](const Reciprocal& r) {
    Run c;
    c.Add("ldi", "r23," + Hex(r.multiplier));
    c.Add("mul", x + ",r23");
    const bool carry = r.multiplier > 0xFF;
    if (carry) c.Add("add", "r1," + x);
    c.Append(Extract({"r1"}, carry, r.shift, q, 1, false, q[0]));
    return c;
  }).run;
  if (remainder) {
    o.Add("ldi", "r23," + Hex(d));
    o.Add("mul", "r22,r23");
    o.Add("sub", x + ",r0");
    if (x != "zl") o.Add("mov", "zl," + x);
  }
  return {o.Lines(), {}};
}

// An integer (signed: divided as its magnitude) or a word. The product's high word goes
// into the pair x is not in (x where it was loaded: in the left registers, or worked out
// in Z), so that neither moves before the multiplication.
DivisionLines Word(bool isSigned, std::int64_t divisor, bool remainder, bool leftHeld) {
  const std::uint64_t d = static_cast<std::uint64_t>(divisor < 0 ? -divisor : divisor);
  const std::uint64_t largest = isSigned ? 32768 : 65535;
  const Regs z{"zl", "zh"}, left{"r24", "r25"};
  const Regs x = leftHeld ? left : z, h = leftHeld ? z : left;
  const int qBytes = BytesOf(largest / d), dBytes = BytesOf(d);
  Run o;
  if (isSigned) {
    // the sign of the quotient is the dividend's, turned by a negative divisor
    if (!remainder) o.Add("mov", "r21," + x[1]);
    NegateWhen(o, x, x[1], true);
  }
  // the quotient: into Z, or where the high word is for a remainder
  const Regs q = remainder ? h : z;
  const int need = remainder ? std::min(qBytes, dBytes) : qBytes;
  o.Append(Cheapest(Reciprocals(d, 16, largest), [&](const Reciprocal& r) {
    // the high word of x times the multiplier's low 16 bits, its byte below in r20; m1 is
    // dead after its second product, which frees r23 for the carries
    Run c;
    c.Add("ldi", "r22," + Hex(r.multiplier));
    c.Add("ldi", "r23," + Hex(r.multiplier >> 8));
    c.Add("mul", x[0] + ",r22");
    c.Add("mov", "r20,r1");
    c.Add("mul", x[1] + ",r23");
    c.Add("movw", h[0] + ",r0");
    c.Add("mul", x[0] + ",r23");
    c.Add("clr", "r23");
    c.Add("add", "r20,r0");
    c.Add("adc", h[0] + ",r1");
    c.Add("adc", h[1] + ",r23");
    c.Add("mul", x[1] + ",r22");
    c.Add("add", "r20,r0");
    c.Add("adc", h[0] + ",r1");
    c.Add("adc", h[1] + ",r23");
    // a 17-bit multiplier: its top bit adds x itself
    const bool carry = (r.multiplier >> 16) != 0;
    if (carry) {
      c.Add("add", h[0] + "," + x[0]);
      c.Add("adc", h[1] + "," + x[1]);
    }
    // (a left shift's top byte: Z's byte that the quotient takes, when it is free)
    const std::string spare = remainder || leftHeld ? "r20" : q[static_cast<std::size_t>(need - 1)];
    c.Append(Extract(h, carry, r.shift, q, need, !remainder, spare));
    return c;
  }).run);
  if (remainder) {
    // x - q d, of which the bytes below d's top byte are all there is
    o.Add("ldi", "r22," + Hex(d));
    if (dBytes == 2) o.Add("ldi", "r23," + Hex(d >> 8));
    o.Add("mul", q[0] + ",r22");
    o.Add("sub", x[0] + ",r0");
    if (dBytes == 2) {
      o.Add("sbc", x[1] + ",r1");
      if (qBytes == 2) {
        o.Add("mul", q[1] + ",r22");
        o.Add("sub", x[1] + ",r0");
      }
      o.Add("mul", q[0] + ",r23");
      o.Add("sub", x[1] + ",r0");
      MoveAll(o, x, z);
    } else {
      MoveAll(o, {x[0]}, {z[0]});
      o.Add("clr", "zh");
    }
  } else if (isSigned) {
    NegateWhen(o, z, "r21", divisor > 0);
  }
  return {o.Lines(), {}};
}

// A long, divided as its magnitude: the high 32 bits of its product with the multiplier
// come from Mh32u.
DivisionLines Long(std::int64_t divisor, bool remainder, bool leftHeld) {
  const std::uint64_t d = static_cast<std::uint64_t>(divisor < 0 ? -divisor : divisor);
  const std::uint64_t largest = 0x80000000ULL;
  const Regs x{"zl", "zh", "r18", "r19"};
  const int qBytes = BytesOf(largest / d), dBytes = BytesOf(d);
  const int need = remainder ? std::min(qBytes, dBytes) : qBytes;
  Run o;
  if (leftHeld) {
    o.Add("movw", "zl,r24");
    o.Add("movw", "r18,r16");
  }
  if (!remainder) o.Add("mov", "r7,r19");
  NegateWhen(o, x, "r19", true);
  // The magnitude's bytes a remainder needs wait where Mh32u, which leaves the product
  // where x was, does not reach: one or two in r26 and r7 (as the division routine, these
  // lines may change them), three or four on the stack.
  const bool kept = dBytes <= 2;
  if (remainder) {
    for (int i = 0; i < dBytes; ++i) {
      if (kept)
        o.Add("mov", std::string(i == 0 ? "r26," : "r7,") + x[static_cast<std::size_t>(i)]);
      else
        o.Add("push", x[static_cast<std::size_t>(i)]);
    }
  }
  // a magnitude up to 2^31 always has a multiplier of 32 bits
  std::vector<Reciprocal> candidates = Reciprocals(d, 32, largest);
  std::erase_if(candidates, [](const Reciprocal& r) { return (r.multiplier >> 32) != 0; });
  const Choice chosen = Cheapest(
      candidates, [&](const Reciprocal& r) { return Extract(x, false, r.shift, x, need, !remainder, "r24"); });
  for (int i = 0; i < 4; ++i) o.Add("ldi", "r2" + std::to_string(i) + "," + Hex(chosen.reciprocal.multiplier >> (8 * i)));
  Run tail = chosen.run;
  if (remainder) {
    // x - q d in the registers the magnitude's low bytes wait in, the borrow of each
    // product carried up through r7 as a zero beyond two bytes
    const Regs r = kept ? Regs{"r26", "r7"} : Regs{"r24", "r25", "r16", "r17"};
    if (!kept)
      for (int i = dBytes; i-- > 0;) tail.Add("pop", r[static_cast<std::size_t>(i)]);
    for (int j = 0; j < dBytes; ++j)
      if (((d >> (8 * j)) & 0xFF) != 0) tail.Add("ldi", "r2" + std::to_string(j) + "," + Hex(d >> (8 * j)));
    if (dBytes >= 3) tail.Add("clr", "r7");
    for (int pos = 0; pos < dBytes; ++pos) {
      for (int i = 0; i <= pos && i < qBytes; ++i) {
        const int j = pos - i;
        if (((d >> (8 * j)) & 0xFF) == 0) continue;
        tail.Add("mul", x[static_cast<std::size_t>(i)] + ",r2" + std::to_string(j));
        tail.Add("sub", r[static_cast<std::size_t>(pos)] + ",r0");
        if (pos + 1 < dBytes) tail.Add("sbc", r[static_cast<std::size_t>(pos + 1)] + ",r1");
        for (int u = pos + 2; u < dBytes; ++u) tail.Add("sbc", r[static_cast<std::size_t>(u)] + ",r7");
      }
    }
    MoveAll(tail, Regs(r.begin(), r.begin() + dBytes), Regs(x.begin(), x.begin() + dBytes));
    for (std::size_t i = static_cast<std::size_t>(dBytes); i < x.size(); ++i) tail.Add("clr", x[i]);
  } else {
    NegateWhen(tail, x, "r7", divisor > 0);
  }
  return {o.Lines(), tail.Lines()};
}

}  // namespace

void EmitReciprocalDivision(CompilerState& st, std::uint8_t type, std::int64_t divisor, bool remainder,
                            bool leftHeld) {
  if (type != kTypeByte && type != kTypeWord && type != kTypeInteger && type != kTypeLong) return;
  auto& worked = st.Cells<DivisionCells>().worked;
  const DivisionKey key{type, divisor, remainder, leftHeld};
  auto found = worked.find(key);
  if (found == worked.end()) {
    DivisionLines lines = type == kTypeByte ? Byte(static_cast<std::uint64_t>(divisor), remainder, leftHeld)
                          : type == kTypeLong ? Long(divisor, remainder, leftHeld)
                                              : Word(type == kTypeInteger, divisor, remainder, leftHeld);
    found = worked.emplace(key, std::move(lines)).first;
  }
  Write(st, found->second.head);
  if (type == kTypeLong) CallLibrary(st, "Mh32u", NeedMulHigh32);
  Write(st, found->second.tail);
}

}  // namespace qbc
