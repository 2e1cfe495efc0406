#include "vsthost/PlugInPath.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

std::string GetCommonFilesFolder() {
  const char* configured = std::getenv(kCommonFilesEnvironment);
  if (configured && *configured) return configured;
  return Q27_INSTALL_LIBDIR;
}

std::string GetCommonFilesPath(const std::string& relative) {
  const std::string folder = GetCommonFilesFolder();
  if (relative.empty() || folder.empty()) return {};
  const std::filesystem::path path = std::filesystem::path(folder) / relative;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return {};
  return path.string();
}
