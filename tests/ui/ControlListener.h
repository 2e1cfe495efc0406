#pragma once
// A page stand-in for control tests: records what controls report, optionally takes
// clicks, supplies a default value and writes reported values back as a page would.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/core/CUfwControl.h"
#include "ui/controls/CUfwCtrlList.h"

namespace UfwTest {

class RecordingListener : public CUfwControlListener {
 public:
  std::vector<std::string> log;
  bool takeAction = false;     // OnControlAction answers true
  bool echo = false;           // a final value is written back with SetValue
  bool hasDefault = false;
  int defaultValue = 0;

  void OnControlValueChanged(CUfwControl* control, int value) override {
    const bool held = (static_cast<uint32_t>(value) & kUfwGestureBit) != 0;
    const int plain = static_cast<int>(static_cast<uint32_t>(value) & ~kUfwGestureBit);
    log.push_back("value " + std::to_string(held ? plain : value) + (held ? " held" : ""));
    if (echo && !held) control->SetValue(value, true);
  }
  void OnControlTextChanged(CUfwControl*, const void* payload) override {
    log.push_back(std::string("text ") + static_cast<const char*>(payload));
  }
  bool GetDefaultValue(CUfwControl*, int* value) override {
    if (hasDefault) *value = defaultValue;
    return hasDefault;
  }
  void OnGestureBegin(CUfwControl*) override { log.push_back("begin"); }
  void OnGestureEnd(CUfwControl*) override { log.push_back("end"); }
  bool OnControlAction(CUfwControl*, int, int, UfwKeyModifiers) override {
    if (takeAction) log.push_back("action");
    return takeAction;
  }
  bool OnControlCaptureLost(CUfwControl*) override {
    log.push_back("lost");
    return false;
  }
  // Kind 0 asks the page to set a row's selection; the others are recorded.
  bool OnListItemNotify(CUfwControl*, int kind, int index, const void* payload) override {
    if (kind == CUfwCtrlList::kNotifySetSelected) {
      const_cast<CUfwCtrlListItem*>(static_cast<const CUfwCtrlListItem*>(payload))->SetSelected(index == 1);
      return true;
    }
    log.push_back("notify " + std::to_string(kind) + " " + std::to_string(index));
    if (kind == CUfwCtrlList::kNotifyDragStart) lastDrag = *static_cast<const UfwListDragStart*>(payload);
    if (kind == CUfwCtrlList::kNotifyContextUp) lastPoint = *static_cast<const CUfwPoint*>(payload);
    return true;
  }

  // Drags over a control, taken with a copy.
  bool OnControlDragEnter(CUfwControl*, CUfwDragData*, void*, int x, int y, UfwKeyModifiers mods,
                          UfwDragEffect* effect) override {
    return Drag("drag enter", x, y, mods, effect);
  }
  bool OnControlDragOver(CUfwControl*, CUfwDragData*, void*, int x, int y, UfwKeyModifiers mods,
                         UfwDragEffect* effect) override {
    return Drag("drag over", x, y, mods, effect);
  }
  bool OnControlDragLeave(CUfwControl*, void*) override {
    log.push_back("drag leave");
    return true;
  }
  bool OnControlDrop(CUfwControl*, CUfwDragData*, void*, int x, int y, UfwKeyModifiers mods,
                     UfwDragEffect* effect) override {
    return Drag("drop", x, y, mods, effect);
  }

  UfwListDragStart lastDrag{};
  CUfwPoint lastPoint{};

  bool Drag(const char* what, int x, int y, UfwKeyModifiers mods, UfwDragEffect* effect) {
    log.push_back(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y) + " mods " +
                  std::to_string(mods));
    *effect = 2;
    return true;
  }

  std::vector<std::string> Take() {
    std::vector<std::string> taken;
    taken.swap(log);
    return taken;
  }
};

}  // namespace UfwTest
