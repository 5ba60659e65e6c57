#pragma once
// The files avra reads for AvrAsm32, and how its messages name them.
//
// avra looks for an included file by its name first in its working folder, then in its own
// folder (/usr/share/avra, whose device files are not the installation's: they lack
// RAMSTART, and some name chips avra does not know), then in each -I folder. AvrAsm32 runs
// it in the installation's inc folder, so that `.include "m16def.inc"` reads the device
// file a compiled program includes by its path, and gives the document's folder with -I
// for the document's own files.
#include <optional>
#include <string>
#include <vector>

namespace qbc {

// The file that an avra message names as `named`. avra puts the program's folder and "/" in
// front of the name of each file it opened, unless that name starts with the folder
// already: the working folder's "m16def.inc" comes out as "<program folder>/m16def.inc",
// "/usr/share/avra/m8def.inc" as "<program folder>//usr/share/avra/m8def.inc".
std::string FileOfMessage(const std::string& named, const std::string& programFolder, const std::string& workFolder);

// The files avra read, as its object file lists them (the program, then each file it
// included, by the name it opened it under); none when the object file is not whole.
std::optional<std::vector<std::string>> SourcesOfObjectFile(const std::string& path);

// The installation's device files among the files avra read (named relative to its working
// folder `incFolder`, the installation's inc folder): the files "...def.inc" in that folder,
// each once, under its path in the folder.
std::vector<std::string> DeviceFilesAmong(const std::vector<std::string>& sources, const std::string& incFolder);

}  // namespace qbc
