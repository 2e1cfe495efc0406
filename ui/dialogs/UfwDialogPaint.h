#pragma once
// The look that the framework's own dialogs (message box, progress dialog) share.
#include <cstdint>

#include "ui/resources/BitmapFont.h"

class CUfwDrawContext;

namespace Ufw {

constexpr uint32_t kDialogBackground = 0xFFF0F0F0;
constexpr uint32_t kDialogText = 0xFF000000;
constexpr uint32_t kDialogGreyedText = 0xFF9A9A9A;

struct PushButtonLook {
  bool focused = false;  // the button Enter presses: a thicker, coloured frame
  bool pressed = false;
  bool enabled = true;
};

// A push button with its label centred, filling the rectangle.
void DrawPushButton(CUfwDrawContext& ctx, int left, int top, int width, int height, const char* label,
                    const BitmapFont* font, const PushButtonLook& look);

}  // namespace Ufw
