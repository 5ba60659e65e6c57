#pragma once
// What the walks over the routines of the code (the depth walk, the walk of Y) share:
// each routine's figure, by its first stack step, is worked out once by its own walk and
// kept for all its callers. A routine called again inside its own walk (it calls itself,
// further down) and calls nested deeper than any real program's are not walked: each walk
// says what they count for (neither is kept, for it depends on the walks under way).
#include <cstddef>
#include <set>
#include <unordered_map>

#include "compiler/codegen/asm_reading/walk_limits.h"

namespace qbc::code_walk {

template <class Figure>
class RoutineFigures {
 public:
  // The figure of the routine whose first step is `first`: the one kept, else `walk(first)`
  // (kept); `again(first)` where that routine is being walked already, `tooDeep()` where
  // kCallDepthLimit walks are under way.
  template <class Walk, class Again, class TooDeep>
  Figure Of(std::size_t first, Walk&& walk, Again&& again, TooDeep&& tooDeep) {
    if (const auto it = kept_.find(first); it != kept_.end()) return it->second;
    if (walking_.count(first) != 0) return again(first);
    if (walking_.size() >= kCallDepthLimit) return tooDeep();
    walking_.insert(first);
    Figure figure = walk(first);
    walking_.erase(first);
    kept_.emplace(first, figure);
    return figure;
  }

 private:
  std::unordered_map<std::size_t, Figure> kept_;
  std::set<std::size_t> walking_;
};

}  // namespace qbc::code_walk
