#pragma once
// Numbers, bytes, memory blocks, random numbers, texts and the float functions.
// The keyword rows of this area; the driver's dispatcher takes them in once.
#include <span>

#include "compiler/base/dispatch_row.h"

namespace qbc {

std::span<const DispatchRow> MathDispatchRows();

}  // namespace qbc
