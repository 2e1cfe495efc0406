#pragma once
// Paths of the test plug-in libraries built beside this suite.
#include <string>

#include "tests/vst/plugin/TestPluginQueries.h"

namespace VstTests {

inline std::string TestPluginPath(const char* variant) {
  std::string path = TEST_PLUGIN_DIR;
  path.append("/Q27 Test Plug-In ").append(variant).append(".so");
  return path;
}

}  // namespace VstTests
