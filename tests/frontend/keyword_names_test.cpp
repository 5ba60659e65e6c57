// A name the program declares that the language already has: a keyword as a variable, a
// parameter or local, a procedure, a constant, an alias or a label, or a function called
// that the language lacks. Each is one compile error at its line that says why; the rest
// of the program reads the name as the declaration meant it, so no other error follows
// from it. They gave up to seven errors at other lines (the keyword's own statement
// compiled at every use, a parameter list one short at every call), and procedures
// defined further on were never compiled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/refused_program.h"

namespace qbc::test {
namespace {

constexpr int kHeaderLines = 4;

struct Row {
  const char* lines;                  // after $device, $clock, $stack and $baud; "End" follows
  std::vector<ExpectedError> errors;  // every error, its line counted in `lines` from 1
};

void ExpectAll(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    std::vector<ExpectedError> errors = row.errors;
    for (ExpectedError& e : errors) e.line += kHeaderLines;
    ExpectRefusedWith("$device = m8\n$clock = 8\n$stack = 32\n$baud = 9600\n" + std::string(row.lines) + "\nEnd\n",
                      errors);
  }
}

TEST(KeywordNames, AKeywordNameIsOneErrorAtItsDeclaration) {
  ExpectAll({
      // variables: their stores and reads compiled Start's and Line's statements
      {"Dim Start As Byte\nStart = 5\nStart = Start + 1\nPrint Start",
       {{1, "start is ilegal name for Variable! START is a keyword and cannot name a variable"}}},
      {"Dim Line(3) As Byte , B As Byte\nLine(1) = 2\nB = Line(1)\nPrint B",
       {{1, "line is ilegal name for Variable! LINE is a keyword and cannot name a variable"}}},
      // a keyword with no statement of its own
      {"Dim Jtag As Word\nJtag = 300\nPrint Jtag",
       {{1, "jtag is ilegal name for Variable! JTAG is a keyword and cannot name a variable"}}},
      // parameters: every call was one argument too many for the list, and a Sub defined
      // after the first one was reported as never defined
      {"Declare Sub Writepage(start As Byte)\nDeclare Sub Say(n As Byte)\nWritepage(3)\nSay(4)\nEnd\n"
       "Sub Writepage(start As Byte)\nPrint start\nEnd Sub\nSub Say(n As Byte)\nPrint n\nEnd Sub",
       {{1, "start is ilegal name for Variable! START is a keyword and cannot name a variable"}}},
      {"Declare Function Twice(key As Byte) As Byte\nDim B As Byte\nB = Twice(4)\nEnd\n"
       "Function Twice(key As Byte) As Byte\nReturn key * 2\nEnd Function",
       {{1, "key is ilegal name for Variable! KEY is a keyword and cannot name a variable"}}},
      // where nothing assigns the name, its keyword's statement stands; a parameter is a
      // name in its procedure alone
      {"Dim Print As Byte\nPrint = 3\nPrint Print",
       {{1, "print is ilegal name for Variable! PRINT is a keyword and cannot name a variable"}}},
      {"Declare Sub S(print As Byte)\nS(1)\nPrint 2\nEnd\nSub S(print As Byte)\nPrint print\nEnd Sub",
       {{1, "print is ilegal name for Variable! PRINT is a keyword and cannot name a variable"}}},
      // a local
      {"Declare Sub S()\nS()\nEnd\nSub S()\nLocal Fill As Byte\nFill = 3\nPrint Fill\nEnd Sub",
       {{5, "fill is ilegal name for Variable! FILL is a keyword and cannot name a variable"}}},
      // procedures: the calls compiled the Graphic LCD's Fill ("Graphic LCD is not
      // configured!"), the definition was "not declared" and its body main code
      {"Declare Sub Fill(n As Byte)\nDim A As Byte\nFill(A)\nFill(2)\nEnd\nSub Fill(n As Byte)\nPrint n\nEnd Sub",
       {{1, "fill is ilegal name for Sub! FILL is a keyword and cannot name a sub"}}},
      {"Declare Function Adc(n As Byte) As Byte\nDim B As Byte\nB = Adc(1) + 2\nEnd\n"
       "Function Adc(n As Byte) As Byte\nReturn n\nEnd Function",
       {{1, "adc is ilegal name for Function! ADC is a keyword and cannot name a function"}}},
      // a constant and an alias
      {"Const Start = 5\nDim B As Byte\nB = Start\nPrint Start",
       {{1, "start is ilegal name for Constant! START is a keyword and cannot name a constant"}}},
      {"$def Key = Pinb.4\nIf Key = 0 Then Print 1",
       {{1, "key is ilegal name for Alias! KEY is a keyword and cannot name an alias"}}},
      // a label, jumped to from before and after it
      {"Dim A As Byte\nGoto Start\nA = 1\nStart:\nA = A + 1\nIf A < 3 Then Goto Start",
       {{4, "start is ilegal name for Label! START is a keyword and cannot name a label"}}},
      // a jump to a keyword no line declares
      {"Goto Print", {{1, "Missing label after GOTO!"}}},
  });
}

// A function another dialect has, called in a procedure's body: its arguments were left
// behind and ended the body at "(" ("Syntax error!", "Missing "END""), its End Sub then
// closed nothing and ended the program, and the procedures after it were reported as
// declared but never defined.
TEST(KeywordNames, AFunctionTheLanguageLacksIsOneError) {
  ExpectAll({
      {"Declare Sub Conv(v As Word)\nDeclare Sub Other(n As Byte)\nDeclare Function Twice(n As Byte) As Byte\n"
       "Dim A As Byte\nConv(300)\nOther(1)\nA = Twice(2)\nEnd\n"
       "Sub Conv(v As Word)\nLocal S As Byte\nS = Low(v)\nPrint S\nEnd Sub\n"
       "Sub Other(n As Byte)\nPrint n\nEnd Sub\nFunction Twice(n As Byte) As Byte\nReturn n * 2\nEnd Function",
       {{11, "Sub LOW not declared! LOW is neither a declared Function nor a function of the language"}}},
      {"Dim W As Word , B As Byte\nB = High(W) + 1\nPrint B",
       {{2, "Sub HIGH not declared! HIGH is neither a declared Function nor a function of the language"}}},
  });
}

}  // namespace
}  // namespace qbc::test
