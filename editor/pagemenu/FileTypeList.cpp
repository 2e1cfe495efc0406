#include "editor/pagemenu/FileTypeList.h"

#include <iterator>

#include "synth/remote/IRemoteSynth.h"
#include "synth/sections/ISection.h"
#include "synth/files/FileTypes.h"

using namespace Q27Q0;

namespace {

// The preset patterns 0 to 4 are the instrument's own; only user patterns go to a file.
constexpr int kFirstUserPattern = 5;

}  // namespace

void BuildFileTypeList(FileTypeList& list, IRemoteSynth* synth, int arrayKind) {
  list.clear();
  list.push_back({kFileAllData, "All Data (*.Qall)", "*.Qall"});
  if (synth == nullptr) return;

  if (synth->GetMode() == kModeGlobal) {
    if (arrayKind == kFileArrayDrumKits) {
      list.push_back({kFileAllDrumKits, "All DrumKit (*.Qalldkit)", "*.Qalldkit"});
      list.push_back({kFileDrumKit, "DrumKit (*.Q1dkit)", "*.Q1dkit"});
    } else if (arrayKind == kFileArrayArpPatterns) {
      list.push_back({kFileAllArpPatterns, "All Arpeggio Pattern (*.Qallapat)", "*.Qallapat"});
      IGlobalArraySection* patterns = synth->GetArpPatternSection();
      if (patterns != nullptr && patterns->GetSelectedIndex() >= kFirstUserPattern)
        list.push_back({kFileArpPattern, "Arpeggio Pattern (*.Q1apat)", "*.Q1apat"});
    }
  }

  switch (synth->GetSoundMode()) {
    case kSoundCombi:
      list.push_back({kFileAllCombis, "All Combi (*.Qallcombi)", "*.Qallcombi"});
      list.push_back({kFileCombiBank, "Bank Combi (*.Qbankcombi)", "*.Qbankcombi"});
      list.push_back({kFileCombi, "Combi (*.Q1combi)", "*.Q1combi"});
      break;
    case kSoundProgram:
      list.push_back({kFileAllPrograms, "All Prog (*.Qallprog)", "*.Qallprog"});
      list.push_back({kFileProgramBank, "Bank Program (*.Qbankprog)", "*.Qbankprog"});
      list.push_back({kFileProgram, "Program (*.Q1prog)", "*.Q1prog"});
      break;
    case kSoundMulti:
      list.push_back({kFileAllMultis, "All Multi (*.Qallmulti)", "*.Qallmulti"});
      list.push_back({kFileMulti, "Multi (*.Q1multi)", "*.Q1multi"});
      break;
    default: break;
  }
}

void BuildPcgTypeList(FileTypeList& list, bool forImport) {
  list.clear();
  if (forImport) {
    // The code is never used to read: the file says what it holds.
    list.push_back({kFileAllData, "All Files (*.PCG)", "*.PCG"});
    return;
  }
  // Two target models share one layout and so one code.
  static constexpr FileTypeEntry kExport[] = {
      {21, "ORVIK (*.PCG)", "*.PCG"},     {22, "ORVIK Four (*.PCG)", "*.PCG"}, {23, "ORVIK Three (*.PCG)", "*.PCG"},
      {24, "ORVIK Two (*.PCG)", "*.PCG"}, {25, "ORVIK One (*.PCG)", "*.PCG"},  {25, "SERRA (*.PCG)", "*.PCG"},
      {26, "MELIO (*.PCG)", "*.PCG"},
  };
  list.assign(std::begin(kExport), std::end(kExport));
}
