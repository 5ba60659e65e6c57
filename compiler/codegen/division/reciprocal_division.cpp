#include "compiler/codegen/division/reciprocal_division.h"

#include <algorithm>
#include <array>
#include <bit>
#include <compare>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "compiler/base/decl_text.h"
#include "compiler/base/flags/arith_flags.h"
#include "compiler/base/instruction_set.h"
#include "compiler/codegen/binary_operators.h"
#include "compiler/codegen/call_graph.h"
#include "compiler/codegen/emit_lines.h"
#include "compiler/codegen/division/division_fit.h"
#include "compiler/codegen/division/reciprocal.h"
#include "compiler/codegen/division/product_sum.h"
#include "compiler/codegen/division/division_lines.h"
#include "compiler/codegen/division/reciprocal_product.h"
#include "compiler/codegen/type_registers.h"
#include "compiler/frontend/handler_cells.h"

namespace qbc::divlines {

namespace {

// What a division's lines depend on: nothing else goes into them.
struct DivisionKey {
  std::uint8_t type;
  std::int64_t divisor;
  bool remainder;
  Place dividend;
  auto operator<=>(const DivisionKey&) const = default;
};

// A division written at its site: its lines begin at the anchor.
struct DivisionSite {
  DivisionKey key;
  std::size_t anchor;
  std::size_t length;
  int body;  // the body its code is part of (call_graph.h)
};

// A division's lines, their words, and their text as a site writes them (once one has).
struct WorkedDivision {
  std::vector<Line> lines;
  int words = 0;
  std::string text;
};
// The cheapest of the candidates `make` writes for each reciprocal (the first of the least
// cycles), and its reciprocal. The candidates are counted (`make`'s second argument: keep
// the lines), and only the one chosen is written with its lines.
struct Choice {
  Run run;
  Reciprocal reciprocal;
};
template <class Make>
Choice Cheapest(const std::vector<Reciprocal>& candidates, Make make) {
  if (candidates.empty()) throw std::logic_error("no reciprocal");
  auto best = candidates.begin();
  int bestCycles = make(*best, false).Cycles();
  for (auto r = candidates.begin() + 1; r != candidates.end(); ++r)
    if (const int cycles = make(*r, false).Cycles(); cycles < bestCycles) {
      best = r;
      bestCycles = cycles;
    }
  return {make(*best, true), *best};
}

std::vector<Line> Byte(std::uint64_t d, bool remainder, Place dividend) {
  const std::string_view x = dividend == Place::kLeftRegisters ? "r24" : "zl";
  const Regs q{remainder ? "r22" : "zl"};
  Run o = Cheapest(Reciprocals(d, 8, 255), [&](const Reciprocal& r, bool keep) {
    Run c(keep);
    c.Add(kLdi, "r23", Hex(r.multiplier));
    c.Add(kMul, x, "r23");
    const bool carry = r.multiplier > 0xFF;
    if (carry) c.Add(kAdd, "r1", x);
    c.Append(Extract({"r1"}, carry, r.shift, q, 1, false, q[0], keep));
    return c;
  }).run;
  if (remainder) {
    o.Add(kLdi, "r23", Hex(d));
    o.Add(kMul, "r22,r23");
    o.Add(kSub, x, "r0");
    if (x != "zl") o.Add(kMov, "zl", x);
  }
  return std::move(o).Lines();
}

// A division's lines, and the plan of the product they take the quotient from (none for a
// byte's).
struct Division {
  std::vector<Line> lines;
  std::optional<ProductPlan> plan;
};

// An integer (signed: divided as its magnitude) or a word. The product's bytes go into r20,
// r21 and the pair x is not in (x where it was loaded: in the left registers, or worked out
// in Z), so that neither moves before the multiplication. A signed dividend's sign waits in
// the T flag.
Division Word(bool isSigned, std::int64_t divisor, bool remainder, Place dividend) {
  const std::uint64_t d = static_cast<std::uint64_t>(divisor < 0 ? -divisor : divisor);
  const std::uint64_t largest = isSigned ? 32768 : 65535;
  const Regs z{"zl", "zh"}, left{"r24", "r25"};
  const bool inLeft = dividend == Place::kLeftRegisters;
  const Regs x = inLeft ? left : z, h = inLeft ? z : left;
  const int qBytes = BytesOf(largest / d), dBytes = BytesOf(d);
  Run o;
  if (isSigned) {
    // the sign of the quotient is the dividend's, turned by a negative divisor
    if (remainder) {
      NegateWhen(o, x, x[1], true);
    } else {
      o.Add(kBst, x[1], "7");
      NegateWhenT(o, x, true);
    }
  }
  // the quotient: into Z, or into the pair x is not in for a remainder
  const Regs q = remainder ? h : z;
  const int need = remainder ? std::min(qBytes, dBytes) : qBytes;
  // the sum's bytes, the quotient's two highest in the pair x is not in or in r20:r21 (the
  // second layout with r20 and r21 the other way round never took fewer cycles, for any
  // divisor of either type, quotient or remainder, from either place: it is not searched)
  struct Layout {
    std::vector<std::string_view> bytes;
    std::string_view zero;
  };
  const Layout layouts[] = {{{"", "r20", h[0], h[1], "r20"}, "r21"}, {{"", "r20", "r21", h[0], h[1]}, ""}};
  std::vector<SumRegisters> registers;
  for (const Layout& layout : layouts) registers.push_back(Numbered({x, {"r22", "r23"}, layout.bytes, layout.zero, {}}));
  PlanChoice chosen = CheapestPlan(ProductPlans(d, 16, largest, 2), need, remainder ? 0 : 2 - need, [&](const ProductPlan& plan, const PlanShape& shape, bool keep, int limit) -> std::optional<Run> {
    auto inLayout = [&](const SumRegisters& layout, bool keepLines, int most) {
      return CheaperSumOrder(plan, shape, layout, keepLines, most, [&](const Sum& sum) {
        // (a left shift's top byte: a register the quotient does not come from)
        std::string_view spare = "r21";
        for (const std::string_view candidate : {"r21", "r20", "r22", "r23"})
          if (std::find(sum.value.begin(), sum.value.end(), candidate) == sum.value.end()) {
            spare = candidate;
            break;
          }
        return Extract(sum.value, sum.carry, plan.p % 8, q, need, !remainder, spare, sum.run.Keeps());
      });
    };
    return CheapestWritten(registers, keep, limit, inLayout);
  });
  o.Append(std::move(chosen.run));
  if (remainder) {
    // x - q d, of which the bytes below d's top byte are all there is
    o.Add(kLdi, "r22", Hex(d));
    if (dBytes == 2) o.Add(kLdi, "r23", Hex(d >> 8));
    o.Add(kMul, q[0], "r22");
    o.Add(kSub, x[0], "r0");
    if (dBytes == 2) {
      o.Add(kSbc, x[1], "r1");
      if (qBytes == 2) {
        o.Add(kMul, q[1], "r22");
        o.Add(kSub, x[1], "r0");
      }
      o.Add(kMul, q[0], "r23");
      o.Add(kSub, x[1], "r0");
      MoveAll(o, x, z);
    } else {
      MoveAll(o, {x[0]}, {z[0]});
      o.Add(kClr, "zh");
    }
  } else if (isSigned) {
    NegateWhenT(o, z, divisor > 0);
  }
  return {std::move(o).Lines(), chosen.plan};
}

// The remainder x - q d over the divisor's `dBytes` bytes: the divisor's bytes that are not
// 0 loaded into `dRegs`, each product of a quotient byte (`q`) and a divisor byte taken from
// `rest` (the magnitude's low bytes), its borrow carried up through `zero`, cleared here
// where it reaches beyond two bytes.
void SubtractQuotientTimesDivisor(Run& o, std::uint64_t d, int dBytes, int qBytes, const Regs& q, const Regs& dRegs,
                                  const Regs& rest, std::string_view zero) {
  for (int j = 0; j < dBytes; ++j)
    if (((d >> (8 * j)) & 0xFF) != 0) o.AddByte(kLdi, dRegs[static_cast<std::size_t>(j)], d >> (8 * j));
  if (dBytes >= 3) o.Add(kClr, zero);
  for (int pos = 0; pos < dBytes; ++pos) {
    for (int i = 0; i <= pos && i < qBytes; ++i) {
      const int j = pos - i;
      if (((d >> (8 * j)) & 0xFF) == 0) continue;
      o.Add(kMul, q[static_cast<std::size_t>(i)], dRegs[static_cast<std::size_t>(j)]);
      o.Add(kSub, rest[static_cast<std::size_t>(pos)], "r0");
      if (pos + 1 < dBytes) o.Add(kSbc, rest[static_cast<std::size_t>(pos + 1)], "r1");
      for (int u = pos + 2; u < dBytes; ++u) o.Add(kSbc, rest[static_cast<std::size_t>(u)], zero);
    }
  }
}

// A long, divided as its magnitude where it was loaded (in the left registers or worked out
// in Z and r18:r19), which the product leaves as it is: the sum's bytes take the other four
// registers over and over (the quotient's four end up in the working registers), the
// carries' 0 r26. A quotient's sign waits in the T flag.
Division Long(std::int64_t divisor, bool remainder, Place dividend) {
  const std::uint64_t d = static_cast<std::uint64_t>(divisor < 0 ? -divisor : divisor);
  const std::uint64_t largest = 0x80000000ULL;
  const Regs working{"zl", "zh", "r18", "r19"}, left{"r24", "r25", "r16", "r17"};
  const bool inLeft = dividend == Place::kLeftRegisters;
  const Regs& x = inLeft ? left : working;
  const Regs& sumBytes = inLeft ? working : left;
  const int qBytes = BytesOf(largest / d), dBytes = BytesOf(d);
  const int need = remainder ? std::min(qBytes, dBytes) : qBytes;
  Run o;
  if (remainder) {
    NegateWhen(o, x, x[3], true);
  } else {
    o.Add(kBst, x[3], "7");
    NegateWhenT(o, x, true);
  }
  std::vector<std::string_view> bytes;
  for (int pos = 0; pos < 8; ++pos) bytes.push_back(sumBytes[static_cast<std::size_t>(pos % 4)]);
  // a magnitude up to 2^31 always has a multiplier of 32 bits
  const SumRegisters registers = Numbered({x, {"r20", "r21", "r22", "r23"}, bytes, "r26", {}});
  PlanChoice chosen = CheapestPlan(ProductPlans(d, 32, largest, 0), need, remainder ? 0 : 4 - need, [&](const ProductPlan& plan, const PlanShape& shape, bool keep, int limit) -> std::optional<Run> {
    // a quotient into the magnitude's registers, or, for a remainder, into the sum's
    return CheaperSumOrder(plan, shape, registers, keep, limit, [&](const Sum& sum) {
      return Extract(sum.value, sum.carry, plan.p % 8, remainder ? sumBytes : working, need, !remainder, "r7",
                     sum.run.Keeps());
    });
  });
  o.Append(std::move(chosen.run));
  if (remainder) {
    // x - q d in the magnitude's low bytes, the borrow carried up through r26
    SubtractQuotientTimesDivisor(o, d, dBytes, qBytes, sumBytes, Regs{"r20", "r21", "r22", "r23"}, x, "r26");
    MoveAll(o, Regs(x.begin(), x.begin() + dBytes), Regs(working.begin(), working.begin() + dBytes));
    for (std::size_t i = static_cast<std::size_t>(dBytes); i < working.size(); ++i) o.Add(kClr, working[i]);
  } else {
    NegateWhenT(o, working, divisor > 0);
  }
  return {std::move(o).Lines(), chosen.plan};
}

// A Long's lines through the shared routine of the high half of the product (ProductRoutine
// below) instead of its own sum: the lines before its call and after it. The magnitude
// waits in Z and r18:r19, where the routine leaves the product's high half; the quotient's
// sign in r7, and the magnitude's bytes a remainder needs in r26 and r7 (one or two) or on
// the stack (three or four).
struct ThroughProduct {
  std::vector<Line> head, tail;
};
ThroughProduct LongThroughProduct(std::int64_t divisor, bool remainder, Place dividend) {
  const std::uint64_t d = static_cast<std::uint64_t>(divisor < 0 ? -divisor : divisor);
  const std::uint64_t largest = 0x80000000ULL;
  const Regs x{"zl", "zh", "r18", "r19"};
  const int qBytes = BytesOf(largest / d), dBytes = BytesOf(d);
  const int need = remainder ? std::min(qBytes, dBytes) : qBytes;
  Run o;
  if (dividend == Place::kLeftRegisters) {
    o.Add(kMovw, "zl", "r24");
    o.Add(kMovw, "r18", "r16");
  }
  if (!remainder) o.Add(kMov, "r7", "r19");
  NegateWhen(o, x, "r19", true);
  const bool kept = dBytes <= 2;
  if (remainder)
    for (int i = 0; i < dBytes; ++i) {
      if (kept)
        o.Add(kMov, i == 0 ? "r26" : "r7", x[static_cast<std::size_t>(i)]);
      else
        o.Add(kPush, x[static_cast<std::size_t>(i)]);
    }
  // the routine's multiplier takes 32 bits
  std::vector<Reciprocal> candidates = Reciprocals(d, 32, largest);
  std::erase_if(candidates, [](const Reciprocal& r) { return (r.multiplier >> 32) != 0; });
  const Choice chosen =
      Cheapest(candidates, [&](const Reciprocal& r, bool keep) { return Extract(x, false, r.shift, x, need, !remainder, "r24", keep); });
  static constexpr std::string_view kM[] = {"r20", "r21", "r22", "r23"};
  for (std::size_t i = 0; i < 4; ++i) o.AddByte(kLdi, kM[i], chosen.reciprocal.multiplier >> (8 * i));
  Run tail = chosen.run;
  if (remainder) {
    // x - q d where the magnitude's low bytes wait, the borrow carried up through r7
    const Regs r = kept ? Regs{"r26", "r7"} : Regs{"r24", "r25", "r16", "r17"};
    if (!kept)
      for (int i = dBytes; i-- > 0;) tail.Add(kPop, r[static_cast<std::size_t>(i)]);
    SubtractQuotientTimesDivisor(tail, d, dBytes, qBytes, x, Regs(std::begin(kM), std::end(kM)), r, "r7");
    MoveAll(tail, Regs(r.begin(), r.begin() + dBytes), Regs(x.begin(), x.begin() + dBytes));
    for (std::size_t i = static_cast<std::size_t>(dBytes); i < x.size(); ++i) tail.Add(kClr, x[i]);
  } else {
    NegateWhen(tail, x, "r7", divisor > 0);
  }
  return {std::move(o).Lines(), std::move(tail).Lines()};
}

// The shared routine of the high half of a 32x32 product: r19:r18:zh:zl times
// r23:r22:r21:r20 (unsigned), the high 32 bits into r19:r18:zh:zl; it changes r0, r1, r16,
// r17, r24 and r25 and keeps r20 to r23. The byte products are summed column by column in
// three registers that take positions k, k+1 and k+2 in turn (r24, r25, r16 for k mod 3),
// with r17 as a zero for the carries; the low half only gives its carries, and each byte
// of the result goes where x's byte of the same rank was once no column reads it again.
constexpr std::string_view kProductLabel = "_Mh32";
std::vector<Line> ProductRoutine() {
  std::vector<Line> lines;
  static constexpr const char* kX[] = {"zl", "zh", "r18", "r19"};
  static constexpr const char* kM[] = {"r20", "r21", "r22", "r23"};
  static constexpr const char* kSum[] = {"r24", "r25", "r16"};
  auto add = [&](std::string_view m, const std::string& operands) { lines.push_back({m, Operands(operands)}); };
  add("mul", "zl,r20");
  add("mov", "r25,r1");
  add("clr", "r16");
  add("clr", "r17");
  add("clr", "r24");
  for (int k = 1; k <= 6; ++k) {
    const std::string low = kSum[k % 3], high = kSum[(k + 1) % 3], carry = kSum[(k + 2) % 3];
    if (k >= 2 && k <= 5) add("clr", carry);
    for (int i = std::max(0, k - 3); i <= std::min(3, k); ++i) {
      add("mul", std::string(kX[i]) + "," + kM[k - i]);
      add("add", low + ",r0");
      add("adc", high + ",r1");
      if (k < 6) add("adc", carry + ",r17");
    }
    if (k == 4) add("mov", "zl," + low);
    if (k == 5) add("mov", "zh," + low);
  }
  add("movw", "r18,r24");
  add("ret", "");
  return lines;
}


// How the sites of a division are written where the flash holds the program: each its own
// lines, or all calling one routine of the division's own.
enum class Form : std::uint8_t { kInline, kShared };

// The sites of a division (type, divisor, quotient or remainder), and what writing them
// inline or calling one routine of its own takes.
struct Group {
  DivisionKey key;  // the routine's
  std::vector<const DivisionSite*> sites;
  int inlineWords = 0, sharedWords = 0;
  Form form = Form::kInline;
  bool general = false;  // its sites outside the handlers call the division routine of the type
};

// The lines of every division a compilation has worked out, so that each is searched for
// once (the search writes every candidate plan's lines aside, and a program divides by the
// same constants again and again), and every site that wrote them.
struct DivisionCells {
  std::map<DivisionKey, WorkedDivision> worked;
  std::vector<DivisionSite> sites;
  // The words the divisions are to spare by calling routines (an earlier compilation of
  // the program did not fit the flash), and how many the plan spared.
  int wordsToSpare = 0;
  int spared = 0;
  // What the sharing found, for the fit to work its plan out from: the sites by division,
  // the words of the division routines of types (the library's), and the lines a Long
  // site takes through the product's routine and a site's call of its type's division
  // routine, each worked out once.
  std::map<std::tuple<std::uint8_t, std::int64_t, bool>, Group> groups;
  std::function<int(const std::vector<std::uint8_t>&)> routineWords;
  std::map<DivisionKey, ThroughProduct> through;
  std::map<DivisionKey, std::string> general;
};

// The lines of a division, worked out once per compilation.
WorkedDivision& Worked(CompilerState& st, const DivisionKey& key) {
  auto& worked = st.Cells<DivisionCells>().worked;
  auto found = worked.find(key);
  if (found == worked.end()) {
    const auto [type, divisor, remainder, dividend] = key;
    WorkedDivision w;
    w.lines = type == kTypeByte   ? Byte(static_cast<std::uint64_t>(divisor), remainder, dividend)
              : type == kTypeLong ? Long(divisor, remainder, dividend).lines
                                  : Word(type == kTypeInteger, divisor, remainder, dividend).lines;
    w.words = Words(w.lines);
    found = worked.emplace(key, std::move(w)).first;
  }
  return found->second;
}

// A shared division's routine: its label, and the lines that move a dividend from where a
// site holds it to where the routine takes it (the left registers, or the working ones).
std::string RoutineLabel(const DivisionKey& k) {
  const char* type = k.type == kTypeByte ? "B" : k.type == kTypeWord ? "W" : k.type == kTypeInteger ? "I" : "L";
  return std::string(k.remainder ? "_Md" : "_Dv") + type + (k.divisor < 0 ? "m" : "") +
         std::to_string(k.divisor < 0 ? -k.divisor : k.divisor);
}
std::vector<Line> MovesToRoutine(std::uint8_t type, Place routine) {
  const bool toLeft = routine == Place::kLeftRegisters;
  if (type == kTypeByte) return {{"mov", toLeft ? "r24,zl" : "zl,r24"}};
  if (type == kTypeLong)
    return toLeft ? std::vector<Line>{{"movw", "r24,zl"}, {"movw", "r16,r18"}}
                  : std::vector<Line>{{"movw", "zl,r24"}, {"movw", "r18,r16"}};
  return {{"movw", toLeft ? "r24,zl" : "zl,r24"}};
}

// The lines that divide at a site through the division routine of the type: the dividend
// into the left registers, the divisor into the working ones, the call, and a remainder
// back into the working registers. The routine is linked only where `link` holds.
std::string GeneralCall(CompilerState& st, const DivisionKey& k, bool link) {
  const UsedFlags used = st.used;
  AsmWriter kept = std::move(st.out);
  st.out = kept.Blank();
  if (k.dividend == Place::kWorkRegisters) EmitMoveCurrentToLeft(st, k.type);
  const ValueRegisters v = CurrentValue(k.type);
  for (int i = 0; i < v.bytes; ++i)
    st.out.Instr(Sep::kWide, "ldi", std::string(v.regs[i]) + "," + Hex(static_cast<std::uint64_t>(k.divisor) >> (8 * i)));
  CallDivisionRoutine(st, k.type);
  if (k.remainder) EmitRemainderToCurrent(st, k.type);
  std::string text = st.out.Str();
  st.out = std::move(kept);
  if (!link) st.used = used;
  return text;
}

// The flash words of lines of instructions.
int TextWords(std::string_view text) {
  int words = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first != std::string_view::npos) {
      line = line.substr(first);
      words += InstructionWords(line.substr(0, line.find_first_of(" \t\r")));
    }
    at = end + 1;
  }
  return words;
}

}  // namespace

}  // namespace qbc::divlines

namespace qbc {

void EmitReciprocalDivision(CompilerState& st, std::uint8_t type, std::int64_t divisor, bool remainder,
                            Place dividend) {
  using namespace divlines;
  if (type != kTypeByte && type != kTypeWord && type != kTypeInteger && type != kTypeLong) return;
  const DivisionKey key{type, divisor, remainder, dividend};
  WorkedDivision& worked = Worked(st, key);
  if (worked.text.empty()) {
    AsmWriter aside = st.out.Blank();
    Write(aside, worked.lines);
    worked.text = aside.Str();
  }
  const std::size_t anchor = st.out.Anchor(), start = st.out.Position();
  st.out.AppendLines(worked.text);
  st.Cells<DivisionCells>().sites.push_back({key, anchor, st.out.Position() - start, CurrentBody(st)});
}

ProductPlan DivisionProductPlan(std::uint8_t type, std::int64_t divisor, bool remainder, Place dividend) {
  using namespace divlines;
  const Division d = type == kTypeLong ? Long(divisor, remainder, dividend)
                                       : Word(type == kTypeInteger, divisor, remainder, dividend);
  return *d.plan;
}

bool HasConstantDivisionSites(const CompilerState& st) { return !st.Cells<divlines::DivisionCells>().sites.empty(); }

namespace {

// The bodies whose code runs inside an interrupt handler: the handlers and every procedure
// a chain of calls from one reaches.
std::set<int> HandlerBodies(const CompilerState& st) {
  std::set<int> bodies;
  std::vector<int> open;
  for (const HandlerCells::Handler& h : st.Cells<HandlerCells>().Defined)
    if (bodies.insert(h.Proc).second) open.push_back(h.Proc);
  const std::vector<CallGraphCells::Call>& calls = st.Cells<CallGraphCells>().Calls;
  while (!open.empty()) {
    const int from = open.back();
    open.pop_back();
    for (const CallGraphCells::Call& c : calls)
      if (c.Caller == from && bodies.insert(c.Callee).second) open.push_back(c.Callee);
  }
  return bodies;
}

const divlines::ThroughProduct& ThroughProductOf(divlines::DivisionCells& cells, const divlines::DivisionKey& k) {
  auto [at, first] = cells.through.try_emplace(k);
  if (first) at->second = divlines::LongThroughProduct(k.divisor, k.remainder, k.dividend);
  return at->second;
}

// The call of the type's division routine at a site (alike at every site of a division),
// its routine not linked for it.
const std::string& GeneralCallOf(CompilerState& st, const divlines::DivisionKey& k) {
  auto& general = st.Cells<divlines::DivisionCells>().general;
  auto [at, first] = general.try_emplace(k);
  if (first) at->second = divlines::GeneralCall(st, k, false);
  return at->second;
}

// What the fit may choose among (division_fit.h): the Long sites outside the handlers that
// keep their lines, through the product's routine, and the divisions with a site outside
// the handlers, through the division routines of their types (a site inside a handler
// keeps its lines: the handler's time is not traded for flash).
struct FitCandidates {
  FitChoices choices;
  std::vector<const divlines::DivisionSite*> productSites;  // by choices.productSaves
  std::vector<divlines::Group*> divisions;                  // by choices.divisions
};
FitCandidates Candidates(CompilerState& st) {
  using namespace divlines;
  auto& cells = st.Cells<DivisionCells>();
  const int call = InstructionWords(st.mn.CallMnemonic);
  const std::set<int> handlerBodies = HandlerBodies(st);
  auto mainSite = [&](const DivisionSite* site) { return handlerBodies.count(site->body) == 0; };
  FitCandidates c;
  c.choices.productRoutineWords = Words(ProductRoutine());
  c.choices.routineWords = cells.routineWords;
  for (auto& [id, g] : cells.groups) {
    if (std::none_of(g.sites.begin(), g.sites.end(), mainSite)) continue;
    FitChoices::Division d{g.key.type, g.form == Form::kInline ? g.inlineWords : g.sharedWords, {}};
    for (const DivisionSite* site : g.sites) {
      d.saves -= mainSite(site) ? TextWords(GeneralCallOf(st, site->key)) : Worked(st, site->key).words;
      if (g.key.type != kTypeLong || g.form != Form::kInline || !mainSite(site)) continue;
      const ThroughProduct& t = ThroughProductOf(cells, site->key);
      if (const int saves = Worked(st, site->key).words - (Words(t.head) + call + Words(t.tail)); saves > 0) {
        d.productSites.push_back(c.productSites.size());
        c.productSites.push_back(site);
        c.choices.productSaves.push_back(saves);
      }
    }
    c.divisions.push_back(&g);
    c.choices.divisions.push_back(std::move(d));
  }
  return c;
}

}  // namespace

void SpareDivisionWords(CompilerState& st, int words) { st.Cells<divlines::DivisionCells>().wordsToSpare = words; }

int ConstantDivisionsMostSparable(CompilerState& st) {
  auto& cells = st.Cells<divlines::DivisionCells>();
  if (!cells.routineWords) return 0;  // (no division was shared: none is written yet)
  const FitPlan most = PlanDivisionFit(Candidates(st).choices, std::numeric_limits<int>::max());
  return std::max(0, most.spared - cells.spared);
}

void ShareConstantDivisions(CompilerState& st, const std::function<int(const std::vector<std::uint8_t>&)>& routineWords) {
  using namespace divlines;
  auto& cells = st.Cells<DivisionCells>();
  cells.routineWords = routineWords;
  const int call = InstructionWords(st.mn.CallMnemonic);
  auto& groups = cells.groups;
  for (const DivisionSite& site : cells.sites) {
    const DivisionKey& k = site.key;
    Group& g = groups[{k.type, k.divisor, k.remainder}];
    g.sites.push_back(&site);
    g.inlineWords += Worked(st, k).words;
  }
  for (auto& [id, g] : groups) {
    // the routine takes the dividend where most of the sites hold it
    std::size_t held = 0;
    for (const DivisionSite* site : g.sites) held += site->key.dividend == Place::kLeftRegisters ? 1 : 0;
    g.key = {std::get<0>(id), std::get<1>(id), std::get<2>(id),
             2 * held >= g.sites.size() ? Place::kLeftRegisters : Place::kWorkRegisters};
    g.sharedWords = Worked(st, g.key).words + 1;
    for (const DivisionSite* site : g.sites)
      g.sharedWords += call + (site->key.dividend != g.key.dividend ? Words(MovesToRoutine(g.key.type, g.key.dividend)) : 0);
  }
  // A lone site stays inline; the sites of a division made at more than one call a routine
  // of its own where that takes less flash, unless the inline lines take at most a word
  // more a site (a byte's division takes hardly more than its call). The division
  // routines, which take a pass per quotient bit, and the product's routine, which adds
  // some 40 cycles to a Long site, are no choice for speed's sake: they are taken only
  // where the program would not fit the flash otherwise (an earlier compilation found by
  // how much), as the fit's plan has them.
  for (auto& [id, g] : groups) {
    const int n = static_cast<int>(g.sites.size());
    g.form = n == 1 || g.inlineWords <= g.sharedWords + n ? Form::kInline : Form::kShared;
  }
  std::set<const DivisionSite*> productSites;
  if (cells.wordsToSpare > 0) {
    const FitCandidates c = Candidates(st);
    const FitPlan plan = PlanDivisionFit(c.choices, cells.wordsToSpare);
    for (std::size_t i = 0; i < plan.product.size(); ++i)
      if (plan.product[i]) productSites.insert(c.productSites[i]);
    for (std::size_t d = 0; d < plan.general.size(); ++d) c.divisions[d]->general = plan.general[d];
    cells.spared = plan.spared;
  }

  const std::set<int> handlerBodies = HandlerBodies(st);
  std::vector<AsmWriter::Piece> pieces;
  bool product = false;  // a site calls the product's routine
  for (const auto& [id, g] : groups) {
    const std::string label = g.form == Form::kShared ? RoutineLabel(g.key) : std::string();
    for (const DivisionSite* site : g.sites) {
      std::string text;
      if (g.general) {
        if (handlerBodies.count(site->body) != 0) continue;  // (inside a handler: its lines stay)
        text = GeneralCall(st, site->key, true);
      } else if (productSites.count(site) != 0) {
        const ThroughProduct& t = ThroughProductOf(cells, site->key);
        AsmWriter lines = st.out.Blank();
        Write(lines, t.head);
        lines.Instr(Sep::kNarrow, st.mn.CallMnemonic, kProductLabel);
        Write(lines, t.tail);
        text = lines.Str();
        product = true;
      } else if (g.form == Form::kShared) {
        AsmWriter lines = st.out.Blank();
        if (site->key.dividend != g.key.dividend) Write(lines, MovesToRoutine(g.key.type, g.key.dividend));
        lines.Instr(Sep::kNarrow, st.mn.CallMnemonic, label);
        text = lines.Str();
      } else {
        continue;  // (its lines stay)
      }
      pieces.push_back({st.out.AnchorPosition(site->anchor), site->length, text});
    }
    if (g.form == Form::kShared && !g.general) {
      st.out.Line();
      std::vector<Line> routine = Worked(st, g.key).lines;
      routine.push_back({"ret", ""});
      Write(st.out, routine, label);
    }
  }
  if (product) {
    st.out.Line();
    Write(st.out, ProductRoutine(), kProductLabel);
  }
  std::sort(pieces.begin(), pieces.end(),
            [](const AsmWriter::Piece& a, const AsmWriter::Piece& b) { return a.position < b.position; });
  st.out.Replace(pieces);
}

}  // namespace qbc
