// Connecting to the instrument, synchronising with it, and giving everything back: the
// port search, Local Control, the reception of all data, the hardware backup, the host
// session laid over it, the transmission of a whole image and the disconnection.
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "synth/remote/RemoteSynthImpl.h"
#include "synth/files/FileIO.h"
#include "base/MIDIIOCommon.h"
#include "base/dialogs/MessageBox.h"
#include "base/Preferences.h"
#include "base/Trace.h"

namespace Q27Q0 {

namespace {

// Controller 122 is Local Control in the MIDI standard; SendLocalControl gives it 127 for on and 0
// for off.
constexpr uint8_t kLocalControlCC = 122;
// A whole transfer is drawn on this scale of 1000: the all-data dump takes the first 970 units,
// and the three edit buffers follow at 980, 990 and 1000.
constexpr uint32_t kProgressRange = 1000;
constexpr uint32_t kAllDataPart = 970;
// Only a capacity to begin with; a longer session makes the string grow.
constexpr uint32_t kSessionReserve = 900000;
constexpr ParamId kAutoLocalControl = 0x9000;

const char kRetryText[] =
    "The data failed to synchronize.\nBe sure not to touch the instrument or the computer's mouse\n"
    "and keyboard while data is being sent or received.\n\nRetry?";

// The instrument's three edit buffers and selections, and the mode, of one image.
struct CurrentSounds {
  uint8_t program[kProgramSize];
  uint8_t combi[kCombiSize];
  uint8_t multi[kMultiSize];
  uint8_t programSel[2], combiSel[2], multiNumber;
  uint8_t mode;

  // Everything is copied out, so SendAll can go on using these sounds after it has released the
  // image lock.
  explicit CurrentSounds(const uint8_t* image) {
    std::memcpy(program, image + kCurProgramOffset, kProgramSize);
    std::memcpy(combi, image + kCurCombiOffset, kCombiSize);
    std::memcpy(multi, image + kCurMultiOffset, kMultiSize);
    programSel[0] = image[kProgramRecordOffset + kRecordBankByte];
    programSel[1] = image[kProgramRecordOffset + kRecordNumberByte];
    combiSel[0] = image[kCombiRecordOffset + kRecordBankByte];
    combiSel[1] = image[kCombiRecordOffset + kRecordNumberByte];
    // A multi is selected by number alone; SendAll puts bank 0 in front of it.
    multiNumber = image[kMultiRecordOffset + kRecordNumberByte];
    mode = image[kModeByteOffset];
  }
};

// Packs the model's blocks without gaps, in list order, whatever their offsets in the image:
// blocks of 10 and 20 bytes land at 0 and 10. The block sizes must add up to no more than
// AllDataSize(model), since the copy does not check the end of the buffer.
std::vector<uint8_t> BuildAllData(int model, const uint8_t* image) {
  std::vector<uint8_t> all(AllDataSize(model));
  const AllDataBlockList list = AllDataBlocks(model);
  uint32_t at = 0;
  for (int i = 0; i < list.count; ++i) {
    std::memcpy(all.data() + at, image + list.blocks[i].offset, list.blocks[i].size);
    at += list.blocks[i].size;
  }
  return all;
}

}  // namespace

// The title depends on standalone_, so Connect sets that flag before the first message box can
// appear.
const char* CRemoteSynthImpl::ProductName() const {
  if (model_ == kModelQ60) return standalone_ ? "Q60 Editor" : "Q60 Plug-In Editor";
  return standalone_ ? "Q70 Editor" : "Q70 Plug-In Editor";
}

std::string CRemoteSynthImpl::SetupText(ParamId id) {
  return std::string(sections_.Setup().GetValueText(id).Full());
}

void CRemoteSynthImpl::SendLocalControl(bool on) {
  // The low four bits of the status byte carry the channel, counted from 0: on channel value 2,
  // switching on sends B2 7A 7F.
  const uint8_t message[3] = {static_cast<uint8_t>(0xB0 | (link_->GetGlobalChannel() & 0x0F)), kLocalControlCC,
                              static_cast<uint8_t>(on ? 127 : 0)};
  link_->SendShortMessage(MIDIIO::NowMicros(), message, 3);
}

bool CRemoteSynthImpl::AskRetry() {
  return UfwMessageBoxNoOwner(kRetryText, ProductName(), 1, 0) == kUfwMessageBoxOk;
}

bool CRemoteSynthImpl::SaveSetupValue(ParamId id) { return sections_.Setup().SaveValue(*preferences_, id); }

bool CRemoteSynthImpl::SaveAllSetupValues() { return sections_.Setup().SaveSetup(*preferences_); }

// ---------------------------------------------------------------------------------------

bool CRemoteSynthImpl::Connect(bool standalone, bool synchronise) {
  // A second call only announces the state again; its arguments are ignored and nothing is
  // synchronised anew.
  if (connected_) {
    PostConnectionState();
    return true;
  }
  // The dialog belongs to the call whose OpenProgress returned true, and only that call closes it.
  // ReceiveAll and SendAll keep the same rule, so when run from here they share this dialog.
  const bool opened = link_->OpenProgress();
  responding_ = true;
  connected_ = true;
  standalone_ = standalone;

  const std::string inName = SetupText(CSetupSectionImpl::kMIDIInName);
  const std::string outName = SetupText(CSetupSectionImpl::kMIDIOutName);
  bool found = false;
  // Both names are needed for a direct attempt. With either one empty the full search starts at
  // once, without the question asked after a failed attempt.
  if (!inName.empty() && !outName.empty()) {
    found = link_->ConnectToPorts(this, standalone, inName, outName);
    if (!found) {
      const std::string text =
          std::string(model_ == kModelQ60 ? "Q60" : "Q70") + " Hardware is not found.\nRescan whole all MIDI devices?";
      if (UfwMessageBoxNoOwner(text.c_str(), ProductName(), 1, 0) == kUfwMessageBoxOk)
        found = link_->SearchPorts(this, standalone);
    }
  } else {
    found = link_->SearchPorts(this, standalone);
  }
  if (!found) {
    TracePrintf("RemoteSynth: connection failed\n");
    connected_ = false;
    if (opened) link_->CloseProgress();
    return false;
  }
  // Only now that the instrument answered: a failed connection keeps what the musician
  // did offline.
  RefreshHostSession();
  // Must come after RefreshHostSession, which builds the session from the image; the other way
  // round it would save factory data in place of the offline work.
  image_.ResetToFactory(model_);

  MIDIPortDesc outDesc, inDesc;
  ModeData md;
  link_->GetConnectionInfo(&outDesc, &inDesc, nullptr, &md);
  TracePrintf("RemoteSynth: connected, out=\"%s\" in=\"%s\"\n", outDesc.name.c_str(), inDesc.name.c_str());
  // The search may have settled on another port than the stored one. Setup and preferences are
  // written only when the name really differs.
  if (inName != inDesc.name) {
    sections_.Setup().SetValueTextEx(CSetupSectionImpl::kMIDIInName, inDesc.name.c_str(), kSetNotify);
    SaveSetupValue(CSetupSectionImpl::kMIDIInName);
  }
  if (outName != outDesc.name) {
    sections_.Setup().SetValueTextEx(CSetupSectionImpl::kMIDIOutName, outDesc.name.c_str(), kSetNotify);
    SaveSetupValue(CSetupSectionImpl::kMIDIOutName);
  }
  // The maker's USB-MIDI driver notice: the ALSA sequencer does not tell which driver
  // is behind a port, so there is nothing to check and no notice to show.

  uint8_t mode = md.Mode();
  // A mode above kModeMulti is not taken over: the instrument is moved to combi play, and the
  // image follows through the same variable.
  if (mode > kModeMulti) {
    link_->SendModeChange(kModeCombiPlay);
    mode = kModeCombiPlay;
  }

  // Local Control is touched only when it is not already as wanted. localControlChange_ remembers
  // what was done, 1 for switched on and 2 for switched off, so that Disconnect can reverse it; 0
  // means there is nothing to reverse.
  if (standalone && !md.LocalControl()) {
    TracePrintf("RemoteSynth: turn local control ON\n");
    localControlChange_ = 1;
    SendLocalControl(true);
  } else if (!standalone && md.LocalControl() && sections_.Setup().GetValue(kAutoLocalControl) != 0) {
    TracePrintf("RemoteSynth: turn local control OFF\n");
    localControlChange_ = 2;
    SendLocalControl(false);
  }

  {
    // The link is live by now, and its callbacks write the same image on the MIDI input thread.
    CUfwAutoLock hold(image_.Lock());
    uint8_t* image = image_.Data();
    image[kProgramRecordOffset + kRecordBankByte] = md.bytes[6];
    image[kProgramRecordOffset + kRecordNumberByte] = md.bytes[7];
    image[kCombiRecordOffset + kRecordBankByte] = md.bytes[10];
    image[kCombiRecordOffset + kRecordNumberByte] = md.bytes[11];
    image[kMultiRecordOffset + kRecordBankByte] = 0;
    image[kMultiRecordOffset + kRecordNumberByte] = md.bytes[15];
  }
  SetModes(mode, mode);

  if (synchronise) {
    // A failed reception is repeated until it succeeds, is cancelled or the user declines.
    // AskRetry stands last in the condition so that no question appears after a cancel.
    RemoteResult r = ReceiveAll("synchronizing...");
    while (r < 0 && r != QE_CANCEL && !link_->IsCancelled() && AskRetry()) r = ReceiveAll("synchronizing...");
    bool restored = false;
    if (r >= 0) {
      // The backup is the instrument's data before any host session is laid over it.
      // RestoreHostSession reads it as its base, so it must be filled first.
      backup_.CopyFrom(image_);
      backupValid_ = true;
      restored = hostSession_.empty() || RestoreHostSession();
    }
    // A failed synchronisation is only traced here: the connection stands and Connect still
    // returns true.
    TracePrintf("RemoteSynth: initial persistence %s\n", r >= 0 && restored ? "succeeded" : "failed");
  }

  RefreshPatterns();
  dispatcher_->SetTimer(pollId_, static_cast<int>(options_.timing.pollMs));
  PostConnectionState();
  // The dialog goes first: a Cancel the user pressed in it must not fail the first poll.
  if (opened) link_->CloseProgress();
  Poll();
  return true;
}

void CRemoteSynthImpl::RefreshHostSession() {
  // Type 0 marks a session that cannot be rebuilt from the image; it stays as it was loaded.
  if (hostSession_.empty() || sessionType_ == 0) return;
  std::vector<uint8_t> snapshot = ImageCopy();
  FileRequest request;
  request.type = sessionType_;
  request.image = snapshot.data();
  request.selection = sessionSelection_;
  sections_.RTC().GetKnobMemory(request.editorState.data());
  std::ostringstream os;
  // Should it not save, the session goes as it was loaded.
  if (FileIO::Save(os, model_, &request)) hostSession_ = std::move(os).str();
}

// The host session that arrived before the connection, laid over the hardware's data
// through the setup's filters and sent back. It is used once: a session that fails here
// is dropped with a message, so that no later save carries it in place of the image.
bool CRemoteSynthImpl::RestoreHostSession() {
  // A moved-from string has no guaranteed content, so the clear is what makes the later empty()
  // tests reliable. From here on each way out leaves the session used up.
  const std::string session = std::move(hostSession_);
  hostSession_.clear();
  const auto dropped = [&](const char* trace) {
    TracePrintf("%s", trace);
    UfwMessageBoxNoOwner("The song's data could not be restored to the instrument.", ProductName(), 0, 0);
    return false;
  };
  // Everything on copies: the image lock is never held across the file code.
  std::vector<uint8_t> work = ImageCopy();
  FileRequest request;
  request.image = work.data();
  sections_.RTC().GetKnobMemory(request.editorState.data());
  {
    std::istringstream is(session);
    if (!FileIO::Load(is, model_, &request)) return dropped("RemoteSynth: Connect(), PersistLoadStream() failed (1st time)\n");
  }
  // Taken after the load, so these are the knobs as the session left them; the save, the second
  // load and RestoreKnobs all work from this copy.
  const EditorState knobs = request.editorState;

  std::string filtered;
  filtered.reserve(kSessionReserve);
  {
    std::ostringstream os(std::move(filtered));
    FileRequest selection;
    // The filtering happens in this save: the whole session was loaded into work, and only what
    // the selection record names is written out again for the second load.
    selection.type = kFileSelection;
    selection.image = work.data();
    selection.selection = BuildSelectionRecord();
    selection.editorState = knobs;
    if (!FileIO::Save(os, model_, &selection)) return dropped("RemoteSynth: Connect(), PersistSaveStream() failed\n");
    filtered = std::move(os).str();
  }

  // The overlay starts from the backup, not from work, so whatever the selection leaves out
  // remains the instrument's own data.
  std::vector<uint8_t> copy(kImageSize);
  backup_.Read(0, copy.data(), kImageSize);
  {
    std::istringstream is(filtered);
    FileRequest overlay;
    overlay.image = copy.data();
    overlay.editorState = knobs;
    if (!FileIO::Load(is, model_, &overlay)) return dropped("RemoteSynth: Connect(), PersistLoadStream() failed (2nd time)\n");
  }

  // A reference into the copy, so a corrected mode reaches both the transmission and the image
  // written afterwards.
  uint8_t& modeByte = copy[kModeByteOffset];
  if (modeByte > kModeMulti) modeByte = kModeCombiPlay;
  // The transmission ends with the instrument in this mode, whatever its result.
  SetModes(modeByte, modeByte);
  RemoteResult r = SendAll(copy.data(), "Restoring song data...");
  while (r < 0 && r != QE_CANCEL && !link_->IsCancelled() && AskRetry()) r = SendAll(copy.data(), "Restoring song data...");
  if (r < 0) {
    // The image stays the instrument's data: what the editor shows is what it plays.
    OnApplyAll();
    return dropped("RemoteSynth: Connect(), HandleSendAll() failed\n");
  }
  // Written only after the instrument has taken everything. The backup is left alone and still
  // holds the data from before the restoration.
  image_.Write(0, copy.data(), kImageSize);
  // SetModes above has already put the restored mode into the hardware mode, so this tests the
  // session's mode; in multi mode the knobs are not restored.
  if (GetHardwareMode() != kModeMulti) sections_.RTC().RestoreKnobs(knobs.data(), kSetNotifyAndSend);
  OnApplyAll();
  return true;
}

// ---------------------------------------------------------------------------------------

RemoteResult CRemoteSynthImpl::ReceiveAll(const char* text) {
  const bool opened = link_->OpenProgress();
  link_->Pause(200);
  link_->SetProgressRange(text, kProgressRange, kAllDataPart, 0);
  // The request returns only a result. The data itself arrives through the OnRcv callbacks, which
  // write it into the image.
  RemoteResult r = link_->RequestAllDump();
  link_->Pause(100);
  struct Step {
    uint32_t offset;
    const char* label;
    RemoteResult (IRemoteMIDI::*request)();
  };
  static constexpr Step kSteps[] = {{980, "CURRENT PROGRAM", &IRemoteMIDI::RequestCurProgDump},
                                    {990, "CURRENT COMBINATION", &IRemoteMIDI::RequestCurCombiDump},
                                    {1000, "CURRENT MULTI", &IRemoteMIDI::RequestCurMultiDump}};
  for (const Step& step : kSteps) {
    // Tested before each request, so a failed all-data dump skips all three edit buffers and its
    // result is the one returned.
    if (r < 0) break;
    link_->SetProgressRange(text, kProgressRange, 1, step.offset);
    link_->SetProgress(100, 100, step.label);
    // unique_ptr has no operator for member pointers, hence the get().
    r = (link_.get()->*step.request)();
    link_->Pause(100);
  }
  if (r < 0) TracePrintf("RemoteSynth: ReceiveAll failed\n");
  if (opened) link_->CloseProgress();
  return r;
}

RemoteResult CRemoteSynthImpl::SendAll(const uint8_t* image, const char* text) {
  const bool opened = link_->OpenProgress();
  std::vector<uint8_t> all;
  std::unique_ptr<CurrentSounds> sounds;
  {
    // The lock matters when image points into the shared image. It is held for the copying only,
    // so the MIDI input thread is not blocked during the long transmission.
    CUfwAutoLock hold(image_.Lock());
    all = BuildAllData(model_, image);
    sounds = std::make_unique<CurrentSounds>(image);
  }
  link_->SetProgressRange(text, kProgressRange, kAllDataPart, 0);
  RemoteResult r = link_->SendAllDump(all.data(), static_cast<uint32_t>(all.size()));
  link_->Pause(100);
  struct Step {
    uint32_t offset;
    const char* trace;
    const char* label;
    int mode;
    const uint8_t* selection;
    const uint8_t* data;
    uint32_t size;
    RemoteResult (IRemoteMIDI::*send)(const uint8_t*, uint32_t);
    uint32_t pauseMs;
  };
  const uint8_t multiSel[2] = {0, sounds->multiNumber};
  // Each edit buffer is sent in its own mode: 2 for the program, 0 for the combination, 4 for the
  // multi. Within a step the dump follows the program change, so no selection comes after the edit
  // data it belongs to.
  const Step steps[] = {
      {980, "RemoteSynth: restoring CURRENT PROGRAM...\n", "CURRENT PROGRAM", 2, sounds->programSel, sounds->program,
       kProgramSize, &IRemoteMIDI::SendCurProgDump, 100},
      {990, "RemoteSynth: restoring CURRENT COMBINATION...\n", "CURRENT COMBINATION", 0, sounds->combiSel,
       sounds->combi, kCombiSize, &IRemoteMIDI::SendCurCombiDump, 200},
      {1000, "RemoteSynth: restoring CURRENT MULTI...\n", "CURRENT MULTI", 4, multiSel, sounds->multi, kMultiSize,
       &IRemoteMIDI::SendCurMultiDump, 200}};
  for (const Step& step : steps) {
    if (r < 0) break;
    TracePrintf("%s", step.trace);
    link_->SetProgressRange(text, kProgressRange, 1, step.offset);
    link_->SetProgress(100, 100, step.label);
    // Only the dump decides: a mode or program change that failed is not worth giving up
    // the rest of the transmission for.
    link_->SendModeChange(step.mode);
    link_->SendProgramChange(step.selection[0], step.selection[1]);
    r = (link_.get()->*step.send)(step.data, step.size);
    link_->Pause(step.pauseMs);
  }
  // A full run leaves the instrument in mode 4 from the last step, so the image's own mode is set
  // again. This stands outside the loop and is sent after a failure too.
  link_->SendModeChange(sounds->mode);
  link_->Pause(200);
  if (opened) link_->CloseProgress();
  TracePrintf(r < 0 ? "RemoteSynth: SendAll failed\n" : "RemoteSynth: SendAll Successed\n");
  return r;
}

void CRemoteSynthImpl::OnApplyAll() {
  sections_.ProgPlay().ClearPerformance();
  try {
    // Runs Pace() ahead of each reload or notice, so the long series is broken up rather than done
    // in one stretch.
    const auto step = [this](auto&& f) {
      Pace();
      f();
    };
    step([&] { sections_.Global().ReloadAll(); });
    step([&] { sections_.DrumKits().Reload(); });
    step([&] { RefreshPatterns(); });
    step([&] { sections_.ExtControlSets().Reload(); });
    step([&] { sections_.ProgPlay().ReloadAll(); });
    step([&] { sections_.ProgEdit().ReloadAll(); });
    step([&] { sections_.CombiPlay().ReloadAll(); });
    step([&] { sections_.CombiEdit().ReloadAll(); });
    step([&] { sections_.Multi().ReloadAll(); });
    // The kind sits in the high word and 0xFFFF in the low one: a kind of 1 would give 0x1FFFF.
    step([&] { Post(AM_DATACHANGED, (kSoundProgram << 16) | 0xFFFF); });
    step([&] { Post(AM_DATACHANGED, (kSoundCombi << 16) | 0xFFFF); });
    step([&] { Post(AM_DATACHANGED, (kSoundMulti << 16) | 0xFFFF); });

    step([&] { Post(AM_MODE, GetMode()); });
    step([&] {
      uint8_t sound[2];
      GetCurSound(sound);
      // Bank in the high byte, number in the low one: bank 1, number 5 is posted as 0x0105.
      Post(AM_CURSOUND, (sound[0] << 8) | sound[1]);
    });
    Pace();
  } catch (...) {
    // An exception ends the remaining steps but goes no further, so the caller still finishes its
    // own work.
    TracePrintf("OnApplyAll() Exception occared!\n");
  }
}

void CRemoteSynthImpl::Disconnect() {
  // Reverses what Connect did, and must run while the ports are open.
  if (localControlChange_ == 2) {
    TracePrintf("RemoteSynth: turn local control ON\n");
    SendLocalControl(true);
  } else if (localControlChange_ == 1) {
    TracePrintf("RemoteSynth: turn local control OFF\n");
    SendLocalControl(false);
  }
  // The link sends what is already queued (the Local Control above) before its ports
  // close.
  link_->Disconnect();
  if (dispatcher_) {
    dispatcher_->SetTimer(pollId_, 0);
    dispatcher_->SetTimer(oneShotId_, 0);
  }
  responding_ = false;
  connected_ = false;
  standalone_ = false;
  // The image is not reset here, so editing can go on offline; hardware and sound mode are brought
  // in line with the image's mode.
  const uint8_t mode = GetMode();
  hardwareMode_ = mode;
  soundMode_ = SoundModeOf(mode);
  std::memset(hardwareState_, 0, sizeof hardwareState_);
  // Cleared so that another Disconnect does not send Local Control a second time.
  localControlChange_ = 0;
  backup_.ResetToFactory(model_);
  backupValid_ = false;
  PostConnectionState();
}

}  // namespace Q27Q0
