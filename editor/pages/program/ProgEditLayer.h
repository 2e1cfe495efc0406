#pragma once
// The pages of the Program tab: each an upper area of control plans over the program-edit
// section (the play page: the program-play section), mostly a lower strip of layout pages,
// and on the edit pages the controls of the second oscillator following the OSCILLATOR MODE.
#include <array>
#include <span>
#include <vector>

#include "editor/layers/EnvelopeGraphBinding.h"
#include "editor/pages/kit/EditTabPageLayerBase.h"
#include "editor/pages/kit/PageBuilder.h"

class CRWCtrlEnvelopeGraph;
class CRWCtrlFilterGraph;

// An envelope graph's twelve parameters, -1 where a point has none.
struct EnvelopeIds {
  EnvelopeGraphBinding::PointIds level, time;
};
// A graph of the upper area (by control id) and the parameters of its points.
struct EnvelopeLayout {
  int controlId;
  EnvelopeIds ids;  // relative to the page's offset
};

// Plans placed at (dx, dy) of the page with their parameters relative to idBase (plus the
// page's offset); with a panel skin, inside a panel of that skin at (dx, dy).
struct PlanBlock {
  std::span<const PageKit::CtlPlan> plans;
  int dx = 0, dy = 0;
  int idBase = 0;
  const char* panel = nullptr;
  int panelWidth = 0, panelHeight = 0;
};

// What a program edit page is made of, apart from its own behaviour.
struct ProgPagePlan {
  std::span<const PlanBlock> upper = {};
  std::span<const EnvelopeLayout> envelopes = {};
  const char* lowerTabs = nullptr;          // the skin of the lower strip; none without
  std::span<const int> subPages = {};       // layout layers of the lower strip
  bool refreshAfterStrip = false;           // every control refreshed with its enabled state
  int typingPage = -1;                      // the sub-page that types played velocities
  std::span<const Q27Q0::ParamId> velocityIds = {};
};

class ProgEditLayer : public EditTabPageLayerBase {
 public:
  static constexpr Q27Q0::ParamId kOscMode = 0x0001;
  // Every parameter of the second oscillator is the first one's plus this.
  static constexpr int kOsc2Offset = 0x0D00;
  enum OscMode : int { kSingle = 0, kDouble = 1, kDrums = 2 };

  explicit ProgEditLayer(Q27Q0::IRemoteSynth* synth, int pageKind = kSectionProgEdit);

  // The controls that depend on the OSCILLATOR MODE follow it.
  virtual void UpdateEnabledControls() {}

  void GetUtilityMenuIds(std::vector<int>* ids) override;
  bool BuildLayers() override;
  bool Show(bool now) override;

  void HandleParamChanged(Q27Q0::ISection* section, Q27Q0::ParamId id) override;
  void HandleSectionChanged(Q27Q0::ISection* section) override;
  void HandleAuditionState(Q27Q0::IRemoteSynth* synth, bool auditioning) override;
  void HandleCurSoundChanged(Q27Q0::IRemoteSynth* synth, const uint8_t sound[2]) override;

  // The control of the upper area with this id; null when there is none.
  CUfwControl* FindUpperControl(int id) const;
  // The page's table, for the pages and for the checks of its bindings.
  virtual ProgPagePlan GetPagePlan() const = 0;
  // The base added to every parameter of the table: 0, or the second oscillator's offset.
  virtual int GetParamOffset() const { return 0; }

 protected:
  int GetOscMode();
  bool IsDouble() { return GetOscMode() == kDouble; }
  // Enables or disables (with redraw) a control of the upper area.
  void SetUpperEnabled(int id, bool enabled);
  // The controls of the table, in its order.
  std::vector<CUfwControl*> m_upper;
};
