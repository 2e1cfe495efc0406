#include "synth/sections/SoundSectionBase.h"

#include "synth/tables/ParamTableDirectory.h"

namespace Q27Q0 {

namespace {
// Where the three effect units lie in every program, combination and multi.
constexpr int32_t kUnitOffset[3] = {16, 40, 60};
}  // namespace

const CParamTable* ResolvedTable(int tableNumber, int model) {
  const ParamTableDesc* desc = GetParamTableDesc(tableNumber);
  return desc ? CParamTablePool::Instance().Get(*desc, model) : nullptr;
}

void CEffectUnits::Bind(IHostProxy* owner, int model, int32_t code, uint8_t* sound, const Layout& layout,
                        const FactoryBlocks& factory) {
  layout_ = layout;
  for (int i = 0; i < 3; ++i) {
    SectionBinding b;
    b.owner = owner;
    b.idBase = layout.idBase[i];
    b.code = code;
    b.data = sound ? sound + kUnitOffset[i] : nullptr;
    b.size = kEffectBlockSize;
    units_[i].BindUnit(b, model, factory.effect);
  }
}

CFXSectionImpl* CEffectUnits::ByHighByte(ParamId id) {
  for (CFXSectionImpl& unit : units_)
    if ((id & 0xFF00) == unit.IdBase()) return &unit;
  return nullptr;
}

int CEffectUnits::UnitOfType(ParamId id) const {
  for (int i = 0; i < 3; ++i)
    if (id == layout_.typeId[i]) return i;
  return -1;
}

void CEffectUnits::Rebind(const ISection& sound) {
  for (int i = 0; i < 3; ++i) units_[i].BindType(static_cast<uint32_t>(sound.GetValue(layout_.typeId[i])));
}

void CEffectUnits::Reload() {
  for (CFXSectionImpl& unit : units_) unit.Reload();
}

}  // namespace Q27Q0
