/*
 * Looks up interrupt vectors in the device-file table by name and lays out the program's vector
 * table from it. Entry 0's name holds the vector count, a lookup compares each key cut before
 * "addr" against the upper-cased name, and the table rows are sorted by address and cut off after
 * the highest used vector.
 */
#include "compiler/frontend/interrupt_vectors.h"

#include <algorithm>
#include <string>
#include <utility>

#include "compiler/base/decl_text.h"

namespace qbc {

// Reads the leading decimal digits of entry 0's name, stopping past 1000 so it cannot overflow,
// then caps the result at the last index. For example, "12" with 8 entries gives 7.
int InterruptVectorCount(const CompilerState& st) {
  const std::string& text = st.sym.InterruptVectors[0].Name;
  int count = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    count = count * 10 + (c - '0');
    if (count > 1000) break;
  }
  const int last = static_cast<int>(st.sym.InterruptVectors.size()) - 1;
  return count > last ? last : count;
}

int FindInterruptVector(const CompilerState& st, std::string_view name) {
  const std::string wanted = UpperText(name);
  if (wanted.empty()) return 0;
  const int count = InterruptVectorCount(st);
  for (int i = 1; i <= count; ++i) {
    const std::string& key = st.sym.InterruptVectors[i].Name;
    std::string_view stem(key);
    // With no "addr" in the key, find gives npos and the whole key is kept.
    stem = stem.substr(0, stem.find("addr"));
    while (!stem.empty() && (stem.back() == ' ' || stem.back() == '\t')) stem.remove_suffix(1);
    if (stem == wanted) return i;
  }
  return 0;
}

bool HasInterruptVector(const CompilerState& st, std::string_view name) { return FindInterruptVector(st, name) != 0; }

std::vector<int> VectorTableRows(const CompilerState& st) {
  const int count = InterruptVectorCount(st);
  bool addressed = true;
  // If any vector lacks an address, every row falls back to its index, so addresses and indexes
  // are never mixed in one sort.
  for (int i = 1; i <= count; ++i) addressed = addressed && st.sym.InterruptVectors[i].Address >= 0;
  // (place, index): the address, or the index where an address is missing
  std::vector<std::pair<long, int>> rows;
  long highest = -1;
  for (int i = 1; i <= count; ++i) {
    const VectorRecord& v = st.sym.InterruptVectors[i];
    const long place = addressed ? v.Address : i;
    rows.emplace_back(place, i);
    if (v.Used) highest = std::max(highest, place);
  }
  // The sort is stable, so rows with equal places keep the file's order.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<int> table;
  for (const auto& [place, i] : rows)
    if (place <= highest) table.push_back(i);
  return table;
}

}  // namespace qbc
