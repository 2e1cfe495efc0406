#pragma once
// The file types the page menu's dialogs offer: for Load and Save those that make sense
// for what the editor shows (its mode, the sound mode and, on the Global tab, the page's
// array), and for Import and Export the PCG kinds.
#include <vector>

namespace Q27Q0 {
class IRemoteSynth;
}

struct FileTypeEntry {
  int type;                 // the file type code
  const char* description;  // the filter's text, "Program (*.Q1prog)"
  const char* pattern;      // the part between its parentheses, "*.Q1prog"
};

using FileTypeList = std::vector<FileTypeEntry>;

// Array kinds of the Global tab's pages as the file commands see them.
enum FileArrayKind : int { kFileArrayNone = -1, kFileArrayDrumKits = 0, kFileArrayArpPatterns = 1 };

// Clears the list and fills it for Load and Save.
void BuildFileTypeList(FileTypeList& list, Q27Q0::IRemoteSynth* synth, int arrayKind);
// Clears the list and fills it for Import (one entry: the kind is found when the file is
// read) or Export (the target models).
void BuildPcgTypeList(FileTypeList& list, bool forImport);
