// Model to control by the control's exact class: which controls take the converter's text,
// which only the value, and how the sound selector spaces its colon.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "synth/params/StringConverters.h"
#include "tests/layers/LayerFixture.h"
#include "ui/core/CUfwBmp.h"
#include "ui/controls/CUfwCtrlCharEditText.h"
#include "ui/controls/QESoundSelector.h"

namespace LayerTest {
namespace {

using UpdateControlTest = LayerFixture;

std::string TextOf(CUfwControl* control) {
  const void* text = control->GetText();
  return text != nullptr ? static_cast<const char*>(text) : "<none>";
}

TEST_F(UpdateControlTest, EachControlClassShowsItsPartOfTheRow) {
  ISoundSection* prog = synth->GetSoundSection(kSectionProgEdit);
  ISection* global = synth->GetGlobalSection();
  // A numeric row of the global section, and a row whose text holds a colon.
  ParamDef plain{}, colon{};
  const ParamId plainId = FindRow(
      global,
      [](const ParamDef& r) {
        return r.converter != nullptr && r.converterKind != kConvText && (r.flags & kParamAlias) == 0 &&
               r.maxValue > r.minValue;
      },
      &plain);
  ISection* colonSection = nullptr;
  ParamId colonId = -1;
  for (ISection* s : {static_cast<ISection*>(prog), prog->GetIFXSection()}) {
    if (s == nullptr || colonId != -1) continue;
    colonId = FindRow(
        s,
        [&](const ParamDef& r) {
          return r.converter != nullptr && r.converterKind != kConvText &&
                 std::string(r.converter->ToText(s->GetValue(r.id)).Full()).find(':') != std::string::npos;
        },
        &colon);
    colonSection = s;
  }
  ASSERT_NE(plainId, -1);
  ASSERT_NE(colonId, -1);

  CUfwBmp strip, lcd;
  ASSERT_TRUE(strip.Create(8, 1280));
  ASSERT_TRUE(lcd.Create(60, 12));
  struct Case {
    const char* name;
    std::function<std::unique_ptr<CUfwControl>(ParamId)> make;
    ISection* section;
    ParamId id;
    ParamDef row;
    std::function<std::string(const std::string&)> expectedText;  // from the converter's text
  };
  const auto none = [](const std::string&) { return std::string("<none>"); };
  const std::vector<Case> cases = {
      {"plain control: value only",
       [&](ParamId id) {
         auto c = std::make_unique<TestControl>("c", 0, nullptr);
         c->Create(0, 0, 10, 10, id);
         return std::unique_ptr<CUfwControl>(std::move(c));
       },
       global, plainId, plain, none},
      {"edit text: text and value",
       [&](ParamId id) {
         auto c = std::make_unique<CUfwCtrlCharEditText>();
         UfwCtrlCharEditTextParams p;
         p.strip = &strip;
         p.columns = 24;
         EXPECT_TRUE(c->Create(&p, id, 0));
         return std::unique_ptr<CUfwControl>(std::move(c));
       },
       global, plainId, plain, [](const std::string& t) { return t.substr(0, 24); }},
      {"sound selector: colon spaced",
       [&](ParamId id) {
         auto c = std::make_unique<QESoundSelector>();
         QESoundSelectorParams p;
         p.lcd = &lcd;
         EXPECT_TRUE(c->Create(&p, id, 0));
         return std::unique_ptr<CUfwControl>(std::move(c));
       },
       colonSection, colonId, colon,
       [](std::string t) { return t.replace(t.find(':'), 1, " : "); }},
  };
  for (const Case& c : cases) {
    auto control = c.make(c.id);
    control->SetValue(-1000, false);
    page->AddControl(control.get(), false);
    page->UpdateControl(control.get(), c.section, c.id, true);
    const int32_t v = c.section->GetValue(c.id);
    EXPECT_EQ(control->GetValue(), v) << c.name;
    EXPECT_EQ(control->GetMin(), c.row.minValue) << c.name;
    EXPECT_EQ(control->GetMax(), c.row.maxValue) << c.name;
    EXPECT_EQ(TextOf(control.get()), c.expectedText(std::string(c.row.converter->ToText(v).Full()))) << c.name;
    page->RemoveControl(control.get());
  }
}

}  // namespace
}  // namespace LayerTest
