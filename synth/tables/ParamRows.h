#pragma once
// Transcribed once by tools/transcribe_params.py; this file is now the source of
// these rows. Edit it directly and keep the tests in tests/synth green.
// The constant rows of the sound, global and array tables (0-13) and of the 90 effect
// types, by table number. Tables 14 and 15 are written by hand elsewhere.
#include "synth/params/ParamDef.h"

namespace Q27Q0 {

extern const ParamDef kProgramEditRows[469];  // table 0
extern const ParamDef kProgramPlayRows[30];  // table 1
extern const ParamDef kCombiEditRows[88];  // table 2
extern const ParamDef kCombiTrackEditRows[45];  // table 3
extern const ParamDef kCombiPlayRows[31];  // table 4
extern const ParamDef kCombiTimbrePlayRows[5];  // table 5
extern const ParamDef kMultiRows[105];  // table 6
extern const ParamDef kMultiTrackRows[45];  // table 7
extern const ParamDef kToneAdjustSlotRows[18];  // table 8
extern const ParamDef kToneAdjustDestinationRows[25];  // table 9
extern const ParamDef kGlobalRows[400];  // table 10
extern const ParamDef kDrumKitRows[3969];  // table 11
extern const ParamDef kArpPatternRows[835];  // table 12
extern const ParamDef kExternalSetRows[37];  // table 13

// Effect type t is table 16 + t.
extern const ParamDef kEffectType00Rows[1];
extern const ParamDef kEffectType01Rows[5];
extern const ParamDef kEffectType02Rows[15];
extern const ParamDef kEffectType03Rows[19];
extern const ParamDef kEffectType04Rows[17];
extern const ParamDef kEffectType05Rows[12];
extern const ParamDef kEffectType06Rows[34];
extern const ParamDef kEffectType07Rows[31];
extern const ParamDef kEffectType08Rows[15];
extern const ParamDef kEffectType09Rows[25];
extern const ParamDef kEffectType10Rows[29];
extern const ParamDef kEffectType11Rows[24];
extern const ParamDef kEffectType12Rows[17];
extern const ParamDef kEffectType13Rows[25];
extern const ParamDef kEffectType14Rows[25];
extern const ParamDef kEffectType15Rows[24];
extern const ParamDef kEffectType16Rows[27];
extern const ParamDef kEffectType17Rows[29];
extern const ParamDef kEffectType18Rows[32];
extern const ParamDef kEffectType19Rows[13];
extern const ParamDef kEffectType20Rows[25];
extern const ParamDef kEffectType21Rows[28];
extern const ParamDef kEffectType22Rows[21];
extern const ParamDef kEffectType23Rows[27];
extern const ParamDef kEffectType24Rows[28];
extern const ParamDef kEffectType25Rows[21];
extern const ParamDef kEffectType26Rows[28];
extern const ParamDef kEffectType27Rows[28];
extern const ParamDef kEffectType28Rows[28];
extern const ParamDef kEffectType29Rows[28];
extern const ParamDef kEffectType30Rows[27];
extern const ParamDef kEffectType31Rows[15];
extern const ParamDef kEffectType32Rows[21];
extern const ParamDef kEffectType33Rows[18];
extern const ParamDef kEffectType34Rows[21];
extern const ParamDef kEffectType35Rows[32];
extern const ParamDef kEffectType36Rows[28];
extern const ParamDef kEffectType37Rows[15];
extern const ParamDef kEffectType38Rows[21];
extern const ParamDef kEffectType39Rows[22];
extern const ParamDef kEffectType40Rows[26];
extern const ParamDef kEffectType41Rows[13];
extern const ParamDef kEffectType42Rows[16];
extern const ParamDef kEffectType43Rows[27];
extern const ParamDef kEffectType44Rows[23];
extern const ParamDef kEffectType45Rows[24];
extern const ParamDef kEffectType46Rows[29];
extern const ParamDef kEffectType47Rows[22];
extern const ParamDef kEffectType48Rows[23];
extern const ParamDef kEffectType49Rows[29];
extern const ParamDef kEffectType50Rows[29];
extern const ParamDef kEffectType51Rows[21];
extern const ParamDef kEffectType52Rows[14];
extern const ParamDef kEffectType53Rows[14];
extern const ParamDef kEffectType54Rows[14];
extern const ParamDef kEffectType55Rows[14];
extern const ParamDef kEffectType56Rows[17];
extern const ParamDef kEffectType57Rows[17];
extern const ParamDef kEffectType58Rows[29];
extern const ParamDef kEffectType59Rows[34];
extern const ParamDef kEffectType60Rows[32];
extern const ParamDef kEffectType61Rows[32];
extern const ParamDef kEffectType62Rows[32];
extern const ParamDef kEffectType63Rows[26];
extern const ParamDef kEffectType64Rows[18];
extern const ParamDef kEffectType65Rows[29];
extern const ParamDef kEffectType66Rows[29];
extern const ParamDef kEffectType67Rows[26];
extern const ParamDef kEffectType68Rows[26];
extern const ParamDef kEffectType69Rows[25];
extern const ParamDef kEffectType70Rows[32];
extern const ParamDef kEffectType71Rows[26];
extern const ParamDef kEffectType72Rows[25];
extern const ParamDef kEffectType73Rows[24];
extern const ParamDef kEffectType74Rows[20];
extern const ParamDef kEffectType75Rows[23];
extern const ParamDef kEffectType76Rows[23];
extern const ParamDef kEffectType77Rows[23];
extern const ParamDef kEffectType78Rows[22];
extern const ParamDef kEffectType79Rows[28];
extern const ParamDef kEffectType80Rows[35];
extern const ParamDef kEffectType81Rows[35];
extern const ParamDef kEffectType82Rows[31];
extern const ParamDef kEffectType83Rows[16];
extern const ParamDef kEffectType84Rows[14];
extern const ParamDef kEffectType85Rows[16];
extern const ParamDef kEffectType86Rows[12];
extern const ParamDef kEffectType87Rows[22];
extern const ParamDef kEffectType88Rows[23];
extern const ParamDef kEffectType89Rows[21];

extern const char* const kEffectTypeNames[90];

// Display formats shared by many rows.
extern const char kFormat1[1714];
extern const char kFormat2[40];
extern const char kFormat3[26];
extern const char kFormat4[28];
extern const char kFormat5[30];
extern const char kFormat6[28];
extern const char kFormat7[37];
extern const char kFormat8[38];
extern const char kFormat9[516];
extern const char kFormat10[35];
extern const char kFormat11[29];
extern const char kFormat12[30];
extern const char kFormat13[449];
extern const char kFormat14[26];
extern const char kFormat15[35];
extern const char kFormat16[460];
extern const char kFormat17[29];
extern const char kFormat18[125];
extern const char kFormat19[125];
extern const char kFormat20[596];
extern const char kFormat21[1036];
extern const char kFormat22[93];
extern const char kFormat23[255];
extern const char kFormat24[36];
extern const char kFormat25[24];
extern const char kFormat26[161];
extern const char kFormat27[46];
extern const char kFormat28[49];
extern const char kFormat29[35];
extern const char kFormat30[27];
extern const char kFormat31[312];
extern const char kFormat32[40];
extern const char kFormat33[24];
extern const char kFormat34[53];
extern const char kFormat35[46];
extern const char kFormat36[26];
extern const char kFormat37[149];
extern const char kFormat38[49];
extern const char kFormat39[30];
extern const char kFormat40[25];
extern const char kFormat41[27];
extern const char kFormat42[796];
extern const char kFormat43[916];
extern const char kFormat44[34];
extern const char kFormat45[30];
extern const char kFormat46[50];
extern const char kFormat47[24];
extern const char kFormat48[30];
extern const char kFormat49[26];
extern const char kFormat50[25];
extern const char kFormat51[39];
extern const char kFormat52[51];
extern const char kFormat53[64];
extern const char kFormat54[24];
extern const char kFormat55[28];
extern const char kFormat56[46];
extern const char kFormat57[27];
extern const char kFormat58[57];
extern const char kFormat59[38];
extern const char kFormat60[57];
extern const char kFormat61[39];
extern const char kFormat62[37];
extern const char kFormat63[38];
extern const char kFormat64[125];
extern const char kFormat65[87];
extern const char kFormat66[160];
extern const char kFormat67[34];
extern const char kFormat68[24];
extern const char kFormat69[85];
extern const char kFormat70[156];
extern const char kFormat71[45];
extern const char kFormat72[50];
extern const char kFormat73[39];
extern const char kFormat74[48];
extern const char kFormat75[64];
extern const char kFormat76[25];
extern const char kFormat77[37];
extern const char kFormat78[58];
extern const char kFormat79[56];
extern const char kFormat80[33];
extern const char kFormat81[85];
extern const char kFormat82[25];
extern const char kFormat83[87];
extern const char kFormat84[160];
extern const char kFormat85[87];
extern const char kFormat86[369];
extern const char kFormat87[35];
extern const char kFormat88[32];
extern const char kFormat89[30];
extern const char kFormat90[79];
extern const char kFormat91[24];
extern const char kFormat92[52];
extern const char kFormat93[59];
extern const char kFormat94[114];
extern const char kFormat95[37];
extern const char kFormat96[33];
extern const char kFormat97[29];
extern const char kFormat98[28];
extern const char kFormat99[30];
extern const char kFormat100[37];
extern const char kFormat101[38];
extern const char kFormat102[44];
extern const char kFormat103[26];
extern const char kFormat104[168];
extern const char kFormat105[73];
extern const char kFormat106[37];
extern const char kFormat107[51];
extern const char kFormat108[56];
extern const char kFormat109[54];
extern const char kFormat110[27];
extern const char kFormat111[56];
extern const char kFormat112[31];
extern const char kFormat113[57];

// The transcribed tables in table order (sound, global and array tables; effect types).
inline constexpr ParamTableDesc kSoundGlobalArrayTables[14] = {
  {kProgramEditRows, 469},
  {kProgramPlayRows, 30},
  {kCombiEditRows, 88},
  {kCombiTrackEditRows, 45},
  {kCombiPlayRows, 31},
  {kCombiTimbrePlayRows, 5},
  {kMultiRows, 105},
  {kMultiTrackRows, 45},
  {kToneAdjustSlotRows, 18},
  {kToneAdjustDestinationRows, 25},
  {kGlobalRows, 400},
  {kDrumKitRows, 3969},
  {kArpPatternRows, 835},
  {kExternalSetRows, 37},
};
inline constexpr ParamTableDesc kEffectTypeTables[90] = {
  {kEffectType00Rows, 1},
  {kEffectType01Rows, 5},
  {kEffectType02Rows, 15},
  {kEffectType03Rows, 19},
  {kEffectType04Rows, 17},
  {kEffectType05Rows, 12},
  {kEffectType06Rows, 34},
  {kEffectType07Rows, 31},
  {kEffectType08Rows, 15},
  {kEffectType09Rows, 25},
  {kEffectType10Rows, 29},
  {kEffectType11Rows, 24},
  {kEffectType12Rows, 17},
  {kEffectType13Rows, 25},
  {kEffectType14Rows, 25},
  {kEffectType15Rows, 24},
  {kEffectType16Rows, 27},
  {kEffectType17Rows, 29},
  {kEffectType18Rows, 32},
  {kEffectType19Rows, 13},
  {kEffectType20Rows, 25},
  {kEffectType21Rows, 28},
  {kEffectType22Rows, 21},
  {kEffectType23Rows, 27},
  {kEffectType24Rows, 28},
  {kEffectType25Rows, 21},
  {kEffectType26Rows, 28},
  {kEffectType27Rows, 28},
  {kEffectType28Rows, 28},
  {kEffectType29Rows, 28},
  {kEffectType30Rows, 27},
  {kEffectType31Rows, 15},
  {kEffectType32Rows, 21},
  {kEffectType33Rows, 18},
  {kEffectType34Rows, 21},
  {kEffectType35Rows, 32},
  {kEffectType36Rows, 28},
  {kEffectType37Rows, 15},
  {kEffectType38Rows, 21},
  {kEffectType39Rows, 22},
  {kEffectType40Rows, 26},
  {kEffectType41Rows, 13},
  {kEffectType42Rows, 16},
  {kEffectType43Rows, 27},
  {kEffectType44Rows, 23},
  {kEffectType45Rows, 24},
  {kEffectType46Rows, 29},
  {kEffectType47Rows, 22},
  {kEffectType48Rows, 23},
  {kEffectType49Rows, 29},
  {kEffectType50Rows, 29},
  {kEffectType51Rows, 21},
  {kEffectType52Rows, 14},
  {kEffectType53Rows, 14},
  {kEffectType54Rows, 14},
  {kEffectType55Rows, 14},
  {kEffectType56Rows, 17},
  {kEffectType57Rows, 17},
  {kEffectType58Rows, 29},
  {kEffectType59Rows, 34},
  {kEffectType60Rows, 32},
  {kEffectType61Rows, 32},
  {kEffectType62Rows, 32},
  {kEffectType63Rows, 26},
  {kEffectType64Rows, 18},
  {kEffectType65Rows, 29},
  {kEffectType66Rows, 29},
  {kEffectType67Rows, 26},
  {kEffectType68Rows, 26},
  {kEffectType69Rows, 25},
  {kEffectType70Rows, 32},
  {kEffectType71Rows, 26},
  {kEffectType72Rows, 25},
  {kEffectType73Rows, 24},
  {kEffectType74Rows, 20},
  {kEffectType75Rows, 23},
  {kEffectType76Rows, 23},
  {kEffectType77Rows, 23},
  {kEffectType78Rows, 22},
  {kEffectType79Rows, 28},
  {kEffectType80Rows, 35},
  {kEffectType81Rows, 35},
  {kEffectType82Rows, 31},
  {kEffectType83Rows, 16},
  {kEffectType84Rows, 14},
  {kEffectType85Rows, 16},
  {kEffectType86Rows, 12},
  {kEffectType87Rows, 22},
  {kEffectType88Rows, 23},
  {kEffectType89Rows, 21},
};

}  // namespace Q27Q0
