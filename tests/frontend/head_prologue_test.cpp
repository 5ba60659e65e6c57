/*
 * Tests EmitProgramPrologue, which writes the assembler text that goes before the user's code.
 * That text holds the data segment with global and system variables, the interrupt vector table
 * and the reset code that loads Y and the stack pointer. It can also hold start-up lines for JTAG
 * and external memory. The Head fixture prepares an m8-like device whose symbols include SPH, and
 * Var enters global variables by hand. Run emits the prologue and returns the text gathered in
 * st.out. Tests compare whole texts or look for fragments with Has, and one test assembles the
 * output against the device's include file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "compiler/driver/program_head.h"
#include "compiler/frontend/number_format_cells.h"
#include "compiler/frontend/uart_cells.h"
#include "compiler/statements/peripherals/glcd_cells.h"
#include "compiler/statements/peripherals/lcd_cells.h"
#include "tests/support/compiler_fixture.h"
#include "tests/support/sim_runner.h"
#include "tests/support/test_dirs.h"

namespace qbc {
namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The defaults are SRAM 0x60..0x45f, a two-byte stack pointer (SPH is present), 8192 bytes of
// flash (vectors jump by rjmp) and a 32-byte stack.
struct Head : test::CompilerFixture {
  Head() {
    LoadSource("x = 1\n");
    st.dev.DeviceName = "m8";
    st.dev.RamStart = 0x60;
    st.dev.RamEnd = 0x45f;
    st.sym.DeviceSymbols.emplace("sph", 0x3e);
    st.dev.FlashEnd = 8192;
    st.dev.LpmPostIncrement = true;
    st.cfg.StackSize = "32";
    st.cfg.CrystalFrequency = 8.0f;
  }
  void Var(const std::string& name, std::uint8_t type, int size, std::uint8_t storage = 0, int address = 0) {
    // The count is raised before the write, so records start at index 1, as the GLCD check of
    // GlobalVars[1] confirms.
    ++st.sym.GlobalVarCount;
    GlobalVarRecord& v = st.sym.GlobalVars[st.sym.GlobalVarCount];
    v.Name = name;
    v.VarType = type;
    v.Size = static_cast<std::int16_t>(size);
    // Storage 0 is SRAM, 1 external RAM and 3 a flash table; address 0 means no fixed address.
    v.Storage = storage;
    v.Address = address;
  }
  std::string Run() {
    EmitProgramPrologue(st);
    return st.out.Str();
  }
};

TEST(HeadPrologue, PlainProgram) {
  Head h;
  // No variables leave the data segment empty after .ORG 0x60. Y is loaded with RAMEND and copied
  // to the stack pointer, then lowered by the 32-byte stack.
  EXPECT_EQ(h.Run(),
            "\t\t.DSEG\r\n.ORG\t0x60\r\n\r\n\t\t\r\n"
            "\t\t.CSEG\r\n.ORG\t0x0000\r\n\r\n_Reset:\r\n"
            "\t\tldi\t\tyl,byte1(RAMEND)\r\n\t\tout\t\tSPL,yl\r\n"
            "\t\tldi\t\tyh,byte2(RAMEND)\r\n\t\tout\t\tSPL+1,yh\r\n"
            "\t\tsbiw\tyl,32\r\n"
            "\r\n;******\tUSERS BASIC CODE **********************\r\n");
  EXPECT_EQ(h.st.sym.SystemVarBytes, 0);
}

TEST(HeadPrologue, DataSegmentLines) {
  Head h;
  h.st.dev.RamStart = 0x100;
  h.st.dev.RamEnd = 0x10FF;
  h.Var("ab", 2, 1);
  h.Var("abc", 4, 2);
  // Labels are padded with tabs according to name length, so the sizes line up.
  h.Var("abcdefg", 6, 21);
  h.Var("abcdefghijk", 5, 4, 0, 4352);
  h.Var("abcdefghijklmno", 8, 4);
  // A bit at a fixed address: only its .ORG line is written, with no label.
  h.Var("flag", 1, 0, 0, 300);
  h.Var("table", 2, 10, 3);
  h.Var("ext", 3, 2, 1, 0x1100);
  // ext2 has no address and follows ext: 0x1100 plus ext's 2 bytes gives 0x1102.
  h.Var("ext2", 2, 1, 1);
  const std::string out = h.Run();
  EXPECT_TRUE(Has(out,
                  "\t\t.DSEG\r\n.ORG\t0x100\r\n\r\n"
                  "ab:\t\t\t\t\t\t.byte\t 1\r\n"
                  "abc:\t\t\t\t\t.byte\t 2\r\n"
                  "abcdefg:\t\t\t\t.byte\t 21\r\n"
                  ".ORG\t 4352\r\nabcdefghijk:\t\t\t.byte\t 4\r\n"
                  "abcdefghijklmno:\t\t.byte\t 4\r\n"
                  ".ORG\t 300\r\n"
                  "\t\t\r\n"
                  // external RAM lies beyond the assembler's data segment: named by address
                  ".equ\text = 0x1100\r\n"
                  ".equ\text2 = 0x1102\r\n"
                  "\t\t.CSEG\r\n"))
      << out;
  EXPECT_FALSE(Has(out, "table"));  // flash tables are not in the data segment

  Head none;
  // With RamStart 0 no .ORG is written for the data segment.
  none.st.dev.RamStart = 0;
  EXPECT_TRUE(Has(none.Run(), "\t\t.DSEG\r\n\t\t\r\n\t\t.CSEG"));
}

// A variable "at" an address may overlay others: the data segment is opened for overlaps
// (or the assembler refuses it) and closed again for the code, whose overlaps stay errors.
TEST(HeadPrologue, VariablesAtAnAddressMayOverlap) {
  Head h;
  // Both at 0x200, so w's second byte lies under nothing but ov's byte overlays w's first.
  h.Var("w", 4, 2, 0, 0x200);
  h.Var("ov", 2, 1, 0, 0x200);
  h.Var("table", 2, 10, 3);
  const std::string out = h.Run();
  EXPECT_TRUE(Has(out, "\t\t.OVERLAP\r\n\t\t.DSEG\r\n")) << out;
  EXPECT_TRUE(Has(out, "\t\t.CSEG\r\n\t\t.NOOVERLAP\r\n.ORG\t0x0000\r\n")) << out;
  auto a = test::AssembleAsm(".include \"m8def.inc\"\r\n" + out + "\t\trjmp\t_Reset\r\n", {test::BinDir() + "/inc"});
  EXPECT_TRUE(a.ok) << a.output << out;

  Head plain;
  plain.Var("a", 2, 1);
  plain.Var("table", 2, 10, 3);
  // Without a fixed address nothing can overlap, so the directives are left out.
  EXPECT_FALSE(Has(plain.Run(), "OVERLAP"));
}

// Each case sets a flag and checks the cells it adds and their byte total. Format 5,2 gives
// 1+1+1+14=17, and format 12,6 gives 1+1+1+20=23. GLCD type 1 gives 2+2+1+1+1+1+1=9, plus _fnt3
// when RAMPZ is needed for 10, while type 3 gives only _fntL and _fntH.
TEST(HeadPrologue, SystemVariables) {
  struct Case {
    void (*setUp)(Head&);
    const char* lines;
    int bytes;
  } cases[] = {
      {[](Head& h) { h.st.Cells<UartCells>().SoftUartInterrupt = true; },
       "_rel1:\t\t.byte\t1\r\n_rel2:\t\t.byte\t1\r\n_rel3:\t\t.byte\t1\r\n"
       "_UAsh:\t\t.byte\t1\r\n_UAcnt:\t\t.byte\t1\r\n_UArx:\t\t.byte\t1\r\n", 6},
      {[](Head& h) { h.st.Cells<UartCells>().InputTermCharSet = h.st.Cells<UartCells>().PrintTermCharSet = true; },
       "_InTrmChr:\t\t.byte\t1\r\n_PrTrmChr:\t\t.byte\t1\r\n", 2},
      // The conversion writes up to 14 characters whatever the format.
      {[](Head& h) { h.st.Cells<NumberFormatCells>().FormatDigits = 5, h.st.Cells<NumberFormatCells>().FormatDecimals = 2; },
       "_fmtC:\t\t.byte\t1\r\n_fmtD:\t\t.byte\t1\r\n_lchr:\t\t.byte\t1\r\n_s2tmp:\t\t.byte\t14\r\n", 17},
      {[](Head& h) { h.st.Cells<NumberFormatCells>().FormatDigits = 12, h.st.Cells<NumberFormatCells>().FormatDecimals = 6; }, "_s2tmp:\t\t.byte\t20\r\n", 23},
      // A fill character alone is read by the conversion too.
      {[](Head& h) { h.st.Cells<NumberFormatCells>().LeadChar = 32; }, "_lchr:\t\t.byte\t1\r\n", 1},
      {[](Head& h) { h.st.sym.FloatVarDeclared = true; }, "_s1tmp:\t\t.byte\t14\r\n\r\n", 14},
      {[](Head& h) { h.st.Cells<GlcdCells>().GlcdType = 1; },
       "TxtHome:\t.byte\t2\r\nGrpHome:\t.byte\t2\r\nTxtArea:\t.byte\t1\r\nGrpArea:\t.byte\t1\r\n"
       "_Tmode:\t\t.byte\t1\r\n_fntL:\t\t.byte\t1\r\n_fntH:\t\t.byte\t1\r\n\r\n", 9},
      {[](Head& h) { h.st.Cells<GlcdCells>().GlcdType = 1, h.st.dev.NeedRampz = true; }, "_fntH:\t\t.byte\t1\r\n_fnt3:\t\t.byte\t1\r\n",
       10},
      {[](Head& h) { h.st.Cells<GlcdCells>().GlcdType = 3; }, "_fntL:\t\t.byte\t1\r\n_fntH:\t\t.byte\t1\r\n\r\n", 2},
      {[](Head& h) { h.st.Cells<UartCells>().UartFormatSet[0] = 255; }, "_SysPar:\t.byte\t1\r\n\r\n",
       1},
  };
  for (const Case& c : cases) {
    Head h;
    c.setUp(h);
    const std::string out = h.Run();
    EXPECT_TRUE(Has(out, c.lines)) << c.lines << "\n" << out;
    EXPECT_EQ(h.st.sym.SystemVarBytes, c.bytes) << c.lines;
  }
  Head t;
  // GLCD type 1 also enters five of its cells as global variables, under lowercase names, from
  // txthome at 1 to _tmode at 5, with GrpHome as type 4.
  t.st.Cells<GlcdCells>().GlcdType = 1;
  t.Run();
  EXPECT_EQ(t.st.sym.GlobalVarCount, 5);
  EXPECT_EQ(t.st.sym.GlobalVars[1].Name, "txthome");
  EXPECT_EQ(t.st.sym.GlobalVars[5].Name, "_tmode");
  EXPECT_EQ(t.st.sym.GlobalVars[2].VarType, 4);
}

TEST(HeadPrologue, VectorTable) {
  struct Case {
    int flash;
    const char* jump;
  } cases[] = {{8192, "rjmp"}, {16384, "jmp"}};
  for (const Case& c : cases) {
    Head h;
    h.st.dev.FlashEnd = c.flash;
    const char* names[] = {"INT0addr", "INT1addr", "OC2addr", "OVF2addr"};
    // Entry 0 holds the number of named entries, "4", as text.
    h.st.sym.InterruptVectors[0].Name = "4";
    for (int i = 0; i < 4; ++i) h.st.sym.InterruptVectors[i + 1].Name = names[i];
    // Only OC2 (3) is used. INT0 and INT1 below it get reti, and OVF2 above the highest used is
    // not written. The reset jump stays rjmp on both flash sizes, while the vector jump becomes
    // jmp at 16384.
    h.st.sym.InterruptVectors[3].Used = true;
    h.st.sym.HighestVectorUsed = 3;
    EXPECT_TRUE(Has(h.Run(), std::string("\t\t.CSEG\r\n.ORG\t0x0000\r\n\t\trjmp\t_Reset\r\n"
                                         ".ORG\t\tINT0addr\r\n\t\treti\r\n"
                                         ".ORG\t\tINT1addr\r\n\t\treti\r\n"
                                         ".ORG\t\tOC2addr\r\n\t\t") +
                                 c.jump + "\tIntN3\r\n\r\n_Reset:\r\n"))
        << c.flash;
  }
}

// A file may list vectors below INT0's after it (the AT90PWM3's PSC vectors): the table is
// written by address, up to the highest vector used, so that no .ORG goes back below the
// one before it and _Reset follows the last.
TEST(HeadPrologue, VectorTableByAddress) {
  // The indices are out of address order: 1 INT0 0x0A, 2 PSC2 0x01, 3 ACI2 0x09, 4 ICP1 0x0B. The
  // table runs in address order up to the highest used address. For {1,2} the highest used address
  // is INT0's 0x0A, so 0x01, 0x09 and 0x0A are written and ACI2 gets reti. For {3} only 0x01 and
  // 0x09 are written.
  struct Vector {
    const char* name;
    int address;
  } vectors[] = {{"INT0addr", 0x0A}, {"PSC2_CAPTaddr", 0x01}, {"ACI2addr", 0x09}, {"ICP1addr", 0x0B}};
  struct Case {
    std::vector<int> used;
    const char* table;
  } cases[] = {
      {{2}, ".ORG\t\tPSC2_CAPTaddr\r\n\t\trjmp\tIntN2\r\n\r\n_Reset:"},
      {{1, 2}, ".ORG\t\tPSC2_CAPTaddr\r\n\t\trjmp\tIntN2\r\n.ORG\t\tACI2addr\r\n\t\treti\r\n"
               ".ORG\t\tINT0addr\r\n\t\trjmp\tIntN1\r\n\r\n_Reset:"},
      {{3}, ".ORG\t\tPSC2_CAPTaddr\r\n\t\treti\r\n.ORG\t\tACI2addr\r\n\t\trjmp\tIntN3\r\n\r\n_Reset:"},
      {{4}, ".ORG\t\tPSC2_CAPTaddr\r\n\t\treti\r\n.ORG\t\tACI2addr\r\n\t\treti\r\n.ORG\t\tINT0addr\r\n\t\treti\r\n"
            ".ORG\t\tICP1addr\r\n\t\trjmp\tIntN4\r\n\r\n_Reset:"},
  };
  for (const Case& c : cases) {
    Head h;
    h.st.dev.FlashEnd = 8192;
    h.st.sym.InterruptVectors[0].Name = "4";
    for (int i = 0; i < 4; ++i) {
      h.st.sym.InterruptVectors[i + 1].Name = vectors[i].name;
      h.st.sym.InterruptVectors[i + 1].Address = vectors[i].address;
    }
    for (int i : c.used) {
      h.st.sym.InterruptVectors[i].Used = true;
      // HighestVectorUsed is kept as the largest index claimed, as the declaration scan keeps it.
      h.st.sym.HighestVectorUsed = static_cast<std::uint8_t>(std::max<int>(h.st.sym.HighestVectorUsed, i));
    }
    const std::string out = h.Run();
    EXPECT_TRUE(Has(out, std::string("\t\trjmp\t_Reset\r\n") + c.table)) << out;
  }
}

// sbiw takes at most 63, so a stack of 100 is lowered in two steps, 63+37, and 126 in two steps,
// 63+63. A stack of 127 is one error, and no sbiw is written at all: the text goes from SPL+1
// straight to the user code marker.
TEST(HeadPrologue, StackPointers) {
  struct Case {
    int ramEnd;
    const char* stack;
    const char* lines;
    int errors;
  } cases[] = {
      // Y is loaded whole on every device: the chip leaves its registers undefined at reset.
      {0xdf, "32", "\t\tout\t\tSPL,yl\r\n\t\tldi\t\tyh,byte2(RAMEND)\r\n\t\tsbiw\tyl,32\r\n", 0},
      {0x45f, "100", "\t\tout\t\tSPL+1,yh\r\n\t\tsbiw\tyl,63\r\n\t\tsbiw\tyl, 37\r\n", 0},
      {0x45f, "126", "\t\tsbiw\tyl,63\r\n\t\tsbiw\tyl, 63\r\n", 0},
      {0x45f, "127", "\t\tout\t\tSPL+1,yh\r\n\r\n;******", 1},
  };
  for (const Case& c : cases) {
    Head h;
    h.st.dev.RamEnd = c.ramEnd;
    // (a chip with SRAM below 0x100 has a one-byte stack pointer: its file has no SPH)
    if (c.ramEnd < 0x100) h.st.sym.DeviceSymbols.erase("sph");
    h.st.cfg.StackSize = c.stack;
    const std::string out = h.Run();
    EXPECT_TRUE(Has(out, c.lines)) << c.stack << "\n" << out;
    EXPECT_EQ(h.st.ErrorCount, c.errors);
    // The high byte is written exactly when RAMEND lies above 256.
    EXPECT_EQ(Has(out, "SPL+1"), c.ramEnd > 256);
    EXPECT_EQ(h.st.src.TokenIndex, 0);  // the statement loop starts on the first statement
  }
}

// The tiny26 and the 4433 have a one-byte stack pointer and name it SP, not SPL.
TEST(HeadPrologue, OneByteStackPointerNamedSp) {
  Head h;
  h.st.dev.RamEnd = 0xdf;
  h.st.sym.DeviceSymbols.erase("sph");
  // The one-byte chip names only SP, so SP is written and SPL appears nowhere.
  h.st.sym.DeviceSymbols.emplace("sp", 0x3d);
  const std::string out = h.Run();
  EXPECT_TRUE(Has(out, "\t\tldi\t\tyl,byte1(RAMEND)\r\n\t\tout\t\tSP,yl\r\n\t\tldi\t\tyh,byte2(RAMEND)\r\n")) << out;
  EXPECT_FALSE(Has(out, "SPL")) << out;
  Head both;
  // When SPL and SP are both named, SPL is used.
  both.st.sym.DeviceSymbols.emplace("spl", 0x3d);
  both.st.sym.DeviceSymbols.emplace("sp", 0x3d);
  EXPECT_TRUE(Has(both.Run(), "\t\tout\t\tSPL,yl\r\n"));
}

TEST(HeadPrologue, JtagAndExternalMemory) {
  Head j;
  j.st.sym.DeviceSymbols.clear();  // (no device file read)
  j.st.cfg.JtagOff = true;
  // JTD is bit 0x80 of MCUCSR. The out is repeated because the chip takes JTD only from two writes
  // in quick succession.
  EXPECT_TRUE(Has(j.Run(), "\t\tin\t\tzl,MCUCSR\r\n\t\tori\t\tzl,0x80\r\n\t\tout\t\tMCUCSR,zl\r\n\t\tout\t\tMCUCSR,zl\r\n"));
  Head slow;
  slow.st.cfg.XramEnabled = true;
  slow.st.cfg.CrystalFrequency = 4.0f;
  // At 4 MHz the external-memory enable alone writes 0x80 to MCUCR.
  EXPECT_TRUE(Has(slow.Run(), "\t\tldi\t\tzl,0x80\r\n\t\tout\t\tMCUCR,zl\r\n"));
  Head fast;
  fast.st.Cells<LcdCells>().NeedLcdEN = true;
  fast.st.cfg.CrystalFrequency = 4.5f;
  // NeedLcdEN also leads to the MCUCR write, and at 4.5 MHz the value is 0xc0, with 0x40 added to
  // 0x80.
  EXPECT_TRUE(Has(fast.Run(), "\t\tldi\t\tzl,0xc0\r\n\t\tout\t\tMCUCR,zl\r\n"));
}

}  // namespace
}  // namespace qbc
