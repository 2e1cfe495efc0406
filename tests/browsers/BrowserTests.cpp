// The browsers against the simulated instrument: what the musician's selections make the
// remote synth do (recorded calls), what the instrument and the image hold afterwards, the
// boxes the write browser shows, and one browser at a time over the main window.
#include <gtest/gtest.h>

#include "editor/layers/ModalLayer.h"
#include "editor/pages/global/GlobalSettingsPages.h"
#include "editor/pages/kit/PageMath.h"
#include "synth/image/Banks.h"
#include "synth/params/DisplayHelpers.h"
#include "synth/sections/ISection.h"
#include "tests/browsers/BrowserFixture.h"
#include "ui/controls/CUfwCtrlCharEditText.h"
#include "ui/controls/CUfwCtrlList.h"
#include "ui/controls/CTlkCtrlList.h"
#include "ui/controls/CUfwCtrlSwitch.h"
#include "ui/controls/CUfwCtrlTextSwitch.h"
#include "ui/controls/QEDropdownList.h"
#include "ui/controls/QESoundSelector.h"
#include "ui/controls/QEStaticText.h"

namespace BrowserTest {
namespace {

using Ufw::MessageBoxAnswer;
using Calls = std::vector<std::string>;

// ---------------------------------------------------------------------------------
// Pure helpers

TEST(BrowserLists, ScrollMaximumByRowsOrByColumns) {
  // Worked cases for one column: 640 entries in 22 visible rows leave 640 - 22 = 618 steps. With
  // several columns the scrolling goes by whole columns: 70 entries at 23 rows fill 4 columns, one
  // more than the 3 visible, so 1; 640 entries fill 28 columns, so 28 - 3 = 25. Zero visible rows
  // must give 0 and not a division by zero.
  struct Case {
    int count, rows, columns, max;
  } cases[] = {{0, 22, 1, 0}, {22, 22, 1, 0}, {23, 22, 1, 1}, {640, 22, 1, 618},
               {69, 23, 3, 0}, {70, 23, 3, 1}, {640, 23, 3, 25}, {5, 0, 3, 0}};
  for (const Case& c : cases) EXPECT_EQ(BrowserScrollMax(c.count, c.rows, c.columns), c.max) << c.count;
}

TEST(BrowserLists, FirstColonOfAValueTextBecomesTwoBlanks) {
  EXPECT_EQ(BrowserValueText("000:Piano 1"), "000  Piano 1");
  // Only the first colon separates number and name. A later one belongs to the name and must
  // survive.
  EXPECT_EQ(BrowserValueText("12:A:B"), "12  A:B");
  EXPECT_EQ(BrowserValueText("Off"), "Off");
}

TEST(BrowserLists, CategoryBlocksCoverEveryValueOnce) {
  struct Case {
    const BrowserCategoryTable* table;
    int total;
  } cases[] = {{&kMultisampleCategories, 470}, {&kDrumSampleCategories, 518}, {&kEffectCategories, 90}};
  // The end of a block is exclusive. Each block must start exactly where the one before ended,
  // beginning at 0, and the last must end at the total, so a gap, an overlap or a missing tail
  // fails here.
  for (const Case& c : cases) {
    int next = 0;
    for (int k = 0; k < c.table->count; ++k) {
      int first = -1, end = -1;
      BrowserCategoryRange(*c.table, k, &first, &end);
      EXPECT_EQ(first, next) << c.table->rows[k].name;
      next = end;
    }
    EXPECT_EQ(next, c.total);
  }
  int first = 0, end = 0;
  // Block 14 runs from 414 up to but not including 470, which makes 56 values. The red browser
  // test that picks category 14 relies on the same numbers.
  BrowserCategoryRange(kMultisampleCategories, 14, &first, &end);
  EXPECT_EQ(kMultisampleCategories.rows[14].name, std::string("Drum Wave"));
  EXPECT_EQ(first, 414);
  EXPECT_EQ(end - 1, 469);
}

// ---------------------------------------------------------------------------------
// Blue browser

class BlueBrowser : public BrowserFixture {
 protected:
  void SetUp() override {
    BrowserFixture::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function. Without this check the
    // set-up would go on and open an editor on a fixture that is only half built.
    if (HasFatalFailure()) return;
    OpenEditor();
    SetMode(kModeProgramPlay);
    small = BluePage<SmallBlueBrowserLayer>(1);
    big = BluePage<BigBlueBrowserLayer>(0);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(big, nullptr);
    // The list is refilled during idle ticks, not at the moment the mode changes. The tests read
    // rows by index straight away, so the set-up waits until no refill is pending and there is at
    // least one row.
    ASSERT_TRUE(TickUntil([&] { return !small->IsRefillPending() && small->GetItemCount() > 0; }));
    recorder->ClearCalls();
  }
  // A click on the list's row: the list's own selection notices.
  void Select(BlueBrowserBase* page, int row) { page->GetList()->SelectItem(row, 0); }
  // A row carries its sound as one number, the bank in the bits above the low byte and the number
  // within the bank in the low byte. Bank 1, sound 12 is 0x10C, or 268. Rows shift when a filter
  // changes while keys do not, so the tests compare keys.
  int KeyOfRow(BlueBrowserBase* page, int row) { return page->GetList()->GetItem(row)->GetUserData(); }
  // Page 0 is the big page and page 1 the small one. A page that is not shown may lag behind, so
  // the ticks after the switch give it the chance to catch up before a test reads it.
  void ShowBluePage(int page) {
    main->GetBlueBrowserTab()->SelectTab(page);
    Tick(2);
  }
  // The text the recorder writes for a sound change, built from a row key: key 268 gives
  // "PutCurSound 1:12".
  std::string Put(int key) { return "PutCurSound " + std::to_string(key >> 8) + ":" + std::to_string(key & 0xFF); }
  // The requests that waited for the instrument's pause have gone out.
  void SendWaiting() { ASSERT_TRUE(TickUntil([&] { return !small->GetData()->IsWaiting(); })); }

  // Both pages are looked up in the browser tab during SetUp and are not owned here. They must not
  // be used once the editor is closed in TearDown.
  SmallBlueBrowserLayer* small = nullptr;
  BigBlueBrowserLayer* big = nullptr;
};

TEST_F(BlueBrowser, BrowsingAuditionsEachSoundAndOKKeepsTheLast) {
  const auto before = CurSound();
  // The keys are read before anything is selected, so the expected calls do not depend on what
  // selecting does to the list.
  const int a = KeyOfRow(small, 3), b = KeyOfRow(small, 7);
  Select(small, 3);
  // There is no tick between the two selections, so the timer that releases the second request
  // cannot run yet. This makes the waiting state below certain and not a matter of timing.
  Select(small, 7);
  // The second sound waits for the instrument's pause after the first, on a timer.
  EXPECT_EQ(recorder->Calls(), (Calls{"BeginAudition 1", Put(a)}));
  EXPECT_TRUE(small->GetData()->IsWaiting());
  EXPECT_EQ(small->GetSelectedKey(), b) << "shown at once";
  SendWaiting();
  EXPECT_EQ(recorder->Calls(), (Calls{"BeginAudition 1", Put(a), Put(b)}));
  // The recorded calls show only what was asked of the synth. This waits until the simulated
  // instrument itself has changed to the sound; just the number within the bank is compared, which
  // is the low byte of the key.
  ASSERT_TRUE(sim->WaitFor([&](const auto&) { return sim->program[1] == (b & 0xFF); }));
  EXPECT_EQ(small->GetSelectedKey(), b);
  EXPECT_EQ(big->GetSelectedKey(), b) << "both pages show the one selection";
  EXPECT_TRUE(small->GetOKSwitch()->IsEnabled());
  EXPECT_EQ(small->GetOKSwitch()->GetValue(), 1);

  // From here on the record holds just what OK does, apart from the browsing before it.
  recorder->ClearCalls();
  // The press goes through the switch's own listener and not to the page directly, so the test
  // also covers the connection between the two.
  small->GetOKSwitch()->GetListener()->OnControlAction(small->GetOKSwitch(), 0, 0, 0);
  SendWaiting();
  // A commit ends the audition first and then puts the sound once more, this time as the ordinary
  // current sound. That second request can wait for the instrument too, hence SendWaiting before
  // the comparison.
  EXPECT_EQ(recorder->Calls(), (Calls{"EndAudition commit", Put(b)}));
  EXPECT_FALSE(synth->IsAuditioning());
  EXPECT_EQ(CurSound(), (std::array<uint8_t, 2>{static_cast<uint8_t>(b >> 8), static_cast<uint8_t>(b & 0xFF)}));
  EXPECT_NE(CurSound(), before);
  // A key of -1 means that nothing is selected. OK is disabled along with it.
  EXPECT_EQ(small->GetSelectedKey(), -1);
  EXPECT_FALSE(small->GetOKSwitch()->IsEnabled());
  EXPECT_EQ(main->GetBlueBrowserTab()->GetSelected(), 1);
}

// Offline there is no instrument to give a pause: every request goes out at once.
class OfflineBlueBrowser : public BlueBrowser {
 protected:
  void SetUp() override {
    // The flag must be cleared before the base SetUp runs, because that is where it is read to
    // decide whether the synth connects.
    connect = false;
    BlueBrowser::SetUp();
  }
};

TEST_F(OfflineBlueBrowser, NothingWaits) {
  const int a = KeyOfRow(small, 3), b = KeyOfRow(small, 7);
  Select(small, 3);
  Select(small, 7);
  EXPECT_FALSE(small->GetData()->IsWaiting());
  small->OnOK();
  EXPECT_FALSE(small->GetData()->IsWaiting());
  // The calls and their order are the same as when connected, but all of them are in the record
  // although no tick ran between the selections, OK and this comparison.
  EXPECT_EQ(recorder->Calls(), (Calls{"BeginAudition 1", Put(a), Put(b), "EndAudition commit", Put(b)}));
  EXPECT_EQ(CurSound(), (std::array<uint8_t, 2>{static_cast<uint8_t>(b >> 8), static_cast<uint8_t>(b & 0xFF)}));
}

TEST_F(BlueBrowser, CancelAndEscapeRestoreTheSoundBeforeBrowsing) {
  // The second round starts from the state the first one left behind, so a sound or an audition
  // not properly restored by Cancel would also upset the Escape round.
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "Cancel");
    const auto before = CurSound();
    Select(small, 4);
    Select(small, 9);
    // The request for row 4 has gone out by now and the one for row 9 is still waiting. With the
    // record emptied here, a late request for row 9 would show up as an extra call after the
    // discard.
    recorder->ClearCalls();
    // Escape arrives as key code 27 from the list, as if the list had the focus; Cancel arrives as
    // an action of its switch. Both must end in the same state.
    if (escape)
      small->OnControlKeyDown(small->GetList(), static_cast<UfwFocusKeyCode>(27), 0, 0);
    else
      small->OnControlAction(small->GetCancelSwitch(), 0, 0, 0);
    SendWaiting();
    EXPECT_EQ(recorder->Calls(), (Calls{"EndAudition discard"})) << "the waiting sound never went out";
    EXPECT_FALSE(synth->IsAuditioning());
    EXPECT_EQ(CurSound(), before);
    // The instrument had already changed to row 4, so it has to be brought back to the earlier
    // sound as well, not just the editor's own idea of it.
    ASSERT_TRUE(sim->WaitFor([&](const auto&) { return sim->program[1] == before[1]; }));
    EXPECT_EQ(small->GetSelectedKey(), -1);
    Tick(3);
  }
}

// What the instrument plays is what the main window's number, name and category say:
// the sound browsed while it is heard (its stored category, not the edited one), the
// sound before browsing again after Cancel.
TEST_F(BlueBrowser, TheMainWindowShowsTheSoundBeingHeard) {
  // Reads the text a control of the main window displays at this moment. The control must exist,
  // as there is no check for null.
  auto shown = [&](int id) { return std::string(static_cast<const char*>(main->FindControl(id, 0)->GetText())); };
  // A sound of the instrument's with a category of its own.
  int row = 1, stored = -1;
  // Looks for the first sound whose stored category lies in 0 to 15. If there is none, the row
  // runs up to the item count and the assertion after the loop stops the test.
  for (; row < small->GetItemCount(); ++row) {
    stored = GetStoredCategory(synth.get(), kSoundProgram, KeyOfRow(small, row) >> 8, KeyOfRow(small, row) & 0xFF);
    if (stored >= 0 && stored < 16) break;
  }
  ASSERT_LT(row, small->GetItemCount());
  const int key = KeyOfRow(small, row);
  // Adding 5 modulo 16 gives a category that differs from the stored one, for example 14 becomes
  // 3. The display can then tell which of the two it was taken from.
  const int edited = (stored + 5) % 16;
  // The two categories get names that cannot be confused, so the text on the display shows whether
  // the stored or the edited category was read.
  synth->GetGlobalSection()->SetValueTextEx(0x9000 + stored, "Heard", kSetSilent);
  synth->GetGlobalSection()->SetValueTextEx(0x9000 + edited, "Edited", kSetSilent);
  SetCurrentCategory(synth.get(), kSoundProgram, edited);
  Tick(3);
  // Number and name are remembered before the selection, as the state that Cancel has to bring
  // back at the end of the test.
  const std::string number = shown(BackgroundLayer::kSoundNumber), name = shown(BackgroundLayer::kSoundName);
  Select(small, row);
  Tick(3);
  EXPECT_EQ(shown(BackgroundLayer::kSoundNumber), FormatSoundNumber(synth.get(), kSoundProgram, key >> 8, key & 0xFF));
  EXPECT_NE(shown(BackgroundLayer::kSoundNumber), number);
  EXPECT_EQ(shown(BackgroundLayer::kSoundName), GetSoundName(synth.get(), kSoundProgram, key >> 8, key & 0xFF));
  EXPECT_EQ(shown(BackgroundLayer::kCategoryDisplay), "Heard") << "the stored sound's category";
  small->OnControlAction(small->GetCancelSwitch(), 0, 0, 0);
  SendWaiting();
  Tick(3);
  EXPECT_EQ(shown(BackgroundLayer::kSoundNumber), number);
  EXPECT_EQ(shown(BackgroundLayer::kSoundName), name);
  EXPECT_EQ(shown(BackgroundLayer::kCategoryDisplay), "Edited");
}

TEST_F(BlueBrowser, AnotherPartsAuditionIsLeftAloneAndCancelPutsTheSoundBack) {
  const auto before = CurSound();
  // The audition is begun on the synth itself, beneath the recorder that the editor talks to. To
  // the browser it is one that was already running and that it did not start.
  ASSERT_TRUE(synth->BeginAudition(AUDITION_SOUND_NOMODE));  // somebody else's
  recorder->ClearCalls();
  const int a = KeyOfRow(small, 5);
  Select(small, 5);
  // No BeginAudition in the record: with an audition already going on, the browser only puts the
  // sound.
  EXPECT_EQ(recorder->Calls(), (Calls{Put(a)}));
  small->OnCancel();
  SendWaiting();
  // The browser did not begin this audition, so it may not discard it to get the old sound back.
  // It puts the earlier sound explicitly instead, whose key is rebuilt here from bank and number.
  EXPECT_EQ(recorder->Calls(), (Calls{Put(a), Put(before[0] << 8 | before[1])}));
  EXPECT_TRUE(synth->IsAuditioning()) << "the other audition goes on";
  EXPECT_EQ(CurSound(), before);
  // The test ends the audition it began itself, as nothing in the browser will.
  synth->EndAudition(false);
}

TEST_F(BlueBrowser, ActivationCommitsTheSelectedSound) {
  const int a = KeyOfRow(big, 2);
  big->GetList()->SelectItem(2, 0);
  // Activating a row comes as a second notice after its selection. It commits as OK does, without
  // the OK switch being touched.
  big->OnListItemNotify(big->GetList(), CUfwCtrlList::kNotifyActivated, 2, big->GetList()->GetItem(2));
  SendWaiting();
  EXPECT_EQ(recorder->Calls(), (Calls{"BeginAudition 1", Put(a), "EndAudition commit", Put(a)}));
  EXPECT_EQ(main->GetBlueBrowserTab()->GetSelected(), 1);
}

TEST_F(BlueBrowser, AFilterThatDropsTheSelectionDiscardsTheAudition) {
  // The bank of the selected sound filtered away.
  Select(small, 0);
  const int bank = small->GetSelectedKey() >> 8;
  // The test moves the filter from the selected sound's bank to the next one, so there must be
  // enough entries for that bank to exist.
  ASSERT_GE(small->GetDropdown(BlueBrowserBase::kBankControl)->GetItemCount(), 3);
  recorder->ClearCalls();
  small->OnControlValueChanged(small->GetDropdown(BlueBrowserBase::kBankControl), bank + 1);
  Tick(3);
  SendWaiting();
  // The selected sound is no longer in the list, so it can be neither shown nor confirmed. Its
  // audition is therefore discarded, and no further sound is put by the browser.
  EXPECT_EQ(recorder->Calls(), (Calls{"EndAudition discard"}));
  EXPECT_FALSE(small->GetOKSwitch()->IsEnabled());
  EXPECT_EQ(small->GetOKSwitch()->GetValue(), 0);
  EXPECT_EQ(small->GetData()->bankFilter, bank + 1);
  for (int i = 0; i < small->GetItemCount(); ++i) ASSERT_EQ(KeyOfRow(small, i) >> 8, bank + 1);
  // The big page shows the same filter.
  EXPECT_EQ(big->GetButton(1, bank + 2)->GetValue(), 1);
}

TEST_F(BlueBrowser, CategoryButtonsFilterByTheStoredCategory) {
  // The first index picks the row of buttons, 0 for categories and 1 for banks. Button 1 of the
  // category row is category 0, since button 0 means no filter.
  big->OnControlAction(big->GetButton(0, 1), 0, 0, 0);
  Tick(3);
  EXPECT_EQ(big->GetData()->categoryFilter, 0);
  EXPECT_EQ(big->GetButton(0, 1)->GetValue(), 1);
  EXPECT_EQ(big->GetButton(0, 0)->GetValue(), 0);
  // The small page is the one shown: its list follows at once, the big one when shown.
  ASSERT_GT(small->GetItemCount(), 0);
  for (int i = 0; i < small->GetItemCount(); ++i) {
    const int key = KeyOfRow(small, i);
    EXPECT_EQ(GetStoredCategory(synth.get(), kSoundProgram, key >> 8, key & 0xFF), 0);
  }
  EXPECT_EQ(small->GetDropdown(BlueBrowserBase::kCategoryControl)->GetValue(), 0);
}

TEST_F(BlueBrowser, ChangingTheModeWhileAuditioningDiscardsAndResetsTheFilters) {
  // The filter is set before the sound is selected. The other way round, a filter that drops the
  // sound would already discard the audition, and the mode change would have nothing left to end.
  small->SetCategoryFilter(1);
  Tick(3);
  Select(small, 0);
  ASSERT_TRUE(synth->IsAuditioning());
  synth->SetMode(kModeCombiPlay);
  Tick(5);
  EXPECT_FALSE(synth->IsAuditioning());
  // A filter of -1 lets everything through. The categories and banks of programs mean nothing for
  // combinations, so both filters go back to it.
  EXPECT_EQ(small->GetData()->categoryFilter, -1);
  EXPECT_EQ(small->GetData()->bankFilter, -1);
  EXPECT_FALSE(small->GetData()->HasSelection());
}

TEST_F(BlueBrowser, TheFiltersStayThroughPageAndDataChangesAndGoWithTheSoundMode) {
  QEDropdownList* category = small->GetDropdown(BlueBrowserBase::kCategoryControl);
  QEDropdownList* bank = small->GetDropdown(BlueBrowserBase::kBankControl);
  small->OnControlValueChanged(category, 3);
  small->OnControlValueChanged(bank, 1);
  Tick(3);
  // The length of the filtered list is the yardstick for the later steps: a filter that is still
  // displayed but no longer applied would give a different count.
  const int listed = small->GetItemCount();
  // Checks the filters in each place that holds or shows them: the shared data, the drop-downs of
  // the small page, the buttons of the big page, and the list. The list is refilled while idle, so
  // its count is waited for and not read at once.
  auto kept = [&](const char* after) {
    SCOPED_TRACE(after);
    EXPECT_EQ(small->GetData()->categoryFilter, 3);
    EXPECT_EQ(small->GetData()->bankFilter, 1);
    EXPECT_EQ(category->GetValue(), 3);
    EXPECT_EQ(bank->GetValue(), 1);
    EXPECT_EQ(big->GetButton(0, 4)->GetValue(), 1);
    EXPECT_EQ(big->GetButton(1, 2)->GetValue(), 1);
    EXPECT_TRUE(TickUntil([&] { return !small->IsRefillPending() && small->GetItemCount() == listed; }));
  };
  // An edit page of the program and back to its play page.
  for (int mode : {kModeProgramEdit, kModeProgramPlay}) {
    synth->SetMode(mode);
    Tick(5);
    kept(mode == kModeProgramEdit ? "program edit" : "program play");
  }
  // The Global mode and back: still the programs' banks and categories.
  for (int mode : {kModeGlobal, kModeProgramPlay}) {
    synth->SetMode(mode);
    Tick(5);
  }
  // The filters are checked only after the return to the programs, not while the Global mode is
  // on.
  kept("global and back");
  // The programs received from the instrument.
  ASSERT_TRUE(synth->ExecCommand(CMD_RECEIVEALL, -1, 0, 0, 0));
  Tick(5);
  kept("a transfer");
  // Combinations have banks and categories of their own.
  synth->SetMode(kModeCombiPlay);
  Tick(5);
  EXPECT_EQ(small->GetData()->categoryFilter, -1);
  EXPECT_EQ(small->GetData()->bankFilter, -1);
  EXPECT_EQ(category->GetValue(), -1);
}

TEST_F(BlueBrowser, TheJumpButtonsFilterByTheCurrentSoundAfterTheirFlash) {
  // A fixed category gives the test a value to expect, whatever the factory sound had.
  SetCurrentCategory(synth.get(), kSoundProgram, 5);
  const auto sound = CurSound();
  for (int id : {BackgroundLayer::kCategoryDisplay, BackgroundLayer::kBankDisplay}) {
    CUfwControl* display = main->FindControl(id, 0);
    ASSERT_NE(display, nullptr);
    main->OnControlAction(display, 0, 0, 0);
    EXPECT_EQ(display->GetValue(), 1) << "lit while it flashes";
    // The filter is applied when the flash ends, and the list refills after that, so both are
    // waited for. The second display is pressed with the first filter already in place; the checks
    // below show that the two filters add up.
    ASSERT_TRUE(TickUntil([&] { return display->GetValue() == 0 && !small->IsRefillPending(); }));
  }
  EXPECT_EQ(small->GetData()->categoryFilter, 5);
  EXPECT_EQ(small->GetData()->bankFilter, sound[0]);
  EXPECT_EQ(small->GetDropdown(BlueBrowserBase::kCategoryControl)->GetValue(), 5);
  EXPECT_EQ(small->GetDropdown(BlueBrowserBase::kBankControl)->GetValue(), sound[0]);
  for (int i = 0; i < small->GetItemCount(); ++i) {
    const int key = KeyOfRow(small, i);
    EXPECT_EQ(key >> 8, sound[0]);
    EXPECT_EQ(GetStoredCategory(synth.get(), kSoundProgram, key >> 8, key & 0xFF), 5);
  }
}

TEST_F(BlueBrowser, MultiModeHasNoCategoriesAndListsEveryMulti) {
  SetMode(kModeMulti);
  Tick(3);
  EXPECT_FALSE(small->GetDropdown(BlueBrowserBase::kCategoryControl)->IsEnabled());
  // Counting starts at 1 because button 0, no filter, stays usable even where there are no
  // categories.
  for (int k = 1; k < BigBlueBrowserLayer::kButtons; ++k) EXPECT_FALSE(big->GetButton(0, k)->IsEnabled()) << k;
  EXPECT_TRUE(big->GetButton(0, 0)->IsEnabled());
  IBankList* multis = synth->GetBankList(kModeMulti);
  ASSERT_NE(multis, nullptr);
  int total = 0;
  // The expected length is summed over the banks of the list, so it does not depend on a fixed
  // number of multis.
  for (int i = 0; i < multis->GetCount(); ++i) total += multis->GetBank(i)->GetCount();
  EXPECT_EQ(small->GetItemCount(), total);
  // A single bank: the bank controls are off.
  EXPECT_EQ(multis->GetCount(), 1);
  EXPECT_FALSE(small->GetDropdown(BlueBrowserBase::kBankControl)->IsEnabled());
  EXPECT_FALSE(big->GetButton(1, 1)->IsEnabled());
}

TEST_F(BlueBrowser, TheBigPageInformationPaneFollowsTheSelection) {
  EXPECT_STREQ(static_cast<const char*>(big->GetInfo(1007)->GetText()), "UNSELECTED");
  Select(big, 0);
  const int key = big->GetSelectedKey();
  const std::string id = FormatSoundId(synth.get(), kSoundProgram, key >> 8, key & 0xFF);
  // Searching backwards from position 0 can match only at the very start, which makes this a test
  // for a prefix. The trailing blank keeps a longer id that merely begins the same way from
  // matching.
  EXPECT_EQ(std::string(static_cast<const char*>(big->GetInfo(1007)->GetText())).rfind(id + " ", 0), 0u);
  EXPECT_EQ(std::string(static_cast<const char*>(big->GetInfo(1008)->GetText())).rfind("SW1 ", 0), 0u);
  EXPECT_EQ(std::string(static_cast<const char*>(big->GetInfo(1013)->GetText())).rfind("Knob4B ", 0), 0u);
  // The audition was begun from the big page and is ended from the small one, as the two share one
  // selection.
  small->OnCancel();
}

// A renamed category shows on both pages at once, on its button and in its drop-down
// entry, and the filter chosen stays; a rename of the other sound mode's names, or any
// rename in a mode without categories, changes nothing.
TEST_F(BlueBrowser, BothPagesShowARenamedCategoryAtOnceAndTheFilterStays) {
  struct Case {
    int mode;
    ParamId names;
    int category;
    const char* typed;
    bool shown;
  } cases[] = {{kSoundProgram, kProgramCategoryNames, 3, "Renamed Prog", true},
               {kSoundCombi, kCombiCategoryNames, 15, "Renamed Combi", true},
               {kSoundProgram, kCombiCategoryNames, 3, "Combi Twin", false},
               {kSoundCombi, kProgramCategoryNames, 15, "Prog Twin", false},
               {kSoundMulti, kProgramCategoryNames, 0, "In Multi", false}};
  QEDropdownList* dropdown = small->GetDropdown(BlueBrowserBase::kCategoryControl);
  // The button of category c is c + 1, because button 0 stands for no filter. The drop-down
  // entries below are shifted by one in the same way.
  auto button = [&](int category) { return std::string(static_cast<const char*>(big->GetButton(0, category + 1)->GetText())); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The sound kinds are used directly as modes here.
    SetMode(c.mode);
    // Multis have no categories, so the filter can only be -1 there. The check at the end, filter
    // + 1, then asks for button 0, the one for no filter.
    const int filter = c.mode == kSoundMulti ? -1 : c.category;
    small->SetCategoryFilter(filter);
    Tick(3);
    // The texts are read anew for each case, since earlier cases leave their renames behind: when
    // the third case begins, program category 3 is already called "Renamed Prog".
    const std::string buttonBefore = button(c.category), entryBefore = EntryText(dropdown, c.category + 1);
    ASSERT_NE(buttonBefore, c.typed);
    RenameCategory(c.names, c.category, c.typed);
    // The small page is the one shown; the big one shows the name once it is turned to.
    if (c.shown) {
      EXPECT_TRUE(TickUntil([&] { return EntryText(dropdown, c.category + 1) == c.typed; }));
      ShowBluePage(0);
      EXPECT_TRUE(TickUntil([&] { return button(c.category) == c.typed; })) << button(c.category);
    } else {
      // That nothing changes cannot be waited for. A few ticks give a wrong update the time to
      // appear before the texts are compared.
      Tick(5);
      EXPECT_EQ(EntryText(dropdown, c.category + 1), entryBefore);
      ShowBluePage(0);
      Tick(5);
      EXPECT_EQ(button(c.category), buttonBefore);
    }
    // Back to the small page, which the next case expects to be the one shown.
    ShowBluePage(1);
    EXPECT_EQ(small->GetData()->categoryFilter, filter);
    EXPECT_EQ(dropdown->GetValue(), filter);
    EXPECT_EQ(big->GetButton(0, filter + 1)->GetValue(), 1);
  }
}

// ---------------------------------------------------------------------------------
// Red browsers

class RedBrowser : public BrowserFixture {
 protected:
  void SetUp() override {
    BrowserFixture::SetUp();
    if (HasFatalFailure()) return;
    OpenEditor();
    SetMode(kModeProgramEdit);
    // Takes a parameter whose range is 0 to 469, one value for each of the 470 multisamples, and
    // not a fixed id. The browser tests below all work on this one parameter.
    id = FindRowEndingAt(synth.get(), 469);
    ASSERT_NE(id, -1);
  }
  void Open(int type = RedBrowserBase::kMultisample) {
    // The request is only posted; the browser is created during the ticks that follow. It can
    // therefore be looked up in the dialog tab only after them.
    main->PostRequestArgs(kRequestRedBrowser, type, kSectionProgEdit, id);
    Tick(2);
    browser = DialogPage<RedBrowserBase>();
    ASSERT_NE(browser, nullptr);
    // Emptied after the opening, so the tests see just what their own clicks cause.
    recorder->ClearCalls();
  }
  int Value() {
    ISection* part = nullptr;
    // The section is made of parts, and the value has to be read from the part that holds the
    // parameter. The id must belong to this section, as the part is used without a check.
    synth->GetSoundSection(kSectionProgEdit)->FindSubSection(id, &part);
    return part->GetValue(id);
  }
  // Each row carries the value it stands for, which differs from the row index as soon as a
  // category filter is set. Returns -1 when the value is not in the list.
  int RowOf(int value) {
    for (int i = 0; i < browser->GetItemCount(); ++i)
      if (browser->GetList()->GetItem(i)->GetUserData() == value) return i;
    return -1;
  }
  int ModalCount() {
    int modals = 0;
    for (int i = 0; i < editor->GetLayerCount(); ++i) modals += dynamic_cast<ModalLayer*>(editor->GetLayer(i)) ? 1 : 0;
    return modals;
  }
  // Lets the idle step take the closed browser away.
  void Closes() {
    // Closing is carried out later by an idle step, which also takes the browser away. The pointer
    // is cleared so that no test goes on using the one that is gone.
    EXPECT_TRUE(TickUntil([&] { return main->GetModalLayer() == nullptr; }, 20));
    browser = nullptr;
  }

  ParamId id = -1;
  RedBrowserBase* browser = nullptr;
};

TEST_F(RedBrowser, OpensWithTheValueSelectedAndUnheardAndTwoRequestsOpenOne) {
  const int start = Value();
  // Both requests are posted before any tick and ask for different types, so the type of the
  // browser that opens shows which one won: it has to be the first.
  main->PostRequestArgs(kRequestRedBrowser, RedBrowserBase::kMultisample, kSectionProgEdit, id);
  main->PostRequestArgs(kRequestRedBrowser, RedBrowserBase::kEffect, kSectionProgEdit, id);
  Tick(4);
  browser = DialogPage<RedBrowserBase>();
  ASSERT_NE(browser, nullptr);
  EXPECT_NE(dynamic_cast<MultisampleBrowser*>(browser), nullptr);
  EXPECT_EQ(main->GetDialogTab()->GetPageCount(), 1);
  EXPECT_EQ(ModalCount(), 1);
  EXPECT_EQ(browser->GetItemCount(), 470);
  EXPECT_EQ(browser->GetSelectedKey(), start);
  // The row with the starting value must not only be selected but also be scrolled into view.
  EXPECT_FALSE(browser->GetList()->IsLineOutOfView(RowOf(start)));
  EXPECT_TRUE(recorder->Calls().empty()) << "nothing heard before a click";
  EXPECT_FALSE(synth->IsAuditioning());
  // Cancel with nothing changed.
  browser->OnCancel();
  Closes();
  EXPECT_EQ(Value(), start);
}

TEST_F(RedBrowser, EachClickAppliesAndOKKeepsIt) {
  const int start = Value();
  Open();
  // The modulo keeps both values within 0 to 469 whatever the start is: from 450 they are 455 and
  // 20. Neither can equal the start or the other.
  const int a = (start + 5) % 470, b = (start + 40) % 470;
  browser->GetList()->SelectItem(RowOf(a), 0);
  EXPECT_EQ(Value(), a);
  browser->GetList()->SelectItem(RowOf(b), 0);
  EXPECT_EQ(Value(), b);
  // Two clicks give one BeginAudition: the second click goes on within the audition the first one
  // began. The value itself is checked through Value().
  EXPECT_EQ(recorder->Calls(), (Calls{"BeginAudition 2"}));
  browser->OnControlAction(browser->GetOKSwitch(), 0, 0, 0);
  EXPECT_EQ(recorder->Calls(), (Calls{"BeginAudition 2", "EndAudition commit"}));
  Closes();
  EXPECT_EQ(Value(), b);
  EXPECT_FALSE(synth->IsAuditioning());
}

TEST_F(RedBrowser, CancelEscapeAndClosingPutTheStartingValueBack) {
  const int start = Value();
  for (int how = 0; how < 3; ++how) {
    SCOPED_TRACE(how);
    Open();
    // Each round picks another value, 7, 8 or 9 above the start modulo 470, so none can be the
    // start itself and a restore can be told from no change.
    browser->GetList()->SelectItem(RowOf((start + 7 + how) % 470), 0);
    ASSERT_NE(Value(), start);
    if (how == 0) browser->OnControlAction(browser->FindControl(RedBrowserBase::kCancelId, 0), 0, 0, 0);
    if (how == 1) browser->OnControlKeyDown(browser->GetList(), static_cast<UfwFocusKeyCode>(27), 0, 0);
    // This way the close is asked of the modal layer and not of the browser, which still has to
    // discard its audition on the way out.
    if (how == 2) main->GetModalLayer()->RequestClose();  // a click beside the browser
    Closes();
    EXPECT_EQ(recorder->Calls(), (Calls{"BeginAudition 2", "EndAudition discard"}));
    EXPECT_EQ(Value(), start);
    EXPECT_FALSE(synth->IsAuditioning());
  }
}

TEST_F(RedBrowser, WithAnotherPartsAuditionTheValueIsWrittenBackAndThatAuditionStays) {
  const int start = Value();
  ASSERT_TRUE(synth->BeginAudition(AUDITION_SOUND_NOMODE));
  Open();
  browser->GetList()->SelectItem(RowOf((start + 3) % 470), 0);
  EXPECT_EQ(Value(), (start + 3) % 470);
  browser->OnCancel();
  Closes();
  // No audition call at all: the browser neither begins one of its own nor ends the one it found.
  // The starting value comes back because the browser writes it, not through a discard.
  EXPECT_TRUE(recorder->Calls().empty());
  EXPECT_EQ(Value(), start);
  EXPECT_TRUE(synth->IsAuditioning());
  synth->EndAudition(false);
}

TEST_F(RedBrowser, ACategoryWithoutTheSelectionDiscardsAndDisablesOK) {
  const int start = Value();
  Open();
  browser->GetList()->SelectItem(RowOf(0), 0);  // "Piano"
  auto* values = dynamic_cast<ValueBrowser*>(browser);
  ASSERT_NE(values, nullptr);
  // Category 14 holds the values 414 to 469, 56 rows, and value 0 is not among them. The selection
  // is lost, so its audition is discarded and the starting value returns.
  browser->OnControlValueChanged(values->GetCategoryDropdown(), 14);
  Tick(2);
  EXPECT_EQ(browser->GetItemCount(), 56);
  EXPECT_EQ(browser->GetList()->GetItem(0)->GetUserData(), 414);
  EXPECT_EQ(recorder->Calls(), (Calls{"BeginAudition 2", "EndAudition discard"}));
  EXPECT_EQ(Value(), start);
  EXPECT_FALSE(browser->GetOKSwitch()->IsEnabled());
  // OK with nothing selected does nothing.
  browser->OnControlAction(browser->GetOKSwitch(), 0, 0, 0);
  Tick(2);
  // The browser stays open and uncommitted after OK, so the musician can still choose another row
  // or cancel.
  EXPECT_NE(main->GetModalLayer(), nullptr);
  EXPECT_FALSE(browser->IsCommitted());
  browser->OnCancel();
  Closes();
}

TEST_F(RedBrowser, EveryTypeOpensItsBrowserAndTheDrumSampleOneAuditionsTheKit) {
  struct Case {
    int type;
    const char* name;
    int audition;
  } cases[] = {{0, "LoadProgram", 2},     {1, "LoadEffect", 2},  {2, "LoadMultisample", 2},
               {3, "LoadDrumSample", 3}, {4, "LoadDrumKit", 2}, {5, "LoadArpeggiator", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The type alone decides which browser opens; the parameter handed over is the same for each
    // of the six.
    Open(c.type);
    EXPECT_EQ(browser->GetName(), c.name);
    EXPECT_EQ(browser->GetAuditionType(), c.audition);
    EXPECT_GT(browser->GetItemCount(), 0);
    browser->OnCancel();
    Closes();
  }
}

// The program browser's category drop-down shows a renamed program category at once and
// keeps the category chosen; a renamed combination category is not its business.
TEST_F(RedBrowser, TheProgramBrowserShowsARenamedCategoryAtOnce) {
  Open(RedBrowserBase::kLoadProgram);
  auto* programs = dynamic_cast<LoadProgramBrowser*>(browser);
  ASSERT_NE(programs, nullptr);
  QEDropdownList* dropdown = programs->GetCategoryDropdown();
  // Category 6 is entry 7 of the drop-down, since its first entry stands for no filter. The value
  // is 6 all the same.
  programs->OnControlValueChanged(dropdown, 6);
  Tick(2);
  const std::string before = EntryText(dropdown, 7);
  // The same category number in the combinations' names: a browser that looked at the number alone
  // would wrongly take over this text.
  RenameCategory(kCombiCategoryNames, 6, "Combi Twin");
  Tick(5);
  EXPECT_EQ(EntryText(dropdown, 7), before);
  RenameCategory(kProgramCategoryNames, 6, "Renamed Prog");
  EXPECT_TRUE(TickUntil([&] { return EntryText(dropdown, 7) == "Renamed Prog"; })) << EntryText(dropdown, 7);
  EXPECT_EQ(dropdown->GetValue(), 6);
  EXPECT_EQ(programs->categoryFilter, 6);
  browser->OnCancel();
  Closes();
}

TEST_F(RedBrowser, TwoQuickClicksOnAnEditPagesSelectorOpenOneBrowserOfItsParameter) {
  // The program pages' first multisample selector, wherever it lies.
  QESoundSelector* selector = nullptr;
  for (int i = 0; i < editor->GetLayerCount() && selector == nullptr; ++i) {
    CUfwWindowLayer* layer = editor->GetLayer(i);
    for (int c = 0; c < layer->GetControlCount() && selector == nullptr; ++c) {
      // A selector qualifies when its kind leads to the multisample browser and its listener is a
      // page that has bound it to a parameter, an id other than -1. The page is needed below to
      // send the clicks through.
      auto* s = dynamic_cast<QESoundSelector*>(layer->GetControl(c));
      if (s != nullptr && PageKit::RedBrowserTypeOf(s->GetBrowserKind()) == RedBrowserBase::kMultisample &&
          dynamic_cast<QESynthLayer*>(s->GetListener()) != nullptr &&
          dynamic_cast<QESynthLayer*>(s->GetListener())->FindBinding(s).id != -1)
        selector = s;
    }
  }
  ASSERT_NE(selector, nullptr);
  auto* page = dynamic_cast<QESynthLayer*>(selector->GetListener());
  const ParamId bound = page->FindBinding(selector).id;
  page->OnControlAction(selector, 0, 0, 0);
  // The second click follows with no tick between, so it arrives before the browser of the first
  // one has been created.
  page->OnControlAction(selector, 0, 0, 0);
  Tick(4);
  auto* multisamples = DialogPage<MultisampleBrowser>();
  ASSERT_NE(multisamples, nullptr);
  EXPECT_EQ(multisamples->GetParamId(), bound);
  EXPECT_EQ(ModalCount(), 1);
  multisamples->OnCancel();
  Closes();
}

// ---------------------------------------------------------------------------------
// Typed into the main window

class MainWindowTyping : public BrowserFixture {
 protected:
  void SetUp() override {
    BrowserFixture::SetUp();
    if (HasFatalFailure()) return;
    OpenEditor();
  }
  std::string Shown(int id) { return static_cast<const char*>(main->FindControl(id, 0)->GetText()); }
};

// A text that is no number keeps the tempo and the sound (with its edits) and sends
// nothing; a number goes through.
TEST_F(MainWindowTyping, TextThatIsNoNumberKeepsTheTempoAndTheSound) {
  SetMode(kModeProgramPlay);
  // A known tempo set beforehand, so that the display can be compared with a fixed text.
  SetTempo(synth.get(), 120);
  const std::array<uint8_t, 2> sound = CurSound();
  Tick(5);
  recorder->ClearCalls();
  CUfwControl* tempo = main->FindControl(BackgroundLayer::kTempo, 0);
  CUfwControl* number = main->FindControl(BackgroundLayer::kSoundNumber, 0);
  ASSERT_NE(tempo, nullptr);
  ASSERT_NE(number, nullptr);
  const std::string numberShown = Shown(BackgroundLayer::kSoundNumber);
  for (const char* typed : {"abc", "", " "}) {
    SCOPED_TRACE(typed);
    // The text is put into the field first and the notice sent after it, as when somebody types.
    // The field then really holds the wrong text, and the checks below show that it is replaced by
    // the value still in force.
    tempo->SetText(typed, false);
    main->OnControlTextChanged(tempo, typed);
    number->SetText(typed, false);
    main->OnControlTextChanged(number, typed);
    Tick(2);
    EXPECT_EQ(GetTempo(synth.get()), 120);
    EXPECT_EQ(Shown(BackgroundLayer::kTempo), "120");
    EXPECT_EQ(CurSound(), sound);
    EXPECT_EQ(Shown(BackgroundLayer::kSoundNumber), numberShown);
  }
  EXPECT_TRUE(recorder->Calls().empty());
  main->OnControlTextChanged(tempo, "96");
  EXPECT_EQ(GetTempo(synth.get()), 96);
  // The next number, wrapped at 128 so that it stays valid: 127 becomes 0. It differs from the
  // current one, so the change can be seen.
  const std::string next = std::to_string((sound[1] + 1) % 128);
  main->OnControlTextChanged(number, next.c_str());
  EXPECT_EQ(CurSound()[1], (sound[1] + 1) % 128);
}

// ---------------------------------------------------------------------------------
// Write and rename browsers

class WriteBrowserTest : public BrowserFixture {
 protected:
  void SetUp() override {
    BrowserFixture::SetUp();
    if (HasFatalFailure()) return;
    OpenEditor();
  }
  // Posts the request, lets the ticks create the browser and empties the record, so only calls
  // made through the open browser count. Returns null when no write browser is on the dialog page,
  // which the callers assert against.
  WriteBrowser* OpenWrite() {
    main->PostWriteRequest();
    Tick(2);
    recorder->ClearCalls();
    return DialogPage<WriteBrowser>();
  }
  void Closes() { EXPECT_TRUE(TickUntil([&] { return main->GetModalLayer() == nullptr; }, 20)); }
  // What the main window's category display shows.
  std::string ShownCategory() {
    CUfwControl* display = main->FindControl(BackgroundLayer::kCategoryDisplay, 0);
    return display != nullptr ? static_cast<const char*>(display->GetText()) : "(no display)";
  }
};

TEST_F(WriteBrowserTest, WritesTheProgramToAnotherSlotWithItsNewName) {
  SetMode(kModeProgramPlay);
  Ufw::ScopedMessageBoxBackend scope(boxes);
  // The answer is laid in before the question is asked; each box shown needs one of its own.
  boxes.Script(MessageBoxAnswer::Ok);
  WriteBrowser* write = OpenWrite();
  ASSERT_NE(write, nullptr);
  main->PostWriteRequest();  // a second request while it is open
  Tick(2);
  EXPECT_EQ(DialogPage<WriteBrowser>(), write);
  // The bank list stops before the first GM bank.
  QEDropdownList* banks = write->GetBankDropdown();
  for (int i = 0; i < banks->GetItemCount(); ++i) EXPECT_FALSE(IsGMBank(synth.get(), kSoundProgram, i)) << i;
  // The loop shows that no listed bank is a GM bank. This shows that the next one is, so the list
  // leaves out no bank that can be written.
  EXPECT_TRUE(IsGMBank(synth.get(), kSoundProgram, banks->GetItemCount()));
  write->OnControlValueChanged(banks, 1);
  // A typed number is completed to three digits and followed by the name of the sound now stored
  // there, so the musician sees what would be overwritten.
  write->OnControlTextChanged(write->GetNumberField(), "12");
  EXPECT_EQ(std::string(static_cast<const char*>(write->GetNumberField()->GetText())),
            "012 " + GetSoundName(synth.get(), kSoundProgram, 1, 12));
  // The typed name has 19 characters and is cut to 16.
  write->OnControlTextChanged(write->GetNameField(), "Twenty Characters!!");
  EXPECT_EQ(write->GetNameText(), "Twenty Character");
  write->OnControlAction(write->FindControl(NameBrowserBase::kOKId, 0), 0, 0, 0);
  ASSERT_EQ(boxes.Asked().size(), 1u);
  EXPECT_EQ(boxes.Asked()[0].text, "Are you sure?");
  // One write command in all, the second request included. Its third and fourth numbers are the
  // target, bank 1 and program 12.
  EXPECT_EQ(recorder->Calls(), (Calls{"ExecCommand 5 2 1 12 0"}));
  Closes();
  EXPECT_EQ(GetSoundName(synth.get(), kSoundProgram, 1, 12), "Twenty Character");
  // The instrument stored it there.
  EXPECT_GE(sim->CountFunction(0x11), 1u) << "a program write request";
}

TEST_F(WriteBrowserTest, ACancelledQuestionWritesNothingAndARefusedWriteSaysSo) {
  SetMode(kModeProgramPlay);
  Ufw::ScopedMessageBoxBackend scope(boxes);
  boxes.Script(MessageBoxAnswer::Cancel);
  WriteBrowser* write = OpenWrite();
  ASSERT_NE(write, nullptr);
  // Called directly in place of the OK switch. The question is answered with Cancel, and the
  // browser closes without a command having been sent.
  write->Write();
  Closes();
  EXPECT_TRUE(recorder->Calls().empty());

  // A refused write leaves the sound being edited with the name and category it had.
  ISection* edit = synth->GetSoundSection(kModeProgramPlay);
  const std::string name(edit->GetValueText(kNameParam).Full());
  const int category = GetCurrentCategory(synth.get(), kSoundProgram);
  sim->writeError = 1;
  // Two answers: one for the question, one for the error box that the refused write brings up.
  boxes.Script(MessageBoxAnswer::Ok);
  boxes.Script(MessageBoxAnswer::Ok);
  write = OpenWrite();
  ASSERT_NE(write, nullptr);
  // Adding 3 modulo 16 gives a category other than the present one, so the later check can tell a
  // restored category from a changed one.
  write->OnControlValueChanged(write->GetCategoryDropdown(), (category + 3) % 16);
  write->OnControlTextChanged(write->GetNameField(), "Never Stored");
  write->Write();
  Closes();
  EXPECT_EQ(std::string(edit->GetValueText(kNameParam).Full()), name);
  EXPECT_EQ(GetCurrentCategory(synth.get(), kSoundProgram), category);
  // Three boxes over the whole test: the cancelled question, the second question and the error.
  // The error is therefore the one at index 2.
  ASSERT_EQ(boxes.Asked().size(), 3u);
  EXPECT_EQ(boxes.Asked()[2].text, "Write Error!");
  EXPECT_EQ(boxes.Asked()[2].caption, boxes.Asked()[1].caption);
  // OpenWrite emptied the record, so the single call is the refused write. The recorder notes it
  // as failed.
  EXPECT_EQ(recorder->Calls().size(), 1u);
  EXPECT_NE(recorder->Calls()[0].find("failed"), std::string::npos);
}

// Offline the write stores the sound into the editor's image under its new name, and
// says nothing more.
class OfflineWriteBrowserTest : public WriteBrowserTest {
 protected:
  void SetUp() override {
    // Must come before the base SetUp, which decides there whether to connect.
    connect = false;
    WriteBrowserTest::SetUp();
  }
};

TEST_F(OfflineWriteBrowserTest, TheSoundGoesIntoTheImage) {
  Ufw::ScopedMessageBoxBackend scope(boxes);
  struct Case {
    int mode;
    int bank;
    const char* typedNumber;
    int number;
    const char* name;
  } cases[] = {{kSoundProgram, 1, "12", 12, "Offline Program!"}, {kSoundCombi, 2, "100", 100, "Offline Combi 16"},
               {kSoundMulti, 0, "5", 5, "Offline Multi 16"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetMode(c.mode);
    boxes.Script(MessageBoxAnswer::Ok);
    WriteBrowser* write = OpenWrite();
    ASSERT_NE(write, nullptr);
    // Multis have a single bank and the bank drop-down is empty, so there is nothing to choose.
    if (c.mode != kSoundMulti) write->OnControlValueChanged(write->GetBankDropdown(), c.bank);
    write->OnControlTextChanged(write->GetNumberField(), c.typedNumber);
    write->OnControlTextChanged(write->GetNameField(), c.name);
    write->Write();
    Closes();
    // The name must be found in both places: in the slot written to and in the sound still being
    // edited.
    EXPECT_EQ(GetSoundName(synth.get(), c.mode, c.bank, c.number), c.name);
    EXPECT_EQ(std::string(synth->GetSoundSection(c.mode)->GetValueText(kNameParam).Full()), c.name);
  }
  // Three writes and three questions: a successful write shows no further box.
  ASSERT_EQ(boxes.Asked().size(), 3u);
  for (const auto& asked : boxes.Asked()) EXPECT_EQ(asked.text, "Are you sure?");
}

TEST_F(WriteBrowserTest, InMultiModeThereIsNoCategoryNorBankAndBankZeroIsWritten) {
  SetMode(kModeMulti);
  Ufw::ScopedMessageBoxBackend scope(boxes);
  boxes.Script(MessageBoxAnswer::Ok);
  WriteBrowser* write = OpenWrite();
  ASSERT_NE(write, nullptr);
  EXPECT_EQ(write->GetCategoryDropdown(), nullptr);
  EXPECT_FALSE(write->GetBankDropdown()->IsEnabled());
  EXPECT_EQ(write->GetBankDropdown()->GetItemCount(), 0);
  write->OnControlTextChanged(write->GetNumberField(), "5");
  write->Write();
  Closes();
  // With no bank to choose, the command carries bank 0, followed by the typed number 5.
  EXPECT_EQ(recorder->Calls(), (Calls{"ExecCommand 5 4 0 5 0"}));
}

// A category set for the edited sound shows in the main window at once: set directly,
// or chosen in the write browser, whether the write then goes through or is refused.
TEST_F(WriteBrowserTest, TheMainWindowShowsANewCategoryAtOnce) {
  enum Route { kSet, kWritten, kRefused };
  struct Case {
    int mode;
    ParamId names;
    Route route;
    const char* name;
  } cases[] = {{kSoundProgram, kProgramCategoryNames, kSet, "Set Prog"},
               {kSoundProgram, kProgramCategoryNames, kWritten, "Written Prog"},
               {kSoundProgram, kProgramCategoryNames, kRefused, "Refused Prog"},
               {kSoundCombi, kCombiCategoryNames, kSet, "Set Combi"},
               {kSoundCombi, kCombiCategoryNames, kWritten, "Written Combi"},
               {kSoundCombi, kCombiCategoryNames, kRefused, "Refused Combi"}};
  Ufw::ScopedMessageBoxBackend scope(boxes);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetMode(c.mode);
    // Adding 7 modulo 16 picks a category other than the present one, so the display has to change
    // for its name to appear.
    const int chosen = (GetCurrentCategory(synth.get(), c.mode) + 7) % 16;
    synth->GetGlobalSection()->SetValueTextEx(c.names + chosen, c.name, kSetSilent);
    if (c.route == kSet) {
      SetCurrentCategory(synth.get(), c.mode, chosen);
    } else {
      // Set in both directions each time, because a refusal set by an earlier case would otherwise
      // still be in force. A value of -1 lets the write through.
      sim->writeError = c.route == kRefused ? 1 : -1;
      boxes.Script(MessageBoxAnswer::Ok);
      if (c.route == kRefused) boxes.Script(MessageBoxAnswer::Ok);
      WriteBrowser* write = OpenWrite();
      ASSERT_NE(write, nullptr);
      write->OnControlValueChanged(write->GetCategoryDropdown(), chosen);
      write->OnControlTextChanged(write->GetNumberField(), "100");
      write->Write();
      Closes();
    }
    if (c.route == kRefused) {
      // Nothing was stored: the category stays the one the sound had.
      EXPECT_EQ(GetCurrentCategory(synth.get(), c.mode), (chosen + 9) % 16);
      continue;
    }
    EXPECT_EQ(GetCurrentCategory(synth.get(), c.mode), chosen);
    EXPECT_TRUE(TickUntil([&] { return ShownCategory() == c.name; })) << ShownCategory();
  }
}

// A category renamed on the Global page shows in the main window at once when it is the
// category of the sound on screen; a rename of any other category, or of the same number
// in the other sound mode's names, leaves the display as it is.
TEST_F(WriteBrowserTest, TheMainWindowShowsARenamedCategoryAtOnce) {
  struct Case {
    int mode;       // the sound mode on screen
    ParamId names;  // the names renamed
    int offset;     // the category renamed, from the one on screen
    const char* typed;
    bool shown;
  } cases[] = {{kSoundProgram, kProgramCategoryNames, 0, "Renamed Prog", true},
               {kSoundCombi, kCombiCategoryNames, 0, "Renamed Combi", true},
               {kSoundProgram, kProgramCategoryNames, 1, "Next Prog", false},
               {kSoundCombi, kCombiCategoryNames, 15, "Previous Combi", false},
               {kSoundProgram, kCombiCategoryNames, 0, "Combi Twin", false},
               {kSoundCombi, kProgramCategoryNames, 0, "Prog Twin", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SetMode(c.mode);
    // Taken while the sound's own mode is on, before the switch to the Global mode. The offset of
    // the case counts from here.
    const int category = GetCurrentCategory(synth.get(), c.mode);
    // Renamed where the musician renames it: on the Global tab, the sound still on screen.
    SetMode(kModeGlobal);
    CTabControl* global = main->GetMainTab(BackgroundLayer::kPlaceGlobal);
    global->SelectTab(3);
    Tick(2);
    auto* page = dynamic_cast<GlobalCategoryNameLayer*>(global->GetPage(3)->GetPageLayer());
    ASSERT_NE(page, nullptr);
    // The id of an edit field is the id of the name parameter it edits. The modulo wraps round, so
    // an offset of 15 means the category before: from 4 it leads to 3.
    CUfwControl* field = page->FindControl(c.names + (category + c.offset) % kCategoryCount, 0);
    ASSERT_NE(field, nullptr);
    const std::string before = ShownCategory();
    ASSERT_NE(before, c.typed);
    page->OnControlTextChanged(field, c.typed);
    if (c.shown) {
      EXPECT_TRUE(TickUntil([&] { return ShownCategory() == c.typed; })) << ShownCategory();
    } else {
      Tick(5);
      EXPECT_EQ(ShownCategory(), before);
    }
  }
}

// The write browser's category drop-down shows a category of its mode renamed while it is
// open, and the category chosen stays.
TEST_F(WriteBrowserTest, ARenamedCategoryShowsAtOnceAndTheChoiceStays) {
  struct Case {
    int mode;
    ParamId names;
    const char* typed;
    bool shown;
  } cases[] = {{kSoundProgram, kProgramCategoryNames, "Renamed Prog", true},
               {kSoundCombi, kCombiCategoryNames, "Renamed Combi", true},
               {kSoundProgram, kCombiCategoryNames, "Combi Twin", false}};
  // In this drop-down the entry index is the category itself. There is no leading entry for no
  // filter as in the browsers that list sounds.
  constexpr int kChosen = 9;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SetMode(c.mode);
    WriteBrowser* write = OpenWrite();
    ASSERT_NE(write, nullptr);
    QEDropdownList* dropdown = write->GetCategoryDropdown();
    write->OnControlValueChanged(dropdown, kChosen);
    const std::string before = EntryText(dropdown, kChosen);
    RenameCategory(c.names, kChosen, c.typed);
    if (c.shown) {
      EXPECT_TRUE(TickUntil([&] { return EntryText(dropdown, kChosen) == c.typed; })) << EntryText(dropdown, kChosen);
    } else {
      Tick(5);
      EXPECT_EQ(EntryText(dropdown, kChosen), before);
    }
    EXPECT_EQ(dropdown->GetValue(), kChosen);
    // Closed without writing, so no question comes up and no answer has to be scripted.
    write->Close();
    Closes();
  }
}

TEST_F(WriteBrowserTest, RenamingADrumKitSendsItAndTheImageKeepsTheName) {
  SetMode(kModeGlobal);
  main->GetMainTab(BackgroundLayer::kPlaceGlobal)->SelectTab(4);
  // The drum kit page shows its kit once opened; then kit 3 is chosen.
  Tick(2);
  IGlobalArraySection* kits = synth->GetDrumKitSection();
  kits->SelectIndex(3);
  Tick(2);
  main->OpenRenameBrowser(0);
  auto* rename = DialogPage<RenameBrowser>();
  ASSERT_NE(rename, nullptr);
  // The field takes up to 16 characters, so the kit's name is compared only that far.
  EXPECT_EQ(rename->GetNameText(), kits->GetBank()->GetSound(3)->GetName().substr(0, 16));
  main->OpenRenameBrowser(0);  // a second one creates nothing
  EXPECT_EQ(DialogPage<RenameBrowser>(), rename);
  recorder->ClearCalls();
  rename->OnControlTextChanged(rename->GetNameField(), "My Kit");
  rename->Rename();
  Closes();
  // The one command names kit 3, the kit selected on the page, in its second number.
  EXPECT_EQ(recorder->Calls(), (Calls{"ExecCommand 16 3 0 0 0"}));
  // Only the first six characters are compared, so whatever the stored name holds after the typed
  // text does not matter.
  EXPECT_EQ(kits->GetBank()->GetSound(3)->GetName().substr(0, 6), "My Kit");
  EXPECT_EQ(kits->GetSelection().item, 3);
}

}  // namespace
}  // namespace BrowserTest
