#pragma once
// The editor side of the plug-in interface: the host asks the plug-in's editor for its
// size, opens it inside a window of the host's (an X window id on this platform), calls
// idle regularly and closes it.
#include <cstdint>

class AudioEffect;  // the plug-in the editor belongs to; opaque here

// The editor's rectangle as the host reads it.
struct ERect {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};

class AEffEditor {
 public:
  explicit AEffEditor(AudioEffect* effect) : effect(effect) {}
  virtual ~AEffEditor() = default;

  virtual bool getRect(ERect** rect) {
    *rect = nullptr;
    return false;
  }
  virtual bool open(void* ptr) {
    systemWindow = ptr;
    return false;
  }
  virtual void close() { systemWindow = nullptr; }
  virtual void idle() {}
  virtual bool setKnobMode(int) { return false; }
  virtual bool onKeyDown(int, int, int) { return false; }
  virtual bool onKeyUp(int, int, int) { return false; }
  virtual bool onWheel(float) { return false; }

  AudioEffect* getEffect() const { return effect; }
  void* getSystemWindow() const { return systemWindow; }

 protected:
  AudioEffect* effect = nullptr;
  void* systemWindow = nullptr;
};
