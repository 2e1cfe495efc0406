#pragma once
// Pieces that several pages share, as spec tables written from their own corner, and the
// small builders that place them: the arpeggiator settings block, the effect row (on/off
// switch and effect selector in a plane), the column templates of the Combination and
// Multi pages, and the typing of a played note into the field being edited.
#include <cstddef>
#include <span>

#include "editor/pages/FamilyTraits.h"
#include "editor/pages/PageBuilder.h"
#include "editor/pages/PageMath.h"
#include "editor/pages/PageSpec.h"

class CUfwCtrlSwitch;
class QESoundSelector;

namespace PageKit {

// PATTERN NO. b, RESOLUTION b + 1, OCTAVE b + 2, SORT b + 6, LATCH b + 7, KEY SYNC. b + 8,
// KEYBOARD b + 9, from the corner of its first label.
std::span<const CtlSpec> ArpSettingsBlock();
// Placed at (x, y) of the page for the arpeggiator whose first id is base.
std::vector<CUfwControl*> AddArpSettingsBlock(const PageBuilder& page, int x, int y, int base);

// A 221 x 29 plane with the effect's on/off switch and its type selector (effect browser).
struct EffectRowControls {
  QEControlContainer* panel;
  CUfwControl* onOff;
  CUfwControl* type;
};
EffectRowControls AddEffectRow(PageBuilder& page, int x, int y, int onOffId, int typeId);

// One column of the play pages, inside the column panel; offsets from the column base.
std::span<const CtlSpec> CombiPlayColumn();
std::span<const CtlSpec> MultiPlayColumn();
// One column of the tone-adjust pages without its six slots (the slots' ids come from
// ToneAdjustParamId).
std::span<const CtlSpec> ToneAdjustColumn(const FamilyTraits& family);

// The indicator of a column, centred in a panel of the given width at y.
CtlSpec ColumnIndicator(const FamilyTraits& family, int panelWidth, int y, int firstId);

// A played note typed into the first field of the page that is being edited, when that
// field's parameter takes notes or velocities: the parameter's text for the value is put
// into the field; nothing is stored until the entry is confirmed. True when typed.
bool TypeNoteIntoField(QESynthLayer* page, const NoteTyping& typing, int status, int note, int velocity);

}  // namespace PageKit
