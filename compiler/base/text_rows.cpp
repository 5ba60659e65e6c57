/*
 * Writes table-driven routines as assembly text. WriteRoutine writes a header, then passes the
 * device's conditions combined with the caller's variant bits to WriteRows. WriteRows skips rows
 * whose conditions do not hold, expands the special mnemonics, and picks each separator through
 * RowSep. StackSizeValue parses the stack-size setting, and Join concatenates tables.
 */
#include "compiler/base/text_rows.h"

#include "compiler/base/state.h"
#include "compiler/base/core_flash_read.h"
#include "compiler/base/instruction_set.h"

namespace qbc::textrows {

namespace {

// Calls and kSep1 rows take the narrow gap; the others as the table's style says.
Sep RowSep(const Row& r, SepStyle style) {
  // The call and kSep1 checks come first, so these rows get one TAB whatever the table's style.
  if (r.mnem == "@call" || (r.cond & kSep1) != 0) return Sep::kNarrow;
  if (style == SepStyle::kByLength) return GapByLength(r.mnem);
  return Instruction(r.mnem).gap;
}

}  // namespace

std::uint16_t DeviceConds(const CompilerState& st) {
  // Byte-addressed devices contribute no bits, so rows tagged kWordAddresses are skipped there.
  return st.dev.ByteAddresses() ? kAlways : kWordAddresses;
}

void WriteFlashRead(CompilerState& st, std::string_view label) {
  WriteFlashReadLines(st, st.out.LabelLead(label), Sep::kNarrow, "r0", false);
}

void WriteRows(CompilerState& st, const Rows& rows, std::uint16_t active, SepStyle style) {
  // kSep1 is masked out so it only shapes the gap and never hides a row. For example, cond
  // kWordAddresses|kSep1 with active kAlways gives 1, so the row is skipped; with active
  // kWordAddresses it gives 0, so the row is written.
  const std::uint16_t kSelect = static_cast<std::uint16_t>(~kSep1);
  for (const Row& r : rows) {
    if ((r.cond & kSelect & ~active) != 0) continue;
    if (r.mnem == "@lpm") {
      WriteFlashRead(st, r.label);
      continue;
    }
    if (r.mnem.empty()) {
      if (r.label.empty())
        st.out.Line(r.ops);
      else
        st.out.Label(r.label);
      continue;
    }
    const bool call = r.mnem == "@call";
    st.out.Instr(r.label, RowSep(r, style), call ? std::string_view(st.mn.CallMnemonic) : r.mnem, r.ops);
  }
}

void WriteHeader(CompilerState& st, std::string_view header) {
  st.out.Line();
  st.out.Line(header);
}

void WriteRoutine(CompilerState& st, std::string_view header, const Rows& rows, std::uint16_t variant,
                  SepStyle style) {
  WriteHeader(st, header);
  WriteRows(st, rows, static_cast<std::uint16_t>(DeviceConds(st) | variant), style);
}

long StackSizeValue(const CompilerState& st) {
  const std::string& t = st.cfg.StackSize;
  std::size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  int base = 10;
  if (i + 1 < t.size() && t[i] == '&' && (t[i + 1] == 'h' || t[i + 1] == 'H')) {
    base = 16;
    i += 2;
  }
  long v = 0;
  bool any = false;
  // Parsing stops at the first non-digit, so "100 bytes" gives 100.
  for (; i < t.size(); ++i) {
    char c = t[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else break;
    v = v * base + d;
    any = true;
    // The cap keeps v from overflowing on long input. "&h1000000" is 16777216, which exceeds the
    // cap, so the result is -1.
    if (v > 0xFFFFFF) return -1;
  }
  return any ? v : -1;
}

Rows Join(std::initializer_list<const Rows*> parts) {
  Rows all;
  for (const Rows* p : parts) all.insert(all.end(), p->begin(), p->end());
  return all;
}

}  // namespace qbc::textrows
