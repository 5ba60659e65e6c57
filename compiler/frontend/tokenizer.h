#pragma once
// Splits one source line into the token table.
#include <string>

#include "compiler/base/state.h"

namespace qbc {

// Longest line (after the reader's trimming) the tokenizer takes; a longer one is a
// run-time failure of the tokenizer (the statement-end check reports a longer source line
// as a compile error and passes over it).
constexpr std::size_t kMaxSourceLineLength = 253;

// Tokenizes `line` into Tokens from index TokenCount upward (the caller sets TokenCount
// and TokenIndex to 0 first). On return TokenCount counts the tokens including the final
// "<EOL>" (kind 0). Records beyond the "<EOL>" keep what earlier lines left there.
// Words are lower-cased; x, y and z become x_, y_ and z_; "<=", ">=", "=>" and "<>" are
// merged from their two characters. A comment ends the line; "'(" starts a block comment
// whose lines (up to the first one holding ")'") are read from the current source file.
// Sets OneOperatorStatement to where the statement starts whose first operand is loaded
// straight into the left registers (the line's first statement holding an "=", led by
// labels alone, with exactly one two-operand operator and no parenthesis after its "="),
// or to -1.
void TokenizeLine(CompilerState& st, std::string& line);

// Where the statement starting at TokenIndex loads its first operand: the left registers
// when it is the line's one-operator statement, else the working registers.
Place OneOperatorPlace(const CompilerState& st);

}  // namespace qbc
