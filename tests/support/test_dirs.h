#pragma once
// Folders and small file helpers shared by the tests.
#include <chrono>
#include <string>
#include <vector>

namespace qbc::test {

// The installation folder of this build (qbc, inc/).
std::string BinDir();
// The chips the installation has a device file for (NAMEdef.inc in inc/), sorted.
std::vector<std::string> InstalledDevices();
// A fresh, empty temporary folder for one test; removed when the process ends.
std::string MakeTempDir(const std::string& tag);
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);
// Waits until `path` exists (another process makes it); false when `limit` passed first.
bool WaitForFile(const std::string& path, std::chrono::seconds limit = std::chrono::seconds(60));

}  // namespace qbc::test
