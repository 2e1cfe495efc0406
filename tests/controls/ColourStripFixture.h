#pragma once
// Controls on a layer of an editor window of the in-memory window system, reporting to a
// listener that writes down what it hears, and frame strips whose frames each have a
// colour of their own so that a pixel tells which frame was drawn.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/ui/EditorFixture.h"
#include "ui/resources/BitmapFont.h"
#include "ui/core/CUfwBmp.h"
#include "ui/core/CUfwOffscreenContext.h"
#include "ui/controls/CRWCtrlGraph.h"

namespace ControlTest {

using Ufw::NativeEventType;
using UfwTest::Log;

// Opaque and distinct: frame f of a test strip.
inline uint32_t FrameColour(int f) { return 0xFF000000u | (0x10u * (f + 1)) << 16 | (0x0Fu * (f + 3)) << 8 | 0x21u; }

// width x (frameHeight x frames), frame f filled with FrameColour(f).
inline std::unique_ptr<CUfwBmp> MakeStrip(int width, int frameHeight, int frames) {
  auto bmp = std::make_unique<CUfwBmp>();
  bmp->Create(width, frameHeight * frames);
  uint8_t* p = bmp->Pixels();
  for (int y = 0; y < frameHeight * frames; ++y) {
    const uint32_t c = FrameColour(y / frameHeight);
    for (int x = 0; x < width; ++x, p += 4) {
      p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16), p[3] = uint8_t(c >> 24);
    }
  }
  return bmp;
}

inline uint32_t PixelOf(const CUfwBmp& bmp, int x, int y) {
  const uint8_t* p = bmp.Pixels() + (size_t(y) * bmp.GetWidth() + x) * 4;
  return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// Every channel within tolerance (tints and blends round).
inline bool Near(uint32_t pixel, uint32_t colour, int tolerance = 2) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = int(pixel >> shift & 0xFF), b = int(colour >> shift & 0xFF);
    if (a - b > tolerance || b - a > tolerance) return false;
  }
  return true;
}

// A font whose every glyph is a solid white block 4 wide, in cells of cellHeight.
struct BlockFont {
  explicit BlockFont(int advance = 10, int cellHeight = 5, int textHeight = 5) {
    strip.Create(4, cellHeight * 128);
    uint8_t* p = strip.Pixels();
    for (int i = 0; i < 4 * cellHeight * 128 * 4; ++i) p[i] = 0xFF;
    font.strip = &strip;
    for (int c = 0; c < 128; ++c) font.drawWidth[c] = 4, font.advance[c] = advance;
    font.cellHeight = cellHeight;
    font.textHeight = textHeight;
  }
  CUfwBmp strip;
  BitmapFont font{};
};

// How the log below shows a reported value: a negative one has the gesture bit set.
inline std::string Reported(int value) {
  return value < 0 ? "held " + std::to_string(value & 0x7FFFFFFF) : "value " + std::to_string(value);
}

// What a page would hear from its controls, as text.
class RecordingListener : public CUfwControlListener {
 public:
  Log log;
  bool takeAction = false;   // OnControlAction answers true
  bool haveDefault = false;  // GetDefaultValue supplies defaultValue
  int defaultValue = 0;
  std::vector<EnvelopePoint> points;  // every reported EnvelopePoint
  std::vector<std::string> texts;     // every reported text, when textsAreStrings

  bool textsAreStrings = false;

  void OnControlValueChanged(CUfwControl*, int value) override {
    const bool held = (static_cast<uint32_t>(value) & kUfwGestureBit) != 0;
    log.push_back(held ? "held " + std::to_string(value & 0x7FFFFFFF) : "value " + std::to_string(value));
  }
  void OnControlTextChanged(CUfwControl*, const void* payload) override {
    if (textsAreStrings) {
      texts.emplace_back(static_cast<const char*>(payload));
      log.push_back("text " + texts.back());
      return;
    }
    const auto* p = static_cast<const EnvelopePoint*>(payload);
    points.push_back(*p);
    log.push_back("point " + std::to_string(p->index) + " " + std::to_string(p->level) + " " + std::to_string(p->time));
  }
  bool GetDefaultValue(CUfwControl*, int* value) override {
    log.push_back("default?");
    if (haveDefault) *value = defaultValue;
    return haveDefault;
  }
  void OnGestureBegin(CUfwControl*) override { log.push_back("begin"); }
  void OnGestureEnd(CUfwControl*) override { log.push_back("end"); }
  bool OnControlAction(CUfwControl*, int, int, UfwKeyModifiers) override {
    log.push_back("action?");
    return takeAction;
  }
  bool OnControlLButtonDblClk(CUfwControl*, int, int, UfwKeyModifiers) override {
    log.push_back("dblclk?");
    return false;
  }
  bool OnControlRButtonDown(CUfwControl*, int x, int y, UfwKeyModifiers) override {
    log.push_back("right " + std::to_string(x) + "," + std::to_string(y));
    return true;
  }
  bool OnControlCaptureLost(CUfwControl*) override {
    log.push_back("lost");
    return false;
  }
  Log Take() {
    Log taken;
    taken.swap(log);
    return taken;
  }
};

// A visible layer over the whole editor (200 x 120 at the window's origin).
class ControlTest : public UfwTest::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    layer = AddLayer("layer", 0, 0, 200, 120);
    layer->handles = false;
  }
  void TearDown() override {
    layer.reset();
    EditorTest::TearDown();
  }
  // Listener, shown, enabled and added to the layer.
  void Place(CUfwControl& control) {
    control.SetListener(&listener);
    control.Show(false);
    control.Enable(false);
    layer->AddControl(&control, false);
  }
  void Press(int x, int y, int mods = 0) { Mouse(NativeEventType::LButtonDown, x, y, mods); }
  void Drag(int x, int y, int mods = 0) { Mouse(NativeEventType::MouseMove, x, y, mods); }
  void Release(int x, int y, int mods = 0) { Mouse(NativeEventType::LButtonUp, x, y, mods); }
  // The control drawn into the layer's offscreen now.
  uint32_t LayerPixel(CUfwControl& control, int x, int y) {
    control.Update(true, false);
    return PixelOf(*layer->GetOffscreen()->GetBitmap(), x, y);
  }

  std::unique_ptr<UfwTest::TestLayer> layer;
  RecordingListener listener;
};

}  // namespace ControlTest
