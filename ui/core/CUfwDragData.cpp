#include "ui/core/CUfwDragData.h"

#include <cstring>
#include <mutex>

#include "ui/core/CUfwOffscreenContext.h"
#include "ui/platform/NativeWindow.h"

CUfwDragData::CUfwDragData() = default;
CUfwDragData::~CUfwDragData() { Destroy(); }

bool CUfwDragData::Create(bool laterEvent) {
  Destroy();
  m_offscreen = std::make_unique<CUfwOffscreenContext>(32, 32);
  m_laterEvent = laterEvent;
  m_created = true;
  return true;
}

void CUfwDragData::Destroy() {
  m_offscreen.reset();
  m_items.clear();
  m_created = false;
}

bool CUfwDragData::AddFile(const std::string& path) {
  if (path.empty() || path.size() >= static_cast<size_t>(kUfwDragNameSize) || path.find('\0') != std::string::npos)
    return false;
  UfwDragDataItem item{kUfwDragFormatFiles, nullptr, 0, GetItemCount(), {}};
  std::memcpy(item.name, path.data(), path.size());
  m_items.push_back(item);
  return true;
}

void CUfwDragData::AddData(int format, const void* data, int size) {
  m_items.push_back(UfwDragDataItem{format, data, size, GetItemCount(), {}});
}

const UfwDragDataItem* CUfwDragData::GetItem(int index) const {
  return index >= 0 && index < GetItemCount() ? &m_items[static_cast<size_t>(index)] : nullptr;
}

// ---------------------------------------------------------------------------------
// Use count

namespace {
std::mutex oleLock;
int oleCount = 0;
// The marker: its address is the token, it exists while the count is held.
std::unique_ptr<int> oleMarker;
}  // namespace

bool UfwOleAcquire() {
  std::lock_guard hold(oleLock);
  if (!oleMarker) oleMarker = std::make_unique<int>(0);
  ++oleCount;
  return oleMarker != nullptr;
}

void UfwOleRelease() {
  std::lock_guard hold(oleLock);
  if (oleCount <= 0) return;
  if (--oleCount == 0) oleMarker.reset();
}

void* UfwOleToken() {
  std::lock_guard hold(oleLock);
  return oleMarker.get();
}

// ---------------------------------------------------------------------------------
// Drop target

CUfwDropTarget::CUfwDropTarget(Ufw::INativeWindow* native, CUfwDragListener* listener)
    : m_native(native), m_listener(listener) {}

CUfwDropTarget::~CUfwDropTarget() {
  if (m_registered && m_native != nullptr) m_native->AcceptDrops(false);
}

bool CUfwDropTarget::Register() {
  m_registered = m_native != nullptr && m_native->AcceptDrops(true);
  return m_registered;
}

UfwDragEffect CUfwDropTarget::Deliver(const Ufw::NativeEvent& event) {
  void* token = UfwOleToken();
  if (m_listener == nullptr || token == nullptr) return kUfwDragEffectNone;
  if (event.type == Ufw::NativeEventType::DragLeave) {
    m_listener->OnScreenDragLeave(token);
    return kUfwDragEffectNone;
  }
  UfwDragEffect effect = kUfwDragEffectNone;
  CUfwDragData data;
  data.Create(event.type != Ufw::NativeEventType::DragEnter);
  if (event.dragFiles != nullptr)
    for (const std::string& path : *event.dragFiles) data.AddFile(path);
  const UfwKeyModifiers mods = event.modifiers;
  switch (event.type) {
    case Ufw::NativeEventType::DragEnter:
      m_listener->OnScreenDragEnter(&data, token, event.screenX, event.screenY, mods, &effect);
      break;
    case Ufw::NativeEventType::DragOver:
      m_listener->OnScreenDragOver(&data, token, event.screenX, event.screenY, mods, &effect);
      break;
    case Ufw::NativeEventType::Drop:
      m_listener->OnScreenDrop(&data, token, event.screenX, event.screenY, mods, &effect);
      break;
    default:
      return kUfwDragEffectNone;
  }
  return effect >= kUfwDragEffectMove && effect <= kUfwDragEffectLink ? effect : kUfwDragEffectNone;
}
