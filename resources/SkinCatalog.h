#pragma once
// Every picture the editor asks for by name: its family (how the generator draws it), the
// size of one frame and how many frames are stacked top to bottom. The generator, the
// resource table and the tests all read this one list.
#include <cstddef>

namespace Q27Skins {

enum class Family {
  Font,           // glyph strip of a bitmap font (FontMetrics.h)
  FixedFont,      // fixed-pitch glyph strip
  Background,
  Tabs,           // tab strip: selected row above the unselected row
  Button,         // switch with a caption and a lamp; frame 1 lit
  CheckBox,
  ArpShape,       // tone step of the arpeggio grid
  SlideSwitch,    // frame f shows the thumb in position f
  TextSwitch,     // plain switch face; the control writes its text
  Arrow,          // one-frame arrow button
  Logo,           // frame 1 is the disconnected look
  Dropdown,
  EditText,
  ValueBarBack,
  ValueBar,
  ZoneBar,
  Knob,
  Wheel,
  Keyboard,
  MidiIndicator,  // frame 0 dark, 1-4 rising glow, 5 disabled
  Selector,       // LCD box of a sound selector
  ScrollBar,      // decrement, decrement pressed, increment, increment pressed
  Graph,
  PointName,
  Container,
  Image,
};

struct SkinRow {
  const char* name;
  Family family;
  int width;
  int frameHeight;
  int frames;
  constexpr int Height() const { return frameHeight * frames; }
};

inline constexpr SkinRow kSkins[] = {
    // Glyph strips.
    {"TextW4H9", Family::Font, 5, 1280, 1},
    {"FontGeneva9", Family::Font, 9, 1280, 1},
    {"FontGeneva9_Shadow", Family::Font, 9, 1280, 1},
    {"FontGeneva9ForControls", Family::Font, 9, 1280, 1},
    {"FontGeneva10", Family::Font, 10, 1408, 1},
    {"FontHelvB11", Family::Font, 11, 1536, 1},
    {"FontHelvB11_Shadow", Family::Font, 11, 1536, 1},
    {"FontHelvB18", Family::Font, 20, 2688, 1},
    {"TextW6H9", Family::FixedFont, 7, 1280, 1},

    // Backgrounds.
    {"Background_Base", Family::Background, 822, 600, 1},
    {"Background_MainTab_Large", Family::Background, 577, 415, 1},
    {"Background_MainTab_Small", Family::Background, 577, 170, 1},
    {"Background_BlueBrowser_Large", Family::Background, 816, 417, 1},
    {"Background_BlueBrowser_Small", Family::Background, 240, 417, 1},
    {"Background_RedBrowser", Family::Background, 240, 417, 1},
    {"Background_SubTab", Family::Background, 559, 230, 1},
    {"Background_SubTab_Small", Family::Background, 559, 197, 1},

    // Tab strips.
    {"Tab_BlueBrowser_Browser", Family::Tabs, 161, 31, 2},
    {"Tab_Combi_Main", Family::Tabs, 508, 32, 2},
    {"Tab_Multi_Main", Family::Tabs, 508, 32, 2},
    {"Tab_Prog_Main", Family::Tabs, 578, 32, 2},
    {"Tab_Global_Main_Q70", Family::Tabs, 382, 32, 2},
    {"Tab_Global_Main_Q60", Family::Tabs, 445, 32, 2},
    {"Tab_Low_Prog_Basic", Family::Tabs, 319, 32, 2},
    {"Tab_Low_Prog_Pitch", Family::Tabs, 319, 32, 2},
    {"Tab_Low_Prog_Filter", Family::Tabs, 319, 32, 2},
    {"Tab_Low_Prog_LFOs", Family::Tabs, 256, 32, 2},
    {"Tab_Low_Prog_Amp", Family::Tabs, 382, 32, 2},
    {"Tab_Low_InsertFX", Family::Tabs, 130, 32, 2},
    {"Tab_Low_MasterFX", Family::Tabs, 256, 32, 2},
    {"Tab_Low_Combi_Arp", Family::Tabs, 256, 32, 2},
    {"Tab_RedBrowser_LoadProgram", Family::Tabs, 161, 31, 1},
    {"Tab_RedBrowser_LoadEffect", Family::Tabs, 161, 31, 1},
    {"Tab_RedBrowser_LoadMultisample", Family::Tabs, 161, 31, 1},
    {"Tab_RedBrowser_LoadDrumSample", Family::Tabs, 161, 31, 1},
    {"Tab_RedBrowser_LoadDrumKit", Family::Tabs, 161, 31, 1},
    {"Tab_RedBrowser_LoadArpeggiator", Family::Tabs, 161, 31, 1},
    {"Tab_Write_Combi", Family::Tabs, 161, 31, 1},
    {"Tab_Write_Prog", Family::Tabs, 161, 31, 1},
    {"Tab_Write_Multi", Family::Tabs, 161, 31, 1},
    {"Tab_Rename_DrumKit", Family::Tabs, 161, 31, 1},
    {"Tab_Rename_ArpPattern", Family::Tabs, 161, 31, 1},

    // Switches.
    {"Switch_ModeSelect_COMBI", Family::Button, 49, 31, 2},
    {"Switch_ModeSelect_MULTI", Family::Button, 49, 31, 2},
    {"Switch_ModeSelect_PROG", Family::Button, 49, 31, 2},
    {"Switch_ModeSelect_GLOBAL", Family::Button, 49, 31, 2},
    {"Switch_RTKnob_Select_Filter", Family::Button, 55, 16, 2},
    {"Switch_RTKnob_Select_User", Family::Button, 55, 16, 2},
    {"Switch_RTKnob_Select_Arp", Family::Button, 55, 16, 2},
    {"Switch_Oval", Family::Button, 44, 24, 2},
    {"Switch_ON", Family::Button, 37, 25, 2},
    {"Switch_SmallON", Family::Button, 27, 18, 2},
    {"Switch_MFX1", Family::Button, 40, 18, 2},
    {"Switch_MFX2", Family::Button, 40, 18, 2},
    {"Switch_MasterEQ", Family::Button, 40, 18, 2},
    {"Switch_Return", Family::Button, 40, 18, 2},
    {"Switch_FilterType", Family::Button, 55, 40, 2},
    {"Switch_Blue_OK", Family::Button, 84, 26, 2},
    {"Switch_Blue_Cancel", Family::Button, 84, 26, 2},
    {"Switch_Red_OK", Family::Button, 84, 26, 2},
    {"Switch_Red_Cancel", Family::Button, 84, 26, 2},
    {"Switch_GlobalDump", Family::Button, 82, 30, 1},
    {"Switch_Utility", Family::Button, 79, 31, 1},
    {"Switch_CategoryDisplay", Family::TextSwitch, 72, 22, 2},
    {"Switch_BankDisplay", Family::TextSwitch, 46, 22, 2},
    {"Switch_Blue_106X17", Family::TextSwitch, 106, 17, 2},
    {"Switch_CheckBox", Family::CheckBox, 13, 13, 2},
    {"Switch_CheckBox_Small", Family::CheckBox, 7, 7, 2},
    {"Switch_Arp_FrameCircle", Family::ArpShape, 7, 7, 2},
    {"Switch_Arp_SolidCircle", Family::ArpShape, 7, 7, 2},
    {"Switch_Arp_FrameSquare", Family::ArpShape, 7, 7, 2},
    {"Switch_Arp_SolidSquare", Family::ArpShape, 7, 7, 2},
    {"Switch_Multi_TrackShift", Family::SlideSwitch, 60, 22, 2},
    {"Switch_Multi_TrackShift_Disable", Family::SlideSwitch, 60, 22, 1},
    {"Switch_OscillatorMode", Family::SlideSwitch, 60, 66, 3},
    {"Switch_AB", Family::SlideSwitch, 60, 18, 2},
    {"Switch_Arrow_Up", Family::Arrow, 24, 10, 1},
    {"Switch_Arrow_Down", Family::Arrow, 24, 10, 1},
    {"Image_Logo_ZOLT", Family::Logo, 63, 30, 2},
    {"Image_Logo_QEditor", Family::Logo, 83, 23, 2},

    // Drop-down lists and edit fields.
    {"DropdownList_300X13", Family::Dropdown, 300, 13, 1},
    {"DropdownList_154X13", Family::Dropdown, 154, 13, 1},
    {"DropdownList_129X13", Family::Dropdown, 129, 13, 1},
    {"DropdownList_96X13", Family::Dropdown, 96, 13, 1},
    {"DropdownList_65X13", Family::Dropdown, 65, 13, 1},
    {"DropdownList_40X13", Family::Dropdown, 40, 13, 1},
    {"DropdownList_37X13", Family::Dropdown, 37, 13, 1},
    {"DropdownList_31X13", Family::Dropdown, 31, 13, 1},
    {"DropdownList_LCD_68x13", Family::Dropdown, 68, 13, 1},
    {"DropdownListLCD_99X25", Family::Dropdown, 99, 25, 1},
    {"DropdownList_BlueBrowser", Family::Dropdown, 190, 17, 1},
    {"DropdownSwitch_BlueBrowser", Family::Dropdown, 104, 17, 2},
    {"DropdownSwitch_RedBrowser", Family::Dropdown, 104, 17, 2},
    {"EditText_23X13", Family::EditText, 23, 13, 1},
    {"EditText_37X13", Family::EditText, 37, 13, 1},
    {"EditText_40X13", Family::EditText, 40, 13, 1},
    {"EditText_96X13", Family::EditText, 96, 13, 1},
    {"EditText_114X13", Family::EditText, 114, 13, 1},
    {"EditText_154X13", Family::EditText, 154, 13, 1},
    {"EditText_164X16", Family::EditText, 164, 16, 1},

    // Value bars and the zone/slope bar.
    {"HorizontalValueBarBack_96X13_4C", Family::ValueBarBack, 96, 13, 1},
    {"HorizontalValueBarBack_103X13", Family::ValueBarBack, 103, 13, 1},
    {"HorizontalValueBar", Family::ValueBar, 63, 9, 1},
    {"VerticalValueBarBack", Family::ValueBarBack, 23, 112, 1},
    {"VerticalValueBarUnsigned", Family::ValueBar, 19, 108, 1},
    {"VerticalValueBarBack_Prog", Family::ValueBarBack, 23, 100, 1},
    {"VerticalValueBar_Prog", Family::ValueBar, 19, 96, 1},
    {"VerticalValueBarBack_Multi", Family::ValueBarBack, 23, 94, 1},
    {"VerticalValueBar_Multi", Family::ValueBar, 19, 90, 1},
    {"HorizontalValueBar_ArpLength_Back", Family::ValueBarBack, 338, 10, 1},
    {"ZoneSlopeBarBack", Family::ValueBarBack, 541, 9, 1},
    {"ZoneBar", Family::ZoneBar, 525, 5, 1},
    {"SlopeBar", Family::ZoneBar, 525, 5, 1},

    // Knobs, wheel and keyboard.
    {"Knob_Meter", Family::Knob, 36, 37, 1},
    {"Knob_MeterBack", Family::Knob, 36, 37, 1},
    {"Knob_RealTimeKnob", Family::Knob, 41, 41, 127},
    {"ControllerWheel", Family::Wheel, 19, 61, 128},
    {"ControllerKeyboard", Family::Keyboard, 676, 71, 8},

    // MIDI activity indicators of the combination (plain) and multi (Sw) columns.
    {"MidiIndicatorNum01", Family::MidiIndicator, 13, 14, 6},
    {"MidiIndicatorNum02", Family::MidiIndicator, 13, 14, 6},
    {"MidiIndicatorNum03", Family::MidiIndicator, 13, 14, 6},
    {"MidiIndicatorNum04", Family::MidiIndicator, 13, 14, 6},
    {"MidiIndicatorNum05", Family::MidiIndicator, 13, 14, 6},
    {"MidiIndicatorNum06", Family::MidiIndicator, 13, 14, 6},
    {"MidiIndicatorNum07", Family::MidiIndicator, 13, 14, 6},
    {"MidiIndicatorNum08", Family::MidiIndicator, 13, 14, 6},
    {"MidiIndicatorNum09", Family::MidiIndicator, 13, 14, 6},
    {"MidiIndicatorNum10", Family::MidiIndicator, 13, 14, 6},
    {"MidiIndicatorNum11", Family::MidiIndicator, 13, 14, 6},
    {"MidiIndicatorNum12", Family::MidiIndicator, 13, 14, 6},
    {"MidiIndicatorNum13", Family::MidiIndicator, 13, 14, 6},
    {"MidiIndicatorNum14", Family::MidiIndicator, 13, 14, 6},
    {"MidiIndicatorNum15", Family::MidiIndicator, 13, 14, 6},
    {"MidiIndicatorNum16", Family::MidiIndicator, 13, 14, 6},
    {"MidiIndicatorNum01Sw", Family::MidiIndicator, 26, 14, 6},
    {"MidiIndicatorNum02Sw", Family::MidiIndicator, 26, 14, 6},
    {"MidiIndicatorNum03Sw", Family::MidiIndicator, 26, 14, 6},
    {"MidiIndicatorNum04Sw", Family::MidiIndicator, 26, 14, 6},
    {"MidiIndicatorNum05Sw", Family::MidiIndicator, 26, 14, 6},
    {"MidiIndicatorNum06Sw", Family::MidiIndicator, 26, 14, 6},
    {"MidiIndicatorNum07Sw", Family::MidiIndicator, 26, 14, 6},
    {"MidiIndicatorNum08Sw", Family::MidiIndicator, 26, 14, 6},
    {"MidiIndicatorNum09Sw", Family::MidiIndicator, 26, 14, 6},
    {"MidiIndicatorNum10Sw", Family::MidiIndicator, 26, 14, 6},
    {"MidiIndicatorNum11Sw", Family::MidiIndicator, 26, 14, 6},
    {"MidiIndicatorNum12Sw", Family::MidiIndicator, 26, 14, 6},
    {"MidiIndicatorNum13Sw", Family::MidiIndicator, 26, 14, 6},
    {"MidiIndicatorNum14Sw", Family::MidiIndicator, 26, 14, 6},
    {"MidiIndicatorNum15Sw", Family::MidiIndicator, 26, 14, 6},
    {"MidiIndicatorNum16Sw", Family::MidiIndicator, 26, 14, 6},

    // Selectors and scroll bars.
    {"SoundSelector_LCD_139X25", Family::Selector, 139, 25, 1},
    {"SoundSelector_LCD_180X25", Family::Selector, 180, 25, 1},
    {"MiniProgramSelector", Family::Selector, 69, 24, 1},
    {"Scrollbar_Blue_Vertical_IncDec", Family::ScrollBar, 15, 15, 4},
    {"Scrollbar_Blue_Horizontal_IncDec", Family::ScrollBar, 15, 15, 4},
    {"Scrollbar_Red_Vertical_IncDec", Family::ScrollBar, 15, 15, 4},

    // Graphs.
    {"Container_Graph_Large", Family::Graph, 212, 109, 1},
    {"Container_Graph_Unsigned_Large", Family::Graph, 212, 109, 1},
    {"Container_Graph_Small", Family::Graph, 161, 85, 1},
    {"PointNameFilterAmpEg", Family::PointName, 3, 5, 6},
    {"PointNameFilter", Family::PointName, 3, 5, 2},

    // Panels.
    {"Container_CombiPlay_Timbre", Family::Container, 71, 253, 1},
    {"Container_MultiPlay_Track", Family::Container, 71, 202, 1},
    {"Container_ToneAdj_Timbre", Family::Container, 71, 403, 1},
    {"Container_ArpControls", Family::Container, 71, 91, 1},
    {"Container_CombiInsertFX", Family::Container, 71, 91, 1},
    {"Container_Plane_170X31", Family::Container, 170, 31, 1},
    {"Container_Plane_221X29", Family::Container, 221, 29, 1},
    {"Container_Plane_260X21", Family::Container, 260, 21, 1},
    {"Container_Plane_298X43", Family::Container, 298, 43, 1},
    {"Container_HorizontalBar", Family::Container, 567, 21, 1},
    {"Container_HorizontalBar_Checks", Family::Container, 567, 21, 1},
    {"Container_SectionLabel", Family::Container, 60, 23, 1},
    {"Container_MasterFX_Routing", Family::Container, 230, 95, 1},
    {"Container_UserScale_Octave", Family::Container, 420, 104, 1},
    {"Container_UserScale_Octave10", Family::Container, 420, 104, 1},
    {"Container_ProgPlay_Overview_Basic", Family::Container, 136, 46, 1},
    {"Container_ProgPlay_Overview_EG", Family::Container, 110, 80, 1},
    {"Container_ProgPlay_Overview_OSC", Family::Container, 261, 19, 1},
    {"Container_ProgPlay_Overview_LFO", Family::Container, 80, 44, 1},
    {"Container_ProgPlay_Overview_FG", Family::Container, 90, 92, 1},
    {"Container_ProgPlay_Overview_MasterFX", Family::Container, 136, 58, 1},
    {"Container_ProgPlay_Overview_MasterEQ", Family::Container, 136, 82, 1},

    // Pictures.
    {"Image_About", Family::Image, 500, 375, 1},
    {"Image_Keyboard", Family::Image, 525, 22, 1},
    {"Image_VelocityScale", Family::Image, 525, 20, 1},
    {"Image_RedArrow_Down", Family::Image, 7, 6, 1},
    {"Image_RedArrow_Up_W6", Family::Image, 6, 8, 1},
    {"Image_MFX_Routing_MFX1ToMFX2", Family::Image, 8, 20, 1},
    {"Image_MFX_Routing_MFX2ToMFX1", Family::Image, 8, 20, 1},
};
inline constexpr std::size_t kSkinCount = sizeof(kSkins) / sizeof(kSkins[0]);

// Geometry of the tab strips as the tab controls are given it: tab j starts at
// j x (tabWidth + gap) + (j > 0 ? firstExtra : 0); the first tab is firstExtra wider and
// the last is followed by lastExtra.
struct TabStripPlan {
  const char* name;
  int tabWidth;
  int gap;
  int firstExtra;
  int lastExtra;
  int tabs;
  constexpr int Width() const { return firstExtra + tabs * tabWidth + (tabs - 1) * gap + lastExtra; }
};

inline constexpr TabStripPlan kTabStrips[] = {
    {"Tab_BlueBrowser_Browser", 76, 2, 2, 5, 2},
    {"Tab_Combi_Main", 61, 2, 2, 4, 8},
    {"Tab_Multi_Main", 61, 2, 2, 4, 8},
    {"Tab_Prog_Main", 54, 3, 2, 9, 10},
    {"Tab_Global_Main_Q70", 61, 2, 2, 4, 6},
    {"Tab_Global_Main_Q60", 61, 2, 2, 4, 7},
    {"Tab_Low_Prog_Basic", 61, 2, 2, 4, 5},
    {"Tab_Low_Prog_Pitch", 61, 2, 2, 4, 5},
    {"Tab_Low_Prog_Filter", 61, 2, 2, 4, 5},
    {"Tab_Low_Prog_LFOs", 61, 2, 2, 4, 4},
    {"Tab_Low_Prog_Amp", 61, 2, 2, 4, 6},
    {"Tab_Low_InsertFX", 61, 2, 2, 4, 2},
    {"Tab_Low_MasterFX", 61, 2, 2, 4, 4},
    {"Tab_Low_Combi_Arp", 61, 2, 2, 4, 4},
    {"Tab_RedBrowser_LoadProgram", 154, 2, 2, 5, 1},
    {"Tab_RedBrowser_LoadEffect", 154, 2, 2, 5, 1},
    {"Tab_RedBrowser_LoadMultisample", 154, 2, 2, 5, 1},
    {"Tab_RedBrowser_LoadDrumSample", 154, 2, 2, 5, 1},
    {"Tab_RedBrowser_LoadDrumKit", 154, 2, 2, 5, 1},
    {"Tab_RedBrowser_LoadArpeggiator", 154, 2, 2, 5, 1},
    {"Tab_Write_Combi", 154, 2, 2, 5, 1},
    {"Tab_Write_Prog", 154, 2, 2, 5, 1},
    {"Tab_Write_Multi", 154, 2, 2, 5, 1},
    {"Tab_Rename_DrumKit", 154, 2, 2, 5, 1},
    {"Tab_Rename_ArpPattern", 154, 2, 2, 5, 1},
};

constexpr const SkinRow* FindSkin(const char* name) {
  for (const SkinRow& s : kSkins) {
    const char* a = s.name;
    const char* b = name;
    while (*a && *a == *b) ++a, ++b;
    if (*a == *b) return &s;
  }
  return nullptr;
}

}  // namespace Q27Skins
