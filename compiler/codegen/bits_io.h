#pragma once
// Single bits and device registers as operands and targets. A bit value travels in the T
// flag; wanted as a number it becomes 0 or 1 in zl (r24 in the left registers). Global bit
// variables are the bits of r3 (numbers 0 to 7) and r4 (8 to 15).
//
// Registers are reached in the forms io_access chooses by their device-file value.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "compiler/base/state.h"

namespace qbc {

// The loads below read their operand as `wanted` (0: its own type: a bit's the bit, a
// register's a byte) into the registers at `into`.
void EmitLoadBitVar(CompilerState& st, const std::string& name, std::uint8_t wanted, Place into);
// Writes the load of byte `byteIndex` of a variable into register `reg`.
using VarByteLoader = std::function<void(const std::string& reg, int byteIndex)>;
// Bit `bit` (a constant number) of a variable of `bytes` bytes into T; wanted as a number
// also 0 or 1 in the wanted type's registers. A number beyond the variable's bits is
// reported.
void EmitLoadBitOf(CompilerState& st, int bytes, const std::string& bit, const VarByteLoader& loadByte,
                   std::uint8_t wanted, Place into);
// Bit `bit` of a global variable: 0..7 of a byte, 0..15 of a word or integer, 0..31 of a
// long (bit n is bit n mod 8 of byte n / 8).
void EmitLoadVarBit(CompilerState& st, const std::string& name, const std::string& bit, std::uint8_t wanted,
                    Place into);
void EmitLoadIoRegister(CompilerState& st, const std::string& name, std::uint8_t wanted, Place into);
void EmitLoadPortBit(CompilerState& st, const std::string& name, const std::string& bit, std::uint8_t wanted,
                     Place into);
// The low byte of the value, from the registers at `from`, into the register.
void EmitStoreIoRegister(CompilerState& st, const std::string& name, Place from);
// Stores T into one bit of a register.
void EmitStoreBit(CompilerState& st, const std::string& name, const std::string& bit);
// Stores T into one bit of a global variable (lds / bld / sts), numbered as for the load.
void EmitStoreVarBit(CompilerState& st, const std::string& name, const std::string& bit);

// For a bit number held in zl at run time: X := the address of the byte of a variable that
// holds the bit, r23 := the bit's mask in that byte (zl is used up). The variable is the
// global `label`, or the frame variable at Y + `frameDisplacement` when `label` is empty;
// `bytes` is its size, within which the number is kept (a word takes bits 0..15).
void EmitVarBitPointer(CompilerState& st, const std::string& label, int frameDisplacement, int bytes);

// A bit number written as a constant after a variable's or a register's "." (at token
// `at` from the current one): digits, a numeric Const or an &H or &B word, read as every
// constant is read (&H3 and &B11 are 3); `value` is -1 where it is no whole number a bit
// can have (a fraction), and `tokens` the tokens it takes. Nothing where no constant
// stands there (a variable that holds the number, a device bit name, a sign).
struct WrittenBitNumber {
  int value = -1;
  int tokens = 0;
};
std::optional<WrittenBitNumber> ReadBitNumber(CompilerState& st, int at = 0);

// The value, as decimal text, of a constant written where a bit's value is wanted (a
// number, a Const's name, or &H and &B digits: &B1 is 1), stepping past it; nullopt, with
// nothing stepped, for anything else.
std::optional<std::string> BitConstantText(CompilerState& st);

// For a bit number held in zl at run time: r23 := the mask of bit (zl mod 8), the bit of
// one byte or register it numbers (zl is used up).
void EmitBitMaskOfNumber(CompilerState& st);

}  // namespace qbc
