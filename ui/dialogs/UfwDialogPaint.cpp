#include "ui/dialogs/UfwDialogPaint.h"

#include "ui/core/CUfwDrawContext.h"

namespace Ufw {

namespace {
constexpr uint32_t kButtonFace = 0xFFE1E1E1;
constexpr uint32_t kButtonFrame = 0xFF8A8A8A;
constexpr uint32_t kFocusFrame = 0xFF3D64A8;
constexpr uint32_t kPressedFace = 0xFFC8D4EA;
constexpr uint32_t kDisabledFrame = 0xFFBFBFBF;
constexpr uint32_t kDisabledFace = 0xFFCCCCCC;
}  // namespace

void DrawPushButton(CUfwDrawContext& ctx, int left, int top, int width, int height, const char* label,
                    const BitmapFont* font, const PushButtonLook& look) {
  const bool focused = look.enabled && look.focused;
  ctx.SetBrushColor(!look.enabled ? kDisabledFrame : focused ? kFocusFrame : kButtonFrame);
  ctx.FillRectI(left, top, width, height);
  const int inset = focused ? 2 : 1;
  ctx.SetBrushColor(!look.enabled ? kDisabledFace : look.pressed ? kPressedFace : kButtonFace);
  ctx.FillRectI(left + inset, top + inset, width - 2 * inset, height - 2 * inset);
  if (font == nullptr) return;
  const int w = UfwTextWidth(font, label);
  ctx.DrawText(left + (width - w) / 2, top + (height - font->cellHeight) / 2, label, width, font,
               look.enabled ? kDialogText : kDialogGreyedText, false);
}

}  // namespace Ufw
