// The chips random programs are made for: every device file of the installation whose chip
// the compiler takes. What a chip has (SRAM, flash, EEPROM, the multiplier, a UART, Timer0's
// overflow flag) is read from its device file, as the compiler reads it; a chip the
// simulator has a core for is run, any other is compiled and assembled only.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/random/random_program.h"
#include "tests/support/sim_runner.h"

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

// The chip of a device file, or why its programs cannot be made (`why`).
std::optional<Chip> ReadChip(const std::string& name, std::string& why) {
  const std::map<std::string, long> n = DeviceNumbers(std::string(QBC_BIN_DIR) + "/inc/" + name + "def.inc");
  auto has = [&](const char* key) { return n.count(key) != 0; };
  if (has("RAMEND") && has("RAMSTART") && n.at("RAMEND") < n.at("RAMSTART")) {
    why = "it has no SRAM, where every program keeps its variables and stack (qbc: \"Unsupported Device!\")";
    return std::nullopt;
  }
  // (before what the file lacks: the tn10 and tn20 have no EEPROM either)
  if (has("RAMSTART") && n.at("RAMSTART") < 0x60) {
    char start[16];
    std::snprintf(start, sizeof start, "0x%lX", static_cast<unsigned long>(n.at("RAMSTART")));
    why = std::string("its core has 16 registers, its SRAM starting at ") + start + " (qbc: \"Unsupported Device!\")";
    return std::nullopt;
  }
  for (const char* key : {"RAMEND", "RAMSTART", "FLASHEND", "E2END", "PORTB", "TOV0"})
    if (!has(key)) {
      why = std::string("its device file has no ") + key;
      return std::nullopt;
    }
  if (!has("TIFR0") && !has("TIFR")) {
    why = "its device file has no TIFR0 or TIFR (the handler's Timer0 overflow flag)";
    return std::nullopt;
  }
  Chip c;
  c.name = name;
  c.simavr = test::SimulatorName(name);
  c.simulated = test::SimulatorHasCore(name);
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

struct Catalogue {
  std::vector<Chip> chips;
  std::vector<ChipNotTaken> notTaken;
};

// Every device file of the installation, in the order of their names.
const Catalogue& TheCatalogue() {
  static const Catalogue catalogue = [] {
    Catalogue out;
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(std::string(QBC_BIN_DIR) + "/inc", ec)) {
      const std::string file = e.path().filename().string();
      constexpr std::string_view kTail = "def.inc";
      if (file.size() > kTail.size() && file.compare(file.size() - kTail.size(), kTail.size(), kTail) == 0)
        names.push_back(file.substr(0, file.size() - kTail.size()));
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      std::string why;
      if (std::optional<Chip> c = ReadChip(name, why))
        out.chips.push_back(*c);
      else
        out.notTaken.push_back({name, why});
    }
    return out;
  }();
  return catalogue;
}

}  // namespace

const std::vector<Chip>& Chips() { return TheCatalogue().chips; }

const std::vector<ChipNotTaken>& ChipsNotTaken() { return TheCatalogue().notTaken; }

const Chip* FindChip(const std::string& name) {
  for (const Chip& c : Chips())
    if (c.name == name) return &c;
  return nullptr;
}

std::string WhyNotTaken(const std::string& name) {
  for (const ChipNotTaken& c : ChipsNotTaken())
    if (c.name == name) return c.why;
  return "the installation has no device file " + name + "def.inc";
}

}  // namespace qbc::random_programs
