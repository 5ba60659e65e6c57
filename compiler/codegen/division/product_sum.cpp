#include "compiler/codegen/division/product_sum.h"

#include <bit>

namespace qbc::divlines {

namespace {

// The k-th part of a plan's sum in one order (`topFirst`: the top column's part first, then
// the others in their order).
const Part& PartInOrder(const PlanShape& shape, bool topFirst, std::size_t k) {
  const std::size_t n = shape.parts.size();
  return shape.parts[topFirst ? (k + n - 1) % n : k];
}

// The k-th part as the sum takes it: its column and which bytes of its product go in
// (`part` none where neither does).
struct TakenPart {
  const Part* part = nullptr;
  int column = 0;
  bool low = false, high = false;
};
TakenPart TakenAt(const PlanShape& shape, bool topFirst, std::size_t k) {
  const Part& p = PartInOrder(shape, topFirst, k);
  const bool low = p.TakesLow(shape.first), high = p.TakesHigh(shape.first, shape.top);
  return {low || high ? &p : nullptr, p.i + p.j, low, high};
}

// The bits of the bytes from `from` up to (not with) `to`.
std::uint32_t BytesFromTo(int from, int to) {
  return to <= from ? 0 : ((to >= 32 ? ~0u : (1u << to) - 1) & ~((1u << from) - 1));
}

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
    const bool low = p.TakesLow(first);
    const bool high = p.TakesHigh(first, top);
    if (low || high) {
      cycles += 2 + (low ? 1 : 0) + (high ? 1 : 0);
      ++shape.multiplied;
    }
    if (low && high) ++both;
    if (!p.ReachesSum(first, top)) continue;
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
  auto part = [&](std::size_t k) -> const Part& { return PartInOrder(shape, topFirst, k); };
  if (topFirst && (partCount == 0 || part(0).kind != ProductPart::kWhole)) return kMore;
  int cycles = 0;
  // m's bytes, one load each value
  {
    std::array<unsigned, 8> loaded{};
    std::size_t loads = 0;
    for (const Part& p : shape.parts) {
      if (!p.ReachesSum(first, top)) continue;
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
    const auto [taken, column, low, high] = TakenAt(shape, topFirst, partIndex);
    if (taken == nullptr) continue;
    const Part& p = *taken;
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

}  // namespace

SumRegisters Numbered(SumRegisters r) {
  if (r.bytes.size() > r.sharing.size()) throw std::logic_error("a sum beyond its room");
  for (const std::string_view b : r.bytes) r.numbers.push_back(b.empty() ? -1 : Number(b));
  for (std::size_t pos = 0; pos < r.bytes.size(); ++pos)
    for (std::size_t other = 0; other < r.bytes.size(); ++other)
      if (other != pos && r.numbers[pos] >= 0 && r.numbers[other] == r.numbers[pos]) r.sharing[pos] |= 1u << other;
  return r;
}

PlanShape ShapeOf(const ProductPlan& plan, int need, int clears) {
  PlanShape shape{PartsInOrder(plan), TopByte(plan), 0};
  shape.first = FirstSumByte(plan, shape.top, shape.parts);
  SureCycles(plan, shape, need, clears);
  return shape;
}

std::optional<Sum> SumParts(const ProductPlan& plan, const PlanShape& shape, const SumRegisters& r, bool topFirst,
                            bool keep, int limit) {
  using Wide = WideProduct;
  Sum s;
  s.run = Run(keep);
  Run& o = s.run;
  const int top = shape.top, valueLow = plan.p / 8;
  // `topFirst`: the top column's part first, then the others in their order
  const std::size_t partCount = shape.parts.size();
  auto part = [&](std::size_t k) -> const Part& { return PartInOrder(shape, topFirst, k); };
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
      if (!p.ReachesSum(first, top)) continue;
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
    const auto [taken, column, low, high] = TakenAt(shape, topFirst, partIndex);
    if (taken == nullptr) continue;
    rest -= 3;
    const std::uint64_t product = taken->product;
    o.Add(kMul, r.x[static_cast<std::size_t>(taken->i)], mReg[static_cast<std::size_t>(taken->j)]);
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

bool SurelyMoreThan(const ProductPlan& plan, const PlanShape& shape, int most) {
  for (const bool topFirst : {false, true})
    if (SumCyclesAtLeast(plan, shape, topFirst, most - shape.extract) <= most - shape.extract) return false;
  return true;
}

}  // namespace qbc::divlines
