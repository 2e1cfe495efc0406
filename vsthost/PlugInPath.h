#pragma once
// Where the hosts find the plug-in library: the lib folder of the install prefix (the
// common files folder of the editor's programs), joined with the library's own path.
#include <string>

// The plug-in library below the common files folder.
inline constexpr const char* kVstLibraryRelativePath = "ZOLT/Plug-Ins/VST/Q70 Plug-In Editor.so";

// The environment variable that, when set and not empty, takes the place of the common
// files folder (tests point it at a build tree).
inline constexpr const char* kCommonFilesEnvironment = "Q27Q0_COMMON_FILES";

// The common files folder: the environment's choice, else the install prefix's lib folder.
std::string GetCommonFilesFolder();

// The folder joined with relative; empty when relative is empty or no regular file is
// there.
std::string GetCommonFilesPath(const std::string& relative);
