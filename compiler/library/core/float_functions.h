#pragma once
// Emitters of the single-precision function library: the polynomial engine with its
// table reads, fraction and modulo splits, power, exponential, logarithms, square root,
// the trigonometric, inverse trigonometric and hyperbolic functions.
//
// Register contract (the float core's): A = r25..r22 (argument and result), B = r21..r18
// (second operand). Besides A, B and the core's scratch set (r0, r7, X, Z, T) a function
// changes nothing; whatever else it uses it saves and restores.
//
// The functions reach the core through its packed entry points (_Fmul, _Fpow2, _Fadd,
// _Fsub, _Fdiv, _Finv, _Fxsf, _Fs2f, _Fba, _Fnan, _Fclr, _F2e), whose contracts are
// exact; where a function makes a float of its own bits it takes the unpacking (_Fwrk3,
// with its NaN exit) and the packing with its rounding (_Fback) as they are.
#include <string>
#include <string_view>

#include "compiler/base/state.h"

namespace qbc {

void EmitFloatWideRoutine(CompilerState& st);       // _Fwm, _Fwa, _Fwa0, _Fwd, _Fwr, _Fws; _Fwmz, _Fwmv, _Fwaz, _Fwat
void EmitFloatPotRoutine(CompilerState& st);        // _Fpot, _Fpotw, _Fodd, _Fodw, _Fod1, _Fpi2
void EmitFloatModfRoutine(CompilerState& st);       // _Fmodf
void EmitFloatModRoutine(CompilerState& st);        // _Fmod
void EmitFloatIntRoutine(CompilerState& st);        // _Fint
void EmitFloatFractRoutine(CompilerState& st);      // _Ffrac
void EmitFloatPowRoutine(CompilerState& st);        // _Fpow
void EmitFloatExpRoutine(CompilerState& st);        // _Fexp, _Fexpz, _Fexpn, _Fexpb, _Fhyp, table _FtblExp
void EmitFloatLn2Routine(CompilerState& st);        // _Fpl1
void EmitFloatLogRoutine(CompilerState& st);        // _Flog, _Fln, _Flnr, _Flnt, _FlnX
void EmitFloatSqrtRoutine(CompilerState& st);       // _Fsqrt
void EmitFloatSinCosRoutine(CompilerState& st);     // _Fsin, _Fcos, tables _FtblSin, _FtblCos
void EmitFloatTanRoutine(CompilerState& st);        // _Ftan, table _FtblTan
void EmitFloatQuadrantRoutine(CompilerState& st);   // _Fquad
void EmitFloatAsinAcosRoutine(CompilerState& st);   // _FASin, _FACos, table _Ftbl_Asin
void EmitFloatAtanRoutine(CompilerState& st);       // _FAtan, table _FtblAtan
void EmitFloatAtan2Routine(CompilerState& st);      // _FAtan2
void EmitFloatSinhRoutine(CompilerState& st);       // _Fsinh, table _FtblSinh
void EmitFloatCoshRoutine(CompilerState& st);       // _Fcosh
void EmitFloatTanhRoutine(CompilerState& st);       // _Ftanh, table _FtblTanh

// Writes a block of function text (as AsmWriter::Text does). A move of a register pair is
// written "@movw rA,rB": one movw on a chip with movw (half the flash, one cycle less),
// else two movs (AsmWriter::MovePair). Calls and jumps stay
// rcall and rjmp: the functions together are longer than rcall's reach of 2K words, and
// the link step lengthens each one whose target lies beyond it (codegen/far_jumps.h).
void EmitFloatFunctionText(CompilerState& st, std::string_view text);

// Loads the byte address of a coefficient table for _Fpot: Z, and on devices with more
// than 64 KB of flash also r21 = the address's third byte, which _Fpot puts into RAMPZ
// for its reads (the tables stand behind their routines, at the end of the program).
void EmitFloatTableAddress(CompilerState& st, std::string_view table);

// One flash byte at Z into `reg`, stepping Z: "lpm reg,Z+" (elpm above 64 KB) where the
// device has it, otherwise the bare load into r0, a pointer step and a copy. `label` comes
// with its own padding (empty: the plain indent).
void EmitFloatTableRead(CompilerState& st, const std::string& label, const std::string& reg);

}  // namespace qbc
