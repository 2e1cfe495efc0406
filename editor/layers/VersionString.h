#pragma once
// The version the About box shows: the plug-in's file version with commas read as dots,
// cut before its third dot ("1.0.2.0" gives "1.0.2").
#include <string>
#include <string_view>

std::string CutVersionText(std::string_view fileVersion);
// The version this build was made as, cut as above.
std::string GetPlugInVersionString();
