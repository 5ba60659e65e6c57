#pragma once
// The chip's own hardware: bits and pulses, timers, PWM, interrupts and sleep, the ADC,
// the EEPROM, number formats and serial port opening.
// The keyword rows of this area; the driver's dispatcher takes them in once.
#include <span>

#include "compiler/base/dispatch_row.h"

namespace qbc {

std::span<const DispatchRow> HardwareDispatchRows();

}  // namespace qbc
