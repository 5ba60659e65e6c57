#pragma once
// A function's value handed on in the type its expression goes on in. Every function says
// the type its value lies in (the operand's `held`); the stores and the operators after it
// take every byte of the type the expression goes on in, so a value that lies in a
// narrower whole number, in a whole number where a Float is wanted, or in a Float where a
// whole number is wanted, is widened or converted here, once, for every function.
#include "compiler/base/operand.h"
#include "compiler/base/state.h"

namespace qbc {

// `value` as its function left it, in the registers of `value.place`: held in `held`,
// going on in `type` (0: none wanted, it goes on as it lies). Returns it held in `type`
// where that is a number (a Bit takes the low byte's bit 0 as it lies); a text, a bit or
// nothing loaded goes on as it is.
Operand HandOnYield(CompilerState& st, Operand value);

}  // namespace qbc
