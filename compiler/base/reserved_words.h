#pragma once
// The language's reserved words: every word a line of a program reads as the language's
// own, in one table. The tokenizer gives its keywords the kind "keyword"; no declaration
// may name anything by any of them; the statements and the dispatch rows write them as
// `LanguageWord`s, which are checked against this table when the compiler is built, so a
// word a statement reads cannot be missing here.
//
// A new statement's word is added here (a kStatement row, in byte order) beside its
// dispatch row in its area.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>

namespace qbc {

enum class WordClass : std::uint8_t {
  kStatement,  // begins a statement or gives a function's value: a dispatch row compiles it
  kKeyword,    // a keyword with no row: it closes or qualifies a statement, or is a value
  kInner,      // read inside statements (then, to, and ...): the tokenizer gives it as a name
};

struct ReservedWord {
  std::string_view text;  // lower case
  WordClass wordClass;
};

namespace reserved_words_table {

constexpr WordClass S = WordClass::kStatement;
constexpr WordClass K = WordClass::kKeyword;
constexpr WordClass I = WordClass::kInner;

// In byte order, for the binary search.
inline constexpr ReservedWord kWords[] = {
    {"abs", S}, {"ac", S}, {"acos", S}, {"adc", S}, {"adc8", S}, {"and", I}, {"as", I}, {"asc", S}, {"asin", S},
    {"asm", K}, {"atan", S}, {"atan2", S}, {"baud", S}, {"baud0", S}, {"baud1", S}, {"baud2", S}, {"baud3", S},
    {"bcd", S}, {"bitwait", S}, {"box", S}, {"capture1", S}, {"capture3", S}, {"capture4", S}, {"capture5", S},
    {"case", I}, {"chr", S}, {"circle", S}, {"clockprescale", S}, {"cls", S}, {"compare0", S}, {"compare0a", S},
    {"compare0b", S}, {"compare1", S}, {"compare1a", S}, {"compare1b", S}, {"compare1c", S}, {"compare2", S},
    {"compare3a", S}, {"compare3b", S}, {"compare3c", S}, {"compare4a", S}, {"compare4b", S}, {"compare4c", S},
    {"compare5a", S}, {"compare5b", S}, {"compare5c", S}, {"const", S}, {"contrast", S}, {"cos", S}, {"cosh", S},
    {"counter0", S}, {"counter1", S}, {"counter2", S}, {"counter3", S}, {"counter4", S}, {"counter5", S},
    {"cpeek", S}, {"crc8", S}, {"cursor", S}, {"declare", S}, {"decr", S}, {"def", K}, {"deflcdchar", S},
    {"degtorad", S}, {"dim", S}, {"disable", S}, {"display", S}, {"do", S}, {"dtmf", S}, {"else", I}, {"elseif", I},
    {"enable", S}, {"end", S}, {"exit", S}, {"exp", S}, {"extstandby", S}, {"false", K}, {"fastpwm", K},
    {"fill", S}, {"find16", S}, {"find8", S}, {"fontset", S}, {"for", S}, {"format", S}, {"fract", S}, {"frombcd", S},
    {"function", S}, {"gcls", S}, {"gcommand", S}, {"gcursor", S}, {"glcd", S}, {"glcdinit", S}, {"gnum", S},
    {"goto", S}, {"gread", S}, {"grpareaset", S}, {"grphomeset", S}, {"gwrite", S}, {"hex", S}, {"hexval", S},
    {"i2cread", S}, {"i2cstart", S}, {"i2cstop", S}, {"i2cwrite", S}, {"idle", S}, {"if", S}, {"imgset", S},
    {"incr", S}, {"initee", S}, {"initlcd", S}, {"input", S}, {"input0", S}, {"input1", S}, {"input2", S},
    {"input3", S}, {"inputbin", S}, {"inputbin0", S}, {"inputbin1", S}, {"inputbin2", S}, {"inputbin3", S},
    {"instr", S}, {"int", S}, {"int0", S}, {"int1", S}, {"int2", S}, {"int3", S}, {"int4", S}, {"int5", S},
    {"int6", S}, {"int7", S}, {"interrupt", S}, {"inverse", S}, {"jtag", K}, {"key", S}, {"lcase", S}, {"lcd", S},
    {"leadchar", S}, {"left", S}, {"len", S}, {"line", S}, {"lineh", S}, {"linev", S}, {"local", I}, {"locate", S},
    {"log", S}, {"log10", S}, {"loop", K}, {"ltrim", S}, {"makeword", S}, {"memcopy", S}, {"memfill", S},
    {"memload", S}, {"mid", S}, {"mod", I}, {"msb", S}, {"next", K}, {"nokey", S}, {"nop", S}, {"not", I},
    {"off", K}, {"on", S}, {"open", S}, {"or", I}, {"pckey", S}, {"pckeysend", S}, {"peek", S}, {"point", S},
    {"poke", S}, {"pow", S}, {"powerdown", S}, {"powersave", S}, {"print", S}, {"print0", S}, {"print1", S},
    {"print2", S}, {"print3", S}, {"printbin", S}, {"printbin0", S}, {"printbin1", S}, {"printbin2", S},
    {"printbin3", S}, {"pset", S}, {"pulse", S}, {"pwm0", S}, {"pwm0a", S}, {"pwm0b", S}, {"pwm1", S}, {"pwm1a", S},
    {"pwm1b", S}, {"pwm1c", S}, {"pwm2", S}, {"pwm3a", S}, {"pwm3b", S}, {"pwm3c", S}, {"pwm4a", S}, {"pwm4b", S},
    {"pwm4c", S}, {"pwm5a", S}, {"pwm5b", S}, {"pwm5c", S}, {"radtodeg", S}, {"randomize", S}, {"rc5", S},
    {"readee", S}, {"reset", S}, {"return", S}, {"right", S}, {"rnd", S}, {"rotate", S}, {"rtrim", S}, {"select", S},
    {"set", S}, {"shift", S}, {"shiftin", S}, {"shiftout", S}, {"sin", S}, {"sinh", S}, {"sort", S}, {"sound", S},
    {"spi", S}, {"spiin", S}, {"spiout", S}, {"sqr", S}, {"sqrt", S}, {"standby", S}, {"start", S}, {"step", I},
    {"stop", S}, {"str", S}, {"sub", S}, {"swap", S}, {"tan", S}, {"tanh", S}, {"tcls", S}, {"then", I},
    {"timer0", S}, {"timer1", S}, {"timer2", S}, {"timer3", S}, {"timer4", S}, {"timer5", S}, {"tlcd", S},
    {"to", I}, {"toggle", S}, {"true", K}, {"txtareaset", S}, {"txthomeset", S}, {"ucase", S}, {"val", S},
    {"varptr", S}, {"wait", S}, {"waitms", S}, {"waitus", S}, {"wend", K}, {"while", S}, {"writeee", S},
    {"xor", I},
};

static_assert(std::is_sorted(std::begin(kWords), std::end(kWords),
                             [](const ReservedWord& a, const ReservedWord& b) { return a.text < b.text; }));

constexpr const ReservedWord* Find(std::string_view word) {
  const auto* it = std::lower_bound(std::begin(kWords), std::end(kWords), word,
                                    [](const ReservedWord& r, std::string_view w) { return r.text < w; });
  return it != std::end(kWords) && it->text == word ? it : nullptr;
}

// Never defined: a LanguageWord that is no word of the table calls it while the compiler
// is built, which stops the build at that word.
void NotAReservedWord();

}  // namespace reserved_words_table

// A word of the table, written where a statement or a dispatch row reads it: "then"_word.
struct LanguageWord : std::string_view {
  consteval LanguageWord(const char* word) : std::string_view(word), wordClass(ClassOf(*this)) {}

  WordClass wordClass;

 private:
  static consteval WordClass ClassOf(std::string_view word) {
    const ReservedWord* w = reserved_words_table::Find(word);
    if (w == nullptr) reserved_words_table::NotAReservedWord();
    return w->wordClass;
  }
};

namespace reserved_words_table {

// The text of a `_word` literal, held as a template argument.
template <std::size_t N>
struct WordText {
  char text[N]{};
  consteval WordText(const char (&word)[N]) { std::copy_n(word, N, text); }
};

// Each word a statement writes is one constant, checked and made when the compiler is
// built. A `_word` hands out a reference to it rather than making the word where the
// statement reads it: clang 14 at -O1 evaluated a word made there as empty in some places
// (the right side of `||`, a loop's condition), so that `Print Chr(..)` read no Chr.
template <WordText W>
inline constexpr LanguageWord kWord{W.text};

}  // namespace reserved_words_table

template <reserved_words_table::WordText W>
constexpr const LanguageWord& operator""_word() {
  return reserved_words_table::kWord<W>;
}

// Every reserved word once, in byte order.
constexpr std::span<const ReservedWord> ReservedWords() { return reserved_words_table::kWords; }

// The word's row of the table, nullptr for a word the language does not reserve
// (lower case: the tokenizer's text).
constexpr const ReservedWord* FindReservedWord(std::string_view word) { return reserved_words_table::Find(word); }

// A word the tokenizer gives the kind "keyword".
constexpr bool IsKeywordWord(std::string_view word) {
  const ReservedWord* w = FindReservedWord(word);
  return w != nullptr && w->wordClass != WordClass::kInner;
}

}  // namespace qbc
