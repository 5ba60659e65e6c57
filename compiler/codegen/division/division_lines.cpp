/*
 * Builds and writes the AVR instruction lines of the division code. Write prints a list of lines
 * with a label on the first one only. MoveAll orders a set of register-to-register moves so that
 * no source is overwritten before it is read, pairing moves into movw where it can. Extract takes
 * a quotient's bytes out of a wider value either by shifting right or by shifting left and
 * dropping the low byte, building the left way only where a lower bound on its cycles beats the
 * right way's count. The Negate helpers emit a multi-byte two's complement negation, made
 * conditional on bit 7 of a register or on the T flag.
 */
#include "compiler/codegen/division/division_lines.h"

namespace qbc::divlines {

void Write(AsmWriter& out, const std::vector<Line>& lines, std::string_view label) {
  // (a line is its indent, mnemonic, gap and operands: about 16 bytes)
  out.Reserve(label.size() + 24 * lines.size());
  for (const Line& l : lines) {
    out.Instr(label, GapByLength(l.mnemonic), l.mnemonic, l.operands);
    // Cleared after the first line, so only the first instruction carries the label.
    label = {};
  }
}

// Only the low byte is written, so 0x1234 gives the text of 0x34.
std::string Hex(std::uint64_t v) { return Hex2(static_cast<unsigned>(v & 0xFF), HexForm::Prefixed0xLower); }

// zl and zh are 30 and 31; any other name is read as the digits after its first letter, so "r24"
// gives 24.
int Number(std::string_view reg) {
  if (reg == "zl") return 30;
  if (reg == "zh") return 31;
  int n = 0;
  for (const char c : reg.substr(1)) n = n * 10 + (c - '0');
  return n;
}

// At least 1 and at most 8: 0 gives 1, 0x1234 gives 2.
int BytesOf(std::uint64_t v) {
  int n = 1;
  while (n < 8 && (v >> (8 * n)) != 0) ++n;
  return n;
}

// A parallel move of from[i] into to[i], skipping registers already in place; at most 8 moves fit
// the fixed array.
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
      // A destination that another pending move still reads must wait, or that move would copy the
      // new value.
      if (stillRead(dst, i, i)) continue;
      const int s = Number(src), d = Number(dst);
      for (std::size_t j = 0; j < left.size() && !moved; ++j) {
        // movw needs an even source and an even destination, with the partner move taking s+1 to
        // d+1: r24 to zl paired with r25 to zh becomes one movw.
        if (s % 2 != 0 || d % 2 != 0 || Number(left[j].first) != s + 1 || Number(left[j].second) != d + 1) continue;
        if (stillRead(left[j].second, i, j)) continue;
        o.Add(kMovw, dst, src);
        // The higher index goes first so that the lower one still points at its move.
        left.erase(std::max(i, j));
        left.erase(std::min(i, j));
        moved = true;
      }
      if (moved) break;
      o.Add(kMov, dst, src);
      left.erase(i);
      moved = true;
    }
    // For example r24 to r25 together with r25 to r24: each waits on the other, and no spare
    // register is used to break the cycle.
    if (!moved) throw std::logic_error("register moves in a cycle");
  }
}

bool HighRegister(std::string_view reg) { return Number(reg) >= 16; }

Run ExtractBy(ShiftWay way, const Regs& value, bool carry, int shift, const Regs& dest, int need, bool clearRest,
              std::string_view spare, bool keep) {
  Run head(keep);
  if (carry) {
    // the top bit comes in from the carry, the shift goes on with one place less
    for (std::size_t i = value.size(); i-- > 0;) head.Add(kRor, value[i]);
    --shift;
  }
  // For a shift of 12, b is 1 whole byte dropped and t is 4 bits left to shift.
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
    // Chain bytes past the moved ones still have bits to shift in, so no quotient byte may be
    // moved onto them.
    const std::size_t moving = std::min(n, chain.size());
    for (std::size_t i = moving; i < chain.size(); ++i)
      if (std::find(target.begin(), target.end(), chain[i]) != target.end())
        throw std::logic_error("a quotient byte's source is overwritten");
    MoveAll(right, Regs(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(moving)),
            Regs(target.begin(), target.begin() + static_cast<std::ptrdiff_t>(moving)));
    for (std::size_t i = 0; i < moving; ++i) shifted[i] = target[i];
    int places = t;
    // andi takes only r16 to r31, hence the high register test.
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
    // Shifting 8 - t places left and dropping the low byte equals t places right: for t = 6 that
    // is 2 places.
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

// The right way is always built, for its cycle count; with keep set, the chosen way is built again
// with keep passed on.
Run Extract(const Regs& value, bool carry, int shift, const Regs& dest, int need, bool clearRest,
            std::string_view spare, bool keep) {
  Run right = ExtractBy(ShiftWay::kRight, value, carry, shift, dest, need, clearRest, spare, false);
  ShiftWay way = ShiftWay::kRight;
  int cycles = right.Cycles();
  const int places = carry ? shift - 1 : shift;
  // (the left way takes at least its shifts and the lines both ways take, the carry's rors
  // and the clears: it is counted only where those are fewer than the right way's lines)
  const std::size_t low = std::min(value.size(), static_cast<std::size_t>(places / 8));
  const int chain = static_cast<int>(std::min(value.size(), low + static_cast<std::size_t>(need) + 1) - low);
  const int spareRol = chain == need ? 1 : 0;
  const int clears =
      clearRest && dest.size() > static_cast<std::size_t>(need) ? static_cast<int>(dest.size()) - need : 0;
  // For example places 12, need 2 and a 4-byte value: low is 1, chain is 3, no spare rol, so 4
  // rounds of one lsl and two rols.
  const int shifts = (8 - places % 8) * (kLsl.cycles + (chain - 1 + spareRol) * kRol.cycles);
  const int leastLeft =
      (carry ? static_cast<int>(value.size()) * kRor.cycles : 0) + (clears + spareRol) * kClr.cycles + shifts;
  // Where places is a whole number of bytes, no bit shifting is left and the right way is kept.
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

// sbrs or sbrc skips the rjmp when bit 7 matches whenSet, so the next `lines` lines run; otherwise
// the rjmp to PC+lines+1 jumps over them.
void SkipUnlessBit7(Run& o, std::string_view reg, bool whenSet, int lines) {
  o.Add(whenSet ? kSbrs : kSbrc, reg, "7");
  o.Add(kRjmp, "PC+" + Hex2(static_cast<unsigned>(lines + 1), HexForm::Prefixed0xLower));
}

// neg sets the carry for a nonzero low byte, and each sbci 0xff then adds 1 - carry to a
// complemented byte, giving 2n - 1 lines for n bytes.
void Negate(Run& o, const Regs& v) {
  for (std::size_t i = v.size(); i-- > 1;) o.Add(kCom, v[i]);
  o.Add(kNeg, v[0]);
  for (std::size_t i = 1; i < v.size(); ++i) o.Add(kSbci, v[i], "0xff");
}

void NegateWhen(Run& o, const Regs& v, std::string_view sign, bool whenSet) {
  SkipUnlessBit7(o, sign, whenSet, 2 * static_cast<int>(v.size()) - 1);
  Negate(o, v);
}

// The branch to PC+2n jumps over the 2n - 1 negation lines, so they run only when T equals
// whenSet.
void NegateWhenT(Run& o, const Regs& v, bool whenSet) {
  o.Add(whenSet ? kBrtc : kBrts, "PC+" + Hex2(static_cast<unsigned>(2 * v.size()), HexForm::Prefixed0xLower));
  Negate(o, v);
}

int Words(const std::vector<Line>& lines) {
  int words = 0;
  for (const Line& l : lines) words += l.words;
  return words;
}

}  // namespace qbc::divlines
