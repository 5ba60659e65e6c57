/*
 * Builds the test programs for reserved words used as names, and judges what the compiler reported
 * for them. Each program is the fixed device head followed by a template in which "@" is replaced
 * by the word. DeclarationProgram and RefusedProcedureProgram return the program text and set the
 * line where the single expected error must fall. The caller compiles the program and passes that
 * line, the error count and the report text to the matching fault function. The fault function
 * parses the report into (line, message) pairs and returns an empty string when they match, or
 * else a reason followed by the parsed errors.
 */
#include "tests/names/declaration_programs.h"

#include <sstream>

#include "compiler/base/decl_text.h"

namespace qbc::test {

namespace {

// The device lines every program starts with; their LCD and sound pins are apart from the
// port bit the programs set.
constexpr std::string_view kHead =
    "$device = m8\n$clock = 8\n$stack = 40\n$baud = 9600\n"
    "$lcd = portd.4 , rs = portd.2 , en = portd.3 , 16 , 2\n$sound = portc.3\n";
// This must equal the number of newlines in kHead, because every expected error line is offset by
// it.
constexpr int kHeadLines = 6;

// The word as a program writes it: its first letter in capitals.
std::string Written(std::string_view word) {
  // Only an ASCII lowercase first letter is changed, so "timer0" becomes "Timer0", "$def" stays as
  // it is, and an empty word stays empty.
  std::string w(word);
  if (!w.empty() && w[0] >= 'a' && w[0] <= 'z') w[0] = static_cast<char>(w[0] - 'a' + 'A');
  return w;
}

// Fills every "@" of a template with the written word; "Dim @ As Byte\n@ = 1" with "print" becomes
// "Dim Print As Byte\nPrint = 1".
std::string Replace(std::string text, std::string_view word) {
  const std::string w = Written(word);
  // The next search starts past the inserted word, so an "@" inside the word itself is never
  // replaced again.
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + w.size()))
    text.replace(at, 1, w);
  return text;
}

struct Form {
  DeclarationForm form;
  std::string_view name;
  std::string_view lines;  // after the head; "@" stands for the word
  int line;                // the declaration's line among `lines`, from 1
};

// Each form declares the word and then uses it as the declaration meant.
constexpr Form kForms[] = {
    {DeclarationForm::kVariable, "variable", "Dim @ As Byte\n@ = 1\n@ = @ + 1\nPrint @\nEnd\n", 1},
    {DeclarationForm::kConstant, "Const", "Const @ = 5\nDim B As Byte\nB = @ + 1\nPrint B\nEnd\n", 1},
    {DeclarationForm::kSub, "Sub", "Declare Sub @(v As Byte)\n@(1)\nEnd\nSub @(v As Byte)\nPrint v\nEnd Sub\n", 1},
    {DeclarationForm::kFunction, "Function",
     "Declare Function @(v As Byte) As Byte\nDim B As Byte\nB = @(1)\nPrint B\nEnd\n"
     "Function @(v As Byte) As Byte\nReturn v\nEnd Function\n",
     1},
    {DeclarationForm::kLabel, "label", "Dim A As Byte\nA = 0\n@:\nA = A + 1\nIf A < 3 Then Goto @\nPrint A\nEnd\n", 3},
    {DeclarationForm::kParameter, "parameter",
     "Declare Sub S(@ As Byte)\nS(1)\nEnd\nSub S(@ As Byte)\nPrint @\nEnd Sub\n", 1},
    {DeclarationForm::kLocal, "Local", "Declare Sub S()\nS()\nEnd\nSub S()\nLocal @ As Byte\n@ = 3\nPrint @\nEnd Sub\n",
     5},
    {DeclarationForm::kAlias, "$def", "$def @ = Portb.1\n@ = 1\nIf @ = 0 Then Print 1\nEnd\n", 1},
};

// Each of the eight DeclarationForm values has an entry in kForms, so the fallback to the variable
// form is only reached for a value outside the enum.
const Form& FormOf(DeclarationForm form) {
  for (const Form& f : kForms)
    if (f.form == form) return f;
  return kForms[0];
}

// The compile errors of a report, each as "line: message".
std::vector<std::pair<int, std::string>> Errors(const std::string& report) {
  std::vector<std::pair<int, std::string>> errors;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);) {
    // A report line counts only if it holds the " --> Line " marker, a ". ", and a " (\"" before
    // the marker; any other line is skipped.
    const std::size_t at = line.rfind(" --> Line ");
    const std::size_t dot = line.find(". ");
    const std::size_t quote = line.rfind(" (\"", at);
    if (at == std::string::npos || dot == std::string::npos || quote == std::string::npos) continue;
    errors.emplace_back(std::atoi(line.c_str() + at + 10), line.substr(dot + 2, quote - dot - 2));
  }
  return errors;
}

std::string Shown(const std::vector<std::pair<int, std::string>>& errors) {
  std::string text;
  // Each error starts on its own indented line, so the result can follow the colon that ends a
  // fault message.
  for (const auto& [line, message] : errors) text += "\n    " + std::to_string(line) + ": " + message;
  return text;
}

}  // namespace

// Returns the forms in kForms order, which is the order the sweep runs them.
std::vector<DeclarationForm> AllDeclarationForms() {
  std::vector<DeclarationForm> forms;
  for (const Form& f : kForms) forms.push_back(f.form);
  return forms;
}

std::string_view FormName(DeclarationForm form) { return FormOf(form).name; }

// Only the Const form accepts a word, and only the four words true, false, on and off; every other
// pairing must be refused.
bool DeclarationAllowed(std::string_view word, DeclarationForm form) {
  return form == DeclarationForm::kConstant && (word == "true" || word == "false" || word == "on" || word == "off");
}

std::string DeclarationProgram(std::string_view word, DeclarationForm form, int& line) {
  const Form& f = FormOf(form);
  // For example, the label form declares the word on its third template line, giving 6 + 3 = 9.
  line = kHeadLines + f.line;
  return std::string(kHead) + Replace(std::string(f.lines), word);
}

std::string DeclarationFault(std::string_view word, DeclarationForm form, int line, int errorCount,
                             const std::string& report) {
  const auto errors = Errors(report);
  // An allowed declaration must compile with no error at all; any error, at any line, is a fault.
  if (DeclarationAllowed(word, form)) return errorCount == 0 ? "" : "refused:" + Shown(errors);
  // Both the reported count and the parsed list must be exactly one, so a single error the parser
  // could not read also fails.
  if (errorCount != 1 || errors.size() != 1) return std::to_string(errorCount) + " errors:" + Shown(errors);
  if (errors[0].first != line) return "the error is not at the declaration (line " + std::to_string(line) + "):" + Shown(errors);
  // The message must contain the word in the form UpperText gives it, so a message that does not
  // name the word fails even at the right line.
  if (errors[0].second.find(UpperText(std::string(word))) == std::string::npos)
    return "the error does not name " + UpperText(std::string(word)) + ":" + Shown(errors);
  return "";
}

std::string RefusedProcedureProgram(std::string_view keyword, DeclarationForm kind, std::string_view use, int& line) {
  const std::string w = Written(keyword);
  const bool sub = kind == DeclarationForm::kSub;
  line = kHeadLines + 1;
  std::string text(kHead);
  text += sub ? "Declare Sub " + w + "(v As Byte)\n" : "Declare Function " + w + "(v As Byte) As Byte\n";
  // These variables of each type (B, I, Wd, Lg, F, S) are the ones the lines of KeywordUses read
  // and write, so each use line compiles as it stands.
  text += "Dim B As Byte , I As Integer , Wd As Word , Lg As Long , F As Float , S As String * 8\n";
  text += "B = 1 : I = 2 : Wd = 3 : Lg = 4 : F = 1.5 : S = \"ab\"\n";
  // The use line comes before "Lbl:", the target of "Goto Lbl" and "On B Goto Lbl", and before
  // End, so the procedure definitions that follow are never executed.
  text += std::string(use) + "\nLbl:\nEnd\n";
  text += sub ? "Sub " + w + "(v As Byte)\nPrint v\nEnd Sub\n"
              : "Function " + w + "(v As Byte) As Byte\nReturn v\nEnd Function\n";
  return text;
}

std::string RefusedProcedureFault(int line, int errorCount, const std::string& report) {
  const auto errors = Errors(report);
  // Any outcome other than exactly one error, at the Declare line, is a fault. This includes an
  // error the use line causes because the refused name changed how that line is read.
  if (errorCount != 1 || errors.size() != 1 || errors[0].first != line)
    return std::to_string(errorCount) + " errors, where one is at the declaration (line " + std::to_string(line) +
           "):" + Shown(errors);
  return "";
}

const std::vector<KeywordUse>& KeywordUses() {
  // The table is built once on the first call, and the returned reference stays valid for the
  // whole run. Lookups elsewhere scan it by keyword.
  static const std::vector<KeywordUse> uses = {
      {"abs", "B = Abs(I)"},
      {"asc", "B = Asc(S)"},
      {"bcd", "B = Bcd(B)"},
      {"bitwait", "BitWait Pinb.1 , 1"},
      {"chr", "S = Chr(65)"},
      {"cls", "Cls"},
      {"const", "Const K = 3"},
      {"cos", "F = Cos(F)"},
      {"cpeek", "B = CPeek(0)"},
      {"cursor", "Cursor On"},
      {"decr", "Decr B"},
      {"dim", "Dim C As Byte"},
      {"disable", "Disable Interrupts"},
      {"display", "Display Off"},
      {"do", "Do\nIncr B\nLoop While B < 5"},
      {"enable", "Enable Interrupts"},
      {"end", "End"},
      {"exit", "Do\nExit Do\nLoop"},
      {"exp", "F = Exp(F)"},
      {"for", "For B = 1 To 3\nNext B"},
      {"format", "Format(4 , 2)"},
      {"fract", "F = Fract(F)"},
      {"frombcd", "B = FromBcd(B)"},
      {"goto", "Goto Lbl"},
      {"hex", "S = Hex(B)"},
      {"hexval", "Wd = HexVal(S)"},
      {"idle", "Idle"},
      {"if", "If B = 1 Then B = 2"},
      {"incr", "Incr B"},
      {"input", "Input B"},
      {"instr", "B = Instr(S , \"b\")"},
      {"int", "F = Int(F)"},
      {"int0", "Int0 Falling"},
      {"lcase", "S = LCase(S)"},
      {"lcd", "Lcd B"},
      {"leadchar", "LeadChar = \"*\""},
      {"left", "S = Left(S , 1)"},
      {"len", "B = Len(S)"},
      {"locate", "Locate 1 , 2"},
      {"log", "F = Log(F)"},
      {"makeword", "Wd = MakeWord(B , B)"},
      {"memfill", "MemFill(VarPtr(B) , 1 , 0)"},
      {"mid", "S = Mid(S , 1 , 1)"},
      {"msb", "B = Msb(Wd)"},
      {"nop", "Nop"},
      {"on", "On B Goto Lbl"},
      {"peek", "B = Peek(100)"},
      {"poke", "Poke(100 , B)"},
      {"pow", "F = Pow(F , F)"},
      {"print", "Print B"},
      {"printbin", "PrintBin B"},
      {"pulse", "Pulse Portb.1 , 1 , 5"},
      {"randomize", "Randomize(B)"},
      {"readee", "B = ReadEE(1)"},
      {"reset", "Reset Portb.1"},
      {"right", "S = Right(S , 1)"},
      {"rnd", "Wd = Rnd()"},
      {"rotate", "Rotate(Left , 1 , B)"},
      {"select", "Select Case B\nCase 1\nB = 2\nEnd Select"},
      {"set", "Set Portb.1"},
      {"shift", "Shift(Left , 1 , B)"},
      {"sin", "F = Sin(F)"},
      {"sound", "Sound 10 , 10"},
      {"sqr", "F = Sqr(F)"},
      {"sqrt", "F = Sqrt(F)"},
      {"start", "Start Watchdog"},
      {"stop", "Stop Timer0"},
      {"str", "S = Str(B)"},
      {"swap", "Swap Wd"},
      {"tan", "F = Tan(F)"},
      {"timer0", "B = Timer0"},
      {"toggle", "Toggle Portb.1"},
      {"ucase", "S = UCase(S)"},
      {"val", "I = Val(S)"},
      {"varptr", "Wd = VarPtr(B)"},
      {"wait", "Wait 1"},
      {"waitms", "Waitms 10"},
      {"waitus", "Waitus 10"},
      {"while", "While B < 5\nIncr B\nWend"},
      {"writeee", "WriteEE(1 , B)"},
  };
  return uses;
}

}  // namespace qbc::test
