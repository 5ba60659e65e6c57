#pragma once
// The sum of a division's product as its lines add it (reciprocal_product.h: the parts a
// plan keeps, its constant and its top part), in the registers of a layout, and the search
// for the plan, the registers and the order of the fewest cycles.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "compiler/codegen/division/division_lines.h"
#include "compiler/codegen/division/reciprocal_product.h"

namespace qbc::divlines {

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

SumRegisters Numbered(SumRegisters r);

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

  // Whether the sum's lines take the low byte of the product (into its column: a whole
  // part's, from the sum's `first` byte on) and its high byte (into the next, up to `top`).
  bool TakesLow(int first) const { return kind == ProductPart::kWhole && i + j >= first; }
  bool TakesHigh(int first, int top) const { return i + j + 1 >= first && i + j + 1 <= top; }
  // Whether its product reaches the sum at all (m_j is then loaded for it).
  bool ReachesSum(int first, int top) const {
    return i + j + 1 >= first && (kind != ProductPart::kHigh || i + j + 1 <= top);
  }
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

PlanShape ShapeOf(const ProductPlan& plan, int need, int clears);

// The lines that add a plan's parts and constant into the sum's registers, or nothing
// where the registers do not suffice. Each byte's register holds at most what is noted as
// its largest value, and a carry out of a byte is added only where the byte and the sum
// so far can both reach it; a byte below the quotient's that no carry can leave is not
// worked out at all.
//
// `limit`: the cycles a sum that counts only may take with the lines after it; one that
// surely takes more is given up (nothing) as soon as it does.
std::optional<Sum> SumParts(const ProductPlan& plan, const PlanShape& shape, const SumRegisters& r, bool topFirst,
                            bool keep, int limit);

// Whether every way of writing a plan's sum and taking the quotient from it surely takes
// more than `most` cycles: its sum's in either order (SumCyclesAtLeast) and the fewest
// shifts and clears after it.
bool SurelyMoreThan(const ProductPlan& plan, const PlanShape& shape, int most);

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

}  // namespace qbc::divlines
