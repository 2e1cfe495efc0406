#pragma once
// A layer bound to the remote synth. It binds controls to parameters of sections, writes
// what the controls report into the model, hears every notice of the remote synth and of
// its bound sections through its queue, drains the queue at idle and refreshes the bound
// controls from the model.
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "editor/layers/QELayerBase.h"
#include "editor/layers/QERemoteSynthEventHandler.h"
#include "synth/image/SynthMode.h"
#include "synth/params/DisplayText.h"
#include "synth/params/ParamDef.h"

class EnvelopeGraphBinding;
class QEDropdownList;
class QEControlContainer;
struct EnvelopePoint;

// The kind of a page's sections: the sound modes as they are, then the Global families.
enum SectionKind : int {
  kSectionCombiPlay = Q27Q0::kModeCombiPlay,
  kSectionCombiEdit = Q27Q0::kModeCombiEdit,
  kSectionProgPlay = Q27Q0::kModeProgramPlay,
  kSectionProgEdit = Q27Q0::kModeProgramEdit,
  kSectionMulti = Q27Q0::kModeMulti,
  kSectionNone = 5,
  kSectionGlobal = Q27Q0::kModeGlobal,
  kSectionDrumKit = 7,
  kSectionArpPattern = 8,
  kSectionExtControl = 9,
  kSectionSetup = 10,
};

struct ParamBinding {
  Q27Q0::ISection* section;
  Q27Q0::ParamId id;
};

class QESynthLayer : public QELayerBase, public QERemoteSynthEventHandler {
 public:
  static constexpr uint32_t kEmptyBackground = 0x80FFFFFF;

  explicit QESynthLayer(Q27Q0::IRemoteSynth* synth);
  ~QESynthLayer() override;

  virtual void OnPageHook() {}
  // Model to control: range, enabled state, text and value of the control from the row;
  // with updateEnable a dropdown's entries too, unless they were just filled.
  virtual void UpdateControl(CUfwControl* control, Q27Q0::ISection* section, Q27Q0::ParamId id, bool updateEnable,
                             bool refillEntries = true);
  virtual void OnBoundParamChanged(CUfwControl*, Q27Q0::ISection*, Q27Q0::ParamId) {}
  // The converter's text of every value of the row, and the row's range.
  virtual void FillDropdown(QEDropdownList* dropdown, const Q27Q0::ParamDef& row);
  virtual int GetSectionKind() { return m_sectionKind; }
  virtual void SetSectionKind(int kind) { m_sectionKind = kind; }

  // Registers the layer with the synth; derived pages build and bind their controls first.
  bool BuildLayers() override;
  // Leaves the synth and every section, forgets the bindings, deletes the panels.
  bool TearDownLayers() override;
  void OnIdle(int elapsedMs) override;
  // A queued notice wakes the idle step that handles it.
  void OnEventQueued() override;
  // Out of sight the page queues no notices, only holds what it must catch up on when
  // shown (the editor's idle reaches visible pages only).
  bool Show(bool now) override;
  bool Hide(bool now) override;
  // Erases the layer and lays the background bitmap over it, or the pale fill without one.
  void PaintBackground(CUfwDrawContext* ctx) override;

  Q27Q0::ISection* ResolveSection(int kind, Q27Q0::ParamId id);
  void BindControl(CUfwControl* control, int kind, Q27Q0::ParamId id);
  void RebindControl(CUfwControl* control, int kind, Q27Q0::ParamId id);
  void UnbindControl(CUfwControl* control);
  ParamBinding FindBinding(const CUfwControl* control);
  void RefreshControl(CUfwControl* control, bool updateEnable);
  // BindControl, then RefreshControl(control, true) without filling a dropdown again.
  void BindAndRefresh(CUfwControl* control, int kind, Q27Q0::ParamId id);
  void RefreshAllControls(bool updateEnable);

  // Parameters that no control shows.
  bool GetParamRange(Q27Q0::ParamDef* out, int kind, Q27Q0::ParamId id);
  int32_t GetParamValue(int kind, Q27Q0::ParamId id);
  int32_t SetParamValue(int kind, Q27Q0::ParamId id, int32_t value);
  Q27Q0::DisplayText GetParamText(int kind, Q27Q0::ParamId id);
  Q27Q0::DisplayText SetParamText(int kind, Q27Q0::ParamId id, const char* text);
  bool AddSectionSink(int kind, Q27Q0::ParamId id);

  // Control to model.
  void OnControlValueChanged(CUfwControl* control, int value) override;
  void OnControlTextChanged(CUfwControl* control, const void* payload) override;
  void OnControlKeyFocusKilled(CUfwControl* control) override;

  void HandleDataChanged(Q27Q0::IRemoteSynth* synth, int kind, const uint8_t sound[2]) override;
  void HandleAuditionState(Q27Q0::IRemoteSynth* synth, bool auditioning) override;
  void HandleSectionChanged(Q27Q0::ISection* section) override;
  void HandleParamRefresh(Q27Q0::ISection* section, Q27Q0::ParamId id) override;
  void HandleParamChanged(Q27Q0::ISection* section, Q27Q0::ParamId id) override;

  // The binding belongs to the page from here on; it is offered every refreshed control
  // and every moved point of a graph.
  void AddEnvelopeBinding(EnvelopeGraphBinding* binding);
  int GetEnvelopeBindingCount() const { return static_cast<int>(m_envelopes.size()); }

  // Control panels belong to the page from here on.
  void AddPanel(QEControlContainer* panel);
  QEControlContainer* GetPanel(int index) const;
  int GetPanelCount() const { return static_cast<int>(m_panels.size()); }
  // Selects one panel, clears the others and marks the page dirty.
  void SelectPanel(int index);
  int GetSelectedPanel() const;

  Q27Q0::IRemoteSynth* GetSynth() const { return m_synth; }
  size_t GetBindingCount() const { return m_bindings.size(); }

 protected:
  Q27Q0::IRemoteSynth* m_synth;  // never owned
  int m_sectionKind = -1;
  std::map<ControlKey, ParamBinding> m_bindings;
  std::vector<std::unique_ptr<QEControlContainer>> m_panels;
  std::vector<std::unique_ptr<EnvelopeGraphBinding>> m_envelopes;

 private:
  void Register(Q27Q0::ISection* section);
  // Leaves a section once no binding and no explicit registration needs it.
  void Release(Q27Q0::ISection* section);
  void ReleaseAllSections();
  void UpdateMatching(Q27Q0::ISection* section, Q27Q0::ParamId id, bool updateEnable);

  std::set<Q27Q0::ISection*> m_registered;
  std::set<Q27Q0::ISection*> m_explicitSinks;
  bool m_synthSink = false;
};
