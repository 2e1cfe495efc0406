#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "synth/image/Banks.h"
#include "synth/image/DataImage.h"
#include "synth/image/FactoryData.h"
#include "synth/image/ImageBanks.h"

namespace Q27Q0 {
namespace {

std::vector<std::string> BankNames(IBankList& list) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < list.GetCount(); ++i) names.push_back(list.GetBank(i)->GetName());
  return names;
}

class ImageBanks : public testing::Test {
 protected:
  void SetUp() override { image_.ResetToFactory(kModelQ70); }
  CDataImage image_;
};

TEST_F(ImageBanks, ProgramListsPerModelEndInTheTwoGMBanks) {
  struct Case {
    int model;
    std::vector<std::string> names;
  } cases[] = {
      {kModelQ70, {"A", "B", "C", "D", "G", "g(d)"}},
      {kModelQ60, {"A", "B", "C", "D", "E", "G", "g(d)"}},
  };
  for (const Case& c : cases) {
    const uint8_t* gm = GetGMBankData(c.model);
    CBankListImpl programs = MakeProgramBankList(c.model, image_.Data(), gm);
    EXPECT_EQ(BankNames(programs), c.names) << c.model;
    const int32_t count = programs.GetCount();
    for (int32_t b = 0; b < count; ++b) {
      IBank* bank = programs.GetBank(b);
      EXPECT_EQ(IsGMBankName(bank->GetName()), b >= count - 2) << bank->GetName();
      EXPECT_EQ(bank->GetCount(), 128);
      EXPECT_EQ(bank->GetSound(0)->GetSize(), 444);
    }
    auto* lastUser = static_cast<CSoundImpl*>(programs.GetBank(count - 3)->GetSound(127));
    EXPECT_EQ(lastUser->Data(), image_.Data() + ProgramOffset(count - 3, 127));
    EXPECT_FALSE(lastUser->IsReadOnly());
    auto* firstGM = static_cast<CSoundImpl*>(programs.GetBank(count - 2)->GetSound(0));
    EXPECT_EQ(firstGM->Data(), gm);
    EXPECT_EQ(static_cast<CSoundImpl*>(programs.GetBank(count - 1)->GetSound(0))->GetName(), "STANDARD Kit    ");
  }
}

TEST_F(ImageBanks, GMBanksTakeNoWrites) {
  CBankListImpl programs = MakeProgramBankList(kModelQ70, image_.Data(), GetGMBankData(kModelQ70));
  for (int32_t b : {4, 5}) {
    ISound* sound = programs.GetBank(b)->GetSound(3);
    const std::string before = sound->GetName();
    EXPECT_EQ(sound->Write("Overwritten!", 0, 12), 0);
    EXPECT_EQ(sound->GetName(), before);
  }
}

TEST_F(ImageBanks, CombinationMultiAndItemBanksCoverTheirAreas) {
  const FactoryBlocks& f = GetFactoryBlocks(kModelQ70);
  CBankListImpl combis = MakeCombiBankList(image_.Data());
  CBankListImpl multis = MakeMultiBankList(image_.Data());
  CBankImpl kits = MakeDrumKitBank(image_.Data());
  CBankImpl patterns = MakeArpPatternBank(image_.Data(), f.presetArpPatterns[0]);
  CBankImpl sets = MakeExtControlBank(image_.Data());

  EXPECT_EQ(BankNames(combis), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(BankNames(multis), (std::vector<std::string>{"M"}));
  EXPECT_EQ(static_cast<CSoundImpl*>(combis.GetBank(2)->GetSound(127))->Data(), image_.Data() + CombiOffset(2, 127));
  EXPECT_EQ(static_cast<CSoundImpl*>(multis.GetBank(0)->GetSound(127))->Data(), image_.Data() + MultiOffset(127));
  EXPECT_EQ(multis.GetBank(0)->GetSound(0)->GetSize(), 1220);

  struct Case {
    CBankImpl* bank;
    const char* name;
    int32_t count, size;
    const uint8_t* lastData;
  } cases[] = {
      {&kits, "Drumkits", 40, 4112, image_.Data() + DrumKitOffset(39)},
      {&patterns, "Arp.Patterns", 256, 320, image_.Data() + ArpPatternOffset(250)},
      {&sets, "Ext.Controls", 64, 40, image_.Data() + ExtControlSetOffset(63)},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.bank->GetName(), c.name);
    EXPECT_EQ(c.bank->GetCount(), c.count);
    EXPECT_EQ(c.bank->GetSound(0)->GetSize(), c.size);
    EXPECT_EQ(static_cast<CSoundImpl*>(c.bank->GetSound(c.count - 1))->Data(), c.lastData);
  }
  // The five preset patterns come first and are constant.
  const char* presets[] = {"UP              ", "DOWN            ", "ALT1            ", "ALT2            ",
                           "RANDOM          "};
  for (int32_t p = 0; p < 5; ++p) {
    EXPECT_EQ(patterns.GetSound(p)->GetName(), presets[p]);
    EXPECT_EQ(patterns.GetSound(p)->Write("x", 0, 1), 0);
  }
  EXPECT_EQ(patterns.GetSound(5)->GetName(), "ArpeggioPat000  ");
}

TEST_F(ImageBanks, WritingThroughAKitChangesTheImageAtOnce) {
  CBankImpl kits = MakeDrumKitBank(image_.Data());
  EXPECT_EQ(kits.GetSound(7)->Write("Kit Seven", 0, 9), 9);
  EXPECT_EQ(std::memcmp(image_.Data() + DrumKitOffset(7), "Kit Seven", 9), 0);
  EXPECT_EQ(kits.GetSound(7)->GetName(), "Kit Seven       ");
}

TEST(Banks, IndicesOutsideTheListOrBankGiveNull) {
  CDataImage image;
  CBankListImpl programs = MakeProgramBankList(kModelQ60, image.Data(), GetGMBankData(kModelQ60));
  EXPECT_EQ(programs.GetBank(-1), nullptr);
  EXPECT_EQ(programs.GetBank(7), nullptr);
  EXPECT_EQ(programs.GetBank(0)->GetSound(128), nullptr);
  EXPECT_EQ(programs.GetBank(0)->GetSound(-1), nullptr);
}

TEST(Banks, AddingWithoutBanksOrSoundsAppendsNothing) {
  uint8_t data[64] = {};
  CBankListImpl list;
  EXPECT_EQ(list.AddBanks(0, 4, "A\0", data, 64), 0);
  EXPECT_EQ(list.AddBanks(-2, 4, "A\0", data, 64), 0);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.AddBanks(2, 4, "A\0B\0", data, 64), 32);
  EXPECT_EQ(list.AddBanks(1, 0, "C\0", data, 64), 64);  // a bank of no sounds
  EXPECT_EQ(BankNames(list), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(list.GetBank(1)->GetCount(), 4);
  EXPECT_EQ(list.GetBank(2)->GetCount(), 0);

  CBankImpl bank("X");
  EXPECT_EQ(bank.AddSounds(0, data, 64), 0);
  EXPECT_EQ(bank.GetCount(), 0);
  // Banks past the end of the names stay unnamed.
  EXPECT_EQ(list.AddBanks(2, 1, "D\0", data, 2), 1);
  EXPECT_STREQ(list.GetBank(4)->GetName(), "");
}

TEST(Sound, ReadAndWriteCopyOnlyWhatLiesInside) {
  uint8_t program[444];
  for (int i = 0; i < 444; ++i) program[i] = uint8_t(i);
  CSoundImpl sound(program, 444);
  struct Case {
    int32_t position, length, copied, first;
  } cases[] = {
      {440, 16, 4, 440 & 0xFF}, {0, 444, 444, 0},  {443, 1, 1, 443 & 0xFF}, {0, INT_MAX, 444, 0},
      {1, INT_MAX, 443, 1},     {444, 1, 0, -1},   {-1, 4, 0, -1},           {INT_MIN, 8, 0, -1},
      {0, 0, 0, -1},            {0, -4, 0, -1},    {INT_MAX, 1, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "position " << c.position << " length " << c.length);
    std::vector<uint8_t> buffer(460, 0xEE);
    EXPECT_EQ(sound.Read(buffer.data(), c.position, c.length), c.copied);
    EXPECT_EQ(buffer[0], c.first < 0 ? 0xEE : c.first);
    EXPECT_EQ(buffer[size_t(c.copied)], 0xEE);
    EXPECT_EQ(sound.Write(buffer.data(), c.position, c.length), c.copied);
  }
  EXPECT_EQ(sound.Read(nullptr, 0, 4), 0);
  EXPECT_EQ(sound.Write(nullptr, 0, 4), 0);
}

TEST(Sound, NameStopsAtTheFirstByteOutsideText) {
  struct Case {
    const char* stored;
    const char* name;
  } cases[] = {
      {"Piano\0\0\0\0\0\0\0\0\0\0\0", "Piano"},
      {"InitlProgramA000", "InitlProgramA000"},
      {"Pad             ", "Pad             "},
      {"Bass\x1F" "xxxxxxxxxxx", "Bass"},
      {"Lead\x80" "xxxxxxxxxxx", "Lead"},
  };
  for (const Case& c : cases) {
    uint8_t data[20];
    std::memcpy(data, c.stored, 16);
    std::memcpy(data + 16, "MORE", 4);  // text beyond the name field is not part of it
    EXPECT_EQ(CSoundImpl(data, 20).GetName(), c.name);
  }
  uint8_t shortData[3] = {'A', 'B', 'C'};
  EXPECT_EQ(CSoundImpl(shortData, 3).GetName(), "ABC");
}

TEST(Banks, GMBanksAreKnownByTheirExactNames) {
  struct Case {
    const char* name;
    bool gm;
  } cases[] = {{"G", true}, {"g(d)", true}, {"g", false}, {"G ", false}, {"GM", false}, {"A", false},
               {"", false}, {nullptr, false}};
  for (const Case& c : cases) EXPECT_EQ(IsGMBankName(c.name), c.gm) << (c.name ? c.name : "null");
}

}  // namespace
}  // namespace Q27Q0
