#include "ui/controls/CUfwCtrlKeyboard.h"

#include <algorithm>
#include <string>

#include "ui/core/CUfwBmp.h"
#include "ui/core/CUfwDrawContext.h"
#include "ui/core/CUfwMouse.h"
#include "ui/core/CUfwOffscreenContext.h"
#include "ui/core/CUfwWindowLayer.h"
#include "ui/core/UfwTrace.h"

CUfwCtrlKeyboard::~CUfwCtrlKeyboard() {
  if (m_created) Destroy();
}

bool CUfwCtrlKeyboard::Create(const UfwCtrlKeyboardParams* p, int id, int userValue) {
  if (p == nullptr || p->keys == nullptr) {
    UfwTraceHook((std::string("CUfwCtrlKeyboard::Create() - ") + (p == nullptr ? "pParam = 0." : "m_pBmpKeys = 0.")).c_str());
    Destroy();
    return false;
  }
  m_params = *p;
  m_params.width = p->width != 0 ? p->width : p->keys->GetWidth();
  m_params.height = p->height != 0 ? p->height : p->keys->GetHeight() / 8;
  if (m_params.sliceRanges == nullptr) m_params.sliceCount = 0;
  if (m_params.noteSlices == nullptr) m_params.keyCount = 0;
  CUfwControl::Create(p->x, p->y, m_params.width, m_params.height, id);
  m_userValue = userValue;
  m_keyUnderPointer = m_lastKey = kNoKey;
  m_playing = false;
  m_sliceStates.assign(static_cast<size_t>(m_params.sliceCount), kSliceDirty);
  m_enabled = true;
  return true;
}

bool CUfwCtrlKeyboard::Destroy() {
  const bool result = CUfwControl::Destroy();
  m_sliceStates.clear();
  m_created = false;
  return result;
}

uint32_t CUfwCtrlKeyboard::GetSliceState(int slice) const {
  return slice >= 0 && slice < static_cast<int>(m_sliceStates.size()) ? m_sliceStates[static_cast<size_t>(slice)] : 0;
}

void CUfwCtrlKeyboard::Touch(int slice, int bits, bool on) {
  if (slice < 0 || slice >= static_cast<int>(m_sliceStates.size())) return;
  uint32_t& state = m_sliceStates[static_cast<size_t>(slice)];
  if (on)
    state |= static_cast<uint32_t>(bits);
  else
    state &= static_cast<uint32_t>(bits ^ 7);
  state |= kSliceDirty;
}

void CUfwCtrlKeyboard::SetValue(int value, bool redraw) {
  const bool on = (static_cast<uint32_t>(value) & 0x80000000u) != 0;
  const int key = static_cast<int>(static_cast<uint32_t>(value) & 0x7FFFFFFFu) - m_params.lowestNote;
  if (key < 0 || key >= m_params.keyCount) return;
  const UfwKeyboardNoteSlices& slices = m_params.noteSlices[key];
  Touch(slices.firstSlice, slices.bits, on);
  if (slices.secondSlice >= 0) Touch(slices.secondSlice, slices.bits, on);
  if (redraw) m_needsRedraw = true;
}

void CUfwCtrlKeyboard::Draw(CUfwDrawContext* ctx) {
  if (ctx == nullptr || !m_visible || m_params.keys == nullptr) return;
  const int height = m_rect.bottom - m_rect.top;
  for (int i = 0; i < static_cast<int>(m_sliceStates.size()); ++i) {
    uint32_t& state = m_sliceStates[static_cast<size_t>(i)];
    if ((state & kSliceDirty) == 0) continue;
    state &= ~kSliceDirty;
    const CUfwRect& slice = m_params.sliceRanges[i];
    ctx->DrawBitmap(m_rect.left + slice.left, m_rect.top, slice.right - slice.left, height, m_params.keys, slice.left,
                    height * static_cast<int>(state & 7));
    m_spanLeft = std::min(m_spanLeft, slice.left);
    m_spanRight = std::max(m_spanRight, slice.right);
  }
}

void CUfwCtrlKeyboard::Update(bool force, bool now) {
  m_spanLeft = m_rect.right - m_rect.left;
  m_spanRight = 0;
  if (force)
    for (uint32_t& state : m_sliceStates) state |= kSliceDirty;
  if (m_owner == nullptr) return;
  if (!m_visible) {
    if (!m_needsErase) return;
    m_needsErase = false;
    Erase(m_owner->GetOffscreen());
    m_owner->ComposeRect(&m_rect, now);
    return;
  }
  if (!m_needsRedraw && !force) return;
  m_needsRedraw = false;
  Draw(m_owner->GetOffscreen());
  if (m_spanLeft < m_spanRight) {
    const CUfwRect area{m_rect.left + m_spanLeft, m_rect.top, m_rect.left + m_spanRight, m_rect.bottom};
    m_owner->ComposeRect(&area, now);
  }
}

int CUfwCtrlKeyboard::KeyAt(int x, int y) const {
  const int width = m_rect.right - m_rect.left, height = m_rect.bottom - m_rect.top;
  if (m_params.hitMap == nullptr || x < 0 || y < 0 || x >= width || y >= height) return kNoKey;
  const int key = m_params.hitMap[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  return key < m_params.keyCount ? key : kNoKey;
}

bool CUfwCtrlKeyboard::OnLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) {
  if (m_listener != nullptr && m_listener->OnControlAction(this, x, y, mods)) return true;
  if (mouse != nullptr) mouse->SetCapture(this, m_owner != nullptr ? m_owner->GetWindow() : nullptr);
  ApplyCursor();
  const int key = KeyAt(x, y);
  if (key == kNoKey) return true;
  if (m_listener != nullptr) {
    m_playing = true;
    m_listener->OnGestureBegin(this);
    m_listener->OnControlValueChanged(this, static_cast<int>(static_cast<uint32_t>(m_params.lowestNote + key) | kUfwGestureBit));
  }
  m_keyUnderPointer = m_lastKey = key;
  return true;
}

bool CUfwCtrlKeyboard::OnMouseMove(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) {
  if (m_listener != nullptr && m_listener->OnControlMouseMove(this, x, y, mods)) return true;
  if (mouse == nullptr || mouse->GetCaptureHolder() != this) return false;
  const int key = KeyAt(x, y);
  m_keyUnderPointer = key;
  if (key == m_lastKey) return true;
  // Legato: the new note starts before the old one stops.
  if (m_listener != nullptr) {
    if (key != kNoKey) {
      if (!m_playing) {
        m_playing = true;
        m_listener->OnGestureBegin(this);
      }
      m_listener->OnControlValueChanged(this,
                                        static_cast<int>(static_cast<uint32_t>(m_params.lowestNote + key) | kUfwGestureBit));
    }
    if (m_lastKey != kNoKey) m_listener->OnControlValueChanged(this, m_params.lowestNote + m_lastKey);
  }
  m_lastKey = key;
  return true;
}

bool CUfwCtrlKeyboard::OnLButtonUp(CUfwMouse* mouse, int, int, UfwKeyModifiers) {
  if (mouse != nullptr && mouse->GetCaptureHolder() == this) mouse->ReleaseCapture();
  return true;
}

bool CUfwCtrlKeyboard::OnCaptureLost(CUfwMouse*) {
  if (m_listener == nullptr) return true;
  if (m_lastKey != kNoKey) m_listener->OnControlValueChanged(this, m_params.lowestNote + m_lastKey);
  m_keyUnderPointer = m_lastKey = kNoKey;
  if (m_playing) {
    m_playing = false;
    m_listener->OnGestureEnd(this);
  }
  return true;
}
