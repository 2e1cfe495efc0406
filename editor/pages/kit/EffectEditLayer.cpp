#include "editor/pages/kit/EffectEditLayer.h"

#include <vector>

#include "editor/pages/kit/EffectRowLayout.h"
#include "editor/pages/kit/PageBuilder.h"
#include "synth/remote/IRemoteSynth.h"
#include "synth/sections/ISection.h"
#include "ui/resources/CBitmapCache.h"
#include "ui/controls/CRWCtrlValueBar.h"
#include "ui/controls/CUfwCtrlSwitch.h"
#include "ui/controls/QEControlCreater.h"
#include "ui/controls/QEStaticText.h"

using namespace Q27Q0;

EffectEditLayer::EffectEditLayer(IRemoteSynth* synth, int sectionKind, int effectIndex)
    : EditTabPageLayerBase(synth, sectionKind), m_effectIndex(effectIndex) {}

EffectEditLayer::~EffectEditLayer() {
  if (IsCreated()) Destroy();
  Watch(nullptr);
}

ISection* EffectEditLayer::GetEffectSection() {
  ISoundSection* sound = m_synth != nullptr ? m_synth->GetSoundSection(GetSectionKind()) : nullptr;
  if (sound == nullptr) return nullptr;
  switch (m_effectIndex) {
    case 0: return sound->GetIFXSection();
    case 1: return sound->GetMFX1Section();
    case 2: return sound->GetMFX2Section();
    default: return nullptr;
  }
}

void EffectEditLayer::Watch(ISection* section) {
  if (m_watched != nullptr && m_watched != section) m_watched->RemoveSink(this);
  m_watched = section;
  // Again even when already watched: unbinding the last control of the sub-section left
  // it. A section refuses a second registration of the same sink.
  if (m_watched != nullptr) m_watched->AddSink(this);
}

bool EffectEditLayer::Init(CUfwWindow* window) {
  CBitmapCache* cache = CBitmapCache::Instance();
  PageBackground background;
  background.bitmap = cache != nullptr ? cache->GetBitmap(kBackgroundSkin) : nullptr;
  {
    CUfwAutoLock hold(m_pageLock);
    m_rebuild = false;
  }
  Watch(GetEffectSection());
  return CreateWithBackground(background, window);
}

void EffectEditLayer::RequestRebuild() {
  CUfwAutoLock hold(m_pageLock);
  m_rebuild = true;
  SetDirty();
}

bool EffectEditLayer::IsRebuildRequested() {
  CUfwAutoLock hold(m_pageLock);
  return m_rebuild;
}

void EffectEditLayer::OnAuditionState(IRemoteSynth* synth, bool auditioning) {
  if (!auditioning && synth != nullptr) RequestRebuild();
}

void EffectEditLayer::HandleSectionChanged(ISection* section) {
  if (section != nullptr) RequestRebuild();
}

void EffectEditLayer::Paint() {
  PageUiLock ui(this);
  CUfwAutoLock hold(m_pageLock);
  if (m_rebuild) {
    Rebuild();
    // Without an effect sub-section the page stays as it is until the next request.
    if (m_rebuild) {
      m_rebuild = false;
      return;
    }
  }
  EditTabPageLayerBase::Paint();
}

void EffectEditLayer::Rebuild() {
  PageKit::DestroyPageControls(this);
  ISection* effect = GetEffectSection();
  if (effect == nullptr) return;
  m_rebuild = false;

  std::vector<PageKit::EffectRow> rows;
  for (int32_t i = 0; i < effect->GetParamCount(); ++i) {
    ParamDef def{};
    if (!effect->GetParamInfo(i, &def)) continue;
    rows.push_back(PageKit::EffectRowOf(def, effect->GetParamId(i)));
  }
  QEControlCreater creater(m_background, 0, 0);
  PageKit::PageBuilder builder(this, m_background);
  for (const PageKit::EffectItem& item : PageKit::LayoutEffectRows(rows)) {
    CUfwControl* control = nullptr;
    switch (item.kind) {
      case PageKit::EffectItem::kHeader:
      case PageKit::EffectItem::kLabel:
        control = creater.CreateLabel(item.x, item.y, item.text.c_str(), item.width, item.height,
                                      item.kind == PageKit::EffectItem::kHeader, 0, 1, -1);
        break;
      case PageKit::EffectItem::kValueBar:
        control = creater.CreateHorizontalValueBar(item.x, item.y, item.width, item.minValue, item.maxValue,
                                                   item.centre, item.id);
        break;
      case PageKit::EffectItem::kDropdown:
        control = builder.Create({.kind = PageKit::CtlKind::Dropdown, .x = item.x, .y = item.y,
                                  .style = PageKit::kEffectDropdownStyle, .id = item.id});
        break;
      case PageKit::EffectItem::kCheckBox:
        control = creater.CreateCheckBox(item.x, item.y, item.id);
        break;
    }
    if (control == nullptr) continue;
    builder.Place(control);
    if (item.id != -1) builder.Bind(control, item.id);
  }
  // The sub-section may be another object after a change of the sound.
  Watch(effect);
}

bool EffectEditLayer::TearDownLayers() {
  Watch(nullptr);
  return EditTabPageLayerBase::TearDownLayers();
}
