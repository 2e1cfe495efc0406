#include "ui/UfwFileDialogWindow.h"

#include <algorithm>

#include "synth/platform/MessageLoop.h"
#include "synth/platform/Trace.h"
#include "ui/CUfwBmp.h"
#include "ui/CUfwEditTextEngine.h"
#include "ui/CUfwOffscreenContext.h"
#include "ui/CUfwPopupMenu.h"
#include "ui/CUfwWindow.h"
#include "ui/UfwFontHold.h"
#include "ui/UfwMenuWindow.h"
#include "ui/UfwModal.h"
#include "ui/UfwNativeSurface.h"
#include "ui/platform/InputTranslation.h"
#include "ui/platform/NativeWindow.h"

namespace Ufw {

namespace {

using L = FileDialogLayout;

constexpr uint32_t kBackground = 0xFFF0F0F0;
constexpr uint32_t kText = 0xFF000000;
constexpr uint32_t kFieldFace = 0xFFFFFFFF;
constexpr uint32_t kFieldFrame = 0xFF8A8A8A;
constexpr uint32_t kFocusFrame = 0xFF3D64A8;
constexpr uint32_t kButtonFace = 0xFFE1E1E1;
constexpr uint32_t kPressedFace = 0xFFC8D4EA;
constexpr uint32_t kHighlight = 0xFF3D64A8;
constexpr uint32_t kInactiveHighlight = 0xFFCCCCCC;
constexpr uint32_t kHighlightText = 0xFFFFFFFF;
constexpr uint32_t kFolderIcon = 0xFFE0B040;
constexpr uint32_t kScrollThumb = 0xFFB0B0B0;
constexpr uint32_t kSelection = 0xFFA8C0E8;

constexpr int kListLeft = L::kMargin;
constexpr int kListWidth = L::kWidth - 2 * L::kMargin;
constexpr int kListHeight = L::kRows * L::kRowHeight + 4;
constexpr int kFieldWidth = L::ButtonLeft() - L::kMargin - L::kFieldLeft;
constexpr int kFolderLeft = 80;
constexpr int kUpLeft = L::kWidth - L::kMargin - L::kUpWidth;
constexpr int kTextInset = 4;
constexpr int kIconWidth = 18;
constexpr uint32_t kBlinkTimer = 1;

enum class Part { None, List, Name, Type, Ok, Cancel, Up };

bool Inside(int x, int y, int left, int top, int width, int height) {
  return x >= left && y >= top && x < left + width && y < top + height;
}

class DialogWindow final : public INativeWindowListener, public CUfwEditTextEngineListener, private MessageTarget {
 public:
  DialogWindow(const FileDialogRequest& request, IFileDialogEvents* events, const BitmapFont* font)
      : m_session(request, events), m_font(font), m_name(this, CUfwEditTextEngine::kMinCapacity) {
    if (m_font != nullptr && m_font->strip != nullptr) {
      m_name.SetFont(m_font->strip, kSelection, kText, kFieldWidth, m_font->cellHeight, kFieldWidth - 2 * kTextInset);
      m_name.SetProportional(true, m_font, kText);
    }
  }
  ~DialogWindow() override { DetachFromLoop(); }

  FileDialogResult Run() {
    MessageLoop& loop = MessageLoop::Current();
    const FileDialogRequest& request = m_session.Request();
    PopupParams params;
    params.kind = PopupKind::Dialog;
    params.width = L::kWidth;
    params.height = L::kHeight;
    params.title = m_session.Caption();
    int screenWidth = 800, screenHeight = 600;
    NativeWindowSystem().ScreenSize(&screenWidth, &screenHeight);
    int centreX = screenWidth / 2, centreY = screenHeight / 2;
    INativeWindow* owner = request.owner != nullptr ? request.owner->GetNativeWindow() : nullptr;
    if (owner != nullptr) {
      int x = owner->Width() / 2, y = owner->Height() / 2;
      if (owner->ClientToScreen(&x, &y)) centreX = x, centreY = y;
      params.owner = owner;
    }
    params.screenX = std::clamp(centreX - L::kWidth / 2, 0, std::max(0, screenWidth - L::kWidth));
    params.screenY = std::clamp(centreY - L::kHeight / 2, 0, std::max(0, screenHeight - L::kHeight));

    ModalRun run(loop);
    m_run = &run;
    CUfwModalScope modal(owner != nullptr);
    m_window = NativeWindowSystem().CreatePopup(params, this);
    if (!m_window) {
      TracePrintf("UFW: no window for the file dialog \"%s\"\n", params.title.c_str());
      return {};
    }
    m_session.Start();
    SyncName();
    m_name.SetCaret(m_name.GetLength());
    Render();
    m_window->TakeFocus();
    SetTimer(kBlinkTimer, 20);
    const PumpExit exit = loop.RunModal(run);
    KillTimer(kBlinkTimer);
    m_window.reset();
    if (exit != PumpExit::Ended) m_result.outcome = FileDialogOutcome::Cancelled;
    return m_result;
  }

  void OnNativeEvent(const NativeEvent& e) override {
    if (m_run->Ended()) return;
    // While the menu of the types is up it has the pointer and the keyboard.
    if (m_inMenu && e.type != NativeEventType::Paint && e.type != NativeEventType::Destroyed &&
        e.type != NativeEventType::FrameRequest)
      return;
    switch (e.type) {
      // Drawn at once on this thread: what was drawn before the request is on the screen.
      case NativeEventType::FrameRequest: m_window->MarkFrame(e.frame); break;
      case NativeEventType::Paint:
        Render();
        if (!m_focusTaken) {
          m_focusTaken = true;
          m_window->TakeFocus();
        }
        return;
      case NativeEventType::LButtonDown: OnDown(e, false); break;
      case NativeEventType::LButtonDblClk: OnDown(e, true); break;
      case NativeEventType::MouseMove:
        if (m_pressed == Part::Name) m_name.MouseMove(e.x - L::kFieldLeft - kTextInset);
        break;
      case NativeEventType::LButtonUp: OnUp(e); break;
      case NativeEventType::MouseWheel: Scroll(-e.wheelDelta / 40); break;
      case NativeEventType::KeyDown: OnKey(e); break;
      case NativeEventType::Char:
        if (m_focus == Part::Name) m_name.HandleChar(e.character);
        break;
      case NativeEventType::Close:
      case NativeEventType::Destroyed: End(FileDialogOutcome::Cancelled); return;
      default: return;
    }
    if (m_run->Ended()) return;
    SyncName();
    Render();
  }

  // CUfwEditTextEngineListener
  void OnTextChanged(CUfwEditTextEngine*) override {
    m_session.SetFileNameText(m_name.GetText());
    m_session.TakeNameChanged();  // the field holds it already
  }
  void OnRedrawNeeded(CUfwEditTextEngine*) override { m_dirty = true; }

 private:
  void OnMessage(uint32_t, uintptr_t, intptr_t) override {}
  void OnTimer(uint32_t) override {
    if (m_focus != Part::Name || m_run->Ended()) return;
    m_name.BlinkStep();
    if (m_dirty) Render();
  }

  void End(FileDialogOutcome outcome) {
    if (outcome != FileDialogOutcome::Chosen) {
      m_result.outcome = outcome;
      m_result.filterIndex = m_session.FilterSelection();
    }
    m_run->End(0);
  }

  // The name field follows what the session (or the owner through it) put there.
  void SyncName() {
    if (m_session.TakeNameChanged()) m_name.SetText(m_session.FileNameText().c_str());
  }

  void Accept() {
    if (m_session.Accept(&m_result)) End(FileDialogOutcome::Chosen);
  }
  void Activate(int index) {
    if (m_session.ActivateEntry(index, &m_result)) {
      End(FileDialogOutcome::Chosen);
      return;
    }
    m_top = 0;
  }

  int RowAt(int x, int y) const {
    if (!Inside(x, y, kListLeft, L::RowTop(0), kListWidth, L::kRows * L::kRowHeight)) return -1;
    const int row = m_top + (y - L::RowTop(0)) / L::kRowHeight;
    return row < m_session.EntryCount() ? row : -1;
  }

  Part PartAt(int x, int y) const {
    if (Inside(x, y, kListLeft, L::kListTop, kListWidth, kListHeight)) return Part::List;
    if (Inside(x, y, L::kFieldLeft, L::kNameTop, kFieldWidth, L::kFieldHeight)) return Part::Name;
    if (Inside(x, y, L::kFieldLeft, L::kTypeTop, kFieldWidth, L::kFieldHeight)) return Part::Type;
    if (Inside(x, y, L::ButtonLeft(), L::kNameTop - 1, L::kButtonWidth, L::kButtonHeight)) return Part::Ok;
    if (Inside(x, y, L::ButtonLeft(), L::kTypeTop - 1, L::kButtonWidth, L::kButtonHeight)) return Part::Cancel;
    if (Inside(x, y, kUpLeft, L::kMargin - 2, L::kUpWidth, L::kButtonHeight)) return Part::Up;
    return Part::None;
  }

  void OnDown(const NativeEvent& e, bool dbl) {
    const Part part = PartAt(e.x, e.y);
    m_pressed = part;
    switch (part) {
      case Part::List: {
        m_focus = Part::List;
        const int row = RowAt(e.x, e.y);
        m_session.SelectEntry(row);
        if (dbl && row >= 0 && row == m_session.SelectedEntry()) Activate(row);
        break;
      }
      case Part::Name:
        m_focus = Part::Name;
        m_name.MouseDown(e.x - L::kFieldLeft - kTextInset);
        m_window->SetCapture();
        break;
      case Part::Type:
        m_focus = Part::Type;
        m_pressed = Part::None;
        ChooseType();
        break;
      case Part::Ok:
      case Part::Cancel: m_focus = part; break;
      default: break;
    }
  }

  void OnUp(const NativeEvent& e) {
    const Part pressed = m_pressed;
    m_pressed = Part::None;
    if (pressed == Part::Name) {
      m_name.EndDrag();
      m_window->ReleaseCapture();
      return;
    }
    if (pressed != PartAt(e.x, e.y)) return;
    if (pressed == Part::Ok) Accept();
    if (pressed == Part::Cancel) End(FileDialogOutcome::Cancelled);
    if (pressed == Part::Up && m_session.OpenParentFolder()) m_top = 0;
  }

  void ChooseType() {
    const auto& filters = m_session.Request().filters;
    if (filters.empty()) return;
    std::vector<CUfwPopupMenu::Item> items;
    for (size_t i = 0; i < filters.size(); ++i) {
      CUfwPopupMenu::Item item;
      item.id = static_cast<int>(i) + 1;
      item.text = filters[i].description;
      items.push_back(item);
    }
    int x = L::kFieldLeft, y = L::kTypeTop + L::kFieldHeight;
    if (!m_window->ClientToScreen(&x, &y)) return;
    m_inMenu = true;
    const int chosen = UfwTrackMenu(items, x, y, m_window.get(), m_session.FilterSelection());
    m_inMenu = false;
    if (chosen > 0) SelectType(chosen - 1);
  }

  void SelectType(int index) {
    if (index < 0 || index >= static_cast<int>(m_session.Request().filters.size())) return;
    m_session.SelectFilter(index);
    m_top = 0;
  }

  void MoveSelection(int to) {
    const int count = m_session.EntryCount();
    if (count == 0) return;
    to = std::clamp(to, 0, count - 1);
    m_session.SelectEntry(to);
    if (to < m_top) m_top = to;
    if (to >= m_top + L::kRows) m_top = to - L::kRows + 1;
  }

  void Scroll(int rows) {
    const int maxTop = std::max(0, m_session.EntryCount() - L::kRows);
    m_top = std::clamp(m_top + rows, 0, maxTop);
  }

  void OnKey(const NativeEvent& e) {
    const bool shift = (e.modifiers & kNativeShift) != 0;
    switch (e.keyCode) {
      case kVkEscape: End(FileDialogOutcome::Cancelled); return;
      case kVkReturn:
        if (m_focus == Part::Cancel) {
          End(FileDialogOutcome::Cancelled);
        } else if (m_focus == Part::List && m_session.SelectedEntry() >= 0) {
          Activate(m_session.SelectedEntry());
        } else {
          Accept();
        }
        return;
      case kVkTab: {
        static constexpr Part kOrder[] = {Part::List, Part::Name, Part::Type, Part::Ok, Part::Cancel};
        int at = 0;
        while (at < 5 && kOrder[at] != m_focus) ++at;
        at = (at + (shift ? 4 : 1)) % 5;
        m_focus = kOrder[at];
        if (m_focus == Part::Name) m_name.SetSelection(0, m_name.GetLength());
        return;
      }
      default: break;
    }
    const int selected = m_session.SelectedEntry();
    switch (m_focus) {
      case Part::List:
        switch (e.keyCode) {
          case kVkUp: MoveSelection(selected < 0 ? 0 : selected - 1); break;
          case kVkDown: MoveSelection(selected + 1); break;
          case kVkPrior: MoveSelection(selected - L::kRows); break;
          case kVkNext: MoveSelection(selected + L::kRows); break;
          case kVkHome: MoveSelection(0); break;
          case kVkEnd: MoveSelection(m_session.EntryCount() - 1); break;
          case kVkBack:
            if (m_session.OpenParentFolder()) m_top = 0;
            break;
          default: break;
        }
        break;
      case Part::Type:
        if (e.keyCode == kVkUp) SelectType(m_session.FilterSelection() - 1);
        if (e.keyCode == kVkDown) SelectType(m_session.FilterSelection() + 1);
        break;
      case Part::Name: {
        if (e.keyCode == 'A' && (e.modifiers & kNativeCtrl) != 0) {
          m_name.SetSelection(0, m_name.GetLength());
          break;
        }
        // The text engine speaks the key-focus codes.
        int code = 0;
        switch (e.keyCode) {
          case kVkBack: code = 8; break;
          case kVkDelete: code = 127; break;
          case kVkLeft: code = 28; break;
          case kVkRight: code = 29; break;
          case kVkHome: code = 30; break;
          case kVkEnd: code = 31; break;
          default: break;
        }
        if (code != 0) m_name.HandleKey(code, shift ? 1 : 0);
        break;
      }
      default: break;
    }
  }

  // ---- drawing ----

  int TextWidth(const std::string& text) const {
    return m_font != nullptr ? UfwTextWidth(m_font, text.c_str()) : static_cast<int>(text.size()) * 6;
  }
  int TextTop(int top, int height) const { return top + (height - (m_font != nullptr ? m_font->cellHeight : 10)) / 2; }
  void Text(CUfwOffscreenContext& ctx, int x, int y, const std::string& text, int maxWidth, uint32_t colour) {
    if (m_font != nullptr && maxWidth > 0) ctx.DrawText(x, y, text.c_str(), maxWidth, m_font, colour, false);
  }
  void Frame(CUfwOffscreenContext& ctx, int x, int y, int w, int h, bool focused, uint32_t face) {
    ctx.SetBrushColor(focused ? kFocusFrame : kFieldFrame);
    ctx.FillRectI(x, y, w, h);
    const int inset = focused ? 2 : 1;
    ctx.SetBrushColor(face);
    ctx.FillRectI(x + inset, y + inset, w - 2 * inset, h - 2 * inset);
  }
  void Button(CUfwOffscreenContext& ctx, int x, int y, int w, const char* label, Part part) {
    Frame(ctx, x, y, w, L::kButtonHeight, m_focus == part, m_pressed == part ? kPressedFace : kButtonFace);
    Text(ctx, x + (w - TextWidth(label)) / 2, TextTop(y, L::kButtonHeight), label, w, kText);
  }

  void Render() {
    m_dirty = false;
    if (!m_window) return;
    CUfwOffscreenContext ctx(L::kWidth, L::kHeight);
    CUfwBmp* bmp = ctx.GetBitmap();
    if (bmp == nullptr || !bmp->HasPixels()) return;
    ctx.SetBrushColor(kBackground);
    ctx.FillRectI(0, 0, L::kWidth, L::kHeight);

    // The folder, its tail kept when it is too long.
    Text(ctx, L::kMargin, TextTop(L::kMargin - 2, L::kButtonHeight), "Look in:", kFolderLeft - L::kMargin, kText);
    const int folderWidth = kUpLeft - 8 - kFolderLeft;
    Frame(ctx, kFolderLeft, L::kMargin - 2, folderWidth, L::kButtonHeight, false, kFieldFace);
    std::string folder = m_session.Folder();
    while (folder.size() > 4 && TextWidth(folder) > folderWidth - 2 * kTextInset) folder = "..." + folder.substr(4);
    Text(ctx, kFolderLeft + kTextInset, TextTop(L::kMargin - 2, L::kButtonHeight), folder, folderWidth - 2 * kTextInset,
         kText);
    Button(ctx, kUpLeft, L::kMargin - 2, L::kUpWidth, "Up", Part::Up);

    // The listing.
    Frame(ctx, kListLeft, L::kListTop, kListWidth, kListHeight, m_focus == Part::List, kFieldFace);
    const int count = m_session.EntryCount();
    for (int r = 0; r < L::kRows && m_top + r < count; ++r) {
      const int index = m_top + r;
      const int top = L::RowTop(r);
      const bool selected = index == m_session.SelectedEntry();
      if (selected) {
        ctx.SetBrushColor(m_focus == Part::List ? kHighlight : kInactiveHighlight);
        ctx.FillRectI(kListLeft + 2, top, kListWidth - 12, L::kRowHeight);
      }
      if (m_session.EntryIsFolder(index)) {
        ctx.SetBrushColor(kFolderIcon);
        ctx.FillRectI(kListLeft + 5, top + 3, 5, 2);
        ctx.FillRectI(kListLeft + 5, top + 5, 12, 8);
      }
      const uint32_t colour = selected && m_focus == Part::List ? kHighlightText : kText;
      Text(ctx, kListLeft + 4 + kIconWidth, TextTop(top, L::kRowHeight), m_session.EntryName(index),
           kListWidth - 16 - kIconWidth, colour);
    }
    if (count > L::kRows) {
      // Where the rows shown lie in the whole listing.
      const int track = kListHeight - 4;
      const int thumb = std::max(8, track * L::kRows / count);
      const int offset = (track - thumb) * m_top / std::max(1, count - L::kRows);
      ctx.SetBrushColor(kScrollThumb);
      ctx.FillRectI(kListLeft + kListWidth - 8, L::kListTop + 2 + offset, 6, thumb);
    }

    // The name field.
    Text(ctx, L::kMargin, TextTop(L::kNameTop, L::kFieldHeight), "File name:", L::kFieldLeft - L::kMargin, kText);
    Frame(ctx, L::kFieldLeft, L::kNameTop, kFieldWidth, L::kFieldHeight, m_focus == Part::Name, kFieldFace);
    if (m_focus == Part::Name) {
      m_name.Draw(&ctx, L::kFieldLeft + kTextInset, TextTop(L::kNameTop, L::kFieldHeight), kFieldWidth - 2 * kTextInset,
                  L::kFieldHeight - 4);
    } else {
      Text(ctx, L::kFieldLeft + kTextInset, TextTop(L::kNameTop, L::kFieldHeight), m_name.GetText(),
           kFieldWidth - 2 * kTextInset, kText);
    }

    // The type choice with its arrow.
    Text(ctx, L::kMargin, TextTop(L::kTypeTop, L::kFieldHeight), "Files of type:", L::kFieldLeft - L::kMargin, kText);
    Frame(ctx, L::kFieldLeft, L::kTypeTop, kFieldWidth, L::kFieldHeight, m_focus == Part::Type, kFieldFace);
    const auto& filters = m_session.Request().filters;
    if (!filters.empty())
      Text(ctx, L::kFieldLeft + kTextInset, TextTop(L::kTypeTop, L::kFieldHeight),
           filters[static_cast<size_t>(m_session.FilterSelection())].description, kFieldWidth - 2 * kTextInset - 16, kText);
    ctx.SetBrushColor(kText);
    for (int k = 0; k < 4; ++k)
      ctx.FillRectI(L::kFieldLeft + kFieldWidth - 14 + k, L::kTypeTop + 8 + k, 7 - 2 * k, 1);

    Button(ctx, L::ButtonLeft(), L::kNameTop - 1, L::kButtonWidth, m_session.Request().save ? "Save" : "Open", Part::Ok);
    Button(ctx, L::ButtonLeft(), L::kTypeTop - 1, L::kButtonWidth, "Cancel", Part::Cancel);
    UfwPresentBitmap(m_window.get(), bmp);
  }

  FileDialogSession m_session;
  const BitmapFont* m_font;
  CUfwEditTextEngine m_name;
  FileDialogResult m_result;
  Part m_focus = Part::Name;
  Part m_pressed = Part::None;
  int m_top = 0;
  bool m_focusTaken = false;
  bool m_dirty = false;
  bool m_inMenu = false;
  ModalRun* m_run = nullptr;
  std::unique_ptr<INativeWindow> m_window;
};

}  // namespace

FileDialogResult DrawnFileDialogs::Run(const FileDialogRequest& request, IFileDialogEvents* events) {
  CUfwFontHold fonts("FontGeneva9");
  DialogWindow dialog(request, events, fonts.Font());
  return dialog.Run();
}

void InstallDrawnFileDialogs() {
  static DrawnFileDialogs dialogs;
  SetFileDialogBackendIfNone(&dialogs);
}

}  // namespace Ufw
