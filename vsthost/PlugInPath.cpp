#include "vsthost/PlugInPath.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Any function of this file tells which loaded object holds the code.
void Anchor() {}

fs::path Resolved(const fs::path& path) {
  std::error_code error;
  fs::path resolved = fs::canonical(path, error);
  if (error) resolved = fs::absolute(path, error);
  return error ? path : resolved;
}

}  // namespace

std::string CommonFilesFolderOf(const std::string& runningFile, bool isProgram) {
  if (runningFile.empty()) return {};
  const fs::path folder = fs::path(runningFile).parent_path();
  if (isProgram) return (folder.parent_path() / "lib").string();
  for (fs::path at = folder; at.has_relative_path(); at = at.parent_path())
    if (at.filename() == "lib") return at.string();
  return {};
}

RunningFile GetRunningFile() {
  Dl_info info{};
  link_map* map = nullptr;
  if (dladdr1(reinterpret_cast<void*>(&Anchor), &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) != 0 &&
      map != nullptr && map->l_name != nullptr && map->l_name[0] != '\0')
    return {Resolved(map->l_name).string(), false};
  // The program's own entry in the link map has no name.
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  return {error ? std::string() : program.string(), true};
}

std::string GetCommonFilesFolder() {
  const char* configured = std::getenv(kCommonFilesEnvironment);
  if (configured && *configured) return configured;
  const RunningFile running = GetRunningFile();
  return CommonFilesFolderOf(running.path, running.isProgram);
}

std::string GetCommonFilesPath(const std::string& relative) {
  const std::string folder = GetCommonFilesFolder();
  if (relative.empty() || folder.empty()) return {};
  const fs::path path = fs::path(folder) / relative;
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return {};
  return path.string();
}
