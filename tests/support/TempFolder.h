#pragma once
// A fresh folder under /tmp for one test, removed with all it holds at the end.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace TestSupport {

class TempFolder {
 public:
  TempFolder() {
    char name[] = "/tmp/q27-test-XXXXXX";
    if (mkdtemp(name) != nullptr) path_ = name;
  }
  ~TempFolder() {
    if (!path_.empty()) std::filesystem::remove_all(path_);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  bool Made() const { return !path_.empty(); }
  const std::string& Path() const { return path_; }
  std::string At(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace TestSupport
