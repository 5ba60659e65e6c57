#pragma once
// A row of the keyword dispatcher: a keyword and the generator that compiles its
// statement or function. Each statement area keeps its rows in its own dispatch_rows.cpp;
// the driver takes every area's rows in once.
//
// A generator that serves one keyword per UART, channel, timer or bus takes that number
// from its row instead of a wrapper per number:
//   {"dim", "CompileDimStatement", CompileDimStatement},
//   {.keyword = "baud1", .generator = "CompileBaudStatement", .numbered = CompileBaudStatement, .number = 1},
// A keyword that gives a value where an expression wants an operand (a function, a timer's
// count) names what it gives in its result column:
//   {"adc", "CompileAdcFunction", CompileAdcFunction, RowResult::kWord},
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "compiler/base/operand.h"
#include "compiler/base/reserved_words.h"

namespace qbc {

struct CompilerState;
struct Wanted;

// What a keyword gives as an operand of an expression. The expression typer reads it to
// know the values the operand can take; a row that gives nothing cannot stand in an
// expression.
enum class RowResult : std::uint8_t {
  kNone,        // a statement
  kByte,
  kInteger,
  kWord,
  kLong,
  kFloat,
  kIntegerOrLong,  // an Integer, read as a Long where a Long is wanted (Val)
  kWordOrLong,     // a Word, read as a Long where a Long is wanted (HexVal)
  kByteOrWord,     // a Byte, read as a Word where an Integer or Word is wanted (Peek)
  kOfArgument,     // the range of its argument (Sqrt)
  kMagnitude,      // the magnitudes of its argument's values (Abs)
  kOfLastArgumentType,  // every value of its last argument's type (Shift, Rotate)
  kTableIndex,     // an index of the flash table its second argument names, or 0 (Find8)
  kAnyWidth,       // read in as many bytes as the expression is worked in (ReadEE, ShiftIn)
  kText,        // a text (Left, Mid, LCase, ...)
  kNumberText,  // a number's text, made where it is read (Str, Hex)
  kChar,        // one character (Chr)
};

// A statement's generator compiles its statement. A function's generator compiles its value
// for `wanted` (0: none wanted, its own type) and returns the type the expression goes on
// in (`wanted`, or with none wanted its own) and the type its value lies in (`held`): a
// value it left narrower than a wanted whole number, or in another kind of number than
// the one wanted, the expression parser widens or converts (HandOnYield).
using StatementGenerator = void (*)(CompilerState&);
using ValueGenerator = Operand (*)(CompilerState&, std::uint8_t wanted);
using NumberedStatementGenerator = void (*)(CompilerState&, int number);
using NumberedValueGenerator = Operand (*)(CompilerState&, int number, std::uint8_t wanted);
// A value that can be the first operand of a line's one operator (a byte SPI received, a
// timer's count) is also told where to go, `into`, and its Operand says where it went. At
// the start of a statement it is told where the statement's first operand goes.
using PlacedValueGenerator = Operand (*)(CompilerState&, std::uint8_t wanted, Place into);
using NumberedPlacedValueGenerator = Operand (*)(CompilerState&, int number, std::uint8_t wanted, Place into);
// A function whose value is read as the place it goes to wants it (Val and HexVal read a
// text in 16 bits for a place of 16 bits or fewer) is handed the place with its type.
using PlaceReadValueGenerator = Operand (*)(CompilerState&, Wanted wanted);
using NumberedPlaceReadValueGenerator = Operand (*)(CompilerState&, int number, Wanted wanted);

// The generator of a row, of any kind; a row names its generator alone and the kind
// follows from its signature.
template <class Statement, class Value, class Placed, class PlaceRead>
struct GeneratorOf {
  constexpr GeneratorOf() = default;
  constexpr GeneratorOf(std::nullptr_t) {}
  constexpr GeneratorOf(Statement s) : statement(s) {}
  constexpr GeneratorOf(Value v) : value(v) {}
  constexpr GeneratorOf(Placed p) : placed(p) {}
  constexpr GeneratorOf(PlaceRead r) : placeRead(r) {}
  constexpr bool operator==(std::nullptr_t) const {
    return statement == nullptr && value == nullptr && placed == nullptr && placeRead == nullptr;
  }

  Statement statement = nullptr;
  Value value = nullptr;
  Placed placed = nullptr;
  PlaceRead placeRead = nullptr;
};
using Generator = GeneratorOf<StatementGenerator, ValueGenerator, PlacedValueGenerator, PlaceReadValueGenerator>;
using NumberedGenerator = GeneratorOf<NumberedStatementGenerator, NumberedValueGenerator,
                                      NumberedPlacedValueGenerator, NumberedPlaceReadValueGenerator>;

struct DispatchRow {
  LanguageWord keyword;        // a statement word of the reserved words
  std::string_view generator;  // the generator's name
  Generator fn = nullptr;      // nullptr (and no numbered generator) while not built yet
  RowResult result = RowResult::kNone;
  NumberedGenerator numbered = nullptr;
  int number = 0;              // passed to `numbered`

  bool Built() const { return fn != nullptr || numbered != nullptr; }
};

}  // namespace qbc
