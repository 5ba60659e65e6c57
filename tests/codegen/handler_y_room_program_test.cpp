// The handlers' stack _IsY: each handler works in a part of its own, as large as its code
// takes below Y (its frame, the frames of the procedures it calls with the arguments
// pushed for calls still being built, a number's text, compare copies) and the cells it
// keeps there; a handler that interrupts another one (the outer INT1 handler turns
// interrupts on) leaves alone what the outer one holds at and below its Y, at every
// instruction: the text a number routine leaves below Y for its caller, and Y itself while
// the outer code changes it in two steps. The nesting tests drive INT0 into the outer
// handler at the chosen instruction and compare with the result the outer handler gives
// alone.
//
// The inner handler went on below the outer one's Y: its Local landed on the digits Print
// was sending ("43" and garbage for 4321), and where the outer one's "sub yl,r20" had
// borrowed and its "sbci yh" was still to come, the inner one worked 256 bytes above the
// outer one's stack, in SRAM nobody had given it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/basic_program.h"

namespace qbc::test {
namespace {

// INT1 comes from the program itself (its pin an output, any change); INT0 (any change)
// from the test, at an instruction of the outer handler.
std::string Program(const std::string& dims, const std::string& outer, int pad) {
  return "$device = m8\n$clock = 8\n$baud = 9600\n$stack = 96\n"
         "Declare Interrupt Int0()\nDeclare Interrupt Int1()\nDeclare Sub Waits()\n"
         "Dim Done As Byte, Inner As Byte, Bad As Byte\n" + dims +
         "Dim Pad(" + std::to_string(pad) + ") As Byte\n"
         "Done = 0 : Inner = 0 : Bad = 0\n"
         "$asm\n  ldi r16,0x05\n  out MCUCR,r16\n  ldi r16,0xC0\n  out GICR,r16\n  sbi DDRD,3\n  sei\n$end asm\n"
         "Waits()\n$asm\n  cli\n$end asm\nEnd\n"
         // main's frame, at the top of its stack, while the handlers run
         "Sub Waits()\n  Local a As Byte, b As Byte\n  a = 11 : b = 22\n"
         "$asm\n  sbi PORTD,3\n$end asm\n"
         "  While Done = 0\n  Wend\n  If a <> 11 Then Bad = Bad + 1\n  If b <> 22 Then Bad = Bad + 1\nEnd Sub\n"
         "Interrupt Int1()\n  Enable Interrupts\n" + outer + "  Done = 1\nEnd Interrupt\n"
         "Interrupt Int0()\n  Local v As Long\n  v = &H0F0F0F0F\n  Inner = Inner + 1\nEnd Interrupt\n";
}

struct Loaded {
  AsmResult assembled;
  int areaBytes = 0;  // _IsY's
  std::unique_ptr<SimRunner> sim;
  std::uint32_t outer = 0;  // IntN2, byte address
};

Loaded Load(const std::string& source) {
  Loaded l;
  const CompiledBasic compiled = CompileBasic(source);
  EXPECT_EQ(compiled.error_count, 0) << compiled.report;
  const std::size_t area = compiled.asm_text.find("_IsY:");
  if (area != std::string::npos)
    l.areaBytes = std::stoi(compiled.asm_text.substr(compiled.asm_text.find(".byte", area) + 5));
  l.assembled = AssembleAsmFile(compiled.asm_path);
  EXPECT_TRUE(l.assembled.ok) << l.assembled.output;
  l.sim = std::make_unique<SimRunner>(SimOptions{.mcu = "atmega8", .frequency = 8'000'000});
  EXPECT_TRUE(l.sim->Load(l.assembled.hex_path, l.assembled.map_path)) << l.sim->Error();
  l.outer = l.sim->Symbol("IntN2").value_or(0) * 2;
  l.sim->SetPinInput('D', 2, 1);
  return l;
}

// Steps until `at` says the instruction about to run is the one; false if it never comes.
template <class At>
bool StepTo(SimRunner& sim, At at, int limit = 400'000) {
  for (int step = 0; step < limit; ++step) {
    if (at()) return true;
    sim.Run(1);
  }
  return false;
}

TEST(NestedHandlerY, TheTextItsHostKeepsBelowYIsLeftAlone) {
  const std::string dims = "Dim W As Word, S As String * 8\n";
  // Print sends the digits one by one from below Y; Str's text is copied from there.
  const std::string outer = "  W = 4321\n  Print W\n  S = Str(W)\n  If S <> \"4321\" Then Bad = Bad + 1\n";
  const std::string source = Program(dims, outer, 1);
  {
    Loaded l = Load(source);
    ASSERT_EQ(l.sim->Run(), SimStop::EndLoop);
    ASSERT_EQ(l.sim->Output(), "4321\r\n");
    ASSERT_EQ(l.sim->Sram(*l.sim->Symbol("bad")), 0);
  }
  // INT0 when Print begins to send the text and later while it sends it; when Str's copy
  // begins.
  struct Moment {
    const char* routine;
    int after;  // instructions after the routine's first
  };
  for (const Moment m : {Moment{"_PrBW", 0}, Moment{"_PrBW", 40}, Moment{"_PrBW", 3000}, Moment{"_StStr", 0}}) {
    SCOPED_TRACE(std::string(m.routine) + " + " + std::to_string(m.after));
    Loaded l = Load(source);
    const std::uint32_t at = l.sim->Symbol(m.routine).value_or(0) * 2;
    bool inOuter = false;
    ASSERT_TRUE(StepTo(*l.sim, [&] {
      inOuter = inOuter || l.sim->PcBytes() == l.outer;
      return inOuter && l.sim->PcBytes() == at;
    }));
    for (int k = 0; k < m.after; ++k) l.sim->Run(1);
    l.sim->SetPinInput('D', 2, 0);
    ASSERT_EQ(l.sim->Run(), SimStop::EndLoop);
    EXPECT_EQ(l.sim->Sram(*l.sim->Symbol("inner")), 1);
    EXPECT_EQ(l.sim->Output().substr(0, 16), "4321\r\n");
    EXPECT_EQ(l.sim->Sram(*l.sim->Symbol("bad")), 0);
  }
}

// Two Mid terms compared: each is copied below Y after "sub yl,r20" / "sbci yh,0". The
// padding moves the handlers' stack until the outer one's low byte borrows there; INT0
// comes between the two instructions. The free SRAM between the data (the handlers' stack
// the last of it) and main's stack must come back as it was.
TEST(NestedHandlerY, AHalfMadeChangeOfItsHostsYIsNotUsed) {
  const std::string text(60, 'm');
  const std::string dims = "Dim S As String * 60, T As String * 60, Same As Byte\n";
  const std::string outer = "  S = \"" + text + "\"\n  T = S\n  Same = 0\n"
                            "  If Mid(S, 1, 60) = Mid(T, 1, 60) Then Same = 1\n  If Same <> 1 Then Bad = Bad + 1\n";
  bool borrowed = false;
  for (int pad = 1; pad <= 256 && !borrowed; pad += 16) {
    const std::string source = Program(dims, outer, pad);
    // The steps to the instruction after a "sub yl,r20" of the outer handler that borrowed
    // (yl rises by 256 - r20, yh stays).
    int steps = -1;
    {
      Loaded l = Load(source);
      SimRunner& sim = *l.sim;
      bool inOuter = false;
      std::uint8_t yl = 0, yh = 0;
      const std::uint32_t done = *sim.Symbol("done");
      for (int step = 0; step < 400'000; ++step) {
        const std::uint8_t nl = sim.Reg(28), nh = sim.Reg(29);
        if (inOuter && nh == yh && nl > yl && nl == static_cast<std::uint8_t>(yl - sim.Reg(20))) {
          steps = step;
          break;
        }
        if (inOuter && sim.Sram(done) == 1) break;
        inOuter = inOuter || sim.PcBytes() == l.outer;
        yl = nl;
        yh = nh;
        sim.Run(1);
      }
    }
    if (steps < 0) continue;  // no borrow with this padding
    borrowed = true;
    SCOPED_TRACE("pad " + std::to_string(pad));
    Loaded l = Load(source);
    SimRunner& sim = *l.sim;
    // INT0 raised at the "sub" is taken after it: before the "sbci".
    for (int k = 0; k + 1 < steps; ++k) sim.Run(1);
    const std::uint32_t free = *sim.Symbol("_IsY") + static_cast<std::uint32_t>(l.areaBytes);
    const std::uint32_t mainY = sim.RamEnd() - 96;
    // (Waits' two Locals lie right below main's Y)
    std::vector<std::uint8_t> before;
    for (std::uint32_t a = free; a < mainY - 2; ++a) before.push_back(sim.Sram(a));
    const std::uint16_t sp = sim.Sp();
    sim.SetPinInput('D', 2, 0);
    sim.Run(1);
    ASSERT_NE(sim.Sp(), sp) << "INT0 was not taken after the sub";
    // Until the inner handler is done and the outer one goes on.
    ASSERT_TRUE(StepTo(sim, [&] { return sim.Sram(*sim.Symbol("inner")) == 1 && sim.Sp() == sp; }, 5000));
    int changed = 0;
    for (std::uint32_t a = free; a < mainY - 2; ++a) changed += sim.Sram(a) != before[a - free] ? 1 : 0;
    EXPECT_EQ(changed, 0) << "bytes of the free SRAM the inner handler wrote";
    ASSERT_EQ(sim.Run(), SimStop::EndLoop);
    EXPECT_EQ(sim.Sram(*sim.Symbol("bad")), 0);
  }
  EXPECT_TRUE(borrowed) << "no padding made the outer handler's Y borrow";
}

// Each handler in turn, the outer one from the program, the inner one from the test once
// the outer one is done: the bytes each run changes in the handlers' stack (and in a
// guard array and the count of handlers below it) lie in its own part, and fill it up to a
// few bytes.
TEST(HandlerYRoom, EachHandlerWorksWithinItsOwnPart) {
  const std::string program = R"($device = m8
$clock = 8
$baud = 9600
$stack = 96
Declare Interrupt Int0()
Declare Interrupt Int1()
Declare Function F(a As Long, b As Long, c As Long) As Long
Declare Function G(n As Long) As Long
Dim Done As Byte, Inner As Byte, R As Long, S As String * 40, T As String * 40
Dim Guard(16) As Byte
Done = 0 : Inner = 0
$asm
  ldi r16,0x05
  out MCUCR,r16
  ldi r16,0xC0
  out GICR,r16
  sbi DDRD,3
  sei
  sbi PORTD,3
$end asm
While Inner = 0
Wend
End
Function F(a As Long, b As Long, c As Long) As Long
  Return a + b + c
End Function
Function G(n As Long) As Long
  Local t As Long
  t = n + 1
  Return t
End Function
Interrupt Int1()
  Local v As Long
  Enable Interrupts
  v = -2000000000
  Print v
  S = "abcdefghijabcdefghijabcdefghijabcdefghij"
  T = S
  If Mid(S, 1, 40) = Mid(T, 1, 40) Then Print "same"
  R = F(100000, 200000, G(5))
  Print R
  Done = 1
End Interrupt
Interrupt Int0()
  Local w As Word
  w = 65535
  Print Hex(w)
  Inner = 1
End Interrupt
)";
  const CompiledBasic compiled = CompileBasic(program);
  ASSERT_EQ(compiled.error_count, 0) << compiled.report;
  // The tops of the parts, in the handlers' order (Int1's first).
  std::vector<std::uint32_t> tops;
  for (std::size_t at = compiled.asm_text.find("yl,byte1(_IsY+"); at != std::string::npos;
       at = compiled.asm_text.find("yl,byte1(_IsY+", at + 1))
    tops.push_back(static_cast<std::uint32_t>(std::stoul(compiled.asm_text.substr(at + 14))));
  ASSERT_EQ(tops.size(), 2u);
  const AsmResult a = AssembleAsmFile(compiled.asm_path);
  ASSERT_TRUE(a.ok) << a.output;
  SimRunner sim({.mcu = "atmega8", .frequency = 8'000'000});
  ASSERT_TRUE(sim.Load(a.hex_path, a.map_path)) << sim.Error();
  sim.SetPinInput('D', 2, 1);
  const std::uint32_t isy = *sim.Symbol("_IsY"), guard = *sim.Symbol("guard"), depth = *sim.Symbol("_IsDp");
  std::vector<std::uint8_t> before;
  auto snapshot = [&] {
    before.clear();
    for (std::uint32_t k = guard; k < isy + tops[1]; ++k) before.push_back(sim.Sram(k));
  };
  // Every byte the handler changed lies in [from, to); the lowest one is near `from`.
  auto check = [&](const char* who, std::uint32_t from, std::uint32_t to) {
    SCOPED_TRACE(who);
    std::uint32_t lowest = to;
    for (std::uint32_t k = guard; k < isy + tops[1]; ++k) {
      if (k == depth || sim.Sram(k) == before[k - guard]) continue;
      EXPECT_TRUE(k >= from && k < to) << "byte " << static_cast<int>(k - isy) << " of the handlers' stack, outside its part";
      lowest = std::min(lowest, k);
    }
    const int used = static_cast<int>(to - lowest), area = static_cast<int>(to - from);
    EXPECT_GE(used, area - 4) << "its part " << area << " bytes, used " << used;
  };
  snapshot();
  for (int chunk = 0; chunk < 400 && sim.Output().find("300006\r\n") == std::string::npos; ++chunk) sim.Run(20'000);
  sim.Run(20'000);  // (its exit)
  ASSERT_EQ(sim.Output(), "-2000000000\r\nsame\r\n300006\r\n");
  check("the outer handler", isy, isy + tops[0]);
  snapshot();
  sim.SetPinInput('D', 2, 0);
  ASSERT_EQ(sim.Run(), SimStop::EndLoop);
  EXPECT_EQ(sim.Output(), "-2000000000\r\nsame\r\n300006\r\nFFFF\r\n");
  check("the inner handler", isy + tops[0], isy + tops[1]);
}

}  // namespace
}  // namespace qbc::test
