/*
 * Gives tests temporary folders, whole-file read and write helpers, a polling wait for a file that
 * another process makes, and the list of installed device files. Every folder MakeTempDir creates
 * is recorded in one function-local static list. That list's destructor removes each folder with
 * remove_all when the process ends, ignoring errors.
 */
#include "tests/support/test_dirs.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace qbc::test {

namespace {

struct TempDirs {
  std::vector<std::string> dirs;
  ~TempDirs() {
    std::error_code ec;
    for (const auto& d : dirs) std::filesystem::remove_all(d, ec);
  }
};
TempDirs& Dirs() {
  static TempDirs d;
  return d;
}

}  // namespace

std::string BinDir() { return QBC_BIN_DIR; }

std::string MakeTempDir(const std::string& tag) {
  std::string templ = (std::filesystem::temp_directory_path() / ("qbc-" + tag + "-XXXXXX")).string();
  // mkdtemp replaces the trailing XXXXXX in place, so the template is copied into a writable,
  // NUL-terminated buffer.
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  Dirs().dirs.emplace_back(buf.data());
  return buf.data();
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
}

bool WaitForFile(const std::string& path, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!std::filesystem::exists(path)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Polls every 5 ms until the file appears or the deadline passes.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::vector<std::string> InstalledDevices() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(BinDir() + "/inc")) {
    const std::string f = e.path().filename().string();
    // Keeps names longer than 7 characters that end in def.inc and strips that suffix, so
    // m8def.inc gives m8 and a bare def.inc is skipped.
    if (f.size() > 7 && f.compare(f.size() - 7, 7, "def.inc") == 0) names.push_back(f.substr(0, f.size() - 7));
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace qbc::test
