#include "editor/layers/AboutLayer.h"

#include "ui/resources/CBitmapCache.h"
#include "ui/resources/CFontTable.h"
#include "ui/core/CUfwBmp.h"
#include "ui/core/CUfwOffscreenContext.h"
#include "ui/controls/QEStaticText.h"

namespace {
constexpr const char* kFont = "FontHelvB11_Shadow";
constexpr uint32_t kTextColour = 0xFFFFFFFF;
// The text box, right-aligned, relative to the picture's right edge and its origin.
constexpr int kTextRightInset = 208, kTextTop = 210, kTextWidth = 200, kTextHeight = 13;
}  // namespace

AboutLayer::AboutLayer(const std::string& productName, const std::string& version)
    : m_productText(productName), m_versionText(version) {
  if (CBitmapCache* cache = CBitmapCache::Instance(); cache != nullptr) m_image = cache->GetBitmap(kImageName);
}

AboutLayer::~AboutLayer() {
  if (m_created) Destroy();
  delete m_text;
  if (m_image != nullptr)
    if (CBitmapCache* cache = CBitmapCache::Instance(); cache != nullptr) cache->RemoveBitmap(kImageName);
}

int AboutLayer::ImageX() const { return m_image != nullptr ? (GetWidth() - m_image->GetWidth()) / 2 : 0; }
int AboutLayer::ImageY() const { return m_image != nullptr ? (GetHeight() - m_image->GetHeight()) / 2 : 0; }

bool AboutLayer::BuildLayers() {
  const CFontTable* fonts = CFontTable::Instance();
  const BitmapFont* font = fonts != nullptr ? fonts->FindFont(kFont) : nullptr;
  // Without the picture or the font the box still opens, dimmed, and still closes on a click.
  if (m_image == nullptr || font == nullptr || m_text != nullptr) return true;
  const int x0 = ImageX(), y0 = ImageY();
  const int x = m_image->GetWidth() - kTextRightInset, y = y0 + kTextTop;
  const std::string text = m_productText + " Ver. " + m_versionText;
  QEStaticTextParams p;
  // Placed from the picture's origin, over the part of the picture at (x, y).
  p.x = x0 + x;
  p.y = y0 + y;
  p.width = kTextWidth;
  p.height = kTextHeight;
  p.background = m_image;
  p.backgroundX = x;
  p.backgroundY = y;
  p.font = font;
  p.text = text.c_str();
  p.textColour = kTextColour;
  p.hAlign = 2;
  p.vAlign = 0;
  m_text = new QEStaticText();
  if (!m_text->Create(&p, -1, 0)) {
    delete m_text;
    m_text = nullptr;
    return true;
  }
  AddControl(m_text, false);
  m_text->Show(false);
  return true;
}

bool AboutLayer::TearDownLayers() {
  if (m_text != nullptr) RemoveControl(m_text);
  return true;
}

void AboutLayer::Paint() {
  if (!m_visible || m_offscreen == nullptr) return;
  PaintBackground(m_offscreen);
  if (m_image != nullptr)
    m_offscreen->DrawBitmap(ImageX(), ImageY(), m_image->GetWidth(), m_image->GetHeight(), m_image, 0, 0);
  UpdateAllControls();
  Redraw(false);
}

bool AboutLayer::OnLButtonDown(CUfwMouse*, int, int, UfwKeyModifiers) {
  RequestClose();
  return true;
}
