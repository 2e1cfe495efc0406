#pragma once
// Pieces that several pages share, as plan tables written from their own corner, and the
// small builders that place them: the arpeggiator settings block, the effect row (on/off
// switch and effect selector in a plane), the effect editors of a lower strip, the
// master-effect block, the column templates of the Combination and Multi pages, and the
// typing of a played note into the field being edited.
#include <array>
#include <cstddef>
#include <span>

#include "editor/pages/kit/FamilyTraits.h"
#include "editor/pages/kit/PageBuilder.h"
#include "editor/pages/kit/PageMath.h"
#include "editor/pages/kit/PagePlan.h"

class CUfwCtrlSwitch;
class CUfwDrawContext;
class EditTabPageLayerBase;
class EffectEditLayer;
class QESoundSelector;

namespace PageKit {

// PATTERN NO. b, RESOLUTION b + 1, OCTAVE b + 2, SORT b + 6, LATCH b + 7, KEY SYNC. b + 8,
// KEYBOARD b + 9, from the corner of its first label.
std::span<const CtlPlan> ArpSettingsBlock();
// The block's 2 x 2 grid of check boxes alone, in the block's coordinates.
std::span<const CtlPlan> ArpCheckBoxes();
// Placed at (x, y) of the page for the arpeggiator whose first id is base.
std::vector<CUfwControl*> AddArpSettingsBlock(const PageBuilder& page, int x, int y, int base);

// A 221 x 29 plane with the effect's on/off switch and its type selector (effect browser).
struct EffectRowControls {
  QEControlContainer* panel;
  CUfwControl* onOff;
  CUfwControl* type;
};
EffectRowControls AddEffectRow(PageBuilder& page, int x, int y, int onOffId, int typeId);

// A new editor of the page's effect (0 insert, 1 master effect 1, 2 master effect 2) made
// ready on the sub-tab background, asked to rebuild and appended to the page's lower
// strip, which owns it from then on. Null when the page has no strip.
EffectEditLayer* AddEffectEditor(EditTabPageLayerBase* page, int effectIndex);

// The master-effect page of every sound mode: the two effect rows, the routing panel whose
// switches pick a lower tab, the lower strip (a layout page, both effect editors, a layout
// page), the chain picture, and the rebuilds a change of the effects asks for.
class MasterFXBlock {
 public:
  // MFX1/MFX2 Effect Type, MFX1/MFX2 ON/OFF, MFX Chain ON/OFF, Chain Direction.
  using Ids = std::array<int, 6>;
  static constexpr int kFirstRoutingSwitch = 0x10000;  // Return; then MFX1, MFX2, Master EQ
  static constexpr int kRoutingSwitchEnd = 0x10004;
  static constexpr int kChainX = 322, kChainY = 52;

  // The upper controls of the page and its strip at the strip's usual place; the page's
  // titles are its own.
  void Build(EditTabPageLayerBase* page, CUfwBmp* background, const Ids& ids, const std::array<int, 2>& subPages);

  // The lower tab a routing switch shows; -1 for any other control id.
  static int RoutingTab(int controlId);
  // Selects the routing switch's tab with redraw; false (nothing done) for another control.
  bool ShowRoutingTab(const CUfwControl* control);
  // The chain picture for the chain switch and direction; null when none is drawn.
  static const char* ChainPicture(int chainOn, int direction);
  void PaintChain(CUfwDrawContext* ctx);

  // Asks the editor of a changed effect type to rebuild; true when the page must repaint
  // (a type, the chain switch or the direction changed).
  bool OnParamChanged(int id);
  // Another sound: both editors rebuild.
  void OnCurSoundChanged();

  EffectEditLayer* GetEditor(int index) const;
  QEControlContainer* GetRoutingPanel() const { return m_routing; }

 private:
  EditTabPageLayerBase* m_page = nullptr;
  Ids m_ids{};
  std::array<EffectEditLayer*, 2> m_editors{};  // pages of the strip
  QEControlContainer* m_routing = nullptr;       // owned by the page
};

// One column of the play pages, inside the column panel; offsets from the column base.
std::span<const CtlPlan> CombiPlayColumn();
std::span<const CtlPlan> MultiPlayColumn();
// One column of the tone-adjust pages without its six slots (the slots' ids come from
// ToneAdjustParamId).
std::span<const CtlPlan> ToneAdjustColumn(const FamilyTraits& family);

// The indicator of a column, centred in a panel of the given width at y.
CtlPlan ColumnIndicator(const FamilyTraits& family, int panelWidth, int y, int firstId);

// A played note typed into the first field of the page that is being edited, when that
// field's parameter takes notes or velocities: the parameter's text for the value is put
// into the field; nothing is stored until the entry is confirmed. True when typed.
bool TypeNoteIntoField(QESynthLayer* page, const NoteTyping& typing, int status, int note, int velocity);

}  // namespace PageKit
