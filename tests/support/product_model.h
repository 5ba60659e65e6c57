#pragma once
// A host model of the product a division by a constant takes its quotient from, written
// from a plan's fields (compiler/codegen/division/reciprocal_product.h) and not from the compiler's
// code: which partial products the plan keeps, how much of each, its top part and its
// constant. Fast enough to try every dividend of a Long.
#include <cstdint>

#include "compiler/codegen/division/reciprocal_product.h"

namespace qbc::test {

// The first magnitude from 0 to the plan's largest whose quotient (the plan's sum shifted
// right by p) is not magnitude / divisor; -1 when there is none. Split over a few threads.
long long FirstWrongMagnitude(const ProductPlan& plan, std::uint64_t divisor);

}  // namespace qbc::test
