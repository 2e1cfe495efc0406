#include "editor/pages/kit/EffectRowLayout.h"

#include "synth/params/ParamDef.h"

namespace PageKit {

EffectRow EffectRowOf(const Q27Q0::ParamDef& def, int id) {
  return {def.name != nullptr ? def.name : "", def.unit != nullptr ? def.unit : "", def.converterKind, id,
          def.minValue, def.maxValue, def.defaultValue};
}

std::vector<EffectItem> LayoutEffectRows(const std::vector<EffectRow>& rows) {
  constexpr int kLeft = 8, kTop = 8, kColumn = 186, kRow = 20, kLabelH = 16;
  std::vector<EffectItem> items;
  int x = kLeft, row = 0;
  for (const EffectRow& r : rows) {
    const int y = kTop + kRow * row;
    const std::string label = r.unit.empty() ? r.name : r.name + "[" + r.unit + "]";
    switch (r.converterKind) {
      case 0:
        if (r.name != "\n") items.push_back({EffectItem::kHeader, x, y, 155, kLabelH, r.name, -1, 0, 0, 0});
        break;
      case 1:
        items.push_back({EffectItem::kLabel, x, y, 155, kLabelH, label, -1, 0, 0, 0});
        break;
      case 2:
        items.push_back({EffectItem::kLabel, x, y, 68, kLabelH, label, -1, 0, 0, 0});
        items.push_back({EffectItem::kValueBar, x + 70, y + 2, kEffectBarWidth, 13, {}, r.id, r.minValue, r.maxValue,
                         r.defaultValue});
        break;
      case 3:
        items.push_back({EffectItem::kLabel, x, y, 68, kLabelH, label, -1, 0, 0, 0});
        items.push_back({EffectItem::kDropdown, x + 70, y + 2, 96, 13, {}, r.id, r.minValue, r.maxValue, 0});
        break;
      case 4:
        items.push_back({EffectItem::kCheckBox, x, y + 2, 0, 0, {}, r.id, 0, 1, 0});
        items.push_back({EffectItem::kLabel, x + 18, y, 100, kLabelH, label, -1, 0, 0, 0});
        break;
      default:
        break;
    }
    ++row;
    if (r.converterKind == 0 && r.name == "\n") {
      x += kColumn;
      row = 0;
    }
  }
  return items;
}

}  // namespace PageKit
