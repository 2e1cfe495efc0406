#pragma once
// Painting of every skin family. Each function paints one frame in frame coordinates.
#include "resources/SkinCatalog.h"
#include "tools/skingen/Canvas.h"

namespace SkinGen {

// The whole picture of a catalogue entry, all frames stacked.
Image PaintSkin(const Q27Skins::SkinRow& plan);

void PaintTabs(Canvas& c, const Q27Skins::SkinRow& plan, int frame);
void PaintButton(Canvas& c, const Q27Skins::SkinRow& plan, int frame);
void PaintTextSwitch(Canvas& c, const Q27Skins::SkinRow& plan, int frame);
void PaintCheckBox(Canvas& c, const Q27Skins::SkinRow& plan, int frame);
void PaintArpShape(Canvas& c, const Q27Skins::SkinRow& plan, int frame);
void PaintSlideSwitch(Canvas& c, const Q27Skins::SkinRow& plan, int frame);
void PaintArrow(Canvas& c, const Q27Skins::SkinRow& plan, int frame);
void PaintLogo(Canvas& c, const Q27Skins::SkinRow& plan, int frame);
void PaintDropdown(Canvas& c, const Q27Skins::SkinRow& plan, int frame);
void PaintEditText(Canvas& c, const Q27Skins::SkinRow& plan, int frame);
void PaintValueBarBack(Canvas& c, const Q27Skins::SkinRow& plan, int frame);
void PaintValueBar(Canvas& c, const Q27Skins::SkinRow& plan, int frame);
void PaintZoneBar(Canvas& c, const Q27Skins::SkinRow& plan, int frame);
void PaintMidiIndicator(Canvas& c, const Q27Skins::SkinRow& plan, int frame);
void PaintSelector(Canvas& c, const Q27Skins::SkinRow& plan, int frame);
void PaintScrollBar(Canvas& c, const Q27Skins::SkinRow& plan, int frame);

void PaintKnob(Canvas& c, const Q27Skins::SkinRow& plan, int frame);
void PaintWheel(Canvas& c, const Q27Skins::SkinRow& plan, int frame);
void PaintKeyboard(Canvas& c, const Q27Skins::SkinRow& plan, int frame);
void PaintPointName(Canvas& c, const Q27Skins::SkinRow& plan, int frame);
void PaintImage(Canvas& c, const Q27Skins::SkinRow& plan, int frame);

void PaintBackground(Canvas& c, const Q27Skins::SkinRow& plan, int frame);
void PaintContainer(Canvas& c, const Q27Skins::SkinRow& plan, int frame);
void PaintGraph(Canvas& c, const Q27Skins::SkinRow& plan, int frame);

}  // namespace SkinGen
