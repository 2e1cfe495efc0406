#pragma once
// The pages of the four main tab strips, in strip order: the class each page is made of. A
// page class joins its strip by naming its maker in the row of its place.
#include <span>

#include "editor/layers/CTabPageLayer.h"

namespace Q27Q0 {
class IRemoteSynth;
}

struct MainPageRow {
  const char* name;
  // The page, not yet created on a window.
  CTabPageLayer* (*make)(Q27Q0::IRemoteSynth* synth);
};

// The rows of a place of the main window (BackgroundLayer::Place), in strip order; none for
// any other place.
std::span<const MainPageRow> MainPagesOf(int place);
// The page at index of place, made but not created; null outside the rows.
CTabPageLayer* CreateMainPage(int place, int index, Q27Q0::IRemoteSynth* synth);
