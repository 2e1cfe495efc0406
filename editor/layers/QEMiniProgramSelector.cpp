#include "editor/layers/QEMiniProgramSelector.h"

#include "synth/params/DisplayHelpers.h"
#include "ui/controls/QEControlCreater.h"
#include "ui/core/CUfwBmp.h"
#include "ui/core/CUfwDrawContext.h"
#include "ui/resources/BitmapFont.h"
#include "ui/resources/CBitmapCache.h"

bool QEMiniProgramSelector::Create(const QEMiniProgramSelectorParams* p, int id, int userValue) {
  if (p == nullptr) return false;
  m_font = p->font != nullptr ? p->font : QEDefaultSelectorFont();
  m_textColour = p->textColour;
  CBitmapCache* cache = CBitmapCache::Instance();
  m_skin = cache != nullptr ? cache->GetBitmap("MiniProgramSelector") : nullptr;
  if (m_skin == nullptr) return false;  // its size comes from the skin
  const bool created = CUfwControl::Create(p->x, p->y, m_skin->GetWidth(), m_skin->GetHeight(), id);
  m_userValue = userValue;
  m_min = 0;
  m_max = kMaxValue;
  Enable(false);
  return created;
}

void QEMiniProgramSelector::Draw(CUfwDrawContext* ctx) {
  if (ctx == nullptr || !m_visible || m_skin == nullptr) return;
  const int left = m_rect.left, top = m_rect.top, width = m_rect.right - left;
  ctx->DrawBitmap(left, top, m_skin->GetWidth(), m_skin->GetHeight(), m_skin, 0, 0);
  // No program (-1) shows the empty box.
  if (m_value >= 0) {
    const int bank = Q27Q0::MapBankIndex(m_value / 128);
    const int number = m_value - 128 * (m_value / 128);
    const std::string line1 = Q27Q0::GetBankName(m_synth, Q27Q0::kSoundProgram, bank) + ":" +
                              Q27Q0::FormatSoundNumber(m_synth, Q27Q0::kSoundProgram, bank, number);
    const std::string line2 = Q27Q0::GetSoundName(m_synth, Q27Q0::kSoundProgram, bank, number);
    const uint32_t colour = TextColour();
    // Names too long for the box end at a whole letter.
    ctx->DrawText(left + 5, top + 3, UfwFitText(m_font, line1.c_str(), width - 10).c_str(), width - 10, m_font, colour,
                  false);
    ctx->DrawText(left + 5, top + 12, UfwFitText(m_font, line2.c_str(), width - 10).c_str(), width - 10, m_font, colour,
                  false);
  }
  if (HasKeyFocus()) DrawFocusFrame(ctx);
}

QEMiniProgramSelector* CreateMiniProgramSelector(const QEControlCreater& factory, int x, int y, int id) {
  auto* control = new QEMiniProgramSelector();
  QEMiniProgramSelectorParams params;
  params.x = factory.GetOriginX() + x;
  params.y = factory.GetOriginY() + y;
  params.background = factory.GetBackground();
  params.backgroundX = x;
  params.backgroundY = y;
  params.font = nullptr;
  params.textColour = QEControlCreater::kWhite;
  if (control->Create(&params, id, 0)) control->SetFocusColour(0);
  return control;
}
