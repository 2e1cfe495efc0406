#include "editor/shell/Q27VstEditor.h"

#include <algorithm>
#include <vector>

#include "editor/mainwindow/BackgroundLayer.h"
#include "editor/shell/Q27Vst.h"
#include "editor/layers/QELayerBase.h"
#include "resources/SkinCatalog.h"
#include "base/Clock.h"
#include "base/Trace.h"
#include "ui/core/CUfwDragData.h"

std::string ProductNameString;

namespace {
// The window's size is the background art's, read from the catalogue the art is drawn
// from: a host asks for it before the editor opens, and no picture is decoded for that.
// (A name missing from the catalogue does not compile.)
constexpr Q27Skins::SkinRow kBackgroundRow = *Q27Skins::FindSkin(BackgroundLayer::kBackgroundSkin);
}  // namespace

Q27VstEditor::Q27VstEditor(Q27Vst* effect, Q27Q0::IRemoteSynth* synth)
    : CUfwVstEditor(effect),
      vst_(effect),
      synth_(synth),
      lastIdleTime_(Ufw::TimeGetTime()) {}

Q27VstEditor::~Q27VstEditor() {
  // The layers go while the window does, before the framework's own teardown.
  if (isOpen()) close();
  if (sinkAdded_ && synth_) synth_->RemoveSink(this);
  noticeLock_.reset();
  if (oleHeld_) UfwOleRelease();
}

bool Q27VstEditor::Init() {
  oleHeld_ = UfwOleAcquire();
  SetInvalidationMode(1);
  int width = 0, height = 0;
  GetBackgroundSize(&width, &height);
  SetEditorRect(CUfwRect{0, 0, width, height});
  screenFifo_ = std::make_unique<CMidiFifo>(kScreenFifoSize);
  inputFifo_ = std::make_unique<CMidiFifo>(kScreenFifoSize);
  if (synth_) sinkAdded_ = synth_->AddSink(this);
  noticeLock_ = std::make_unique<CUiNoticeLock>(*GetUiLock(), synth_);
  vst_->setEditor(this);
  char product[kVstMaxProductStrLen + 1] = {};
  vst_->getProductString(product);
  ProductNameString = product;
  return true;
}

bool Q27VstEditor::Exit() {
  if (isOpen()) close();
  if (sinkAdded_ && synth_) synth_->RemoveSink(this);
  sinkAdded_ = false;
  noticeLock_.reset();
  screenFifo_.reset();
  inputFifo_.reset();
  if (oleHeld_) UfwOleRelease();
  oleHeld_ = false;
  return true;
}

void Q27VstEditor::GetBackgroundSize(int* width, int* height) {
  *width = kBackgroundRow.width;
  *height = kBackgroundRow.Height();
}

// Both come from the MIDI threads, never the audio thread: they may wake the repaint thread.
void Q27VstEditor::PushMIDI(uint8_t status, uint8_t data1, uint8_t data2) {
  if (screenFifo_ && screenFifo_->Push(status, data1, data2, 0)) RequestIdle();
}

void Q27VstEditor::PushInputMIDI(uint8_t status, uint8_t data1, uint8_t data2) {
  if (inputFifo_ && inputFifo_->Push(status, data1, data2, 0)) RequestIdle();
}

bool Q27VstEditor::CreateLayers() {
  // The window opens empty when the framework cannot make its root layer.
  if (!CUfwVstEditor::CreateLayers()) return true;
  int width = 0, height = 0;
  GetBackgroundSize(&width, &height);
  const CUfwRect all{0, 0, width, height};
  // The window shows nothing until every page it shows first has painted.
  HoldPresents(true);
  heldIdles_ = 0;
  Invalidate(&all);
  // Built by the first idle step, which paints it at once: the host's thread does not
  // wait for the build, and nothing of the window is seen before that step anyway.
  background_.reset(new BackgroundLayer(vst_, synth_));
  lastIdleTime_ = Ufw::TimeGetTime();
  return true;
}

bool Q27VstEditor::BuildMainLayer() {
  int width = 0, height = 0;
  GetBackgroundSize(&width, &height);
  if (!background_->Create(0, 0, width, height, this)) {
    TracePrintf("Q27VstEditor: the main window layer was not made\n");
    HoldPresents(false);
    background_.reset();
    return false;
  }
  // Create listed the layer in the window, under the pages its build step added.
  background_->Show(false);
  background_->SetDirty();
  return true;
}

bool Q27VstEditor::DestroyLayers() {
  if (background_ != nullptr) {
    RemoveLayer(background_.get(), false);
    background_.reset();
  }
  // Whatever else is still listed (an open browser or About box, the pages of the tabs
  // already went with the main layer's teardown).
  while (GetLayerCount() > 0) {
    CUfwWindowLayer* layer = GetLayer(0);
    RemoveLayer(layer, false);
    if (layer == m_rootLayer) m_rootLayer = nullptr;
    UfwDestroyAndDelete{}(layer);
  }
  return CUfwWindow::DestroyLayers();
}

void Q27VstEditor::OnIdle() {
  // Without the main layer nothing is shown; what arrived while closed waits in the FIFO.
  if (background_ == nullptr || (!background_->IsCreated() && !BuildMainLayer())) return;
  MidiFifoEntry entry;
  for (CMidiFifo* fifo : {screenFifo_.get(), inputFifo_.get()})
    while (fifo != nullptr && fifo->Pop(&entry)) background_->ReceiveMIDI(entry.status, entry.data1, entry.data2);
  const uint32_t now = Ufw::TimeGetTime();
  const int elapsed = static_cast<int>(now - lastIdleTime_);
  // A layer's idle may add or remove layers (an About box opening or closing): walk a
  // copy and skip what left meanwhile.
  std::vector<CUfwWindowLayer*> layers;
  for (int i = 0; i < GetLayerCount(); ++i) layers.push_back(GetLayer(i));
  for (CUfwWindowLayer* layer : layers) {
    if (layer == m_rootLayer || std::find(m_layers.begin(), m_layers.end(), layer) == m_layers.end()) continue;
    // Hidden pages have no idle; one shown by a layer before it in this walk has it now.
    if (!layer->IsVisible()) continue;
    if (auto* page = dynamic_cast<QELayerBase*>(layer)) page->Idle(elapsed);
  }
  lastIdleTime_ = now;
  Update();
  if (PresentsHeld()) ShowFirstPicture();
}

void Q27VstEditor::ShowFirstPicture() {
  // A page that paints at every step would hold the window back for ever: a few steps
  // are all it waits.
  constexpr int kMostHeldIdles = 4;
  // Painted before the window was made: shown by the step after it is.
  if (GetNativeWindow() == nullptr) return;
  bool painted = true;
  for (int i = 0; i < GetLayerCount() && painted; ++i)
    if (auto* page = dynamic_cast<QELayerBase*>(GetLayer(i)); page != nullptr && page->IsVisible())
      painted = !page->IsDirty();
  if (!painted && ++heldIdles_ < kMostHeldIdles) return;
  HoldPresents(false);
  Present(nullptr);
}
