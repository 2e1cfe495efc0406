// The key and velocity zone pages: a zone bar per part under its fields, and every edit,
// from a field, a list or a bar, stored so that bottom + both slopes stay within the zone.
#include "editor/layers/QEControlContainer.h"
#include "editor/pages/CombiMultiPages.h"
#include "editor/pages/PageBlocks.h"
#include "synth/StringConverters.h"
#include "ui/CBitmapCache.h"
#include "ui/CUfwBmp.h"
#include "ui/CUfwDrawContext.h"
#include "ui/controls/Q27ZoneSlopeBar.h"

using namespace Q27Q0;
using namespace PageKit::TableNames;
using PageKit::ZoneField;

namespace {

struct ZoneRow {
  int y;
  const char* caption;
  bool velocity;
  ZoneField field;
};
// The fields of a block take values, the slopes are lists of their spans.
constexpr ZoneRow kKeyRows[] = {
    {26, "Top Key", false, ZoneField::Top},
    {49, "Bottom Key", false, ZoneField::Bottom},
    {72, "Top Slope", false, ZoneField::TopSlope},
    {95, "Bottom Slope", false, ZoneField::BottomSlope},
};
constexpr ZoneRow kVelocityRows[] = {
    {220, "Top Velocity", true, ZoneField::Top},
    {243, "Bottom Velocity", true, ZoneField::Bottom},
    {266, "Top Slope", true, ZoneField::TopSlope},
    {289, "Bottom Slope", true, ZoneField::BottomSlope},
};
constexpr int kKeyBarY = 119, kVelocityBarY = 313, kBarPitch = 9, kBarX = 28;

CtlSpec ZoneControl(const ZoneRow& row) {
  const int n = PageKit::ZoneParamNumber(row.velocity, row.field);
  if (row.field == ZoneField::Top || row.field == ZoneField::Bottom)
    return {.kind = K::EditText, .x = 116, .y = 4, .w = 40, .h = 13, .param = n};
  return {.kind = K::Dropdown, .x = 116, .y = 4, .style = 4, .param = n};
}

const PageKit::SlopeTable& TableOf(bool velocity) {
  return velocity ? PageKit::VelocitySlopeTable() : PageKit::KeySlopeTable();
}

void DrawImage(CUfwDrawContext* ctx, const char* name, int x, int y) {
  CBitmapCache* cache = CBitmapCache::Instance();
  CUfwBmp* bmp = cache != nullptr ? cache->GetBitmap(name) : nullptr;
  if (bmp != nullptr) ctx->DrawBitmap(x, y, bmp->GetWidth(), bmp->GetHeight(), bmp, 0, 0);
}

}  // namespace

CombiMultiKeyVelZoneLayer::~CombiMultiKeyVelZoneLayer() {
  // Before the layer goes: the synth must not call into a page that is gone.
  if (IsCreated()) Destroy();
  LeaveMIDISink();
}

Q27ZoneSlopeBar* CombiMultiKeyVelZoneLayer::GetKeyBar(int column) const {
  return column >= 0 && column < 16 ? m_keyBars[static_cast<size_t>(column)] : nullptr;
}

Q27ZoneSlopeBar* CombiMultiKeyVelZoneLayer::GetVelocityBar(int column) const {
  return column >= 0 && column < 16 ? m_velocityBars[static_cast<size_t>(column)] : nullptr;
}

bool CombiMultiKeyVelZoneLayer::BuildLayers() {
  m_keyBars.fill(nullptr);
  m_velocityBars.fill(nullptr);
  PageBuilder builder(this, m_background);
  AddHeaderRow(builder);
  auto addBlock = [&](const ZoneRow (&rows)[4], int barY, int barId, int min,
                      std::array<Q27ZoneSlopeBar*, 16>& bars) {
    for (const ZoneRow& row : rows) AddRowControls(AddRowBar(builder, row.y, row.caption, 10, 115), ZoneControl(row));
    for (int c = 0; c < m_family.columnCount; ++c) {
      const CtlSpec bar = {.kind = K::ZoneBar, .x = kBarX, .y = barY + kBarPitch * (c % 8), .id = barId,
                           .min = min, .max = 127, .perColumnId = true};
      bars[static_cast<size_t>(c)] = dynamic_cast<Q27ZoneSlopeBar*>(builder.Add(bar, 0, c, nullptr, GroupControls(c)));
    }
  };
  addBlock(kKeyRows, kKeyBarY, kKeyBarId, 0, m_keyBars);
  addBlock(kVelocityRows, kVelocityBarY, kVelocityBarId, 1, m_velocityBars);
  m_typing = {};
  for (int c = 0; c < m_family.columnCount; ++c) {
    const int base = PageKit::ColumnBase(c);
    m_typing.AddNote(base + PageKit::ZoneParamNumber(false, ZoneField::Top));
    m_typing.AddNote(base + PageKit::ZoneParamNumber(false, ZoneField::Bottom));
    m_typing.AddVelocity(base + PageKit::ZoneParamNumber(true, ZoneField::Top));
    m_typing.AddVelocity(base + PageKit::ZoneParamNumber(true, ZoneField::Bottom));
  }
  // The bars take their places from the fields' values.
  RefreshAllControls(true);
  if (m_synth != nullptr && !m_midiSink) m_midiSink = m_synth->AddMIDISink(this);
  return CombiMultiFamilyLayer::BuildLayers();
}

bool CombiMultiKeyVelZoneLayer::TearDownLayers() {
  LeaveMIDISink();
  m_keyBars.fill(nullptr);
  m_velocityBars.fill(nullptr);
  return CombiMultiFamilyLayer::TearDownLayers();
}

void CombiMultiKeyVelZoneLayer::LeaveMIDISink() {
  if (m_midiSink && m_synth != nullptr) m_synth->RemoveMIDISink(this);
  m_midiSink = false;
}

void CombiMultiKeyVelZoneLayer::PaintDecorations(CUfwDrawContext* ctx) {
  CombiMultiFamilyLayer::PaintDecorations(ctx);
  if (ctx == nullptr) return;
  DrawImage(ctx, "Image_Keyboard", 36, 195);
  DrawImage(ctx, "Image_VelocityScale", 36, 388);
}

PageKit::ZoneState CombiMultiKeyVelZoneLayer::ReadZone(int column, bool velocity) {
  const int base = PageKit::ColumnBase(column);
  auto value = [&](ZoneField field) {
    return GetParamValue(GetSectionKind(), base + PageKit::ZoneParamNumber(velocity, field));
  };
  return {value(ZoneField::Top), value(ZoneField::Bottom), value(ZoneField::TopSlope), value(ZoneField::BottomSlope)};
}

void CombiMultiKeyVelZoneLayer::UpdateBar(int column, bool velocity, unsigned parts) {
  Q27ZoneSlopeBar* bar = velocity ? GetVelocityBar(column) : GetKeyBar(column);
  if (bar == nullptr) return;
  const PageKit::ZoneBarView view = PageKit::ZoneBarOf(TableOf(velocity), ReadZone(column, velocity));
  if (parts & 0x1) bar->SetZoneBottom(view.zoneBottom, true);
  if (parts & 0x2) bar->SetZoneTop(view.zoneTop, true);
  if (parts & 0x4) bar->SetSlopeBottom(view.slopeBottom, true);
  if (parts & 0x8) bar->SetSlopeTop(view.slopeTop, true);
}

void CombiMultiKeyVelZoneLayer::OnBoundParamChanged(CUfwControl*, ISection*, ParamId id) {
  const PageKit::ZoneParam zone = PageKit::ZoneParamOf(id);
  if (!zone.valid) return;
  const int column = PageKit::ZoneColumnOf(id, GetColumnCount());
  if (column < 0) return;
  UpdateBar(column, zone.velocity, PageKit::ZoneBarParts(zone.field));
}

void CombiMultiKeyVelZoneLayer::SetZoneParam(int column, bool velocity, ZoneField field, int value, bool fromField) {
  if (column < 0 || column >= GetColumnCount()) return;
  const int stored = PageKit::ClampZoneEdit(TableOf(velocity), ReadZone(column, velocity), field, value, fromField);
  SetParamValue(GetSectionKind(), PageKit::ColumnBase(column) + PageKit::ZoneParamNumber(velocity, field), stored);
  // A clamped edit may store what was there already: the bar still leaves the dragged place.
  UpdateBar(column, velocity, 0xF);
}

void CombiMultiKeyVelZoneLayer::SetKeyZoneParam(int column, ZoneField field, int value, bool fromField) {
  SetZoneParam(column, false, field, value, fromField);
}

void CombiMultiKeyVelZoneLayer::SetVelZoneParam(int column, ZoneField field, int value, bool fromField) {
  SetZoneParam(column, true, field, value, fromField);
}

void CombiMultiKeyVelZoneLayer::OnControlValueChanged(CUfwControl* control, int value) {
  const ParamBinding binding = FindBinding(control);
  const PageKit::ZoneParam zone = PageKit::ZoneParamOf(binding.id);
  // Nothing else on this page stores a value change.
  if (binding.section == nullptr || !zone.valid) return;
  SetZoneParam(PageKit::ZoneColumnOf(binding.id, GetColumnCount()), zone.velocity, zone.field, value, true);
}

void CombiMultiKeyVelZoneLayer::OnControlTextChanged(CUfwControl* control, const void* payload) {
  if (control == nullptr || payload == nullptr) return;
  if (auto* bar = dynamic_cast<Q27ZoneSlopeBar*>(control)) {
    const auto& moved = *static_cast<const ZoneSlopeValue*>(payload);
    const int id = bar->GetId();
    const bool velocity = (id & ~0xFFFF) == kVelocityBarId;
    if ((!velocity && (id & ~0xFFFF) != kKeyBarId) || moved.which < 0 || moved.which > ZoneSlopeValue::kSlopeTop)
      return;
    SetZoneParam(id & 0xFF, velocity, static_cast<ZoneField>(moved.which), moved.value, false);
    return;
  }
  const ParamBinding binding = FindBinding(control);
  const PageKit::ZoneParam zone = PageKit::ZoneParamOf(binding.id);
  if (binding.section == nullptr || !zone.valid) return CombiMultiFamilyLayer::OnControlTextChanged(control, payload);
  ParamDef row{};
  if (!GetParamRange(&row, GetSectionKind(), binding.id) || row.converter == nullptr) return;
  const char* text = static_cast<const char*>(payload);
  int32_t value = 0;
  // A text the converter cannot read leaves the zone as it is.
  if (!row.converter->ReadTyped(text, &value) || value < row.minValue || value > row.maxValue)
    return RefreshControl(control, false);
  SetZoneParam(PageKit::ZoneColumnOf(binding.id, GetColumnCount()), zone.velocity, zone.field, value, true);
  RefreshControl(control, false);
}

void CombiMultiKeyVelZoneLayer::ReceiveMIDI(uint8_t status, uint8_t data1, uint8_t data2) {
  {
    PageUiLock hold(this);
    if (IsVisible()) PageKit::TypeNoteIntoField(this, m_typing, status, data1, data2);
  }
  CombiMultiFamilyLayer::ReceiveMIDI(status, data1, data2);
}

void CombiMultiKeyVelZoneLayer::OnMIDIMessage(IRemoteSynth*, const uint8_t* bytes, unsigned length) {
  if (length == 0 || bytes == nullptr || (bytes[0] & 0xF0) != 0x90) return;
  PageUiLock hold(this);
  if (!IsVisible()) return;
  PageKit::TypeNoteIntoField(this, m_typing, bytes[0], length >= 2 ? bytes[1] : 0, length >= 3 ? bytes[2] : 0);
}
