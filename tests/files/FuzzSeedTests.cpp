#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstring>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "fuzz/Seeds.h"
#include "tests/files/FileTestSupport.h"
#include "tests/support/TempFolder.h"

namespace Q27Q0 {
namespace {

using namespace FileTest;
namespace fs = std::filesystem;

// The file readers' fuzz targets start from files as large as the editor writes: each
// corpus gets seeds that load whole, the wrapper's among them a bank around all data.
TEST(FuzzSeeds, TheFileReadersGetWholeSizeInputs) {
  TestSupport::TempFolder folder;
  ASSERT_TRUE(folder.Made());
  const fs::path root = folder.Path();
  ASSERT_TRUE(Fuzz::WriteWholeSizeSeeds(root));
  const SelectionRecord all = FullSelection();
  const std::string full = [&] {
    Image image = RandomImage(1);
    FileRequest request = Request(kFileVstBank, image);
    request.selection = all;
    return SaveToString(kModelQ70, request);
  }();
  for (const char* corpus : {"file_load", "vst_wrapper"}) {
    SCOPED_TRACE(corpus);
    std::set<int32_t> loaded;
    for (const auto& seed : fs::directory_iterator(root / corpus)) {
      std::ifstream in(seed.path(), std::ios::binary);
      const std::string bytes(std::istreambuf_iterator<char>(in), {});
      Image image(kImageSize, 0);
      FileRequest request = Request(0, image);
      for (uint8_t model : {kModelQ60, kModelQ70}) {
        EXPECT_TRUE(LoadFromString(bytes, model, &request)) << seed.path();
        if (request.type == kFileVstBank) {
          EXPECT_EQ(bytes.size(), full.size());
          EXPECT_EQ(std::memcmp(&request.selection, &all, sizeof all), 0);
        }
        loaded.insert(request.type);
      }
    }
    EXPECT_TRUE(loaded.count(std::string(corpus) == "vst_wrapper" ? kFileVstBank : kFileAllData));
  }
}

}  // namespace
}  // namespace Q27Q0
