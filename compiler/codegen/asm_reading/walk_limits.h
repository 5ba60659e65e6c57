#pragma once
// What the walks over the code map (reach_walk.cpp, depth_walk.cpp) and its decoding of a
// line share: a letter's lower case as avra compares names, and the bounds beyond which a
// walk stops following the code.
#include <cstddef>

namespace qbc::code_walk {

inline constexpr int kDepthLimit = 1024;  // pushes beyond this in one routine: a loop that pushes
inline constexpr std::size_t kCallDepthLimit = 200;

inline char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace qbc::code_walk
