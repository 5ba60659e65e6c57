#pragma once
// The files avra reads for AvrAsm32, and how its messages name them.
//
// avra looks for an included file by its name first in its working folder, then in its own
// folder (/usr/share/avra, whose device files are not the installation's: they lack
// RAMSTART, and some name chips avra does not know), then in each -I folder
// (include_search.h holds the order). So a device file that a program includes by its name
// alone must be found in avra's working folder: AvrAsm32 runs it in the installation's inc
// folder, or, where the program writes such a name otherwise than the installation's file
// is named ("M16DEF.INC", "m328Pdef.inc" for m328pdef.inc: a device file's name is its
// chip's, written in any case), in a folder of links named as the program writes them. The
// document's own folder is given to it with -I for the document's own files.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qbc {

// What AvrAsm32 must lay out for avra before it runs: read from the program and, in turn,
// from each file of its own that it includes (wherever avra finds it).
struct ProgramIncludes {
  // Each device file included by its name alone, the name as written ("M16DEF.INC"), with
  // the installation's file that it names (FindDeviceFile).
  std::map<std::string, std::string> deviceFiles;
  // The folders that an `.includepath` names by a relative path: under the program's folder
  // (avra takes such a path from its working folder, which is not the program's).
  std::vector<std::string> includeFolders;
};
ProgramIncludes ReadProgramIncludes(const std::string& program, const std::string& incFolder);

// The folder avra runs in: the installation's inc folder where it has each device file by
// the name the program writes, else a new folder in the system's temporary folder that
// holds, under each such name, a link to the installation's file. The links and their
// folder go with Clear() or with the object.
class AssemblerWorkFolder {
 public:
  explicit AssemblerWorkFolder(std::string incFolder) : path_(std::move(incFolder)) {}
  ~AssemblerWorkFolder() { Clear(); }
  AssemblerWorkFolder(const AssemblerWorkFolder&) = delete;
  AssemblerWorkFolder& operator=(const AssemblerWorkFolder&) = delete;

  // Lays out `deviceFiles` (ProgramIncludes::deviceFiles); false with `why` when the folder
  // of links cannot be made.
  bool Lay(const std::map<std::string, std::string>& deviceFiles, std::string& why);
  const std::string& Path() const { return path_; }
  // The file that avra opened here by `name`; none when it opened none.
  std::optional<std::string> FileNamed(const std::string& name) const;
  // Removes the folder of links (avra has read its files); FileNamed still tells them.
  void Clear();

 private:
  std::string path_;
  std::map<std::string, std::string> links_;
  bool linked_ = false;    // path_ is a folder of links
  bool standing_ = false;  // and it is still there
};

// The file that an avra message names as `named`. avra puts the program's folder and "/" in
// front of the name of each file it opened, unless that name starts with the folder
// already: the working folder's "m16def.inc" comes out as "<program folder>/m16def.inc",
// "/usr/share/avra/m8def.inc" as "<program folder>//usr/share/avra/m8def.inc".
std::string FileOfMessage(const std::string& named, const std::string& programFolder, const AssemblerWorkFolder& work);

// The files avra read, as its object file lists them (the program, then each file it
// included, by the name it opened it under); none when the object file is not whole.
std::optional<std::vector<std::string>> SourcesOfObjectFile(const std::string& path);

// The installation's device files among the files avra read (a name without a folder is
// one avra opened in `work`): the device files in `incFolder`, each once, under its path
// in the folder.
std::vector<std::string> DeviceFilesAmong(const std::vector<std::string>& sources, const AssemblerWorkFolder& work,
                                          const std::string& incFolder);

}  // namespace qbc
