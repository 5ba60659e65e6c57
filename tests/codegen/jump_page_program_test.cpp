// On the ATmega2560 (a 22-bit program counter) On .. Goto jumps through eijmp, whose page is
// EIND, written just before it. A handler that writes EIND itself, by name, through its
// data address or by a store whose address the compiler cannot know, gives the interrupted
// code its EIND back, as a handler that reads flash above 64 KB gives back RAMPZ: the main
// program's jumps land where they should while a Timer0 handler fires every 256 cycles.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/basic_program.h"

namespace qbc::test {
namespace {

std::string JumpsWhileHandlerWritesEind(const std::string& handler, bool interrupts) {
  std::string p = "$device = m2560\n$clock = 8\n$stack = 64\n";
  p += "Declare Interrupt Ovf0()\n";
  p += "Dim N As Word, K As Byte, Hit0 As Word, Hit1 As Word, Hit2 As Word, Bad As Word, Ticks As Word, A As Word\n";
  p += "Hit0 = 0 : Hit1 = 0 : Hit2 = 0 : Bad = 0 : Ticks = 0 : A = &H5C\n";
  p += "$timer0 = timer, prescale = 1\n";
  if (interrupts) p += "Enable Ovf0\nEnable Interrupts\n";
  p += "Start Timer0\n";
  p += "For N = 1 To 3000\n  K = N Mod 3\n  On K Goto J0 , J1 , J2\n  Bad = Bad + 1\n  Goto Nxt\n";
  p += "J0:\n  Hit0 = Hit0 + 1\n  Goto Nxt\nJ1:\n  Hit1 = Hit1 + 1\n  Goto Nxt\nJ2:\n  Hit2 = Hit2 + 1\nNxt:\nNext\n";
  p += "Disable Interrupts\nEnd\n";
  p += "Interrupt Ovf0()\n" + handler + "  Ticks = Ticks + 1\nEnd Interrupt\n";
  return p;
}

TEST(JumpPage, AHandlerThatWritesEindGivesTheInterruptedJumpItsPageBack) {
  const struct {
    const char* what;
    const char* handler;
  } cases[] = {
      {"by its data address", "  Poke(&H5C , 1)\n"},
      {"by name", "$asm\n  ldi r16,1\n  out EIND,r16\n$end asm\n"},
      {"through an address the compiler cannot know", "  Poke(A , 1)\n"},
  };
  for (const auto& c : cases) {
    for (const bool interrupts : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (interrupts ? ", the handler firing" : ", no interrupts"));
      auto run = RunBasic(JumpsWhileHandlerWritesEind(c.handler, interrupts), "atmega2560", 20'000'000);
      ASSERT_TRUE(run->ok) << run->Diagnostics().substr(0, 2000);
      EXPECT_EQ(run->Word("n"), 3001);
      EXPECT_EQ(run->Word("hit0"), 1000);
      EXPECT_EQ(run->Word("hit1"), 1000);
      EXPECT_EQ(run->Word("hit2"), 1000);
      EXPECT_EQ(run->Word("bad"), 0);
      if (interrupts) {
        EXPECT_GT(run->Word("ticks"), 500);
      }
    }
  }
}

}  // namespace
}  // namespace qbc::test
