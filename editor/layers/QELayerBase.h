#pragma once
// The base of every layer of the editor: it finds its controls by their key, listens to
// all of them, paints itself when marked dirty, and takes part in the editor's idle.
#include <atomic>
#include <map>

#include "editor/layers/ControlKey.h"
#include "base/CriticalSection.h"
#include "ui/core/CUfwWindowLayer.h"
#include "ui/core/UfwListeners.h"

class CUfwBmp;
class CUfwDrawContext;

class QELayerBase : public CUfwWindowLayer, public CUfwControlListener {
 public:
  QELayerBase() = default;
  ~QELayerBase() override = default;

  // One tick of the editor's idle: OnIdle, then Paint when the layer is dirty.
  virtual void Idle(int elapsedMs);
  virtual void OnIdle(int /*elapsedMs*/) {}
  // Background, decorations and every control, then the layer's area is composed at
  // the window's next update. Nothing while hidden.
  virtual void Paint();
  virtual void PaintBackground(CUfwDrawContext* ctx);
  virtual void PaintDecorations(CUfwDrawContext* /*ctx*/) {}
  // A dirty layer paints every control at its next idle anyway.
  void DrawMissed() override;
  bool RepaintsWhole() const override { return m_dirty; }

  // A control with id -1 joins the layer only; any other also enters the control map,
  // where it takes the place of an older control of the same key. A control already in
  // the layer is refused.
  bool AddControl(CUfwControl* control, bool redraw) override;
  bool RemoveControl(CUfwControl* control) override;
  void RemoveAllControls() override;
  CUfwControl* FindControl(int id, int userValue);
  bool HasControl(const CUfwControl* control) const;

  // A press beside every control ends in-place editing and is taken.
  bool OnLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;

  // Paints at the next idle step, which it asks for.
  void SetDirty();
  bool IsDirty() const { return m_dirty; }
  CUfwBmp* GetBackground() const { return m_background; }
  void SetBackground(CUfwBmp* bitmap) { m_background = bitmap; }
  CUfwCriticalSection& GetLayerLock() { return m_layerLock; }

 protected:
  // Every control gets its forced Update, composed later.
  void UpdateAllControls();
  // The controls a page holds are its own: each leaves the layer and is destroyed and
  // deleted, in the order they were added.
  void DestroyControls();

  CUfwBmp* m_background = nullptr;  // not owned
  std::atomic<bool> m_dirty{false};
  std::map<ControlKey, CUfwControl*> m_controlMap;
  mutable CUfwCriticalSection m_layerLock;
};
