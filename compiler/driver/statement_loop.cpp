#include "compiler/driver/statement_loop.h"

#include <algorithm>
#include <string>
#include <utility>

#include "compiler/base/source_names.h"
#include "compiler/base/compile_error.h"
#include "compiler/base/decl_text.h"
#include "compiler/base/line_errors.h"
#include "compiler/base/names.h"
#include "compiler/base/reading_mark.h"
#include "compiler/base/reserved_words.h"
#include "compiler/codegen/assignment.h"
#include "compiler/codegen/body_pass_over.h"
#include "compiler/codegen/control_flow.h"
#include "compiler/codegen/open_blocks.h"
#include "compiler/codegen/operand_load.h"
#include "compiler/codegen/proc_calls.h"
#include "compiler/codegen/procedures.h"
#include "compiler/codegen/type_registers.h"
#include "compiler/driver/code_meta_statements.h"
#include "compiler/driver/keyword_dispatch.h"
#include "compiler/statements/comm_display/one_wire.h"
#include "compiler/frontend/source_reader.h"
#include "compiler/frontend/tokenizer.h"
#include "compiler/base/symbols.h"

namespace qbc {

bool IsBlockStopWord(std::string_view token) {
  return token == "wend"_word || token == "else"_word || token == "elseif"_word || token == "next"_word || token == "case"_word ||
         token == "loop"_word || token == ")";
}

bool IsBlockStop(const TokenRecord& token) { return token.Kind == kTokEndOfSource || IsBlockStopWord(token.Text); }

namespace {

// "end" closes the caller's block when the word after it occurs within this text.
bool EndsBlock(const std::string& wordAfterEnd) {
  return std::string_view("if select sub interrupt function").find(wordAfterEnd) != std::string_view::npos;
}

// The blocks a program may open one inside the other; the program itself is one more.
constexpr std::uint16_t kMostOpenBlocks = 254;

// One more open block for the time the loop runs. One too many is reported at the line of
// the statement that opens it, and ends the compilation.
class NestedBlock {
 public:
  explicit NestedBlock(CompilerState& st) : depth_(st.nest.BlockNestingDepth) {
    // depth_ counts the program's own block too
    if (depth_ > kMostOpenBlocks) {
      CompileErrorAt(st, st.src.IncludeStack[st.nest.StatementIncludeLevel].FileName, st.nest.StatementLine,
                     "Too many nested blocks (" + std::to_string(kMostOpenBlocks) + ")!");
      throw CompilationStopped{};
    }
    ++depth_;
  }
  ~NestedBlock() { --depth_; }
  NestedBlock(const NestedBlock&) = delete;
  NestedBlock& operator=(const NestedBlock&) = delete;

 private:
  std::uint16_t& depth_;
};

// The words whose statement is read once only: it goes on over the lines after its own (a
// block's body), or it declares names (the first pass reads it before any statement).
bool ReadOnce(std::string_view word) {
  return word == "if"_word || word == "for"_word || word == "do"_word || word == "while"_word ||
         word == "select"_word || word == "sub"_word || word == "function"_word || word == "interrupt"_word ||
         word == "dim"_word || word == "declare"_word || word == "const"_word || IsBlockStopWord(word);
}

// The block a stop word closes ("FOR" for next, ...), as the open blocks name it.
std::string_view BlockClosedBy(std::string_view word) {
  if (word == "next"_word) return "FOR";
  if (word == "loop"_word) return "DO";
  if (word == "wend"_word) return "WHILE";
  if (word == "else"_word || word == "elseif"_word) return "IF";
  if (word == "case"_word) return "SELECT";
  return {};
}

bool BlockOpen(const CompilerState& st, std::string_view block) {
  const auto& open = st.Cells<OpenBlockCells>().Words;
  return std::find(open.begin(), open.end(), block) != open.end();
}

// A reserved word alone on its line with a colon: the label a line declares by it. The
// label is refused as such; a stop word is one only where no block it closes is open.
bool LabelOfReservedWord(CompilerState& st) {
  const TokenRecord& t = st.Tok();
  if (!IsWord(st.Tok(1), ":") || st.Tok(2).Kind != kTokEol || FindReservedWord(t.Text) == nullptr) return false;
  if (t.Kind == kTokKeyword && !IsBlockStopWord(t.Text)) return true;
  const std::string_view block = BlockClosedBy(t.Text);
  return !block.empty() && !BlockOpen(st, block);
}

// The tokens of a call's argument list from the "(" at `open` on: the index after its ")",
// and the number of arguments; -1 where the list is not closed on the line.
std::pair<int, int> ArgumentList(CompilerState& st, int open) {
  int depth = 0;
  int count = 0;
  for (int i = open; st.Tok(i).Kind != kTokEol; ++i) {
    const TokenRecord& t = st.Tok(i);
    if (t.Kind == kTokOpenParen) {
      ++depth;
    } else if (t.Kind == kTokCloseParen) {
      if (--depth == 0) return {i + 1, i == open + 1 ? count : count + 1};
    } else if (t.Kind == kTokComma && depth == 1) {
      ++count;
    }
  }
  return {-1, 0};
}

// How a statement whose first word names a refused declaration (IsRefusedName) reads
// it, where the language's own word cannot stand as written: an assignment to a variable,
// constant or alias of the name, or a call, with as many arguments as it declares, of a
// procedure of the name, where the word begins no statement or one that is read once
// (any other word is read as the language's, so that a statement of the word written
// "word = value", LeadChar = "*", stays the language's; CompileEitherReading takes the
// refused name where that reading fails).
enum class RefusedStart : std::uint8_t { kNone, kAssignment, kCall };

RefusedStart ReadingOfRefusedStart(CompilerState& st) {
  const TokenRecord& t = st.Tok();
  if (!IsNameToken(t) && t.Kind != kTokKeyword) return RefusedStart::kNone;
  if (!IsRefusedName(st, t.Text)) return RefusedStart::kNone;
  const DeclaredName* d = FindName(st, t.Text);
  const bool procedure = d != nullptr && (d->Kind == NameKind::kSub || d->Kind == NameKind::kFunction);
  if (procedure) {
    const int k = FindSub(st, t.Text);
    if (k == 0 || !ReadOnce(t.Text) || !IsWord(st.Tok(1), "(")) return RefusedStart::kNone;
    const auto [end, count] = ArgumentList(st, 1);
    const bool ends = end > 0 && (st.Tok(end).Kind == kTokEol || IsWord(st.Tok(end), ":"));
    return ends && count == st.sym.Procs[k - 1].ParamCount ? RefusedStart::kCall : RefusedStart::kNone;
  }
  if (t.Kind == kTokKeyword && st.entries.findRow != nullptr && st.entries.findRow(t.Text) != nullptr &&
      !ReadOnce(t.Text))
    return RefusedStart::kNone;
  int after = 1;
  if (IsWord(st.Tok(1), "(")) after = ArgumentList(st, 1).first;
  if (after > 0 && IsWord(st.Tok(after), ".")) after += 2;
  return after > 0 && IsWord(st.Tok(after), "=") ? RefusedStart::kAssignment : RefusedStart::kNone;
}

// The statement at the current token, by its first token. False after "Syntax error!",
// which ends the block.
bool CompileOneStatement(CompilerState& st) {
  const TokenRecord& tok = st.Tok();
  switch (tok.Kind) {
    case kTokCallName: {
      const std::string name = tok.Text;
      if (FindGlobalVar(st, name) != 0) {
        DispatchKeyword(st);  // its default branch: assignment to an array element
      } else if (FindSub(st, name) != 0) {
        CompileSubCall(st, name);
      } else {
        NoteCallOfUndeclaredName(st, name, UnknownIdentifier(name));
        SkipToStatementEnd(st);
      }
      return true;
    }
    case kTokKeyword:
      // A keyword alone on its line with a colon is a label no statement can be: it is
      // refused as the label's name, and the jumps to it are taken as meant.
      if (LabelOfReservedWord(st))
        CompileLabelDefinition(st);
      else
        DispatchKeyword(st);
      return true;
    case kTokName:
      if (IsWord(st.Tok(1), ":")) {
        CompileLabelDefinition(st);
      } else if (IsLanguageWord(tok, "local"_word)) {
        CompileMisplacedLocal(st);
      } else {
        st.expr.StatementContext = true;
        CompileAssignment(st, OneOperatorPlace(st));
      }
      return true;
    case kTokDollar:
      CompileMetaStatement(st);
      return true;
    case kTokNumber:
      if (tok.Text.size() >= 2 && tok.Text[1] == 'w') {  // 1wreset, 1wwrite, 1wread
        Compile1WireStatement(st, kTypeNone);
      } else {
        EmitLoadConstant(st, tok.Text, kTypeNone, OneOperatorPlace(st));
        ++st.src.TokenIndex;
      }
      return true;
    default:
      CompileError(st, "Syntax error!");
      return false;
  }
}

// The first token as the name of the refused declaration it names.
void ReadAsTheName(CompilerState& st, int offset) {
  TokenRecord& t = st.Tok(offset);
  if (t.Kind == kTokKeyword) t.Kind = IsWord(st.Tok(offset + 1), "(") ? kTokCallName : kTokName;
}

// Whether the statement at the current token may read a keyword as a refused name: one
// refused before it (a declaration refuses its own names as it goes) stands among its
// tokens on the line.
bool MayReadRefusedNames(CompilerState& st) {
  const NameCells& names = st.Cells<NameCells>();
  if (names.RefusedNames.empty() && names.RefusedLocals.empty()) return false;
  const std::string& first = st.TokText();
  if (first == "dim"_word || first == "declare"_word || first == "const"_word) return false;
  for (int i = 0; st.Tok(i).Kind != kTokEol; ++i)
    if (st.Tok(i).Kind == kTokKeyword && IsRefusedName(st, st.Tok(i).Text)) return true;
  return false;
}

// Whether the reading of a statement since `mark` failed on its line: it reported an
// error, or it stopped short of the statement's end (a ":", the line's end, the Else of a
// one-line If), where the loop would take what is left for a statement of its own.
bool ReadingFailed(CompilerState& st, const ReadingMark& mark) {
  if (!mark.OnTheLine(st)) return false;
  return mark.ErrorsSince(st) || !(AtLineEnd(st) || IsWord(st.Tok(), ":") || IsOneLineElse(st, st.Tok()));
}

// A statement that holds a keyword naming a refused declaration: read first with the
// language's words; where that reading fails on the line, read again with each such
// keyword it passed taken as the name, and that reading stands where it does not fail.
// So the language's statements and functions stay what they are beside a refused name,
// and a use of the name says nothing more than its declaration said.
bool CompileEitherReading(CompilerState& st) {
  const ReadingMark before(st);
  const int start = st.src.TokenIndex;
  const bool goOn = CompileOneStatement(st);
  if (!ReadingFailed(st, before)) return goOn;
  const ReadingMark first(st);
  const int end = std::min<int>(st.src.TokenIndex, st.src.TokenCount - 1);
  before.TakeBack(st);
  bool named = false;
  for (int i = start; i <= end; ++i) {
    const TokenRecord& t = st.src.Tokens[i];
    if (t.Kind != kTokKeyword || !IsRefusedName(st, t.Text)) continue;
    ReadAsTheName(st, i - start);
    named = true;
  }
  if (!named) {
    first.TakeBack(st);
    return goOn;
  }
  const bool goOnAsNames = CompileOneStatement(st);
  if (!ReadingFailed(st, before)) return goOnAsNames;
  first.TakeBack(st);
  return goOn;
}

// Where a statement began: the errors reported before it and its line.
class StatementStart {
 public:
  explicit StatementStart(const CompilerState& st)
      : errors_(st.ErrorCount), line_(st.src.SourceLineNumber), file_(st.src.SourceFileNumber),
        level_(st.src.IncludeLevel) {}

  // Whether the statement reported an error and the reading still stands on its line.
  bool RefusedOnItsLine(const CompilerState& st) const {
    return st.ErrorCount != errors_ && st.src.SourceLineNumber == line_ && st.src.SourceFileNumber == file_ &&
           st.src.IncludeLevel == level_;
  }

 private:
  std::int16_t errors_;
  std::int32_t line_;
  int file_;
  std::uint8_t level_;
};

// What a refused statement left of itself on its line ("Toggle N.0" stops at "." where N
// is no register) is no statement of its own: read as one, it gave "Syntax error!", which
// ended the block around it, so that every line after it read wrongly. The next statement
// starts after the ":", the line's end or the Else of a one-line If.
void PassOverRestOfStatement(CompilerState& st) {
  while (!AtLineEnd(st) && !IsWord(st.Tok(), ":") && !IsOneLineElse(st, st.Tok())) ++st.src.TokenIndex;
}

void CompileStatements(CompilerState& st) {
  for (;;) {
    const RefusedStart refused = ReadingOfRefusedStart(st);
    if (refused == RefusedStart::kNone && IsBlockStop(st.Tok()) && !LabelOfReservedWord(st)) return;
    EndPassOverBefore(st);
    st.expr.StatementContext = false;
    st.expr.ArgStackOffset = 0;
    st.nest.StatementIncludeLevel = st.src.IncludeLevel;
    st.nest.StatementLine = st.src.SourceLineNumber;
    const StatementStart start(st);

    bool goOn = true;
    if (refused == RefusedStart::kAssignment) {
      ReadAsTheName(st, 0);
      st.expr.StatementContext = true;
      if (st.Tok().Kind == kTokCallName)
        DispatchKeyword(st);
      else
        CompileAssignment(st, OneOperatorPlace(st));
    } else if (refused == RefusedStart::kCall) {
      ReadAsTheName(st, 0);
      CompileSubCall(st, st.TokText());
    } else if (LabelOfReservedWord(st)) {
      CompileLabelDefinition(st);
    } else if (MayReadRefusedNames(st)) {
      goOn = CompileEitherReading(st);
    } else {
      goOn = CompileOneStatement(st);
    }
    if (!goOn) return;
    if (start.RefusedOnItsLine(st)) PassOverRestOfStatement(st);

    if (st.TokText() == "<EOL>" && st.sticky.SingleLineIf) return;
    if (st.TokText() == "<EOL>") CheckStatementEnd(st);
    if (IsWord(st.Tok(), ":")) ++st.src.TokenIndex;
    if (st.TokText() == "end"_word && EndsBlock(st.TokText(1))) return;

    st.expr.FirstStringTerm = true;
  }
}

}  // namespace

bool BeginsWithRefusedName(CompilerState& st) { return ReadingOfRefusedStart(st) != RefusedStart::kNone; }

void CompileStatementBlock(CompilerState& st) {
  const NestedBlock block(st);
  CompileStatements(st);
  EndPassOver(st);
}

void ReportUnopenedBlockEnd(CompilerState& st) {
  const std::string word = st.TokText();
  std::string closing;
  if (word == "end"_word && st.TokText(1) != "<EOL>" && EndsBlock(st.TokText(1))) {
    closing = "END " + UpperText(st.TokText(1));
  } else if (st.Tok().Kind != kTokEndOfSource && IsBlockStopWord(word)) {
    closing = UpperText(word);
  }
  if (closing.empty()) return;
  CompileError(st, closing + " without its opening statement!");
}

}  // namespace qbc
