#include "synth/tables/SetupTables.h"

namespace Q27Q0 {

namespace {
constexpr const char* kOffOn = "0\tOFF\n1\tON";
constexpr const char* kAllOrNumber127 = "-1\tAll\n0~127\t%.0f,v";
constexpr const char* kKnob = "%.0f,v";
}  // namespace

// Fields: name, unit, id, converter kind, accessor kind, offset, low bit, high bit,
// default, min, max, initial value, flags, format, accessor, converter, data.
const ParamDef kSetupRows[21] = {
    {"SETUP PARAMETERS", "", -1, kConvNone, kAccNone, 0, 0, 0, 0, 0, 0, 0, 0, "", nullptr, nullptr, nullptr},
    {"Filter.AllSw", "", 0x8100, kConvSwitch, kAccUBF8, 0, 0, 7, 0, 0, 0, 0, 0, kOffOn, nullptr, nullptr, nullptr},
    {"Filter.ProgSw", "", 0x8200, kConvSwitch, kAccUBF8, 1, 0, 7, 0, 0, 0, 0, 0, kOffOn, nullptr, nullptr, nullptr},
    {"Filter.ProgBank", "", 0x8300, kConvList, kAccSBF8, 2, 0, 7, 0, 0, 0, 0, 0,
     "1\f-1\tAll Banks\n0\tBank A\n1\tBank B\n2\tBank C\n3\tBank D"
     "\f9\f-1\tAll Banks\n0\tBank A\n1\tBank B\n2\tBank C\n3\tBank D\n4\tBank E",
     nullptr, nullptr, nullptr},
    {"Filter.ProgNum", "", 0x8400, kConvContinuous, kAccSBF8, 3, 0, 7, -1, -1, 127, -1, 0, kAllOrNumber127, nullptr,
     nullptr, nullptr},
    {"Filter.CombiSw", "", 0x8500, kConvSwitch, kAccUBF8, 4, 0, 7, 0, 0, 0, 0, 0, kOffOn, nullptr, nullptr, nullptr},
    {"Filter.CombiBank", "", 0x8600, kConvList, kAccSBF8, 5, 0, 7, 0, 0, 0, 0, 0,
     "-1\tAll Banks\n0\tBank A\n1\tBank B\n2\tBank C", nullptr, nullptr, nullptr},
    {"Filter.CombiNum", "", 0x8700, kConvContinuous, kAccSBF8, 6, 0, 7, -1, -1, 127, -1, 0, kAllOrNumber127, nullptr,
     nullptr, nullptr},
    {"Filter.MultiSw", "", 0x8800, kConvSwitch, kAccUBF8, 7, 0, 7, 0, 0, 0, 0, 0, kOffOn, nullptr, nullptr, nullptr},
    {"Filter.MultiNum", "", 0x8900, kConvContinuous, kAccSBF8, 8, 0, 7, -1, -1, 127, -1, 0, kAllOrNumber127, nullptr,
     nullptr, nullptr},
    {"Filter.DrumkitSw", "", 0x8A00, kConvSwitch, kAccUBF8, 9, 0, 7, 0, 0, 0, 0, 0, kOffOn, nullptr, nullptr, nullptr},
    {"Filter.DrumkitNum", "", 0x8B00, kConvContinuous, kAccSBF8, 10, 0, 7, -1, -1, 39, -1, 0, "-1\tAll\n0~39\t%.0f,v",
     nullptr, nullptr, nullptr},
    {"Filter.ArpPatSw", "", 0x8C00, kConvSwitch, kAccUBF8, 11, 0, 7, 0, 0, 0, 0, 0, kOffOn, nullptr, nullptr, nullptr},
    {"Filter.ArpPatNum", "", 0x8D00, kConvContinuous, kAccSBF8, 12, 0, 7, -1, -1, 250, -1, 0, "-1\tAll\n0~250\t%.0f,v",
     nullptr, nullptr, nullptr},
    {"Filter.GlobalSw", "", 0x8E00, kConvSwitch, kAccUBF8, 13, 0, 7, 0, 0, 0, 0, 0, kOffOn, nullptr, nullptr, nullptr},
    {"BringDataFrom", "", 0x8F00, kConvList, kAccUBF8, 14, 0, 7, 0, 0, 0, 0, 0, "0\tSoftware\n1\tHardware", nullptr,
     nullptr, nullptr},
    {"AutoLocalCtrl", "", 0x9000, kConvSwitch, kAccUBF8, 15, 0, 7, 0, 0, 0, 0, 0, kOffOn, nullptr, nullptr, nullptr},
    {"WheelAssign", "", 0x9100, kConvList, kAccUBF8, 16, 0, 7, 0, 0, 0, 0, 0, "0\tCC#1\n1\tCC#2", nullptr, nullptr,
     nullptr},
    {"MidiLatency", "ms", 0x9200, kConvContinuous, kAccUBF8, 17, 0, 7, 0, 0, 10, 0, 0, "0~10\t%.0f,v", nullptr, nullptr,
     nullptr},
    {"MIDIInName", "", 0x9300, kConvText, kAccStrVZ32, 32, 0, 0, 0, 0, 0, 0, 0, "", nullptr, nullptr, nullptr},
    {"MIDIOutName", "", 0x9400, kConvText, kAccStrVZ32, 64, 0, 0, 0, 0, 0, 0, 0, "", nullptr, nullptr, nullptr},
};

const ParamDef kRTCRows[13] = {
    {"PAGE", "", 0x8000, kConvList, kAccUBF8, 0, 0, 7, 1, 0, 0, 1, 0, "0\tA\n1\tB\n2\tC", nullptr, nullptr, nullptr},
    {"CUTOFF", "", 0x8001, kConvContinuous, kAccUBF8, 1, 0, 6, 0, 0, 127, 0, 0, kKnob, nullptr, nullptr, nullptr},
    {"RESO/HPF", "", 0x8002, kConvContinuous, kAccUBF8, 2, 0, 6, 0, 0, 127, 0, 0, kKnob, nullptr, nullptr, nullptr},
    {"EG-INT", "", 0x8003, kConvContinuous, kAccUBF8, 3, 0, 6, 0, 0, 127, 0, 0, kKnob, nullptr, nullptr, nullptr},
    {"EG-RLS", "", 0x8004, kConvContinuous, kAccUBF8, 4, 0, 6, 0, 0, 127, 0, 0, kKnob, nullptr, nullptr, nullptr},
    {"KNOB1-B", "", 0x8005, kConvContinuous, kAccUBF8, 5, 0, 6, 0, 0, 127, 0, 0, kKnob, nullptr, nullptr, nullptr},
    {"KNOB2-B", "", 0x8006, kConvContinuous, kAccUBF8, 6, 0, 6, 0, 0, 127, 0, 0, kKnob, nullptr, nullptr, nullptr},
    {"KNOB3-B", "", 0x8007, kConvContinuous, kAccUBF8, 7, 0, 6, 0, 0, 127, 0, 0, kKnob, nullptr, nullptr, nullptr},
    {"KNOB4-B", "", 0x8008, kConvContinuous, kAccUBF8, 8, 0, 6, 0, 0, 127, 0, 0, kKnob, nullptr, nullptr, nullptr},
    {"ARP-GATE", "", 0x8009, kConvContinuous, kAccSBF8, 9, 0, 7, 0, -64, 63, 0, 0, kKnob, nullptr, nullptr, nullptr},
    {"ARP-VEL", "", 0x800A, kConvContinuous, kAccSBF8, 10, 0, 7, 0, -64, 63, 0, 0, kKnob, nullptr, nullptr, nullptr},
    {"ARP-LGT", "", 0x800B, kConvContinuous, kAccSBF8, 11, 0, 7, 0, -64, 63, 0, 0, kKnob, nullptr, nullptr, nullptr},
    {"TEMPO", "bpm", 0x800C, kConvContinuous, kAccUBF8, 12, 0, 7, 120, 40, 240, 120, 0, kKnob, nullptr, nullptr, nullptr},
};

// Offsets 0-17 are the filters and options, 32 and 64 the two port names.
const uint8_t kSetupDefaultBlock[kSetupBlockSize] = {
    1,     // Filter.AllSw
    1,     // Filter.ProgSw
    0xFF,  // Filter.ProgBank: all
    0xFF,  // Filter.ProgNum: all
    1,     // Filter.CombiSw
    0xFF,  // Filter.CombiBank
    0xFF,  // Filter.CombiNum
    1,     // Filter.MultiSw
    0xFF,  // Filter.MultiNum
    1,     // Filter.DrumkitSw
    0xFF,  // Filter.DrumkitNum
    1,     // Filter.ArpPatSw
    0xFF,  // Filter.ArpPatNum
    1,     // Filter.GlobalSw
    1,     // BringDataFrom: Hardware
    1,     // AutoLocalCtrl
    0,     // WheelAssign: CC#1
    0,     // MidiLatency
};

const uint8_t kRTCDefaultBlock[kRTCBlockSize] = {
    1,                               // PAGE B
    64, 64, 64, 64, 64, 64, 64, 64,  // the eight knobs
    0,  0,  0,                       // arpeggiator gate, velocity, length
    120,                             // TEMPO
};

}  // namespace Q27Q0
