/*
 * Sends mouse and drag events to a window's stacked layers, and puts the layers together into one
 * picture for the screen. Invalidate records changed areas under the dirty lock. Update takes them
 * out and has Compose redraw each one into the root layer from the bottom layer up, after which
 * Present copies the result to the native window. Nothing is composed until CreateLayers has made
 * the root layer. Stacked layers are only listed here, while the root layer, the native window and
 * the drop target are deleted by the window.
 */
#include "ui/core/CUfwWindow.h"

#include <algorithm>

#include "base/Semaphore.h"
#include "ui/core/CUfwBmp.h"
#include "ui/core/CUfwDragData.h"
#include "ui/core/CUfwDrawContext.h"
#include "ui/core/CUfwKey.h"
#include "ui/core/CUfwMouse.h"
#include "ui/core/CUfwOffscreenContext.h"
#include "ui/core/CUfwWindowLayer.h"
#include "ui/core/UfwNativeSurface.h"
#include "ui/platform/NativeWindow.h"

namespace {

// The right and bottom edges are outside, so two layers side by side never both claim a pixel:
// 0,0,10,10 holds the point 9,9 but not 10,10.
bool Inside(const CUfwRect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Inclusive on all four edges.
bool Contains(const CUfwRect& outer, const CUfwRect& inner) {
  // Equal rectangles contain each other, so Invalidate does not list the same area twice.
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

}  // namespace

CUfwWindow::CUfwWindow() {
  // A semaphore of count 1 is the lock of the dirty area.
  m_dirtyLock = new CUfwSemaphore(nullptr, 0);
  // The semaphore starts at 0. This release raises it to 1, without which the first Wait on the
  // dirty lock would not get through.
  m_dirtyLock->Release();
  m_keyFocus = new CUfwKeyFocus(this);
}

CUfwWindow::~CUfwWindow() {
  // Layers still listed outlive us: they must not call back.
  for (CUfwWindowLayer* layer : m_layers) {
    layer->SetListedIn(nullptr);
    layer->SetWindow(nullptr);
  }
  // Unlike the stacked layers, the root layer belongs to the window. It goes before the native
  // window because its bitmap may be borrowing that window's frame memory.
  if (m_rootLayer != nullptr) {
    m_rootLayer->SetWindow(nullptr);
    delete m_rootLayer;
  }
  ReleaseDropTarget();
  delete m_native.load();
  delete m_keyFocus;
  delete m_dirtyLock;
  UfwForgetFocusTarget(&m_focusTarget);
  // The mouse and key objects are shared beyond this window, so they are told to drop it before
  // its memory goes. Either may not exist.
  if (CUfwMouse* mouse = CUfwMouse::Instance()) mouse->ForgetWindow(this);
  if (CUfwKey* key = CUfwKey::Instance()) key->ForgetWindow(this);
}

// ---------------------------------------------------------------------------------
// Mouse routing

template <typename Dispatch>
bool CUfwWindow::RouteToLayers(int x, int y, Dispatch dispatch) {
  // From the top down; a layer may remove itself while handling the event, so walk a copy.
  const std::vector<CUfwWindowLayer*> layers = m_layers;
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    CUfwWindowLayer* layer = *it;
    // A handler that ran earlier in this walk may have removed or even deleted this layer. The
    // pointer is only compared with the live list here, and is not followed until it has been
    // found there.
    if (std::find(m_layers.begin(), m_layers.end(), layer) == m_layers.end()) continue;
    // A hidden layer, or one not under the point, lets the event fall through to the layers below
    // it.
    if (!layer->IsVisible() || !Inside(layer->GetRect(), x, y)) continue;
    // Layers receive points relative to their own corner: 50,40 over a layer placed at 30,10
    // arrives as 20,30. The first layer to answer true ends the walk.
    if (dispatch(layer, x - layer->GetRect().left, y - layer->GetRect().top)) return true;
  }
  return false;
}

// Each generated handler takes client coordinates and calls the Dispatch method of the same name
// on the layers. The wheel carries two more arguments and so is written out below.
#define UFW_ROUTE(Name)                                                                                    \
  bool CUfwWindow::On##Name(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) {                       \
    return RouteToLayers(x, y, [&](CUfwWindowLayer* l, int lx, int ly) { return l->Dispatch##Name(mouse, lx, ly, mods); }); \
  }
UFW_ROUTE(LButtonDown)
UFW_ROUTE(LButtonDblClk)
UFW_ROUTE(LButtonUp)
UFW_ROUTE(RButtonDown)
UFW_ROUTE(RButtonDblClk)
UFW_ROUTE(RButtonUp)
UFW_ROUTE(MButtonDown)
UFW_ROUTE(MButtonDblClk)
UFW_ROUTE(MButtonUp)
UFW_ROUTE(MouseMove)
#undef UFW_ROUTE

bool CUfwWindow::OnMouseWheel(CUfwMouse* mouse, int x, int y, int zero, int delta, UfwKeyModifiers mods) {
  return RouteToLayers(
      x, y, [&](CUfwWindowLayer* l, int lx, int ly) { return l->DispatchMouseWheel(mouse, lx, ly, zero, delta, mods); });
}

template <typename Client>
bool CUfwWindow::FromScreen(CUfwMouse*, int x, int y, UfwKeyModifiers mods, Client client) {
  // Recorded before the event is handled, so that handlers already find this event's position and
  // modifiers in the mouse object.
  RecordMouseEvent(x, y, mods);
  CUfwPoint point{x, y};
  ScreenToClient(&point);
  return client(point.x, point.y);
}

// Screen-coordinate entry points: each goes through FromScreen and on to the client-coordinate
// handler of the same name, which routes to the layers.
#define UFW_SCREEN(Name)                                                                               \
  bool CUfwWindow::OnScreen##Name(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) {             \
    return FromScreen(mouse, x, y, mods, [&](int cx, int cy) { return On##Name(mouse, cx, cy, mods); }); \
  }
UFW_SCREEN(LButtonDown)
UFW_SCREEN(LButtonDblClk)
UFW_SCREEN(LButtonUp)
UFW_SCREEN(RButtonDown)
UFW_SCREEN(RButtonDblClk)
UFW_SCREEN(RButtonUp)
UFW_SCREEN(MButtonDown)
UFW_SCREEN(MButtonDblClk)
UFW_SCREEN(MButtonUp)
UFW_SCREEN(MouseMove)
#undef UFW_SCREEN

bool CUfwWindow::OnScreenMouseWheel(CUfwMouse* mouse, int x, int y, int zero, int delta, UfwKeyModifiers mods) {
  // The wheel does not pass through FromScreen, so what RecordMouseEvent stored last stays as it
  // was.
  CUfwPoint point{x, y};
  ScreenToClient(&point);
  return OnMouseWheel(mouse, point.x, point.y, zero, delta, mods);
}

// ---------------------------------------------------------------------------------
// Drag routing

CUfwPoint CUfwWindow::ClientPointOf(int screenX, int screenY) {
  CUfwPoint point{screenX, screenY};
  ScreenToClient(&point);
  return point;
}

// There is no hit test here, unlike in RouteToLayers: each visible layer is asked in turn,
// whatever the point, until one answers true. A layer that takes drags therefore has to check the
// screen point itself.
template <typename Ask>
bool CUfwWindow::AskLayersForDrag(Ask ask) {
  // First added first; a layer may go away while it handles the drag, so walk a copy.
  const std::vector<CUfwWindowLayer*> layers = m_layers;
  for (CUfwWindowLayer* layer : layers) {
    if (std::find(m_layers.begin(), m_layers.end(), layer) == m_layers.end()) continue;
    if (layer->IsVisible() && ask(layer)) return true;
  }
  return false;
}

// Layers get the screen point as it came. Only when none of them takes the drag does the window's
// own handler run, with the point in client coordinates. OnScreenDragOver and OnScreenDrop work
// the same way.
bool CUfwWindow::OnScreenDragEnter(CUfwDragData* data, void* token, int x, int y, UfwKeyModifiers mods,
                                   UfwDragEffect* effect) {
  if (AskLayersForDrag([&](CUfwWindowLayer* l) { return l->OnScreenDragEnter(data, token, x, y, mods, effect); }))
    return true;
  const CUfwPoint point = ClientPointOf(x, y);
  return OnDragEnter(data, token, point.x, point.y, mods, effect);
}

bool CUfwWindow::OnScreenDragOver(CUfwDragData* data, void* token, int x, int y, UfwKeyModifiers mods,
                                  UfwDragEffect* effect) {
  if (AskLayersForDrag([&](CUfwWindowLayer* l) { return l->OnScreenDragOver(data, token, x, y, mods, effect); }))
    return true;
  const CUfwPoint point = ClientPointOf(x, y);
  return OnDragOver(data, token, point.x, point.y, mods, effect);
}

bool CUfwWindow::OnScreenDragLeave(void* token) {
  if (AskLayersForDrag([&](CUfwWindowLayer* l) { return l->OnScreenDragLeave(token); })) return true;
  return OnDragLeave(token);
}

bool CUfwWindow::OnScreenDrop(CUfwDragData* data, void* token, int x, int y, UfwKeyModifiers mods,
                              UfwDragEffect* effect) {
  if (AskLayersForDrag([&](CUfwWindowLayer* l) { return l->OnScreenDrop(data, token, x, y, mods, effect); }))
    return true;
  const CUfwPoint point = ClientPointOf(x, y);
  return OnDrop(data, token, point.x, point.y, mods, effect);
}

bool CUfwWindow::RegisterDropTarget() {
  if (UfwOleToken() == nullptr || m_native == nullptr) return false;
  // The old target goes before the new one is tried, so a failed registration leaves the window
  // with no target at all.
  ReleaseDropTarget();
  auto* target = new CUfwDropTarget(m_native, this);
  if (!target->Register()) {
    delete target;
    return false;
  }
  // Stored only once Register has succeeded, so OnNativeDrag never delivers to an unregistered
  // target.
  m_dropTarget = target;
  return true;
}

void CUfwWindow::ReleaseDropTarget() {
  CUfwDropTarget* target = m_dropTarget;
  // Cleared before the delete, so that a drag event arriving during the target's destruction finds
  // no target in OnNativeDrag.
  m_dropTarget = nullptr;
  delete target;
}

UfwDragEffect CUfwWindow::OnNativeDrag(const Ufw::NativeEvent& event) {
  return m_dropTarget != nullptr ? m_dropTarget->Deliver(event) : kUfwDragEffectNone;
}

void CUfwWindow::RecordMouseEvent(int screenX, int screenY, UfwKeyModifiers mods) {
  CUfwMouse* mouse = CUfwMouse::Instance();
  if (mouse == nullptr) return;
  CUfwPoint client{screenX, screenY};
  ScreenToClient(&client);
  mouse->Record(this, screenX, screenY, client.x, client.y, mods);
}

// Converts in place. Without a native window it answers false and the point keeps its screen
// coordinates.
bool CUfwWindow::ScreenToClient(CUfwPoint* point) {
  if (m_native == nullptr || point == nullptr) return false;
  return m_native.load()->ScreenToClient(&point->x, &point->y);
}

bool CUfwWindow::ClientToScreen(CUfwPoint* point) {
  if (m_native == nullptr || point == nullptr) return false;
  return m_native.load()->ClientToScreen(&point->x, &point->y);
}

// ---------------------------------------------------------------------------------
// The window itself

bool CUfwWindow::Destroy() {
  // The target was built on the native window, so it has to go while that window still exists.
  ReleaseDropTarget();
  if (m_native == nullptr) return false;
  // The frame memory goes with the window: the root layer keeps its picture in its own.
  if (m_rootLayer != nullptr && m_rootLayer->GetOffscreen() != nullptr)
    if (CUfwBmp* root = m_rootLayer->GetOffscreen()->GetBitmap()) root->OwnPixels();
  // The member is emptied before the delete, so that anything called while the native window goes
  // down already sees none. The layers stay until DestroyLayers or the destructor.
  Ufw::INativeWindow* native = m_native;
  m_native = nullptr;
  delete native;
  return true;
}

bool CUfwWindow::Show() {
  if (m_native == nullptr) return false;
  m_native.load()->Show();
  return true;
}

bool CUfwWindow::Hide() {
  if (m_native == nullptr) return false;
  m_native.load()->Hide();
  return true;
}

// Does nothing while presents are held; the picture in the root layer is still kept up to date by
// Compose. A null rect means the whole client area.
void CUfwWindow::Present(const CUfwRect* rect) {
  // Composed pixels go to the screen at once, on the composing thread.
  if (m_presentsHeld || m_native == nullptr || !m_native.load()->IsAlive() || m_rootLayer == nullptr || m_rootLayer->GetOffscreen() == nullptr)
    return;
  CUfwRect area{0, 0, 0, 0};
  if (rect != nullptr)
    area = *rect;
  else
    GetClientRect(&area);
  // Clipped to the native window: on one of 800 by 600, the area -5,10,2000,50 becomes
  // 0,10,800,50.
  area.left = std::max(area.left, 0);
  area.top = std::max(area.top, 0);
  area.right = std::min(area.right, m_native.load()->Width());
  area.bottom = std::min(area.bottom, m_native.load()->Height());
  if (area.right <= area.left || area.bottom <= area.top) return;
  CUfwNativeSurface surface(m_native);
  CUfwDrawContext ctx(&surface);
  // The same left and top serve as target and source, because CreateLayers places the root layer
  // at the window's corner.
  m_rootLayer->GetOffscreen()->CopyTo(&ctx, area.left, area.top, area.right - area.left, area.bottom - area.top,
                                      area.left, area.top);
}

// The size is that of the client area: 800 by 600 with its corner at 100,50 on the screen gives
// 100,50,900,650.
bool CUfwWindow::GetWindowRect(CUfwRect* rect) {
  if (m_native == nullptr || rect == nullptr) return false;
  CUfwPoint origin{0, 0};
  ClientToScreen(&origin);
  *rect = CUfwRect{origin.x, origin.y, origin.x + m_native.load()->Width(), origin.y + m_native.load()->Height()};
  return true;
}

// On failure the rect is left untouched. Callers here start from zeros and so end up with an empty
// area.
bool CUfwWindow::GetClientRect(CUfwRect* rect) {
  if (m_native == nullptr || rect == nullptr) return false;
  *rect = CUfwRect{0, 0, m_native.load()->Width(), m_native.load()->Height()};
  return true;
}

// Resizes the native window only; the root layer follows when OnSize is called.
bool CUfwWindow::SetClientSize(int width, int height) {
  if (m_native == nullptr) return false;
  return m_native.load()->Resize(width, height);
}

void CUfwWindow::OnSize(int width, int height) {
  if (m_rootLayer != nullptr) m_rootLayer->Resize(width, height, true);
}

// ---------------------------------------------------------------------------------
// Layers

bool CUfwWindow::AddLayer(CUfwWindowLayer* layer, bool redraw) {
  // A layer can be listed only once. A new one goes to the end, which is the top: Compose draws it
  // last and RouteToLayers asks it first.
  if (layer == nullptr || std::find(m_layers.begin(), m_layers.end(), layer) != m_layers.end()) return false;
  m_layers.push_back(layer);
  layer->SetWindow(this);
  layer->SetListedIn(this);
  if (redraw) Compose(nullptr, true);
  return true;
}

bool CUfwWindow::RemoveLayer(CUfwWindowLayer* layer, bool redraw) {
  const auto it = std::find(m_layers.begin(), m_layers.end(), layer);
  if (it == m_layers.end()) return false;
  // Detach runs while the layer is still listed. The layer itself is not deleted by its removal.
  layer->Detach(this);
  layer->SetListedIn(nullptr);
  // Detach may have changed the array: look again.
  std::erase(m_layers, layer);
  if (m_layers.empty()) m_layers.shrink_to_fit();
  if (redraw) Compose(nullptr, true);
  return true;
}

// Removes from the top down without redrawing, so that at most one composition runs, at the end.
void CUfwWindow::RemoveAllLayers(bool redraw) {
  while (!m_layers.empty()) RemoveLayer(m_layers.back(), false);
  if (redraw) Compose(nullptr, true);
}

// Index 0 is the bottom layer; an index out of range gives null.
CUfwWindowLayer* CUfwWindow::GetLayer(int index) const {
  if (index < 0 || index >= static_cast<int>(m_layers.size())) return nullptr;
  return m_layers[static_cast<size_t>(index)];
}

bool CUfwWindow::CreateLayers() {
  // A second call fails until DestroyLayers has removed the first root layer.
  if (m_rootLayer != nullptr) return false;
  CUfwRect client{0, 0, 0, 0};
  GetClientRect(&client);
  auto* root = new CUfwWindowLayer();
  // The root layer holds the composed picture; it is not one of the stacked layers.
  if (!root->Create(0, 0, client.right, client.bottom, nullptr)) {
    delete root;
    return false;
  }
  root->SetWindow(this);
  m_rootLayer = root;
  return true;
}

bool CUfwWindow::DestroyLayers() {
  ReleaseDropTarget();
  while (!m_layers.empty()) RemoveLayer(m_layers.back(), false);
  if (m_rootLayer != nullptr) {
    CUfwWindowLayer* root = m_rootLayer;
    // Emptied before the layer is destroyed, so that Compose, Present and the paint methods return
    // early if they are reached meanwhile.
    m_rootLayer = nullptr;
    root->SetWindow(nullptr);
    root->Destroy();
    delete root;
  }
  // The next root layer starts without a picture, and PrepareRootForDrawing passes this flag on to
  // BorrowPixels.
  m_rootComposed = false;
  return true;
}

// ---------------------------------------------------------------------------------
// Composition

bool CUfwWindow::Compose(const CUfwRect* rect, bool now) {
  if (m_rootLayer == nullptr) return false;
  // Without now the area is only recorded, and gets composed at the next Update.
  if (!now) {
    Invalidate(rect);
    return true;
  }
  CUfwRect area{0, 0, 0, 0};
  if (rect != nullptr)
    area = *rect;
  else
    GetClientRect(&area);
  // Areas reaching left of or above the window start at its edge.
  const int left = std::max(area.left, 0), top = std::max(area.top, 0);
  // Measured from the clipped corner, so the part cut off is not added back: an area from -10 to
  // 50 gives a left of 0 and a width of 50, not 60.
  const int width = area.right - left, height = area.bottom - top;
  CUfwOffscreenContext* target = m_rootLayer->GetOffscreen();
  if (target == nullptr) return false;
  // Has to come before any drawing, since it may switch the root bitmap to other memory. The flag
  // is set after it, so the first composition reports that there is no earlier picture.
  PrepareRootForDrawing();
  m_rootComposed = true;
  const CUfwRect& root = m_rootLayer->GetRect();
  // Clears what was there before; otherwise old pixels would remain wherever no layer covers the
  // area.
  target->EraseRectF(static_cast<float>(left - root.left), static_cast<float>(top - root.top),
                     static_cast<float>(width), static_cast<float>(height));
  for (CUfwWindowLayer* layer : m_layers) {
    if (!layer->IsVisible() || layer->GetOffscreen() == nullptr) continue;
    const CUfwRect& r = layer->GetRect();
    // The source offset is the area's corner seen from the layer: with the area at 50, a layer at
    // 30 is read from 20, while one at 70 gives -20, which is left to CopyTo.
    layer->GetOffscreen()->CopyTo(target, left - root.left, top - root.top, width, height, left - r.left,
                                  top - r.top);
  }
  // Present is virtual, and CUfwVstEditor overrides it. The rect is passed on unclipped, null
  // included, as Present does its own clipping.
  Present(rect);
  return true;
}

void CUfwWindow::PrepareRootForDrawing() {
  Ufw::INativeWindow* native = m_native;
  CUfwBmp* root = m_rootLayer->GetOffscreen()->GetBitmap();
  if (native == nullptr || root == nullptr) return;
  int width = 0, height = 0;
  // Answered once the display has read the last picture from it.
  uint8_t* frame = native->FrameMemory(&width, &height);
  if (frame == nullptr || root->Borrows(frame)) return;
  // The sizes can differ when the window and the root layer have not both been resized yet. The
  // root then goes on drawing in the memory it has.
  if (width == root->GetWidth() && height == root->GetHeight()) root->BorrowPixels(frame, m_rootComposed);
}

void CUfwWindow::Invalidate(const CUfwRect* rect) {
  CUfwRect area{0, 0, 0, 0};
  if (rect != nullptr)
    area = *rect;
  else
    GetClientRect(&area);
  if (!m_dirtyLock->Wait()) return;
  // Mode 0 keeps one rectangle around all changes; mode 1 keeps a short list, so that distant
  // changes do not cause everything between them to be composed.
  if (m_invalidationMode == 0) {
    // A width of zero marks the rectangle as empty. Joining with it would wrongly stretch the area
    // to the corner 0,0.
    if (m_dirtyRect.right - m_dirtyRect.left > 0) {
      // Grows to cover both: 0,0,10,10 joined with 90,90,100,100 becomes 0,0,100,100.
      m_dirtyRect.left = std::min(m_dirtyRect.left, area.left);
      m_dirtyRect.top = std::min(m_dirtyRect.top, area.top);
      m_dirtyRect.right = std::max(m_dirtyRect.right, area.right);
      m_dirtyRect.bottom = std::max(m_dirtyRect.bottom, area.bottom);
    } else {
      m_dirtyRect = area;
    }
  } else {
    bool recorded = false;
    for (CUfwRect& entry : m_dirtyList) {
      if (Contains(entry, area)) {
        recorded = true;
        break;
      }
      // Only the first entry that fits inside is replaced. Others inside the new area may stay
      // listed, which costs a repeated composition but leaves no change out.
      if (Contains(area, entry)) {
        entry = area;
        recorded = true;
        break;
      }
    }
    if (!recorded && m_dirtyList.size() < kMaxDirtyAreas) {
      m_dirtyList.push_back(area);
    } else if (!recorded) {
      // A burst of changes never grows the list: the last entry takes in the new area.
      CUfwRect& last = m_dirtyList.back();
      last = CUfwRect{std::min(last.left, area.left), std::min(last.top, area.top), std::max(last.right, area.right),
                      std::max(last.bottom, area.bottom)};
    }
  }
  m_dirtyLock->Release();
}

// Takes the recorded areas and empties the record in one locked step. A change recorded while
// composing is kept for the next Update.
void CUfwWindow::Update() {
  std::vector<CUfwRect> areas;
  if (!m_dirtyLock->Wait()) return;
  if (m_invalidationMode == 0) {
    // Pushed even when nothing has changed; the size test below then skips it.
    areas.push_back(m_dirtyRect);
    m_dirtyRect = CUfwRect{0, 0, 0, 0};
  } else {
    // The local list is empty, so the swap also clears the member.
    areas.swap(m_dirtyList);
  }
  m_dirtyLock->Release();
  // Composed outside the dirty lock, so that nothing composition reaches can deadlock on it.
  for (const CUfwRect& area : areas)
    if (area.right - area.left > 0 && area.bottom - area.top > 0) Compose(&area, true);
}

// Returns a copy and leaves the areas recorded, so Update still composes them.
std::vector<CUfwRect> CUfwWindow::GetDirtyAreas() {
  std::vector<CUfwRect> areas;
  if (!m_dirtyLock->Wait()) return areas;
  if (m_invalidationMode == 0) {
    if (m_dirtyRect.right - m_dirtyRect.left > 0) areas.push_back(m_dirtyRect);
  } else {
    areas = m_dirtyList;
  }
  m_dirtyLock->Release();
  return areas;
}

void CUfwWindow::SetInvalidationMode(int mode) {
  // Other values are ignored and the mode stays as it was.
  if (mode == 0 || mode == 1) m_invalidationMode = mode;
}

// The rect clipped to start no further up-left than the root layer, and where that lies
// in the root layer's picture.
static bool PaintArea(CUfwWindowLayer* root, CUfwDrawContext* ctx, const CUfwRect* rect, CUfwRect* dest, int* srcX,
                      int* srcY) {
  if (ctx == nullptr || rect == nullptr || root == nullptr || root->GetOffscreen() == nullptr) return false;
  const CUfwRect& r = root->GetRect();
  // With the root at 0,0, the rect -10,5,100,50 gives a target of 0,5,100,50, read from 0,5 in the
  // picture.
  dest->left = std::max(rect->left, r.left);
  dest->top = std::max(rect->top, r.top);
  dest->right = rect->right;
  dest->bottom = rect->bottom;
  *srcX = std::max(rect->left - r.left, 0);
  *srcY = std::max(rect->top - r.top, 0);
  return true;
}

// Copies the picture as last composed, without composing again; areas still waiting for Update are
// not in it.
void CUfwWindow::OnPaint(CUfwDrawContext* ctx, const CUfwRect* rect) {
  CUfwRect d;
  int srcX, srcY;
  if (!PaintArea(m_rootLayer, ctx, rect, &d, &srcX, &srcY)) return;
  m_rootLayer->GetOffscreen()->CopyTo(ctx, d.left, d.top, d.right - d.left, d.bottom - d.top, srcX, srcY);
}

void CUfwWindow::DrawTo(CUfwDrawContext* ctx, const CUfwRect* rect) {
  CUfwRect d;
  int srcX, srcY;
  if (!PaintArea(m_rootLayer, ctx, rect, &d, &srcX, &srcY)) return;
  ctx->DrawBitmap(d.left, d.top, d.right - d.left, d.bottom - d.top, m_rootLayer->GetOffscreen()->GetBitmap(), srcX,
                  srcY);
}

// ---------------------------------------------------------------------------------
// Key focus

bool CUfwWindow::SetKeyFocus(CUfwKeyFocusListener* listener) {
  if (m_native == nullptr) return false;
  return m_keyFocus->SetFocus(listener);
}

void CUfwWindow::ReleaseKeyFocus(CUfwKeyFocusListener* listener) {
  // A listener that no longer holds the focus cannot take it from the one that does. Null releases
  // it whoever holds it.
  if (listener == nullptr || listener == m_keyFocus->GetListener()) m_keyFocus->ReleaseFocus(listener);
}

bool CUfwWindow::HasKeyFocus(const CUfwKeyFocusListener* listener) const { return m_keyFocus->HasKeyFocus(listener); }
