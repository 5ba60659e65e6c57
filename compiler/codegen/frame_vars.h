#pragma once
// Parameters and locals of procedures: they live in the procedure's frame on the software
// stack Y and are read with ldd and written with std at a displacement from Y.
//
// A variable's first byte lies at Y + FrameSize - FrameOffset; while the code holds room
// below Y (ArgStackOffset bytes: the arguments of a call being pushed, a number's text kept
// aside, scratch copies) reads add those bytes. ldd/std reach 63 bytes above Y: a slot
// further up is reached through FrameReach.
#include <cstdint>
#include <string>

#include "compiler/base/state.h"
#include "compiler/codegen/type_registers.h"

namespace qbc {

// Loads local record localIndex - 1 (the value FindLocalVar returns) into the registers
// of `wanted` at `into` (0 or 6: its own type), converted from its own type. Returns that
// type (word for a flash item's address), the type the value was left in and a text's
// length.
Operand EmitLoadFrameVar(CompilerState& st, int localIndex, std::uint8_t wanted, Place into);
// Bit `bit` (a constant number) of a numeric frame variable into T, as EmitLoadVarBit
// reads a global's: 0..7 of a byte, 0..15 of a word or integer, 0..31 of a long.
void EmitLoadFrameVarBit(CompilerState& st, int localIndex, const std::string& bit, std::uint8_t wanted,
                         Place into);
// Stores the value (of the target's `type`, held as `held`) into the frame variable
// `name`; a bit or byte value is taken from `reg`, a float from r22..r25, a string from
// the text whose address is in Z (copied into the text the frame slot points at).
void EmitStoreFrameVar(CompilerState& st, const std::string& name, const std::string& reg, std::uint8_t type,
                       std::uint8_t held);
// T into bit `bit` of the byte frame variable `name`.
void EmitStoreFrameVarBit(CompilerState& st, const std::string& name, const std::string& bit);

// Frame bytes of a parameter or local of `type` (a string: its text's 2-byte address; a
// flash table: its whole address, FlashAddressBytes; bit: one byte, as the call pushes it).
int FrameSlotBytes(const CompilerState& st, const LocalVarRecord& v);
// The address a flash table parameter (local record localIndex - 1) holds into the first
// FlashAddressBytes registers of `regs`, low byte first.
void EmitLoadFlashTableAddress(CompilerState& st, int localIndex, const RegisterSet& regs);
// A frame variable whose bits can be read and written: bit, byte, integer, word or long
// (not a float, a string or a flash item's address).
bool HasNumberBits(const LocalVarRecord& v);

// The Y displacement at which the current procedure reads frame variable `v` now (the
// argument bytes pushed so far included).
int FrameReadDisplacement(CompilerState& st, const LocalVarRecord& v);

// The bytes `first` .. `first + bytes - 1` above Y, reached with ldd/std. Where they lie
// beyond the 63 bytes those reach (a frame pushed away by the room the code holds below Y,
// a frame of more than 63 bytes), Y is brought up for the accesses, the fewest bytes that
// bring the last one within reach, and put back after: a handler never works on the
// interrupted code's Y, and nothing writes below Y in between (no call may be written
// while Y is up). Both moves change the arithmetic flags (not T); `keepFlagsIn` names a
// register free to keep SREG in where the flags live on past the accesses.
class FrameReach {
 public:
  FrameReach(CompilerState& st, int first, int bytes, const char* keepFlagsIn = nullptr);
  ~FrameReach() { PutBack(); }
  FrameReach(const FrameReach&) = delete;
  FrameReach& operator=(const FrameReach&) = delete;
  // The operand "y+N" of byte k of the bytes reached.
  std::string Y(int k) const;
  // Y back where it was (once; the destructor does it where it was not done before).
  void PutBack();

 private:
  CompilerState& st_;
  int first_;
  int shift_ = 0;
  const char* keepFlagsIn_;
  bool back_ = false;
};

}  // namespace qbc
