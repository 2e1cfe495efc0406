#include "editor/layers/NoticeLayer.h"

#include <algorithm>

#include "ui/CFontTable.h"
#include "ui/CUfwDrawContext.h"

namespace {
constexpr const char* kFont = "FontHelvB11_Shadow";
constexpr uint32_t kFill = 0xFF8A1010;
constexpr uint32_t kTextColour = 0xFFFFFFFF;
}  // namespace

void NoticeLayer::PaintBackground(CUfwDrawContext* ctx) {
  if (ctx == nullptr) return;
  ctx->SetBrushColor(kFill);
  ctx->FillRectI(0, 0, GetWidth(), GetHeight());
  const CFontTable* fonts = CFontTable::Instance();
  const BitmapFont* font = fonts != nullptr ? fonts->FindFont(kFont) : nullptr;
  if (font == nullptr) return;
  const int width = UfwTextWidth(font, m_text.c_str());
  const int x = std::max(0, (GetWidth() - width) / 2);
  ctx->DrawText(x, 2, m_text.c_str(), GetWidth() - x, font, kTextColour, false);
}
