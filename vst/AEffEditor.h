#pragma once
// The plug-in's editor as the effect's dispatcher sees it: the host asks its size, opens
// it inside a parent window of its own, gives it idle time and closes it. The defaults do
// nothing and refuse what they cannot do; the plug-in's editor overrides what it offers.
#include "vst/VstAbi.h"

class AudioEffect;

class AEffEditor {
 public:
  explicit AEffEditor(AudioEffect* effect = nullptr) : effect_(effect) {}
  virtual ~AEffEditor() = default;
  AEffEditor(const AEffEditor&) = delete;
  AEffEditor& operator=(const AEffEditor&) = delete;

  // *rect points at the editor's size afterwards; false (and *rect null) without one.
  virtual bool getRect(ERect** rect) {
    if (rect) *rect = nullptr;
    return false;
  }
  // parent is the host's window (an X window id on Linux). The default remembers it and
  // answers false: there is no window of ours.
  virtual bool open(void* parent) {
    systemWindow_ = parent;
    return false;
  }
  virtual void close() { systemWindow_ = nullptr; }
  virtual bool isOpen() { return systemWindow_ != nullptr; }
  virtual void idle() {}

  virtual bool onKeyDown(VstKeyCode& keyCode) {
    (void)keyCode;
    return false;
  }
  virtual bool onKeyUp(VstKeyCode& keyCode) {
    (void)keyCode;
    return false;
  }
  // 0 circular, 1 circular relative, 2 linear.
  virtual bool setKnobMode(VstInt32 mode) {
    (void)mode;
    return false;
  }

  AudioEffect* getEffect() { return effect_; }

 protected:
  AudioEffect* effect_;
  void* systemWindow_ = nullptr;
};
