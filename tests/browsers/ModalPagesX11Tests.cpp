// The modal pages over the main window with a musician's real keys and clicks: Escape and
// Enter as soon as a page opens, typing a name and a destination number into the write
// browser, and what a click beside a page does.
#include <gtest/gtest.h>

#include "editor/layers/AboutLayer.h"
#include "editor/layers/ModalLayer.h"
#include "synth/params/DisplayHelpers.h"
#include "tests/browsers/EditorX11Fixture.h"
#include "ui/controls/CUfwCtrlCharEditText.h"

namespace BrowserTest {
namespace {

using Calls = std::vector<std::string>;
using Ufw::MessageBoxAnswer;

class ModalPages : public EditorX11 {
 protected:
  // Opens the page of kind, with the keys at the editor; the page is then open.
  enum Kind { kWrite, kRename, kAbout, kRed };
  bool OpenPage(Kind kind) {
    Locked([&] {
      switch (kind) {
        case kWrite:
          main->PostWriteRequest();
          break;
        case kRename:
          main->GetMainTab(BackgroundLayer::kPlaceGlobal)->SelectTab(4);
          main->OpenRenameBrowser(0);
          break;
        case kAbout:
          main->PostRequestArgs(kRequestAbout, 0, 0, 0);
          break;
        case kRed:
          main->PostRequestArgs(kRequestRedBrowser, RedBrowserBase::kMultisample, kSectionProgEdit, multisample);
          break;
      }
    });
    const bool open = Until([&] { return kind == kAbout ? main->GetAboutLayer() != nullptr : ModalIsOpen(); });
    recorder->ClearCalls();
    return open && KeysReachTheEditor();
  }
  bool Closed(Kind kind) {
    return Until([&] { return kind == kAbout ? main->GetAboutLayer() == nullptr : !ModalIsOpen(); });
  }
  int Multisample() {
    ISection* part = nullptr;
    synth->GetSoundSection(kSectionProgEdit)->FindSubSection(multisample, &part);
    return part != nullptr ? part->GetValue(multisample) : -1;
  }
  std::string Typed(CUfwCtrlCharEditText* field) {
    return Locked([&] {
      return std::string(field->IsEditing() ? field->GetEngine().GetText()
                                            : static_cast<const char*>(field->GetText()));
    });
  }
  bool Wrote(const std::string& call) {
    return Until([&] {
      const Calls calls = recorder->Calls();
      return std::find(calls.begin(), calls.end(), call) != calls.end();
    });
  }

  // The white of the fields' text, blended at its edges.
  static bool Bright(uint32_t rgb) {
    return (rgb >> 16 & 0xFF) > 0xC0 && (rgb >> 8 & 0xFF) > 0xC0 && (rgb & 0xFF) > 0xC0;
  }
  ParamId multisample = -1;
};

TEST_F(ModalPages, EscapeCancelsAndEnterConfirmsEveryModalPageRightAfterItOpens) {
  Ufw::ScopedMessageBoxBackend scope(boxes);
  ASSERT_TRUE(Open(3));
  multisample = FindRowEndingAt(synth.get(), 469);
  ASSERT_NE(multisample, -1);
  const int start = Multisample();
  uint8_t sound[2] = {0, 0};
  synth->GetCurSound(sound);

  // Escape: each page goes and leaves everything as it was.
  for (Kind kind : {kWrite, kAbout, kRed}) {
    SCOPED_TRACE(kind);
    ASSERT_TRUE(OpenPage(kind));
    ASSERT_TRUE(Key(XKB_KEY_Escape));
    EXPECT_TRUE(Closed(kind));
  }
  EXPECT_TRUE(boxes.Asked().empty());
  EXPECT_EQ(Multisample(), start);

  // Enter: the write browser asks before writing (and writes nothing when told no).
  boxes.Script(MessageBoxAnswer::Cancel);
  ASSERT_TRUE(OpenPage(kWrite));
  ASSERT_TRUE(Key(XKB_KEY_Return));
  EXPECT_TRUE(Closed(kWrite));
  ASSERT_EQ(boxes.Asked().size(), 1u);
  EXPECT_EQ(boxes.Asked()[0].text, "Are you sure?");
  EXPECT_TRUE(recorder->Calls().empty());
  // The About box closes.
  ASSERT_TRUE(OpenPage(kAbout));
  ASSERT_TRUE(Key(XKB_KEY_Return));
  EXPECT_TRUE(Closed(kAbout));
  // A red browser keeps the value the arrow keys moved to, where Escape puts it back.
  for (uint32_t last : {XKB_KEY_Escape, XKB_KEY_Return}) {
    ASSERT_TRUE(OpenPage(kRed));
    ASSERT_TRUE(Key(XKB_KEY_Down));
    ASSERT_TRUE(Until([&] { return Multisample() == start + 1; }));
    ASSERT_TRUE(Key(last));
    EXPECT_TRUE(Closed(kRed));
    EXPECT_EQ(Multisample(), last == XKB_KEY_Return ? start + 1 : start);
  }

  // The rename browser of the Global drum-kit page: Escape sends nothing, Enter the name.
  ASSERT_TRUE(SwitchMode(kModeGlobal));
  for (uint32_t last : {XKB_KEY_Escape, XKB_KEY_Return}) {
    ASSERT_TRUE(OpenPage(kRename));
    ASSERT_TRUE(Key(last));
    EXPECT_TRUE(Closed(kRename));
    EXPECT_EQ(recorder->Calls().size(), last == XKB_KEY_Return ? 1u : 0u);
  }
}

TEST_F(ModalPages, TheWriteBrowserTakesATypedNameOfSixteenAndATypedNumberAndAClickBesideLosesNeither) {
  Ufw::ScopedMessageBoxBackend scope(boxes);
  ASSERT_TRUE(Open(2));
  ASSERT_TRUE(OpenPage(kWrite));
  WriteBrowser* write = Locked([&] { return DialogPage<WriteBrowser>(); });
  ASSERT_NE(write, nullptr);
  CUfwCtrlCharEditText* name = write->GetNameField();
  CUfwCtrlCharEditText* number = write->GetNumberField();

  // Typing replaces the name; a click beside the browser keeps it open with the name.
  ASSERT_TRUE(Type("lead"));
  ASSERT_TRUE(Until([&] { return Typed(name) == "lead"; }));
  Click(600, 300);
  ASSERT_TRUE(Type("s"));
  ASSERT_TRUE(Until([&] { return Typed(name) == "leads"; })) << Typed(name);
  EXPECT_TRUE(Locked([&] { return ModalIsOpen(); }));
  // No more than 16 characters go in.
  ASSERT_TRUE(Type("abcdefghijklmnopqrst"));
  ASSERT_TRUE(Until([&] { return Typed(name).size() >= 16; }));
  Key(XKB_KEY_BackSpace);  // a key after the last letters: they have all been taken
  EXPECT_TRUE(Until([&] { return Typed(name) == "leadsabcdefghij"; })) << Typed(name);

  // A digit with the number field holding the keys types the destination; the name stays.
  ClickOn(number, 20, 8);
  ASSERT_TRUE(Until([&] { return number->HasKeyFocus() && !name->IsEditing(); }));
  ASSERT_TRUE(Type("42"));
  ASSERT_TRUE(Until([&] { return Typed(number) == "42"; })) << Typed(number);
  Click(640, 340);
  boxes.Script(MessageBoxAnswer::Ok);
  ASSERT_TRUE(Key(XKB_KEY_Return));
  uint8_t sound[2] = {0, 0};
  synth->GetCurSound(sound);
  EXPECT_TRUE(Wrote("ExecCommand 5 2 " + std::to_string(sound[0]) + " 42 0"))
      << ::testing::PrintToString(recorder->Calls());
  EXPECT_TRUE(Closed(kWrite));
  EXPECT_EQ(GetSoundName(synth.get(), kSoundProgram, sound[0], 42), "leadsabcdefghij ") << "stored blank-padded";
}

// A click in the name after it opens puts the caret there: a letter typed at the end of a
// name shorter than sixteen goes in, the stored name's padding taking no room.
TEST_F(ModalPages, ALetterTypedAfterAClickAtTheEndOfAShortNameGoesIn) {
  Ufw::ScopedMessageBoxBackend scope(boxes);
  ASSERT_TRUE(Open(2));
  // The current program written under a short name, which is stored blank-padded.
  uint8_t sound[2] = {0, 0};
  synth->GetCurSound(sound);
  ASSERT_TRUE(OpenPage(kWrite));
  ASSERT_TRUE(Type("ab"));
  boxes.Script(MessageBoxAnswer::Ok);
  ASSERT_TRUE(Key(XKB_KEY_Return));
  ASSERT_TRUE(Closed(kWrite));
  ASSERT_TRUE(Until([&] { return GetSoundName(synth.get(), 2, sound[0], sound[1]) == "ab" + std::string(14, ' '); }));
  for (Kind kind : {kWrite, kRename}) {
    SCOPED_TRACE(kind == kWrite ? "write" : "rename");
    ASSERT_TRUE(OpenPage(kind));
    CUfwCtrlCharEditText* name = Locked([&]() -> CUfwCtrlCharEditText* {
      auto* page = DialogPage<NameBrowserBase>();
      return page != nullptr ? page->GetNameField() : nullptr;
    });
    ASSERT_NE(name, nullptr);
    const std::string before = Typed(name);
    ASSERT_FALSE(before.empty());
    EXPECT_LT(before.size(), 16u);
    EXPECT_NE(before.back(), ' ');
    const int right = Locked([&] { return name->GetRect().right - name->GetRect().left; });
    ClickOn(name, right - 4, 8);
    ASSERT_TRUE(Type("x"));
    EXPECT_TRUE(Until([&] { return Typed(name) == before + "x"; })) << Typed(name);
    ASSERT_TRUE(Key(XKB_KEY_Escape));
    ASSERT_TRUE(Closed(kind));
  }
}

TEST_F(ModalPages, NamesAndNumbersInTheWriteBrowserReadFromTheLeft) {
  ASSERT_TRUE(Open(2));
  ASSERT_TRUE(OpenPage(kWrite));
  WriteBrowser* write = Locked([&] { return DialogPage<WriteBrowser>(); });
  ASSERT_NE(write, nullptr);
  ASSERT_TRUE(Type("ab"));
  // The number field takes the keys: the name is no longer typed and shows as text; a
  // digit typed there is short too.
  ClickOn(write->GetNumberField(), 150, 8);
  ASSERT_TRUE(Until([&] { return !write->GetNameField()->IsEditing() && write->GetNumberField()->HasKeyFocus(); }));
  ASSERT_TRUE(Type("7"));
  ASSERT_TRUE(Until([&] { return Typed(write->GetNumberField()) == "7"; }));
  for (CUfwCtrlCharEditText* field : {write->GetNameField(), write->GetNumberField()}) {
    CUfwRect r{};
    Locked([&] {
      const CUfwRect& layer = field->GetOwner()->GetRect();
      const CUfwRect& own = field->GetRect();
      r = CUfwRect{layer.left + own.left, layer.top + own.top, layer.left + own.right, layer.top + own.bottom};
    });
    // The leftmost and rightmost columns with white text in the field, once drawn.
    int left = -1, right = -1;
    ASSERT_TRUE(Until([&] {
      std::string pixels;
      const int w = r.right - r.left, h = r.bottom - r.top;
      if (!server.ReadScreen(kHostX + r.left, kHostY + r.top, w, h, &pixels)) return false;
      left = right = -1;
      for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
          if (Bright(UfwX11Test::PixelRgb(pixels, w, x, y))) {
            if (left == -1) left = x;
            right = x;
          }
      return left != -1;
    }));
    const int width = r.right - r.left;
    EXPECT_LT(left, 6) << "the text starts at the field's left edge";
    EXPECT_LT(right, width / 2) << "and a short text leaves the right half empty";
  }
  Screenshot("write-browser-typed.png");
}

}  // namespace
}  // namespace BrowserTest
