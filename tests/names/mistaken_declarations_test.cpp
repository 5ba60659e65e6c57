// Declarations and names a user gets wrong, each one compile error at its own line that
// says what is wrong, nothing that follows only from it, and the program's next real
// error still listed (each program ends in one: "Real = 1" assigns a variable it never
// declared). They gave two to four errors at their line, errors at every use of a name
// the mistake dropped, or an error at the end of the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/refused_program.h"

namespace qbc::test {
namespace {

constexpr int kHeaderLines = 4;

struct Row {
  const char* lines;  // after $device, $clock, $stack and $baud; the real error follows
  int line;           // the mistake's line, counted in `lines` from 1
  const char* message;
};

void ExpectOneErrorEach(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    const std::string lines(row.lines);
    const int realLine = LineCount(lines) + 1 + kHeaderLines;
    ExpectRefusedWith("$device = m8\n$clock = 8\n$stack = 32\n$baud = 9600\n" + lines + "Real = 1\nEnd\n",
                      {{row.line + kHeaderLines, row.message}, {realLine, "Unknown identifier real"}});
  }
}

TEST(MistakenDeclarations, ADimItemWithoutItsType) {
  ExpectOneErrorEach({
      // B was dropped with A's error, and every use of it was one more
      {"Dim A , B As Byte\nB = 1\nA = B + 1\nPrint A ; B\n", 1,
       "Missing \"AS\" after A: each variable of a Dim names its own type"},
      {"Dim S , T As String * 4 , W As Word\nS = \"a\"\nT = S\nW = 300\nPrint S ; T ; W\n", 1,
       "Missing \"AS\" after S: each variable of a Dim names its own type"},
      {"Dim S As String\nS = \"a\"\nPrint S\n", 1, "Missing \"*\"! A String is declared with its length: String * 10"},
      {"Declare Sub Q(t As String)\nQ(\"a\")\nGoto Over\nSub Q(t As String)\nPrint t\nEnd Sub\nOver:\n", 1,
       "Missing \"*\"! A String is declared with its length: String * 10"},
  });
}

TEST(MistakenDeclarations, AProcedureDeclaredWrongly) {
  ExpectOneErrorEach({
      // "As Byte" was compiled as statements of its own: four errors at the line
      {"Declare Sub S(v As Byte) As Byte\nS(1)\nGoto Over\nSub S(v As Byte)\nPrint v\nEnd Sub\nOver:\n", 1,
       "Sub can not return: S is a Sub, only a Function gives a value"},
      // every call had one argument too many for the parameters left
      {"Declare Sub S(v As Byte , v As Byte)\nS(1 , 2)\nGoto Over\nSub S(v As Byte , v As Byte)\nPrint v\nEnd Sub\n"
       "Over:\n",
       1, "Duplicate var name v"},
      // the body was compiled as the main program's, and its End Sub closed nothing; a
      // call before the definition was an unknown identifier
      {"Dim A As Byte\nA = 1\nS(A)\nGoto Over\nSub S(v As Byte)\nPrint v\nEnd Sub\nOver:\n", 5,
       "Sub S not declared! A Sub is declared with Declare Sub before its definition"},
      {"Dim A As Byte\nA = F(2)\nGoto Over\nFunction F(v As Byte) As Byte\nReturn v\nEnd Function\nOver:\n", 4,
       "Function F not declared! A Function is declared with Declare Function before its definition"},
  });
}

TEST(MistakenDeclarations, ALocalOutsideItsPlace) {
  ExpectOneErrorEach({
      // three errors, none saying where a Local belongs, and B unknown at each use
      {"Dim A As Byte\nLocal B As Byte\nB = 1\nPrint B\n", 2,
       "Local B stands outside any Sub or Function! A Local is declared in the first lines of a Sub's or "
       "Function's body"},
      {"Declare Sub S()\nS()\nGoto Over\nSub S()\nPrint 1\nLocal B As Byte\nB = 2\nPrint B\nEnd Sub\nOver:\n", 6,
       "Local B stands after the first statement of S! A Local is declared in the first lines of a Sub's or "
       "Function's body"},
  });
}

TEST(MistakenDeclarations, ANameThatIsNoValue) {
  ExpectOneErrorEach({
      // each reported twice: "Variable ZZ is not declared!" and "Unknown identifier zz"
      {"Print Zz\n", 1, "Variable ZZ is not declared!"},
      {"Declare Sub S()\nPrint S\nGoto Over\nSub S()\nEnd Sub\nOver:\n", 2,
       "Variable S is not declared! S is a Sub, which gives no value"},
      // "Unknown identifier c", as if C were never declared
      {"Const C = 5\nC = 6\nPrint C\n", 2, "Unknown identifier c C is a Constant: its Const line gives its value"},
  });
}

// A "$" line's value written as a constant is read as every constant is read; one out of
// its range is refused at its own line for that reason, and nothing follows from it.
TEST(MistakenDeclarations, AMetaStatementsValue) {
  struct Case {
    const char* head;  // the lines before "Real = 1", from $device on
    int line;          // the error's line, 0 where the head compiles
    const char* message;
  };
  const Case cases[] = {
      // "No Clock specified!", "Unknown identifier h8" and three more
      {"$device = m8\n$clock = &H8\n$stack = 32\n", 0, ""},
      {"$device = m8\nConst Mhz = 8\n$clock = Mhz\n$stack = 32\n", 0, ""},
      {"$device = m8\n$clock = -8\n$stack = 32\n", 2, "Clock -8 out of range (a clock is above 0 MHz)!"},
      // named at the first statement's line, with the SRAM counted for 65,535 bytes
      {"$device = m8\n$clock = 8\n$stack = 65535\n", 3, "126 bytes max for Stack!"},
      // "Must be numeric constant" for a number and for a numeric Const
      {"$device = m8\n$clock = 8\n$stack = 32\n$dtmf = portb.1 , 256\n", 4, "Must be from 0 to 255!"},
      {"$device = m8\n$clock = 8\n$stack = 32\n$dtmf = portb.1 , &H10\n", 0, ""},
      {"$device = m8\n$clock = 8\n$stack = 32\n$baud = 9600\nConst Cr = 13\n$printtermchar = (Cr)\n", 0, ""},
  };
  for (const Case& c : cases) {
    const std::string head(c.head);
    const int realLine = LineCount(head) + 1;
    std::vector<ExpectedError> errors;
    if (c.line != 0) errors.push_back({c.line, c.message});
    errors.push_back({realLine, "Unknown identifier real"});
    ExpectRefusedWith(head + "Real = 1\nEnd\n", errors);
  }
}

// A $def's or a Pulse's bit written in &H or &B digits is the bit of that number: "From 0
// to 7!" was given for &H3, a reason that did not hold; one beyond 7 keeps that reason.
TEST(MistakenDeclarations, ABitNumberWrittenInHexOrBinary) {
  ExpectOneErrorEach({
      {"$def Led = Portb.&H3\nLed = 1\nPulse Portb.&B10 , 1 , 5\nPulse Led , 0 , 5\n$def Lp = Portb\n"
       "Pulse Lp.&H4 , 1 , 5\nConst Bt = 5\nPulse Portb.Bt , 1 , 5\n$def Lf = Portb.&H9\n",
       9, "From 0 to 7!"},
      {"Pulse Portb.&H8 , 1 , 5\n", 1, "From 0 to 7!"},
  });
}

// A block the source ends in: "Missing "END"" and "Missing "SUB"" at a line past the end.
TEST(MistakenDeclarations, ABlockNeverClosed) {
  struct Block {
    const char* lines;  // after "Real = 1"
    int opens;          // the line that opens the block, counted in `lines` from 1
    const char* message;
  };
  const Block blocks[] = {
      {"Declare Sub S()\nS()\nEnd\nSub S()\nPrint 1\n", 4, "Missing \"END SUB\"! The SUB of this line is never closed"},
      {"Declare Function F() As Byte\nPrint F()\nEnd\nFunction F() As Byte\nReturn 1\n", 4,
       "Missing \"END FUNCTION\"! The FUNCTION of this line is never closed"},
      {"Dim A As Byte\nEnd\nIf A = 1 Then\nA = 2\n", 3, "Missing \"END IF\"! The IF of this line is never closed"},
      {"Dim A As Byte\nEnd\nFor A = 1 To 2\nPrint A\n", 3, "Missing \"NEXT\"! The FOR of this line is never closed"},
      {"Dim A As Byte\nEnd\nDo\nPrint A\n", 3, "Missing \"LOOP\"! The DO of this line is never closed"},
      {"Dim A As Byte\nEnd\nWhile A < 2\nIncr A\n", 3, "Missing \"WEND\"! The WHILE of this line is never closed"},
      {"Dim A As Byte\nEnd\nSelect Case A\nCase 1\nPrint A\n", 3,
       "Missing \"END SELECT\"! The SELECT of this line is never closed"},
  };
  for (const Block& b : blocks)
    ExpectRefusedWith("$device = m8\n$clock = 8\n$stack = 32\n$baud = 9600\nReal = 1\n" + std::string(b.lines),
                      {{5, "Unknown identifier real"}, {5 + b.opens, b.message}});
}

}  // namespace
}  // namespace qbc::test
