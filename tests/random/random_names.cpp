#include "tests/random/random_names.h"

#include <random>
#include <string>
#include <string_view>

#include "compiler/base/decl_text.h"
#include "compiler/base/reserved_words.h"

namespace qbc::random_programs {

namespace {

// A form of a declaration: its lines among the declarations, at the start of the main
// program and after everything else; "@" stands for the declared word. The names the
// forms add besides it begin with "Zq", which no random program uses.
struct Form {
  const char* name;
  const char* declarations;
  const char* main;
  const char* tail;
  const char* at;  // the line that must be refused, among the three parts
  const char* message;  // what the error must hold ("@": the word in capitals)
};

// A reserved word declared in each form, then used as the declaration meant it.
constexpr Form kWordForms[] = {
    {"variable", "Dim @ As Byte\n", "@ = 1\n@ = @ + 1\n", "", "Dim @ As Byte", "@"},
    {"Const", "Const @ = 5\nDim Zq0 As Byte\n", "Zq0 = @ + 1\n", "", "Const @ = 5", "@"},
    {"Sub", "Declare Sub @(v As Byte)\n", "@(1)\n", "Sub @(v As Byte)\nv = v + 1\nEnd Sub\n",
     "Declare Sub @(v As Byte)", "@"},
    {"Function", "Declare Function @(v As Byte) As Byte\nDim Zq0 As Byte\n", "Zq0 = @(1)\n",
     "Function @(v As Byte) As Byte\nReturn v\nEnd Function\n", "Declare Function @(v As Byte) As Byte", "@"},
    {"label", "Dim Zq0 As Byte\n", "Zq0 = 0\n@:\nZq0 = Zq0 + 1\nIf Zq0 < 3 Then Goto @\n", "", "@:", "@"},
    {"parameter", "Declare Sub Zqs(@ As Byte)\n", "Zqs(1)\n", "Sub Zqs(@ As Byte)\n@ = @ + 1\nEnd Sub\n",
     "Declare Sub Zqs(@ As Byte)", "@"},
    {"Local", "Declare Sub Zqs()\n", "Zqs()\n", "Sub Zqs()\nLocal @ As Byte\n@ = 3\nEnd Sub\n", "Local @ As Byte",
     "@"},
    {"$def", "$def @ = Portb.1\n", "@ = 1\n", "", "$def @ = Portb.1", "@"},
};

// Declarations users write wrongly, each used after as it was meant.
constexpr Form kMistakes[] = {
    {"a Dim item without its type", "Dim Zqa , Zqb As Byte\n", "Zqb = 1\nZqa = Zqb + 1\n", "",
     "Dim Zqa , Zqb As Byte", "Missing \"AS\" after ZQA"},
    {"a String without its length", "Dim Zqt As String\n", "Zqt = \"a\"\n", "", "Dim Zqt As String",
     "Missing \"*\"!"},
    {"a Sub with a result", "Declare Sub Zqs(v As Byte) As Byte\n", "Zqs(1)\n",
     "Sub Zqs(v As Byte)\nv = v + 1\nEnd Sub\n", "Declare Sub Zqs(v As Byte) As Byte", "Sub can not return"},
    {"a parameter named twice", "Declare Sub Zqs(v As Byte , v As Byte)\n", "Zqs(1 , 2)\n",
     "Sub Zqs(v As Byte , v As Byte)\nv = v + 1\nEnd Sub\n", "Declare Sub Zqs(v As Byte , v As Byte)",
     "Duplicate var name v"},
    {"a Sub defined without its Declare", "", "Zqs(1)\n", "Sub Zqs(v As Byte)\nv = v + 1\nEnd Sub\n",
     "Sub Zqs(v As Byte)", "Sub ZQS not declared!"},
    {"a Function defined without its Declare", "Dim Zq0 As Byte\n", "Zq0 = Zqf(1)\n",
     "Function Zqf(v As Byte) As Byte\nReturn v\nEnd Function\n", "Function Zqf(v As Byte) As Byte",
     "Function ZQF not declared!"},
    {"a Local in the main program", "", "Local Zql As Byte\nZql = 1\n", "", "Local Zql As Byte",
     "stands outside any Sub or Function"},
    {"an assignment to a Const", "Const Zqc = 5\nDim Zq0 As Byte\n", "Zqc = 6\nZq0 = Zqc\n", "", "Zqc = 6",
     "is a Constant"},
    // (the tail is the program's last line)
    {"a Sub never closed", "Declare Sub Zqs()\n", "Zqs()\n", "Sub Zqs()\n", "Sub Zqs()", "Missing \"END SUB\"!"},
};

// The word as a program writes it: its first letter in capitals.
std::string Written(std::string_view word) {
  std::string w(word);
  if (!w.empty() && w[0] >= 'a' && w[0] <= 'z') w[0] = static_cast<char>(w[0] - 'a' + 'A');
  return w;
}

std::string Replaced(std::string_view text, const std::string& by) {
  std::string out;
  for (const char c : text) {
    if (c == '@')
      out += by;
    else
      out += c;
  }
  return out;
}

}  // namespace

void AddMistake(Program& p, std::uint64_t seed) {
  // (a program with a statement it must be refused for is checked for that alone)
  if (p.mustRefuse >= 0) return;
  std::mt19937_64 rng(seed * 0x9E3779B97F4A7C15ULL + 0x6E616D6573ULL);
  Mistake m;
  // Most mistakes name a reserved word; a quarter is one of the others.
  if (rng() % 4 != 0) {
    const auto words = ReservedWords();
    const std::string_view word = words[rng() % words.size()].text;
    const Form& f = kWordForms[rng() % std::size(kWordForms)];
    const std::string w = Written(word);
    m.form = std::string("reserved word as ") + f.name;
    m.declarations = Replaced(f.declarations, w);
    m.main = Replaced(f.main, w);
    m.tail = Replaced(f.tail, w);
    m.at = Replaced(f.at, w);
    m.message = Replaced(f.message, UpperText(std::string(word)));
    // (four words may name a constant: they read back as its value)
    m.allowed = std::string_view(f.name) == "Const" &&
                (word == "true" || word == "false" || word == "on" || word == "off");
  } else {
    const Form& f = kMistakes[rng() % std::size(kMistakes)];
    m.form = f.name;
    m.declarations = f.declarations;
    m.main = f.main;
    m.tail = f.tail;
    m.at = f.at;
    m.message = f.message;
  }
  p.mistake = m;
}

}  // namespace qbc::random_programs
