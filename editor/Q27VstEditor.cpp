#include "editor/Q27VstEditor.h"

#include "editor/Q27Vst.h"
#include "synth/platform/Clock.h"
#include "synth/platform/Trace.h"
#include "ui/CBitmapCache.h"
#include "ui/CUfwBmp.h"

std::string ProductNameString;

namespace {
constexpr uint32_t kScreenFifoSize = 1024;
// The size of the background art, for a build that lost it: the editor still opens.
constexpr int kFallbackWidth = 822;
constexpr int kFallbackHeight = 600;
}  // namespace

Q27VstEditor::Q27VstEditor(Q27Vst* effect, Q27Q0::IRemoteSynth* synth)
    : AEffEditor(effect), vst_(effect), synth_(synth), lastIdleTime_(Ufw::TimeGetTime()) {}

Q27VstEditor::~Q27VstEditor() {
  if (isOpen()) close();
  if (sinkAdded_ && synth_) synth_->RemoveSink(this);
}

bool Q27VstEditor::Init() {
  int width = 0, height = 0;
  GetBackgroundSize(&width, &height);
  rect_ = {0, 0, static_cast<VstInt16>(height), static_cast<VstInt16>(width)};
  screenFifo_ = std::make_unique<CMidiFifo>(kScreenFifoSize);
  inputFifo_ = std::make_unique<CMidiFifo>(kScreenFifoSize);
  if (synth_) sinkAdded_ = synth_->AddSink(this);
  vst_->setEditor(this);
  char product[kVstMaxProductStrLen] = {};
  vst_->getProductString(product);
  ProductNameString = product;
  return true;
}

bool Q27VstEditor::Exit() {
  if (isOpen()) close();
  if (sinkAdded_ && synth_) synth_->RemoveSink(this);
  sinkAdded_ = false;
  screenFifo_.reset();
  inputFifo_.reset();
  return true;
}

void Q27VstEditor::GetBackgroundSize(int* width, int* height) {
  CBitmapCache* cache = CBitmapCache::Instance();
  CUfwBmp* background = cache ? cache->GetBitmap("Background_Base") : nullptr;
  if (background && background->GetWidth() > 0 && background->GetHeight() > 0) {
    *width = background->GetWidth();
    *height = background->GetHeight();
    return;
  }
  TracePrintf("Q27VstEditor: no Background_Base skin\n");
  *width = kFallbackWidth;
  *height = kFallbackHeight;
}

void Q27VstEditor::PushMIDI(uint8_t status, uint8_t data1, uint8_t data2) {
  if (screenFifo_) screenFifo_->Push(status, data1, data2, 0);
}

void Q27VstEditor::PushInputMIDI(uint8_t status, uint8_t data1, uint8_t data2) {
  if (inputFifo_) inputFifo_->Push(status, data1, data2, 0);
}

void Q27VstEditor::OnIdle() {
  // Without a window nothing is shown; what arrived while closed waits in the FIFO.
  if (!isOpen() || !screenFifo_ || !inputFifo_) return;
  MidiFifoEntry entry;
  while (screenFifo_->Pop(&entry)) {
  }
  while (inputFifo_->Pop(&entry)) {
  }
  lastIdleTime_ = Ufw::TimeGetTime();
}

bool Q27VstEditor::getRect(ERect** rect) {
  if (!rect) return false;
  *rect = &rect_;
  return true;
}

bool Q27VstEditor::open(void* parent) {
  AEffEditor::open(parent);
  return true;
}

void Q27VstEditor::close() { AEffEditor::close(); }

void Q27VstEditor::idle() { OnIdle(); }

bool Q27VstEditor::setKnobMode(VstInt32 mode) {
  knobMode_ = mode;
  return false;
}
