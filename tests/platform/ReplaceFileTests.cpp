#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "synth/platform/ReplaceFile.h"
#include "tests/support/TempFolder.h"

namespace {

class ReplaceFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.Made()); }

  std::string At(const std::string& name) const { return dir_.At(name); }
  void Put(const std::string& name, const std::string& text) const { std::ofstream(At(name)) << text; }
  std::string Read(const std::string& name) const {
    std::ifstream in(At(name));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& name) const {
    struct stat st{};
    return lstat(At(name).c_str(), &st) == 0;
  }

  TestSupport::TempFolder dir_;
};

// A save killed half-way leaves its temporary behind. The next save of the same file
// removes exactly those: not another file's, not a user's file of a like name, not what
// is no regular file, and not the one another save is writing right now.
TEST_F(ReplaceFileTest, ASaveRemovesItsOwnStaleTemporariesAndNothingElse) {
  const std::string song = "song.Qall";
  ASSERT_TRUE(Ufw::SaveOverFile(At(song), "one"));
  const std::string prefix = Ufw::TemporaryNamePrefix(song);
  const std::string stale[] = {prefix + "AbC123", prefix + "zz9ZZ0"};
  for (const std::string& name : stale) Put(name, "half a song");
  const std::string kept[] = {
      ".song.Qall.backup",                                 // the user's own
      prefix + "AbC12", prefix + "AbC1234", prefix + "AbC-23",  // not the pattern
      Ufw::TemporaryNamePrefix("other.Qall") + "AbC123",   // another file's
      Ufw::TemporaryNamePrefix("song.Qall2") + "AbC123",
  };
  for (const std::string& name : kept) Put(name, "keep");
  Put("target", "keep");
  ASSERT_EQ(symlink(At("target").c_str(), At(prefix + "Link00").c_str()), 0);
  ASSERT_EQ(mkdir(At(prefix + "Dir000").c_str(), 0700), 0);
  // Another save, writing at this moment, holds its temporary locked.
  Put(prefix + "Live00", "being written");
  const int live = open(At(prefix + "Live00").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(live, 0);
  ASSERT_EQ(flock(live, LOCK_EX), 0);

  ASSERT_TRUE(Ufw::SaveOverFile(At(song), "two"));
  EXPECT_EQ(Read(song), "two");
  for (const std::string& name : stale) EXPECT_FALSE(Exists(name)) << name;
  for (const std::string& name : kept) EXPECT_EQ(Read(name), "keep") << name;
  EXPECT_EQ(Read("target"), "keep");
  EXPECT_TRUE(Exists(prefix + "Link00"));
  EXPECT_TRUE(Exists(prefix + "Dir000"));
  EXPECT_EQ(Read(prefix + "Live00"), "being written");

  close(live);  // that save was killed
  ASSERT_TRUE(Ufw::SaveOverFile(At(song), "three"));
  EXPECT_FALSE(Exists(prefix + "Live00"));
  EXPECT_EQ(Read(song), "three");
}

// The temporaries of names up to the longest a folder takes fit too, and two long names
// that differ only at their end keep temporaries of their own.
TEST_F(ReplaceFileTest, LongNamesHaveTemporariesOfTheirOwn) {
  const std::string a(255, 'a');
  std::string b = a;
  b.back() = 'b';
  EXPECT_LE(Ufw::TemporaryNamePrefix(a).size() + Ufw::kTemporaryRandomChars, 255u);
  EXPECT_NE(Ufw::TemporaryNamePrefix(a), Ufw::TemporaryNamePrefix(b));
  Put(Ufw::TemporaryNamePrefix(b) + "Stale0", "b's");
  Put(Ufw::TemporaryNamePrefix(a) + "Stale0", "a's");
  ASSERT_TRUE(Ufw::SaveOverFile(At(a), "long"));
  EXPECT_EQ(Read(a), "long");
  EXPECT_FALSE(Exists(Ufw::TemporaryNamePrefix(a) + "Stale0"));
  EXPECT_TRUE(Exists(Ufw::TemporaryNamePrefix(b) + "Stale0"));
}

}  // namespace
