#pragma once
// Which divisions by constants give up cycles for flash where a program would not fit its
// chip otherwise, worked out from the words each choice spares before anything is written
// over. Two ways, the one that costs fewer cycles for its words first:
// - a lone Long site takes the high half of its product from one routine such sites share
//   (some 40 words less a site, some 40 cycles more), the routine counted once;
// - a division calls its type's division routine at its sites outside the handlers (the
//   most words a site, some 400 cycles more), the routine counted with the first division
//   of its type that calls it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace qbc {

struct FitChoices {
  // Each site that may take its product from the shared routine: the words it spares so.
  std::vector<int> productSaves;
  int productRoutineWords = 0;
  // Each division (type, divisor, quotient or remainder) that may call its type's routine.
  struct Division {
    std::uint8_t type = 0;
    int saves = 0;  // the words its sites spare so, against their lines without the product
    std::vector<std::size_t> productSites;  // its sites among productSaves
  };
  std::vector<Division> divisions;
  // The words the division routines of `types` add to the program (0 for one it links
  // anyway).
  std::function<int(const std::vector<std::uint8_t>& types)> routineWords;
};

struct FitPlan {
  std::vector<bool> product;  // by FitChoices::productSaves
  std::vector<bool> general;  // by FitChoices::divisions
  int spared = 0;             // the words spared in all
};

// The choices that spare `words` (as many as can be spared where that is fewer): the
// sites that spare the most through the product's routine, as many as it takes (none
// where all of them together do not spare its words); then, where those are not enough,
// the divisions that spare the most through their types' routines, a type's routine
// counted with the first of its divisions (or with all of them, where no one alone spares
// enough for it). A site of a division that calls its type's routine no longer takes the
// product's; the product's routine is given up where the sites left with it no longer
// spare its words.
FitPlan PlanDivisionFit(const FitChoices& choices, int words);

}  // namespace qbc
