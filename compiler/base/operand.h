#pragma once
// What an expression compiled leaves for the code that reads it, handed back by the
// functions that compile it: the type the expression goes on in, the type its value was
// left in, the room its text takes below Y, and the registers its value was left in.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qbc {

// Bytes below Y: `bytes`, and the text of each number routine named (its label).
struct YBytes {
  int bytes = 0;
  std::vector<std::string> texts;
};

// A text whose length is not known: a copy of it takes at most the 255 bytes a count
// reaches.
inline constexpr int kUnknownText = 254;

// Where a value is left for the operator that takes it: the working registers (zl, zh,
// r18, r19; a Float r22..r25) or the left registers (r24, r25, r16, r17; a Float r18..r21).
enum class Place : std::uint8_t { kWorkRegisters, kLeftRegisters };

// The variable an operand named alone was read from: a global (also a global's bit, or a
// flash table named alone), a local or parameter read whole from the frame, or none.
enum LoadedPlace : std::uint8_t { kLoadedNone = 0, kGlobalVar = 3, kFrameVar = 6 };

struct Operand {
  // An operand known by its type alone: a number, or a text whose length is not known (a
  // Function's result, UCase, LCase).
  Operand(std::uint8_t t) : type(t), held(t) {}  // NOLINT(google-explicit-constructor)
  Operand(std::uint8_t t, YBytes chars) : type(t), held(t), text(std::move(chars)) {}

  // The type the expression goes on in: the wanted type, or with none wanted the type the
  // value was left in.
  std::uint8_t type;
  // The type the value was left in: its own, or the one its load converted it to (a Float
  // read for an integer goes on as that integer); for a text its form: a text in SRAM
  // (kTypeString) or in flash (kTypeFlashString), Chr's character (kTypeChar), a part of
  // a text (kTypeSubstring).
  std::uint8_t held;
  // The most characters its text holds, where it is a text (a copy of it below Y takes no
  // more): a string variable's declared length, a number routine's text.
  YBytes text{kUnknownText, {}};
  // Where the value was left: the left registers when it was loaded there as the left
  // operand of an operator and no operation took it yet, else the working registers.
  Place place = Place::kWorkRegisters;
  // The variable it was read from, where the operand was a variable named alone (Swap
  // stores back there).
  LoadedPlace variable = kLoadedNone;
  // The value is the address in Z of a global kept in flash (a text, or a table named
  // alone): a text made of it, or a procedure's text argument, is copied from flash.
  bool inFlash = false;

  // The type it goes on in; where the expression gave none, the type it was held in.
  std::uint8_t TypeOrHeld() const { return type != 0 ? type : held; }

  // A value refused where it stands (its message given): it goes on as `type`, but nothing
  // was loaded, so it is held in no type and nothing of it is stored.
  static Operand NothingLoaded(std::uint8_t t) {
    Operand refused = t;
    refused.held = 0;
    return refused;
  }
};

}  // namespace qbc
