#pragma once
// Where the hosts find the plug-in library: the lib folder of the install prefix (the
// common files folder of the editor's programs), joined with the library's own path.
// The prefix is wherever the running program or module was installed, so a moved or
// relocated install still finds its own plug-in; a build tree has the same layout.
#include <string>

// The plug-in library below the common files folder.
inline constexpr const char* kVstLibraryRelativePath = "ZOLT/Plug-Ins/VST/Q70 Plug-In Editor.so";

// The environment variable that, when set and not empty, takes the place of the common
// files folder (tests point it at a build tree).
inline constexpr const char* kCommonFilesEnvironment = "Q27Q0_COMMON_FILES";

// The common files folder of an install, from the file of the running program or of the
// loaded module: a program lies in <prefix>/bin (or <build>/<folder>), so the folder is
// <prefix>/lib beside it; a module lies below the folder, which is its nearest ancestor
// named "lib". Empty when there is none.
std::string CommonFilesFolderOf(const std::string& runningFile, bool isProgram);

// The file of the program or module this code runs in, as an absolute path with links
// resolved; the second member tells whether it is the program itself.
struct RunningFile {
  std::string path;
  bool isProgram = false;
};
RunningFile GetRunningFile();

// The common files folder: the environment's choice, else that of the running file.
std::string GetCommonFilesFolder();

// The folder joined with relative; empty when relative is empty or no regular file is
// there.
std::string GetCommonFilesPath(const std::string& relative);
