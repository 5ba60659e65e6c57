#pragma once
// The program's memory held against the chip's. avra knows a chip by the line of its own
// table that the ".device" names, and no line has every chip's memory (no part it knows has
// the ATmega406's flash, the ATmega8535's SRAM with the ATmega8's instructions, ...): what
// it places beyond the chip's flash, SRAM or EEPROM but within its part's it takes. So
// AvrAsm32 holds each memory block avra used against the sizes the installation's device
// file that the program included gives (FLASHEND, RAMSTART, RAMEND and E2END), read by the
// compiler's own reader of device files.
#include <optional>
#include <string>
#include <vector>

namespace qbc {

// The chip's memory as the program defines it: in words for the flash, in bytes else.
struct ChipMemory {
  long flashEnd = 0;                // last word
  std::optional<long> ramStart;     // none with RAMEND 0: no SRAM
  long ramEnd = 0;
  std::optional<long> eepromEnd;    // none (or E2END 0, as avra's files write it): no EEPROM
};

// The chip's memory as the device file at `path` gives it; none where the file cannot be
// read or gives no flash.
std::optional<ChipMemory> ReadChipMemory(const std::string& path);

// A segment's stretch as avra placed it: the first and last address (words in the code).
struct MemoryBlock {
  enum class Segment { kCode, kData, kEeprom } segment;
  long start = 0;
  long end = 0;
};

// The blocks of avra's list file ("Used memory blocks:" near its end, written also where
// the program turns the listing off); none where the list has no such part.
std::optional<std::vector<MemoryBlock>> MemoryBlocksFromList(const std::string& list);

// Each block that goes beyond the chip's memory, as an error line, and the size of the
// code refused.
struct MemoryRefusal {
  std::vector<std::string> errors;
  long codeBytes = 0;
};
MemoryRefusal CheckChipMemory(const ChipMemory& chip, const std::vector<MemoryBlock>& blocks);

}  // namespace qbc
