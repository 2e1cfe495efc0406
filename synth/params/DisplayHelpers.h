#pragma once
// How sounds, banks, categories, knob and switch assignments, controllers and MIDI ports
// are named and numbered everywhere in the editor. These read the remote synth's model
// and never talk to the instrument themselves; the two setters write through sections,
// which send.
#include <string>

#include "synth/remote/IRemoteSynth.h"
#include "synth/params/ParamDef.h"

namespace Q27Q0 {

class ISection;

// The name of a sound, a drum kit or an arpeggio pattern: a text of its section.
constexpr ParamId kNameParam = 0xFF00;
// The category parameter of the combination and program edit sections.
constexpr ParamId kCategoryParam = 0xFF01;
// The names of the 16 program and the 16 combination categories: texts of the global
// section, category n at base + n.
constexpr ParamId kProgramCategoryNames = 0x9000;
constexpr ParamId kCombiCategoryNames = 0x9100;
constexpr int kCategoryCount = 16;

// The global parameter that names category c of mode 0 (combinations) or 2 (programs);
// -1 in other modes and for a category outside 0 to 15.
ParamId CategoryNameParam(int mode, int category);
// The category of mode 0 or 2 that the global parameter id names; -1 when it names none.
int CategoryNamedBy(int mode, ParamId id);

// The category of the current combination (mode 0) or program (mode 2); 0 without a
// synth, -1 in other modes.
int GetCurrentCategory(IRemoteSynth* synth, int mode);
bool SetCurrentCategory(IRemoteSynth* synth, int mode, int value);
// The category stored with a sound; -1 when there is no such sound, 255 in modes other
// than 0 and 2.
int GetStoredCategory(IRemoteSynth* synth, int mode, int bank, int number);

int MapBankIndex(int index);
int GetBankCount(IRemoteSynth* synth, int mode);

// The tempo parameter of the mode the editor shows, and its section; -1 when it has
// none.
ParamId GetTempoParam(IRemoteSynth* synth, ISection** section);
int GetTempo(IRemoteSynth* synth);
// Limited to 40..240.
void SetTempo(IRemoteSynth* synth, int tempo);

bool IsHardwareStatusSet(IRemoteSynth* synth);

// Knob 0-3 assignments of the current sound (modes 0, 2, 4) and of a stored sound; -1
// when there is none.
int GetKnobAssign(IRemoteSynth* synth, int mode, int knob);
int GetStoredKnobAssign(IRemoteSynth* synth, int mode, int bank, int number, int knob);
// The shown text of switch 0 or 1's assignment in a stored sound; "-----" for none.
std::string GetStoredSwitchAssignText(IRemoteSynth* synth, int mode, int bank, int number, int sw);

// The name of a program (mode 2) or combination (mode 0) category: "-----" and false in
// other modes. trim drops trailing blanks unless the name is blank throughout.
bool GetCategoryName(IRemoteSynth* synth, std::string* out, int mode, int category, bool trim);
std::string GetBankName(IRemoteSynth* synth, int mode, int bank);
std::string GetSoundName(IRemoteSynth* synth, int mode, int bank, int number);
std::string GetDrumKitName(IRemoteSynth* synth, int kit);

// GM banks count their programs from 1, every other bank from 0.
bool IsGMBank(IRemoteSynth* synth, int mode, int bank);
// The number a text begins with, as an index; -1 when it begins with none.
int ParseSoundNumber(IRemoteSynth* synth, int mode, int bank, const char* text);
std::string FormatSoundNumber(IRemoteSynth* synth, int mode, int bank, int number);
// The bank's letter and the display number: A000, G001.
std::string FormatSoundId(IRemoteSynth* synth, int mode, int bank, int number);

// The short name of a knob assignment value ("---" for -1).
std::string GetControllerName(int value);

int GetMIDIInPortCount(IRemoteSynth* synth);
int GetMIDIOutPortCount(IRemoteSynth* synth);
// "" for an index outside the list.
std::string GetMIDIInPortName(IRemoteSynth* synth, int index);
std::string GetMIDIOutPortName(IRemoteSynth* synth, int index);

}  // namespace Q27Q0
