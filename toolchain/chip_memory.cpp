/*
 * Reads a chip's flash, SRAM and EEPROM bounds from a device file, reads the memory blocks avra
 * reports in its list file, and checks each block against those bounds. ReadChipMemory uses a
 * fresh compiler state with the compiler's own device-file reader, so the file is read just as a
 * compilation would read it. CheckChipMemory needs the results of both readers. It returns one
 * error line per block that goes beyond the chip, and the number of refused code bytes.
 */
#include "toolchain/chip_memory.h"

#include <cstdio>
#include <memory>
#include <regex>
#include <sstream>

#include "compiler/base/report.h"
#include "compiler/base/state.h"
#include "compiler/driver/driver.h"
#include "compiler/frontend/device_loader.h"

namespace qbc {

namespace {

// Pads to at least four upper-case hex digits, so 300 gives "0x012C".
std::string Hex(long v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%04lX", v);
  return buf;
}

const char* SegmentName(MemoryBlock::Segment s) {
  switch (s) {
    case MemoryBlock::Segment::kCode:
      return "code";
    case MemoryBlock::Segment::kData:
      return "data";
    case MemoryBlock::Segment::kEeprom:
      return "EEPROM";
  }
  return "";
}

// Mirrors a line of avra's block list; the length counts both ends, so a code block 0x0010 to
// 0x0013 gives "Length = 0x0004 (4 words)".
std::string Stretch(const MemoryBlock& b) {
  const long length = b.end - b.start + 1;
  const char* unit = b.segment == MemoryBlock::Segment::kCode ? "word" : "byte";
  return std::string(SegmentName(b.segment)) + ": Start = " + Hex(b.start) + ", End = " + Hex(b.end) +
         ", Length = " + Hex(length) + " (" + std::to_string(length) + " " + unit + (length == 1 ? "" : "s") + ")";
}

}  // namespace

std::optional<ChipMemory> ReadChipMemory(const std::string& path) {
  // (a state as a compilation has it: the reader splits lines as the compiler does)
  auto st = std::make_unique<CompilerState>();
  st->ResetCompilerGlobals();
  ConnectDriverEntries(*st);
  ReportSink report;
  st->report = &report;
  // A profile with no positive flash end has nothing to check against, so no chip is returned.
  if (!ReadDeviceFile(*st, path) || st->dev.FlashEnd <= 0) return std::nullopt;
  const DeviceProfile& dev = st->dev;
  ChipMemory chip;
  // Example: 8192 bytes give 4096 words, so the last word is 4095 (0x0FFF).
  chip.flashEnd = dev.FlashEnd / 2 - 1;  // the profile holds the flash in bytes
  // SRAM is set only when both bounds are positive; otherwise ramStart stays empty and the chip
  // counts as having none.
  if (dev.RamEnd > 0 && dev.RamStart > 0) {
    chip.ramStart = dev.RamStart;
    chip.ramEnd = dev.RamEnd;
  }
  // The profile gives a size, so 512 bytes give a last address of 511.
  if (dev.EepromEnd > 0) chip.eepromEnd = dev.EepromEnd - 1;  // and the EEPROM's size
  return chip;
}

std::optional<std::vector<MemoryBlock>> MemoryBlocksFromList(const std::string& list) {
  // (the part is avra's last; a line of the program's listing starts with its address
  // column, so it cannot be taken for the heading)
  std::size_t heading = std::string::npos;
  // Only an occurrence at the start of a line counts, and the loop keeps the last one.
  for (std::size_t at = list.find("Used memory blocks:"); at != std::string::npos;
       at = list.find("Used memory blocks:", at + 1))
    if (at == 0 || list[at - 1] == '\n') heading = at;
  if (heading == std::string::npos) return std::nullopt;
  static const std::regex block(R"(^\s*(code|data|EEPROM)\s*:\s*Start = 0x([0-9A-Fa-f]+), End = 0x([0-9A-Fa-f]+),.*)");
  std::vector<MemoryBlock> blocks;
  // If the heading is the final line, nothing follows it and the result is an empty list.
  std::istringstream lines(list.substr(list.find('\n', heading) == std::string::npos ? list.size()
                                                                                    : list.find('\n', heading) + 1));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::smatch m;
    // The first line that is not a block ends the list.
    if (!std::regex_match(line, m, block)) break;
    MemoryBlock b{m[1] == "code"   ? MemoryBlock::Segment::kCode
                  : m[1] == "data" ? MemoryBlock::Segment::kData
                                   : MemoryBlock::Segment::kEeprom};
    b.start = std::stol(m[2].str(), nullptr, 16);
    b.end = std::stol(m[3].str(), nullptr, 16);
    blocks.push_back(b);
  }
  return blocks;
}

MemoryRefusal CheckChipMemory(const ChipMemory& chip, const std::vector<MemoryBlock>& blocks) {
  MemoryRefusal r;
  const std::string flash = "the chip's flash (words 0x0000 to " + Hex(chip.flashEnd) + ")";
  const std::string sram = chip.ramStart ? "the chip's SRAM (" + Hex(*chip.ramStart) + " to " + Hex(chip.ramEnd) + ")"
                                         : std::string("the chip's SRAM: it has none");
  const std::string eeprom = chip.eepromEnd ? "the chip's EEPROM (0x0000 to " + Hex(*chip.eepromEnd) + ")"
                                            : std::string("the chip's EEPROM: it has none");
  for (const MemoryBlock& b : blocks) {
    switch (b.segment) {
      case MemoryBlock::Segment::kCode:
        if (b.end > chip.flashEnd) {
          r.errors.push_back(Stretch(b) + " lies beyond " + flash);
          // Each refused word counts as two bytes, so 0x0FF0 to 0x100F (32 words) adds 64.
          r.codeBytes += 2 * (b.end - b.start + 1);
        }
        break;
      case MemoryBlock::Segment::kData:
        // With no SRAM, every data block is refused.
        if (!chip.ramStart || b.start < *chip.ramStart || b.end > chip.ramEnd)
          r.errors.push_back(Stretch(b) + " lies beyond " + sram);
        break;
      case MemoryBlock::Segment::kEeprom:
        if (!chip.eepromEnd || b.end > *chip.eepromEnd) r.errors.push_back(Stretch(b) + " lies beyond " + eeprom);
        break;
    }
  }
  return r;
}

}  // namespace qbc
