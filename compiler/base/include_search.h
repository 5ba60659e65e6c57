#pragma once
// Where the assembler finds a file that an assembler program includes. The assembler front
// end (AvrAsm32) runs avra by it, and the compiler reads the files its output includes by
// it (for the depth of the hardware stack and the memory the code takes), so that both read
// the same file.
//
// The front end runs avra in the installation's inc folder. avra looks for a file included
// by a relative name first in the folder it runs in, then in its own folder of device
// files, then in each folder named with -I, in order: the document's folder, then each
// folder that a relative `.includepath` of the program names, taken under the document's
// folder. From an `.includepath` line on it also looks in the folder as it reads the line
// itself: a relative one under the folder it runs in. It never looks beside the file that
// holds the `.include`. A device file's name finds the installation's file whatever the
// case of its letters (FindDeviceFile).
#include <optional>
#include <string>
#include <vector>

namespace qbc {

// avra's own folder of device files (Debian's avra): it looks there before the -I folders.
inline constexpr const char* kAssemblerOwnFolder = "/usr/share/avra";

struct IncludeSearch {
  // The folder avra runs in, where it looks first: the installation's inc folder (empty
  // where not known).
  std::string runFolder;
  // The document's folder, under which the front end takes a relative `.includepath`.
  std::string documentFolder;
  // Where it looks after its own folder, in order: the -I folders (the document's, then each
  // that a relative `.includepath` names under it), then those that `.includepath` lines add
  // as avra reads them (AddIncludePath).
  std::vector<std::string> named;

  // Every folder a file included by a relative name is looked for in, in order.
  std::vector<std::string> Folders() const;
};

// The search of a document in `documentFolder` built with the installation whose inc folder
// is `incFolder` (empty where not known: avra's own folder and the document's then);
// `includePaths`: the folders that the program's relative `.includepath` lines name under
// the document's folder (IncludePathUnderDocument), which the front end gives avra with -I
// before it reads a line.
IncludeSearch AssemblerIncludeSearch(const std::string& incFolder, const std::string& documentFolder,
                                     const std::vector<std::string>& includePaths = {});

// The folder that a relative `.includepath` of `written` names for the front end: under the
// document's folder (avra would take it under the folder it runs in). An absolute one is
// itself.
std::string IncludePathUnderDocument(const std::string& documentFolder, const std::string& written);

// Adds the folders that an `.includepath` line of `written` makes avra look in from that
// line on: under the document's folder (as the front end names it to avra), then as avra
// reads the line itself.
void AddIncludePath(IncludeSearch& search, const std::string& written);

// The paths that `name`, as an `.include` writes it, is looked for at, in order: an
// absolute name itself; else in each folder of the search (Folders), in the run folder a
// device file's name as the installation's file is named.
std::vector<std::string> IncludeCandidates(const IncludeSearch& search, const std::string& name);

// The installation's device file that `name` names in `folder` (its inc folder): the file
// of that name, else the one whose name is `name` but for the case of its letters. A device
// file's name is its chip's, and chips are written in any case ("M16DEF.INC",
// "m328Pdef.inc" for m328pdef.inc); a name with a "/" is a path, taken as written. None
// for a name that does not end in "def.inc" (whatever its case) or that no file has.
// `$device` and the assembler's short `.include` both find their file here.
std::optional<std::string> FindDeviceFile(const std::string& folder, const std::string& name);

}  // namespace qbc
