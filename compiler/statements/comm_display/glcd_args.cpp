/*
 * Collects the byte arguments of a graphic LCD statement into fixed registers, and checks that the
 * configured controller serves the statement. Expressions are computed into zl one at a time:
 * before the next one starts, zl is pushed and its target register is remembered. Constants and
 * plain globals are only noted here and are loaded later by ldi or lds. Finish must follow the
 * last argument: it moves the latest result, pops the earlier ones straight into their registers,
 * and only then emits the noted loads, so no expression code can overwrite them.
 */
#include "compiler/statements/comm_display/glcd_args.h"

#include <cctype>
#include <string>

#include "compiler/base/symbols.h"
#include "compiler/codegen/operand_load.h"
#include "compiler/codegen/statement_kit.h"
#include "compiler/frontend/numeric_constants.h"
#include "compiler/statements/peripherals/glcd_cells.h"

namespace qbc {

namespace {

bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// The low byte of a whole decimal number, as the registers take it.
std::string LowByte(const std::string& digits) { return std::to_string(std::stoull(digits.substr(0, 18)) & 0xFF); }

// A named constant's value as a whole number, when it is one ("&h" and "&b" forms too).
bool ConstantByte(CompilerState& st, int index, std::string& out) {
  std::string value = st.sym.Constants[index].Value;
  if (st.sym.Constants[index].ConstType != kTokNumber) return false;
  // The text passed on starts at the letter ("hFF" for "&hFF"), the same form that the ampersand
  // branch of Load passes; only the low byte of the value is kept.
  if (value.size() > 2 && value[0] == '&' && (value[1] == 'h' || value[1] == 'b')) {
    std::string digits = value.substr(1);
    const std::int32_t v = value[1] == 'h' ? HexConstantValue(digits) : BinConstantValue(digits);
    out = std::to_string(v & 0xFF);
    return true;
  }
  // A constant that is not all digits, such as a fraction, gives false, and Load then computes it
  // through the expression code instead.
  if (!AllDigits(value)) return false;
  out = LowByte(value);
  return true;
}

// A global whose first byte is its value's low byte: a number in SRAM (an array named
// alone is no number: the expression code refuses it).
bool PlainGlobal(const GlobalVarRecord& v) {
  // lds reads only the variable's first byte, so only numbers from byte to long that sit in SRAM,
  // fit in four bytes and are not indexed are loaded this way.
  return v.VarType >= kTypeByte && v.VarType <= kTypeLong && v.Storage != kStorageFlash && v.Size <= 4 &&
         v.IndexType == 0;
}

}  // namespace

// Looks ahead to the end of the argument (a close parenthesis, comma, colon or line end). An
// operator, parenthesis, call or keyword found before that end makes the argument an expression,
// so "x+1," is one, while "x," and "5," are not.
bool IsExpressionArg(CompilerState& st) {
  for (int i = st.src.TokenIndex; i < st.src.TokenCount; ++i) {
    const TokenRecord& t = st.src.Tokens[i];
    switch (t.Kind) {
      case kTokCloseParen:
      case kTokComma:
      case kTokColon:
      case kTokEol: return false;
      case kTokOperator:
      case kTokOpenParen:
      case kTokCallName:
      case kTokKeyword: return true;
      default: break;
    }
  }
  return false;
}

void GlcdArgs::BeforeExpression() {
  // zl holds only one computed value at a time, so it is pushed before the next expression reuses
  // zl.
  if (in_zl_.empty()) return;
  st_.out.Instr(Sep::kNarrow, "push", "zl");
  pushed_.push_back(in_zl_);
  in_zl_.clear();
}

void GlcdArgs::Compute(std::string_view reg) {
  ComputeIntoZl();
  in_zl_ = std::string(reg);
}

void GlcdArgs::Value() { ComputeIntoZl(); }

void GlcdArgs::ComputeIntoZl() {
  BeforeExpression();
  // A float result is converted to a byte, because each target register takes one byte.
  if (ParseSum(st_, kTypeAnyNumber).held == kTypeFloat)
    EmitConvertFromFloat(st_, kTypeFloat, kTypeByte, Place::kWorkRegisters);
}

void GlcdArgs::Load(std::string_view reg) {
  if (IsExpressionArg(st_)) {
    Compute(reg);
    return;
  }
  // Every register takes a byte: a larger constant would arrive cut to its low byte.
  if (const auto value = kit::ConstantArgument(st_); value && (*value < 0 || *value > 255))
    ReportInPlace(st_, "Must be from 0 to 255!");
  const std::string text = st_.TokText();
  const std::uint8_t kind = st_.Tok().Kind;
  const std::string r(reg);
  // LowByte reads at most 18 digits, which always fit an unsigned 64-bit value before the mask is
  // applied.
  if (kind == kTokNumber && AllDigits(text)) {
    ++st_.src.TokenIndex;
    direct_.push_back({r, "ldi", LowByte(text)});
    return;
  }
  if (kind == kTokNumber) {  // a fraction: through the expression code, rounded
    Compute(reg);
    return;
  }
  if (kind == kTokName) {
    std::string value;
    if (int c = FindConst(st_, text); c != 0) {
      if (!ConstantByte(st_, c, value)) {
        Compute(reg);
        return;
      }
      ++st_.src.TokenIndex;
      direct_.push_back({r, "ldi", value});
      return;
    }
    if (FindLocalVar(st_, text) != 0) {
      Compute(reg);
      return;
    }
    if (int g = FindGlobalVar(st_, text); g != 0) {
      if (!PlainGlobal(st_.sym.GlobalVars[g])) {
        Compute(reg);
        return;
      }
      ++st_.src.TokenIndex;
      direct_.push_back({r, "lds", st_.sym.GlobalVars[g].Name});
      return;
    }
    // The unknown name's token is skipped, so parsing can go on at the next comma.
    ReportInPlace(st_, "Unknown identifier ");
    ++st_.src.TokenIndex;
    return;
  }
  if (kind == kTokAmpersand) {
    ++st_.src.TokenIndex;
    std::string word = st_.TokText();
    if (!word.empty() && (word[0] == 'h' || word[0] == 'b')) {
      const std::int32_t v = word[0] == 'h' ? HexConstantValue(word) : BinConstantValue(word);
      ++st_.src.TokenIndex;
      direct_.push_back({r, "ldi", std::to_string(v & 0xFF)});
      return;
    }
  }
  ReportInPlace(st_, "Parameter load error!");
  // The offending token is skipped unless the statement has already ended.
  if (!kit::AtStatementEnd(st_)) ++st_.src.TokenIndex;
}

void GlcdArgs::Finish() {
  if (!in_zl_.empty()) {
    st_.out.Instr(Sep::kWide, "mov", in_zl_ + ",zl");
    in_zl_.clear();
  }
  // The stack returns values last in, first out, so walking pushed_ backwards pairs each popped
  // byte with its own register.
  for (auto it = pushed_.rbegin(); it != pushed_.rend(); ++it) st_.out.Instr(Sep::kWide, "pop", *it);
  pushed_.clear();
  for (const Direct& d : direct_) st_.out.Instr(Sep::kWide, d.mnemonic, d.reg + "," + d.operand);
  direct_.clear();
}

void LoadXY(GlcdArgs& args, CompilerState& st) {
  args.Load("r16");
  kit::ExpectComma(st);
  args.Load("r17");
}

void LoadXYR21(GlcdArgs& args, CompilerState& st) {
  LoadXY(args, st);
  kit::ExpectComma(st);
  args.Load("r21");
}

void LoadXYR21R22(GlcdArgs& args, CompilerState& st) {
  LoadXYR21(args, st);
  kit::ExpectComma(st);
  args.Load("r22");
}

int GlcdController(const CompilerState& st) {
  const int type = st.Cells<GlcdCells>().GlcdType;
  // Any GlcdType outside 1 to 4 counts as 0, which GlcdServes reports as not configured.
  return type >= 1 && type <= 4 ? type : 0;
}

bool GlcdServes(CompilerState& st, unsigned supported, std::string_view message) {
  const int type = GlcdController(st);
  if (type == 0) {
    ReportInPlace(st, "Graphic LCD is not configured!");
    return false;
  }
  if ((supported & GlcdBit(type)) == 0) {
    ReportInPlace(st, message);
    return false;
  }
  return true;
}

bool OpenGlcdStatement(CompilerState& st, unsigned supported, std::string_view message) {
  if (!GlcdServes(st, supported, message)) {
    SkipToStatementEnd(st);
    return false;
  }
  // On success only the statement keyword is consumed; on failure the whole statement has already
  // been skipped.
  ++st.src.TokenIndex;
  return true;
}

bool OpenGlcdFunction(CompilerState& st, unsigned supported, std::string_view message) {
  const bool served = GlcdServes(st, supported, message);
  // The function name is always consumed. When the function is refused, its argument list is
  // skipped as well, up to the matching parenthesis, so that the caller's expression resumes after
  // the call. For example, "(a(1), 2)" ends at its second ")".
  ++st.src.TokenIndex;
  if (served || st.Tok().Kind != kTokOpenParen) return served;
  int depth = 0;
  while (!kit::AtStatementEnd(st)) {
    const std::uint8_t kind = st.Tok().Kind;
    ++st.src.TokenIndex;
    if (kind == kTokOpenParen) ++depth;
    if (kind == kTokCloseParen && --depth == 0) break;
  }
  return false;
}

void LoadParenXY(GlcdArgs& args, CompilerState& st) {
  ExpectToken(st, "(");
  LoadXY(args, st);
  ExpectToken(st, ")");
}

}  // namespace qbc
