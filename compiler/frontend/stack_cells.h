#pragma once
// Where the program sets its stacks up: the $stack line in force (a $stack too small is
// refused there) and the start-up's lines that load SP (the depth of the hardware stack
// is known only where no other line writes SP). Written by the meta statements and the
// program head, read once the whole program is written.
#include <cstddef>
#include <cstdint>
#include <string>

namespace qbc {

struct StackCells {
  std::string FileName;  // of the $stack line; empty: none read
  std::int32_t LineNumber = 0;
  // Output anchors around the start-up's writes of SP.
  bool SetUpMarked = false;
  std::size_t SetUpBegin = 0;
  std::size_t SetUpEnd = 0;
  // The end of the start-up's setting of Y (from SetUpBegin): below it the main program's
  // room below Y begins.
  std::size_t YSetUpEnd = 0;
};

}  // namespace qbc
