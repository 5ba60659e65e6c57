#pragma once
// The registers a division's lines name, a few at a time.
#include <array>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

namespace qbc::divlines {

// A few register names, held in place: the candidates' lines are counted by the thousand,
// and their registers are only ever literals of the division's files or the layouts'
// names, which outlive the search.
class Regs {
 public:
  Regs() = default;
  Regs(std::initializer_list<std::string_view> names) {
    for (const std::string_view n : names) push_back(n);
  }
  Regs(const std::string_view* first, const std::string_view* last) {
    for (; first != last; ++first) push_back(*first);
  }
  void push_back(std::string_view name) {
    if (size_ == names_.size()) throw std::logic_error("too many registers in a run");
    names_[size_++] = name;
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view operator[](std::size_t i) const { return names_[i]; }
  std::string_view& operator[](std::size_t i) { return names_[i]; }
  std::string_view back() const { return names_[size_ - 1]; }
  const std::string_view* begin() const { return names_.data(); }
  const std::string_view* end() const { return names_.data() + size_; }

 private:
  std::array<std::string_view, 8> names_{};
  std::size_t size_ = 0;
};

}  // namespace qbc::divlines
