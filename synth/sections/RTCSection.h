#pragma once
// The real-time-control page: a 16-byte view of the knobs, arpeggiator controls and
// tempo that follows the mode the editor shows. PAGE and the arpeggiator controls and
// tempo read and write the sound of the mode (or the global aliases in global mode); the
// knobs send control changes at once and are remembered per multi track, so that their
// values can be sent again after a dump has reset the instrument's sound.
#include <cstdint>

#include "synth/sections/SectionImplBase.h"

namespace Q27Q0 {

class CRTCSectionImpl final : public CSectionImplBaseT<CRTCSectionImpl, ISection> {
 public:
  using Base = CSectionImplBaseT<CRTCSectionImpl, ISection>;

  static constexpr ParamId kPage = 0x8000;
  static constexpr ParamId kCutoff = 0x8001;
  static constexpr ParamId kKnob1B = 0x8005;
  static constexpr ParamId kKnob4B = 0x8008;
  static constexpr ParamId kArpGate = 0x8009;
  static constexpr ParamId kTempo = 0x800C;

  static constexpr int kTracks = 16;
  static constexpr int kKnobs = 8;
  static constexpr int kKnobMemorySize = kTracks * kKnobs;
  // Bit 7 of a knob memory byte marks a knob that has been turned.
  static constexpr uint8_t kTouched = 0x80;

  CRTCSectionImpl();

  // Binds to the section's own block (binding.data and size are ignored); global serves
  // the global mode.
  void BindRTC(SectionBinding binding, const SoundSectionSet& sounds, ISection* global);

  int32_t GetValue(ParamId id) const override;
  int32_t SetValueEx(ParamId id, int32_t value, uint32_t flags) override;
  DisplayText GetValueText(ParamId id) const override;
  DisplayText SetValueTextEx(ParamId id, const char* text, uint32_t flags) override;

  // The knob memory: one byte per multi track (track 0 outside multi mode) and knob.
  void GetKnobMemory(uint8_t out[kKnobMemorySize]) const;
  // Takes the memory and sends every touched knob again, for every multi track in
  // multi mode of the instrument (only the current track is told to the sinks).
  void RestoreKnobs(const uint8_t memory[kKnobMemorySize], uint32_t flags);

  // A control change that went to or came from the instrument, shown in the model: the
  // knobs, the assignable knobs, and the pan, sends, volume and portamento of the
  // combination and multi tracks it reaches. Sinks are told; nothing is sent back.
  // Any thread (the MIDI input thread, the host's audio thread).
  void MirrorControlChange(int status, int controller, int value);
  // The eight knobs back to their centre with the flags, and the knob memory cleared.
  void ResetKnobValues(uint32_t flags);

 private:
  // Where PAGE, the arpeggiator controls and the tempo live in a mode.
  struct ModeRow {
    ISection* section;
    ParamId ab, msb;      // realtime controls A/B and C
    ParamId follow[4];    // arpeggiator gate, velocity, length and tempo
  };
  bool ModeRowOf(uint8_t mode, ModeRow* out) const;
  // The sound-mode id behind 0x8009 to 0x800C, or 0 outside them.
  static int32_t FollowIndex(ParamId id) { return id >= kArpGate && id <= kTempo ? id - kArpGate + 1 : 0; }
  bool InMultiMode() const;
  int32_t CurrentMultiTrack() const;
  int32_t KnobChannel() const;
  int32_t KnobAssignment(int knob) const;
  void SendKnob(ParamId id, int32_t value);
  void SendControlChange(int32_t channel, int32_t controller, int32_t value);
  // The tracks of the multi or the combination edit view a control change reaches.
  void MirrorToTracks(ISoundSection* sound, int tracks, int controller, int value, bool multi, int channel);
  // A control channel (0-15, 16 global, 17 the channel of any track) resolved for the
  // channel of a control change: true when it means that channel.
  bool ControlChannelMatches(ISoundSection* sound, int tracks, ParamId controlChannel, int channel, int global,
                             bool allowAny) const;

  SoundSectionSet sections_;
  ISection* global_ = nullptr;
  uint8_t block_[16];
  uint8_t knobMemory_[kTracks][kKnobs];  // under the data lock
};

}  // namespace Q27Q0
