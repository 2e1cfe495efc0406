#pragma once
// The program's icon, drawn at the sizes window managers ask for, as the value of the
// _NET_WM_ICON property: for each size its width, its height, then its pixels as ARGB.
#include <cstdint>
#include <vector>

std::vector<uint32_t> MakeFrameIcons();
