#include "compiler/codegen/division/division_fit.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace qbc {

namespace {

// The divisions of one type that do not call its routine yet, those that spare the most
// first (the earlier of two that spare as much first).
struct TypeQueue {
  std::uint8_t type = 0;
  std::vector<std::size_t> order;
  std::size_t next = 0;
  int positive = 0;  // what those left that spare words spare together
  bool Empty() const { return next == order.size(); }
  std::size_t Head() const { return order[next]; }
};

// The product's routine at the sites that spare the most, as many as `words` take (all of
// them where it takes more); none where all of them together do not spare its words.
void TakeProduct(const FitChoices& c, int words, FitPlan& plan) {
  int total = 0;
  for (const int s : c.productSaves) total += std::max(0, s);
  if (total <= c.productRoutineWords) return;
  std::vector<std::size_t> order(c.productSaves.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return c.productSaves[a] > c.productSaves[b]; });
  plan.spared -= c.productRoutineWords;
  for (const std::size_t i : order) {
    if (plan.spared >= words || c.productSaves[i] <= 0) break;
    plan.product[i] = true;
    plan.spared += c.productSaves[i];
  }
}

}  // namespace

FitPlan PlanDivisionFit(const FitChoices& c, int words) {
  FitPlan plan;
  plan.product.assign(c.productSaves.size(), false);
  plan.general.assign(c.divisions.size(), false);
  if (words <= 0) return plan;
  TakeProduct(c, words, plan);
  if (plan.spared >= words) return plan;
  // (every site that can take the product's routine takes it, or none does)
  const bool withProduct = std::find(plan.product.begin(), plan.product.end(), true) != plan.product.end();

  // What each division spares calling its type's routine, against its sites as they are.
  std::vector<int> saves(c.divisions.size());
  for (std::size_t d = 0; d < c.divisions.size(); ++d) {
    saves[d] = c.divisions[d].saves;
    for (const std::size_t site : c.divisions[d].productSites)
      if (plan.product[site]) saves[d] -= c.productSaves[site];
  }
  std::vector<TypeQueue> queues;
  for (std::size_t d = 0; d < c.divisions.size(); ++d) {
    const std::uint8_t type = c.divisions[d].type;
    auto q = std::find_if(queues.begin(), queues.end(), [&](const TypeQueue& t) { return t.type == type; });
    if (q == queues.end()) q = queues.insert(queues.end(), TypeQueue{type, {}, 0, 0});
    q->order.push_back(d);
    q->positive += std::max(0, saves[d]);
  }
  for (TypeQueue& q : queues)
    std::stable_sort(q.order.begin(), q.order.end(), [&](std::size_t a, std::size_t b) { return saves[a] > saves[b]; });

  // The words of the routines of a set of types (a bit per type), each set asked for once.
  std::map<unsigned, int> routineWords{{0u, 0}};
  auto routinesOf = [&](unsigned set) {
    auto [at, first] = routineWords.try_emplace(set, 0);
    if (first) {
      std::vector<std::uint8_t> types;
      for (unsigned t = 0; t < 32; ++t)
        if ((set >> t & 1u) != 0) types.push_back(static_cast<std::uint8_t>(t));
      at->second = c.routineWords(types);
    }
    return at->second;
  };
  unsigned linked = 0;
  auto cost = [&](std::uint8_t type) {
    const unsigned bit = 1u << type;
    return (linked & bit) != 0 ? 0 : routinesOf(linked | bit) - routinesOf(linked);
  };

  while (plan.spared < words) {
    // the division that spares the most beyond its type's routine
    TypeQueue* best = nullptr;
    int most = 0;
    for (TypeQueue& q : queues) {
      if (q.Empty()) continue;
      const int s = saves[q.Head()] - cost(q.type);
      if (s > most || (s == most && best != nullptr && q.Head() < best->Head())) {
        best = &q;
        most = s;
      }
    }
    if (best != nullptr) {
      const std::size_t d = best->order[best->next++];
      plan.general[d] = true;
      plan.spared += most;
      best->positive -= std::max(0, saves[d]);
      linked |= 1u << best->type;
      for (const std::size_t site : c.divisions[d].productSites) plan.product[site] = false;
      continue;
    }
    // No division alone spares its type's routine: the type whose divisions together spare
    // the most beyond it has it linked (the type of the earlier division of two that spare
    // as much), and they are taken one by one.
    TypeQueue* type = nullptr;
    std::size_t typeFirst = 0;
    for (TypeQueue& q : queues) {
      if (q.Empty()) continue;
      const int s = q.positive - cost(q.type);
      const std::size_t first = *std::min_element(q.order.begin() + static_cast<std::ptrdiff_t>(q.next), q.order.end());
      if (s > most || (s == most && type != nullptr && first < typeFirst)) {
        type = &q;
        most = s;
        typeFirst = first;
      }
    }
    if (type == nullptr) break;  // (none spares a word more)
    plan.spared -= cost(type->type);
    linked |= 1u << type->type;
  }

  if (withProduct) {
    // the sites left with the product's routine must still spare its words
    int left = 0;
    for (std::size_t i = 0; i < plan.product.size(); ++i)
      if (plan.product[i]) left += c.productSaves[i];
    if (left <= c.productRoutineWords) {
      plan.spared += c.productRoutineWords - left;
      std::fill(plan.product.begin(), plan.product.end(), false);
    }
  }
  return plan;
}

}  // namespace qbc
