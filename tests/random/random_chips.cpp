// The chips random programs are made for: each named once with its simulator model; what it
// has (SRAM, flash, EEPROM, the multiplier, a UART) is read from its device file, as the
// compiler reads it.
#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/random/random_program.h"

namespace qbc::random_programs {

namespace {

// The numbers of a device file's ".equ NAME = value" lines (decimal, "(n)" or "$hex").
std::map<std::string, long> DeviceNumbers(const std::string& path) {
  std::map<std::string, long> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(".equ ", 0) != 0) continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string name = line.substr(5, eq - 5);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    std::string value = line.substr(eq + 1);
    std::string digits;
    int base = 10;
    for (char c : value) {
      if (c == '$') base = 16;
      if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
    }
    if (digits.empty()) continue;
    try {
      out[name] = std::stol(digits, nullptr, base);
    } catch (const std::exception&) {
    }
  }
  return out;
}

std::optional<Chip> ReadChip(const std::string& name, const std::string& simavr) {
  const std::map<std::string, long> n = DeviceNumbers(std::string(QBC_BIN_DIR) + "/inc/" + name + "def.inc");
  auto has = [&](const char* key) { return n.count(key) != 0; };
  if (!has("RAMEND") || !has("RAMSTART") || !has("FLASHEND") || !has("E2END") || !has("TOV0") ||
      !(has("TIFR0") || has("TIFR")))
    return std::nullopt;
  Chip c;
  c.name = name;
  c.simavr = simavr;
  c.hasMul = has("CORE_MUL") && n.at("CORE_MUL") != 0;
  c.hasUart = has("UDR") || has("UDR0");
  c.ramEnd = static_cast<int>(n.at("RAMEND"));
  c.sram = c.ramEnd - static_cast<int>(n.at("RAMSTART")) + 1;
  c.flash = 2 * (static_cast<int>(n.at("FLASHEND")) + 1);
  c.eeprom = static_cast<int>(n.at("E2END")) + 1;
  c.timerFlags = has("TIFR0") ? "TIFR0" : "TIFR";
  c.overflowBit = static_cast<int>(n.at("TOV0"));
  return c;
}

}  // namespace

const std::vector<Chip>& Chips() {
  // Chips simavr runs: the m88 and m168 with the multiplier (the m168 above 8 KB of flash,
  // where calls are far), the m8 whose stack pointer starts at 0, the m16 with the older
  // register layout (its timer, UART and EEPROM registers in the I/O space) above 8 KB, the
  // m2560 with three-byte return addresses and flash beyond 128 KB (RAMPZ, EIND), the tn85
  // and tn4313 without the multiplier (the tn85 without a UART), and the tn2313, whose SRAM
  // ends below 0x100.
  static const std::vector<Chip> chips = [] {
    static const std::pair<const char*, const char*> names[] = {
        {"m88", "atmega88"},    {"m168", "atmega168"},   {"m8", "atmega8"},         {"tn85", "attiny85"},
        {"tn4313", "attiny4313"}, {"tn2313", "attiny2313"}, {"m2560", "atmega2560"}, {"m16", "atmega16"},
    };
    std::vector<Chip> out;
    for (const auto& [name, simavr] : names)
      if (std::optional<Chip> c = ReadChip(name, simavr)) out.push_back(*c);
    return out;
  }();
  return chips;
}

const Chip* FindChip(const std::string& name) {
  for (const Chip& c : Chips())
    if (c.name == name) return &c;
  return nullptr;
}

}  // namespace qbc::random_programs
