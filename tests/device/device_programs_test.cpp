// A small program for every device file the build installs: it compiles and assembles, or
// the compiler refuses the chip with its reason. A chip that compiles "OK" and then fails
// in the assembler is a fault of the compiler, whatever the chip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/basic_program.h"
#include "tests/support/sim_runner.h"
#include "tests/support/test_dirs.h"

namespace qbc::test {
namespace {

// The chips the compiler refuses, and why: no SRAM for the stacks, or the reduced core
// (sixteen registers, no adiw/sbiw).
const std::map<std::string, std::string> kRefused = {
    {"1200", "Unsupported Device!"}, {"90s1200", "Unsupported Device!"}, {"tn11", "Unsupported Device!"},
    {"tn12", "Unsupported Device!"}, {"tn15", "Unsupported Device!"},    {"tn28", "Unsupported Device!"},
    {"tn10", "Unsupported Device!"}, {"tn20", "Unsupported Device!"},
};

// The start-up code (stack pointers, the software stack), a loop, a library routine, a
// string and a wait: what every program has.
std::string Program(const std::string& device) {
  return "$device = " + device +
         "\n$clock = 4\n$stack = 16\n"
         "Dim B As Byte, W As Word, S As String * 3\n"
         "W = 1\n"
         "For B = 1 To 3\n  W = W * B\nNext\n"
         "S = \"ab\"\n"
         "Waitms 1\n"
         "End\n";
}

TEST(DevicePrograms, EveryDeviceFileAssemblesOrIsRefusedWithItsReason) {
  const std::vector<std::string> devices = InstalledDevices();
  ASSERT_GT(devices.size(), 50u);
  for (const auto& [name, message] : kRefused)
    EXPECT_NE(std::find(devices.begin(), devices.end(), name), devices.end()) << name << " has no device file";
  for (const std::string& device : devices) {
    SCOPED_TRACE(device);
    const CompiledBasic compiled = CompileBasic(Program(device));
    EXPECT_TRUE(compiled.failure.empty()) << compiled.failure;
    const auto refused = kRefused.find(device);
    if (refused != kRefused.end()) {
      EXPECT_EQ(compiled.error_count, 1) << compiled.report;
      EXPECT_NE(compiled.report.find(refused->second), std::string::npos) << compiled.report;
      continue;
    }
    ASSERT_EQ(compiled.error_count, 0) << compiled.report;
    const AsmResult assembled = AssembleAsmFile(compiled.asm_path);
    EXPECT_TRUE(assembled.ok) << assembled.output << "\n---- asm ----\n" << compiled.asm_text;
  }
}

// ---- Every unit the chip has ----

// The names the chip's device file defines (lower case) and their value texts, its
// vectors ("int0addr") among them.
std::map<std::string, std::string> FileNames(const std::string& device) {
  std::map<std::string, std::string> names;
  std::ifstream in(BinDir() + "/inc/" + device + "def.inc");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string equ, name, equals, value;
    if (!(words >> equ >> name >> equals) || equ != ".equ") continue;
    if (name.ends_with("=")) {  // a vector: ".equ    INT0addr= $0001"
      value = equals;
      name.pop_back();
    } else if (!(words >> value)) {
      continue;
    }
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    names.emplace(name, value);
  }
  return names;
}

// The words of Enable and Disable for the interrupt sources whose vectors the file names
// (its "<name>addr" lines): timer overflows, compare matches and captures, external
// interrupts, the UARTs, the converter, the EEPROM, the comparator, SPI, the self
// programming, TWI and the watchdog. Vectors no word names (pin changes, output B of an
// 8-bit timer, USI, ...) are left out. (The ATmega2561's file keeps the vectors of the
// ATmega2560's USART2 and 3, which the chip lacks: the sweep asks for a UART's sources
// where the file has its control register.)
std::vector<std::string> SourceWords(const std::map<std::string, std::string>& file) {
  std::vector<std::string> words;
  for (const auto& [name, value] : file) {
    if (!name.ends_with("addr")) continue;
    // the vector's kind (its leading letters) and its unit and channel
    const std::string v = name.substr(0, name.size() - 4);
    const std::size_t cut = v.find_first_not_of("abcdefghijklmnopqrstuvwxyz");
    const std::string kind = v.substr(0, cut);
    const std::string unit = cut == std::string::npos ? "" : v.substr(cut);
    const bool number = unit.size() == 1 && unit[0] >= '0' && unit[0] <= '7';
    std::string word;
    if (kind == "ovf" && number) {
      word = "Timer" + unit;
    } else if (kind == "oc" && (unit == "0" || unit == "0a" || unit == "2" || unit == "2a")) {
      word = "Oc" + unit.substr(0, 1);  // output A of an 8-bit timer
    } else if (kind == "oc" && unit == "1") {
      word = "Oc1a";  // the one output of the AT90S4433's Timer1
    } else if (kind == "oc" && unit.size() == 2 && unit[0] >= '1' && unit[0] <= '5' && unit[0] != '2') {
      word = "Oc" + unit;
    } else if (kind == "icp" && number && unit[0] >= '1' && unit[0] <= '5') {
      word = "Icp" + unit;
    } else if (kind == "int" && number) {
      word = "Int" + unit;
    } else if ((kind == "urxc" || kind == "utxc" || kind == "udre") && (unit.empty() || (number && unit[0] <= '3'))) {
      word = kind + unit;
    } else if (unit.empty() && (kind == "adcc" || kind == "erdy" || kind == "aci" || kind == "spi" || kind == "spmr" ||
                                kind == "twi")) {
      word = kind;
    } else if (unit.empty() && (kind == "wdt" || kind == "watchdog")) {
      word = "Wdt";
    }
    if (!word.empty() && std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
  }
  return words;
}

// One unit of the program: its declaration lines and its statements. `must` says the chip's
// file gives what the unit needs, so a refusal is a fault; otherwise the compiler may refuse
// it at one of its lines. `refuse` says the chip surely lacks what the unit needs (code that
// compiled would do something else on the chip), so the unit must be refused.
struct Unit {
  std::string name;
  std::string declarations;
  std::string statements;
  bool must = true;
  bool refuse = false;
};

std::vector<Unit> UnitsOf(const std::map<std::string, std::string>& file) {
  std::vector<Unit> units;
  for (int t = 0; t <= 5; ++t) {
    const std::string n = std::to_string(t);
    if (!file.contains("tcnt" + n) && !file.contains("tcnt" + n + "l")) continue;
    // prescale 8 is in every timer's set
    units.push_back({"Timer" + n, "$timer" + n + " = timer, prescale = 8\n",
                     "Timer" + n + " = 0\nStart Timer" + n + "\nW = Timer" + n + "\nStop Timer" + n + "\n"});
  }
  for (int u = 0; u <= 3; ++u) {
    const std::string n = std::to_string(u);
    const bool has = file.contains("ucsr" + n + "b") || (u == 0 && (file.contains("ucsrb") || file.contains("ucr")));
    if (!has) continue;
    const std::string suffix = u == 0 ? "" : n;
    units.push_back({"UART" + n, "$baud" + suffix + " = 9600\n",
                     "Print" + suffix + " \"ab\" ; B\nInput" + suffix + " B\n"});
  }
  if (file.contains("eecr"))
    units.push_back({"EEPROM", "", "WriteEE(1 , B)\nB = ReadEE(1)\n"});
  // The software UART needs INT0's pin (the pin list), its edge sense bits and flag, and
  // Timer0; where one is missing the compiler refuses it at its line.
  // It sends on a port B pin other than INT0's.
  const std::string tx = file.contains("int0_port") && file.contains("int0_bit") && file.at("int0_port") == file.at("portb") &&
                                 file.at("int0_bit") == "$00"
                             ? "1"
                             : "0";
  units.push_back({"$com1", "$com1 = portb." + tx + " , 9600\n", "PrintBin #1 , B\n",
                   file.contains("int0_port") && file.contains("tcnt0") && file.contains("isc01") &&
                       file.contains("intf0")});
  units.push_back({"string", "", "S = \"ab\"\nS = S + \"c\"\n"});

  auto has = [&file](const std::string& name) { return file.contains(name); };
  // Timer1's PWM, compare and capture, Timer2's PWM: each unit where the file names the bits
  // and registers it writes (the tiny25/45/85 and tiny26 Timer1 in their own layout).
  if (has("tcnt1") || has("tcnt1l")) {
    const bool outputA = has("com1a0") || has("com10");
    units.push_back({"Timer1 PWM", "$timer1 = pwm , 8 , pwma = normal\n", "Pwm1a = 100\n", outputA});
    units.push_back({"Timer1 capture", "$timer1 = timer , capture = rising , noisecancel\n", "W = Capture1\n",
                     has("icr1l")});
  }
  // Every timer as a counter of its clock input's edges, where the file names its Tn pin
  // (a tiny's Timer1 with PWM per output has none); each compare output of every timer
  // with its value, where the file names the output's bits.
  for (int t = 0; t <= 5; ++t) {
    const std::string n = std::to_string(t);
    if (!has("tcnt" + n) && !has("tcnt" + n + "l")) continue;
    // (among the statements, written in place: the start-up code holds 33 lines; a timer
    // without a clock input would count the system clock divided by 1024)
    units.push_back({"Timer" + n + " counter", "", "$timer" + n + " = counter , rising\nW = Counter" + n + "\n",
                     has("t" + n + "_port") && !has("pwm" + n + "a"), !has("t" + n + "_port")});
    const bool eightBit = !has("tcnt" + n + "h");
    for (const std::string channel : {"a", "b", "c"}) {
      if (eightBit && channel != "a") break;
      const bool output = has("com" + n + channel + "0") || (channel == "a" && has("com" + n + "0"));
      units.push_back({"Timer" + n + " compare " + channel, "",
                       "$timer" + n + " = timer , compare" + (eightBit ? "" : channel) + " = toggle\nCompare" + n +
                           (eightBit ? "" : channel) + " = 100\n",
                       output});
    }
  }
  // Timer0's PWM where it has an output (the m8's and the AT90S chips' Timer0 counts only),
  // its fast PWM where it has the mode (not the m103's).
  if (has("tcnt0")) {
    const bool output = has("com00") || has("com0a0");
    units.push_back({"Timer0 PWM", "$timer0 = pwm , normal\n", "Pwm0 = 100\n", output});
    units.push_back({"Timer0 fast PWM", "$timer0 = fastpwm , pwma = normal\n", "", has("wgm01") && output});
  }
  if (has("tcnt2"))
    units.push_back({"Timer2 PWM", "$timer2 = pwm , 8 , normal\n", "Pwm2 = 100\n", has("com20") || has("com2a0")});
  // DTMF: Timer1's 16-bit PWM on the chip's OC1A pin.
  std::string oc1a = "b.2";
  for (char l = 'a'; l <= 'l'; ++l)
    if (has("oc1a_port") && has("port" + std::string(1, l)) && file.at("port" + std::string(1, l)) == file.at("oc1a_port"))
      oc1a = std::string(1, l) + "." + file.at("oc1a_bit").substr(2);
  units.push_back({"DTMF", "$dtmf = port" + oc1a + " , 10\n", "Dtmf(1)\n",
                   has("tcnt1h") && has("tccr1a") && has("tccr1b") && has("com1a0") && has("oc1a_port")});
  units.push_back({"INT0", "", "Enable Int0\nInt0 Falling\nDisable Int0\n", has("int0") && has("isc01")});
  // Each interrupt source the file has a vector for: switched on and off.
  for (const std::string& word : SourceWords(file)) {
    const bool uart = word.starts_with("u");
    const std::string n = word.size() == 5 ? word.substr(4) : "0";
    const bool must = !uart || has("ucsr" + n + "b") || (n == "0" && (has("ucsrb") || has("ucr")));
    units.push_back({"Enable " + word, "", "Enable " + word + "\nDisable " + word + "\n", must});
  }
  // Each sleep mode the chip's file lists; the others are refused.
  for (const char* mode : {"Idle", "PowerDown", "PowerSave", "Standby", "ExtStandby"}) {
    std::string code = std::string("sleep_") + mode;
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::tolower(c); });
    units.push_back({mode, "", std::string(mode) + "\n", has(code)});
  }
  // The converter, and each reference the chip's file lists.
  units.push_back({"ADC", "", "Start Adc\nW = Adc(1)\nB = Adc8(2)\nStop Adc\n", has("admux")});
  for (const char* reference : {"Ext", "Int", "Vcc"}) {
    std::string code = std::string("adc_ref_") + reference;
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::tolower(c); });
    units.push_back({std::string("ADC ") + reference, "", std::string("Start Adc , Vref = ") + reference + "\n", has(code)});
  }
  return units;
}

std::string UnitProgram(const std::string& device, const std::vector<Unit>& units) {
  std::string text = "$device = " + device + "\n$clock = 4\n$stack = 32\nDim B As Byte , W As Word , S As String * 3\n";
  for (const Unit& u : units) text += u.declarations;
  for (const Unit& u : units) text += u.statements;
  return text + "End\n";
}

// The unit whose lines hold line `line` of the program, -1 for the common lines.
int UnitAt(const std::vector<Unit>& units, int line) {
  int first = 5;  // after the head and the Dim line
  auto lines = [](const std::string& t) { return static_cast<int>(std::count(t.begin(), t.end(), '\n')); };
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t i = 0; i < units.size(); ++i) {
      const int n = lines(pass == 0 ? units[i].declarations : units[i].statements);
      if (line >= first && line < first + n) return static_cast<int>(i);
      first += n;
    }
  return -1;
}

// For every device file the build installs: a program using each unit the chip has (every
// timer with a prescaler and as a counter, each compare output of every timer, Timer0's PWM
// and fast PWM, Timer1's PWM and capture, Timer2's PWM, Enable and Disable of each
// interrupt source the file has a vector for, each UART, EEPROM, $com1, DTMF, INT0, each
// sleep mode, the converter and each of its references, a string). A unit the compiler
// refuses is refused at one of its own lines, only where the file lacks what it needs, and
// is then left out; a counter of a timer without a clock input is refused; what remains
// assembles. Nothing fails in the assembler, and the file's registers are the chip's own
// (DeviceFiles.RegistersAndAddedBitsAreTheChipsOwn), so nothing writes a register the chip
// lacks.
TEST(DevicePrograms, EveryUnitOfEveryDeviceAssemblesOrIsRefusedAtItsLine) {
  for (const std::string& device : InstalledDevices()) {
    if (kRefused.contains(device)) continue;
    SCOPED_TRACE(device);
    std::vector<Unit> units = UnitsOf(FileNames(device));
    for (;;) {
      const std::string program = UnitProgram(device, units);
      const CompiledBasic compiled = CompileBasic(program);
      ASSERT_TRUE(compiled.failure.empty()) << compiled.failure;
      if (compiled.error_count == 0) {
        const AsmResult assembled = AssembleAsmFile(compiled.asm_path);
        EXPECT_TRUE(assembled.ok) << assembled.output << "\n---- program ----\n" << program;
        for (const Unit& u : units) EXPECT_FALSE(u.refuse) << u.name << " compiled";
        break;
      }
      // every error names a line of a unit the chip may lack: those units are left out
      std::set<int> refused;
      for (std::size_t at = compiled.report.find("--> Line "); at != std::string::npos;
           at = compiled.report.find("--> Line ", at + 1)) {
        const int unit = UnitAt(units, std::stoi(compiled.report.substr(at + 9)));
        ASSERT_GE(unit, 0) << compiled.report << program;
        refused.insert(unit);
      }
      ASSERT_FALSE(refused.empty()) << compiled.report;
      for (auto unit = refused.rbegin(); unit != refused.rend(); ++unit) {
        EXPECT_FALSE(units[static_cast<std::size_t>(*unit)].must)
            << units[static_cast<std::size_t>(*unit)].name << " refused: " << compiled.report;
        units.erase(units.begin() + *unit);
      }
    }
  }
}

// ---- Every vector of every device file ----

// The program memory an Intel hex file fills, by byte address.
std::map<std::uint32_t, std::uint8_t> HexImage(const std::string& path) {
  std::map<std::uint32_t, std::uint8_t> image;
  std::istringstream lines(ReadFile(path));
  std::string line;
  std::uint32_t base = 0;
  auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(std::stoul(line.substr(at, 2), nullptr, 16)); };
  while (std::getline(lines, line)) {
    if (line.size() < 11 || line[0] != ':') continue;
    const int count = byte(1);
    const std::uint32_t offset = static_cast<std::uint32_t>(byte(3) << 8 | byte(5));
    const int type = byte(7);
    if (type == 0)
      for (int k = 0; k < count; ++k) image[base + offset + static_cast<std::uint32_t>(k)] = byte(9 + 2 * k);
    if (type == 2) base = static_cast<std::uint32_t>(byte(9) << 8 | byte(11)) << 4;
    if (type == 4) base = static_cast<std::uint32_t>(byte(9) << 8 | byte(11)) << 16;
  }
  return image;
}

// The word address the jump at word address `at` goes to (rjmp or jmp); -1 for any other
// instruction or none.
long JumpTarget(const std::map<std::uint32_t, std::uint8_t>& image, std::uint32_t at, long flashWords) {
  auto word = [&](std::uint32_t w) -> long {
    const auto lo = image.find(2 * w), hi = image.find(2 * w + 1);
    if (lo == image.end() || hi == image.end()) return -1;
    return hi->second << 8 | lo->second;
  };
  const long first = word(at);
  if (first < 0) return -1;
  if ((first & 0xF000) == 0xC000) {
    long k = first & 0x0FFF;
    if (k >= 0x800) k -= 0x1000;
    return ((static_cast<long>(at) + 1 + k) % flashWords + flashWords) % flashWords;
  }
  if ((first & 0xFE0E) == 0x940C) return ((first >> 4) & 0x1F) << 17 | (first & 1) << 16 | word(at + 1);
  return -1;
}

// The vectors a device file lists, in its order (not always that of their addresses):
// each one's name before "addr" and its word address.
std::vector<std::pair<std::string, long>> FileVectors(const std::string& device) {
  std::vector<std::pair<std::string, long>> vectors;
  std::istringstream file(ReadFile(BinDir() + "/inc/" + device + "def.inc"));
  std::string line;
  bool listing = false;
  while (std::getline(file, line)) {
    std::istringstream words(line);
    std::string equ, name, value;
    if (!(words >> equ >> name >> value) || equ != ".equ" || !name.ends_with("addr=")) continue;
    listing = listing || name == "INT0addr=";
    if (listing) vectors.emplace_back(name.substr(0, name.size() - 5), std::stol(value.substr(1), nullptr, 16));
  }
  return vectors;
}

// The program with a handler for each of `vectors` (its Enable is left out: not every
// vector has a source word).
std::string HandlerProgram(const std::string& device, const std::vector<std::string>& vectors) {
  std::string program = "$device = " + device + "\n$clock = 4\n$stack = 16\nDim B As Byte\n";
  for (const std::string& v : vectors) program += "Declare Interrupt " + v + "()\n";
  program += "End\n";
  for (const std::string& v : vectors) program += "Interrupt " + v + "()\n  B = 1\nEnd Interrupt\n";
  return program;
}

// Assembles the program and checks that the word at each vector's address jumps to its
// handler, IntN and the vector's place in the file's list.
void ExpectHandlersAtTheirVectors(const CompiledBasic& compiled, const std::string& device,
                                  const std::vector<std::pair<std::string, long>>& vectors,
                                  const std::vector<std::size_t>& handled) {
  const AsmResult assembled = AssembleAsmFile(compiled.asm_path);
  ASSERT_TRUE(assembled.ok) << assembled.output;
  const auto image = HexImage(assembled.hex_path);
  std::map<std::string, long> labels;  // the handlers' labels in avra's .map
  std::istringstream mapLines(ReadFile(assembled.map_path));
  std::string line;
  while (std::getline(mapLines, line)) {
    std::istringstream words(line);
    std::string name, kind, value;
    if (words >> name >> kind >> value && kind == "L") labels[name] = std::stol(value, nullptr, 16);
  }
  const long flashWords = std::stol(FileNames(device).at("flashend").substr(1)) + 1;
  for (const std::size_t i : handled) {
    const std::string label = "IntN" + std::to_string(i + 1);
    ASSERT_TRUE(labels.contains(label)) << label;
    EXPECT_EQ(JumpTarget(image, static_cast<std::uint32_t>(vectors[i].second), flashWords), labels.at(label))
        << vectors[i].first << " at " << vectors[i].second;
  }
}

// The device's vectors, their names and the handler program for all of them.
struct DeviceVectors {
  std::vector<std::pair<std::string, long>> vectors;
  std::vector<std::string> names;
  std::map<std::string, long> address;  // by "<name>addr"
};
DeviceVectors VectorsOf(const std::string& device) {
  DeviceVectors d;
  d.vectors = FileVectors(device);
  for (const auto& [name, at] : d.vectors) {
    d.names.push_back(name);
    d.address[name + "addr"] = at;
  }
  return d;
}

// Every vector each device file lists can have a handler, and the handler is reached from
// the vector's address: one program with a handler for every vector, assembled, and the
// word at each vector's address jumps to its handler.
TEST(DevicePrograms, EveryVectorOfEveryDeviceReachesItsHandler) {
  std::size_t handlers = 0;
  for (const std::string& device : InstalledDevices()) {
    if (kRefused.contains(device)) continue;
    SCOPED_TRACE(device);
    const DeviceVectors d = VectorsOf(device);
    ASSERT_FALSE(d.vectors.empty());
    std::vector<std::size_t> all(d.vectors.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    const CompiledBasic every = CompileBasic(HandlerProgram(device, d.names));
    ASSERT_EQ(every.error_count, 0) << every.report;
    ExpectHandlersAtTheirVectors(every, device, d.vectors, all);
    handlers += all.size();
  }
  EXPECT_GT(handlers, 1200u);
}

// Each vector's handler alone writes the table up to that vector only: its rows (".ORG" and
// the vector's name) must rise in address (a file may list a vector below INT0's after it;
// a row below the one before it overlaps in the assembler) and end at the handler's vector.
// Where the vector lies below INT0's, and with QBC_EXHAUSTIVE_TESTS for every vector, the
// program is assembled and its handler's vector checked too.
TEST(DevicePrograms, EachVectorsHandlerAloneGetsATableRisingToIt) {
  const bool exhaustive = std::getenv("QBC_EXHAUSTIVE_TESTS") != nullptr;
  for (const std::string& device : InstalledDevices()) {
    if (kRefused.contains(device)) continue;
    SCOPED_TRACE(device);
    const DeviceVectors d = VectorsOf(device);
    for (std::size_t i = 0; i < d.vectors.size(); ++i) {
      SCOPED_TRACE(d.names[i]);
      const CompiledBasic compiled = CompileBasic(HandlerProgram(device, {d.names[i]}));
      ASSERT_EQ(compiled.error_count, 0) << compiled.report;
      std::istringstream lines(compiled.asm_text.substr(compiled.asm_text.find(".CSEG")));
      std::string line, last;
      long before = 0;  // the reset jump's
      while (std::getline(lines, line) && !line.starts_with("_Reset:")) {
        std::istringstream words(line);
        std::string org, name;
        if (!(words >> org >> name) || org != ".ORG" || name == "0x0000") continue;
        ASSERT_TRUE(d.address.contains(name)) << line;
        EXPECT_GT(d.address.at(name), before) << name << " follows a vector at " << before;
        before = d.address.at(name);
        last = name;
      }
      EXPECT_EQ(last, d.names[i] + "addr");
      // (the vectors a file lists below INT0's, the PSC and comparator vectors of the
      // AT90PWM2/3 and the ATmega406's BPINT, always: their tables failed in the assembler)
      if (exhaustive || d.vectors[i].second < d.vectors[0].second)
        ExpectHandlersAtTheirVectors(compiled, device, d.vectors, {i});
    }
  }
}

// ---- Every order of each timer's options ----

// The options a line for timer `n` may give on this chip, each a unit of its own bits: the
// clock's prescale and the clear-on-compare bit, each compare output the file names the
// bits of, and the input capture's edge where the timer has one.
std::vector<std::string> TimerOptions(const std::map<std::string, std::string>& file, int timer) {
  const std::string n = std::to_string(timer);
  auto has = [&file](const std::string& name) { return file.contains(name); };
  // "clear" where the timer has a clear-on-compare bit (a timer without one refuses it)
  std::vector<std::string> options = {"prescale = 8"};
  if (has("wgm" + n + (has("tcnt" + n + "h") ? "2" : "1")) || has("ctc" + n)) options.insert(options.begin(), "clear");
  const bool perOutput = has("pwm" + n + "a");
  const bool eightBit = !has("tcnt" + n + "h") && !perOutput;
  if (has("com" + n + "a0") || has("com" + n + "0")) options.push_back("compare = toggle");
  if (eightBit) {
    if (timer == 0 && has("com0b0")) options.push_back("pwmb = normal");
    if (has("as" + n) && has("assr")) options.push_back("async");
    return options;
  }
  if (has("com" + n + "b0") && (!perOutput || has("com" + n + "b1"))) options.push_back("compareb = set");
  if (!perOutput && (has("icr" + n + "l") || has("icr" + n))) options.push_back("capture = rising");
  return options;
}

// For every device file and every timer it has, a line with each order of the timer's
// options, all of them and each two (among the statements, so that its lines are written
// in place), and a Start after it: every order of a set writes the same lines, and Start
// the same clock select.
TEST(DevicePrograms, EveryOrderOfEachTimersOptionsWritesTheSameLines) {
  std::size_t orders = 0;
  for (const std::string& device : InstalledDevices()) {
    if (kRefused.contains(device)) continue;
    SCOPED_TRACE(device);
    const std::map<std::string, std::string> file = FileNames(device);
    std::string program = "$device = " + device + "\n$clock = 4\n$stack = 16\nDim B As Byte\nB = 1\n";
    struct Line {
      int set;  // the timer and its set of options
      std::string text;
      int at;  // its line in the program; Start on the next
    };
    std::vector<Line> lines;
    int at = 6;
    for (int t = 0; t <= 5; ++t) {
      const std::string n = std::to_string(t);
      if (!file.contains("tcnt" + n) && !file.contains("tcnt" + n + "l")) continue;
      const std::vector<std::string> options = TimerOptions(file, t);
      // all of the options, and each two of them (a compare output brings the clear bit
      // of its own, which would hide a prescale that drops the one given before it), in
      // each order
      const unsigned all = (1u << options.size()) - 1;
      for (unsigned set = 0; set <= all; ++set) {
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < options.size(); ++i)
          if ((set >> i & 1) != 0) order.push_back(i);
        if (order.size() != 2 && set != all) continue;
        const std::string mode = "$timer" + n + " = timer";
        do {
          std::string text = mode;
          for (const std::size_t i : order) text += " , " + options[i];
          lines.push_back({t * 64 + static_cast<int>(set), text, at});
          program += text + "\nStart Timer" + n + "\n";
          at += 2;
        } while (std::next_permutation(order.begin(), order.end()));
      }
    }
    const CompiledBasic compiled = CompileBasic(program + "End\n");
    ASSERT_EQ(compiled.error_count, 0) << compiled.report;
    std::map<int, std::string> first;  // by set: the first order's lines
    for (const Line& l : lines) {
      const std::string written = LinesOfSourceLine(compiled, l.at) + " | " + LinesOfSourceLine(compiled, l.at + 1);
      const auto [kept, isFirst] = first.emplace(l.set, written);
      if (!isFirst) {
        EXPECT_EQ(written, kept->second) << l.text;
      }
      ++orders;
    }
  }
  EXPECT_GT(orders, 3000u);
}

// The flash reads (a table element in the program, the float text's tables in the library)
// step Z themselves with "lpm Rd,Z+" (or "elpm Rd,Z+" beyond 64 KB) exactly where the
// device file says the core has that form; elsewhere they read through r0 and step Z with
// adiw, which every core has. The assembler, told the chip, refuses a form it lacks.
TEST(DevicePrograms, FlashReadsStepZWhereTheCoreCan) {
  for (const std::string& device : InstalledDevices()) {
    if (kRefused.contains(device)) continue;
    SCOPED_TRACE(device);
    const std::map<std::string, std::string> file = FileNames(device);
    const bool beyond64k = std::stol(file.at("flashend").substr(1)) * 2 + 2 > 70000;
    const bool postIncrement = file.at(beyond64k ? "core_elpm_zinc" : "core_lpm_zinc") == "(1)";
    const long flashWords = std::stol(file.at("flashend").substr(1)) + 1;
    // (the float text needs more than the 1K words of the smallest chips)
    const CompiledBasic compiled = CompileBasic(
        "$device = " + device +
        "\n$clock = 4\n$stack = 16\nDim T(3) As Flash Word , F As Float , S As String * 16 , W As Word , B As Byte\n"
        "W = T(B)\n" + (flashWords > 1024 ? "S = Str(F)\n" : "") + "End\nT = 1 , 2 , 3\n");
    ASSERT_EQ(compiled.error_count, 0) << compiled.report;
    const std::string read = beyond64k ? "elpm" : "lpm";
    int stepping = 0, stepped = 0;
    std::istringstream lines(compiled.asm_text);
    std::string line, before;
    while (std::getline(lines, line)) {
      std::istringstream words(line);
      std::string first, operands, word;
      words >> first;
      if (!first.empty() && first.back() == ':') words >> first;
      while (words >> word) operands += word;
      if (first == read && operands.ends_with(",Z+")) ++stepping;
      if (first == "adiw" && operands == "zl,0x01" && before == read) ++stepped;
      before = operands.empty() ? first : "";
    }
    EXPECT_EQ(stepping > 0, postIncrement) << stepping;
    EXPECT_EQ(stepped > 0, !postIncrement) << stepped;
    const AsmResult assembled = AssembleAsmFile(compiled.asm_path);
    EXPECT_TRUE(assembled.ok) << assembled.output;
  }
}

}  // namespace
}  // namespace qbc::test
