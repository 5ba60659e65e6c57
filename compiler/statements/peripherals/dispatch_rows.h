#pragma once
// Sound and DTMF, RC5, keypads and PC keyboards, SPI and shift registers.
// The keyword rows of this area; the driver's dispatcher takes them in once.
#include <span>

#include "compiler/base/dispatch_row.h"

namespace qbc {

std::span<const DispatchRow> PeripheralDispatchRows();

}  // namespace qbc
