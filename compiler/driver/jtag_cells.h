#pragma once
// Where the program's $jtag stands: a chip without JTAG refuses it there, once the device
// is known (it may be named after the line). Written by the meta statements, read by the
// program head.
#include <cstdint>
#include <string>

namespace qbc {

struct JtagCells {
  std::string FileName;
  std::int32_t LineNumber = 0;
};

}  // namespace qbc
