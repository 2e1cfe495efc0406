#pragma once
// The whole-size seeds that the fuzz run adds to the committed small ones: an all-data
// file of each model, the largest PCG export, a VST bank around an all-data selection,
// and an all-data dump as the instrument sends it. Made at run time from a filled image,
// so that nothing of this size is committed.
#include <filesystem>

namespace Q27Q0::Fuzz {

// Writes <root>/<corpus>/<seed> for every target's corpus; false when one cannot be written.
bool WriteWholeSizeSeeds(const std::filesystem::path& root);

}  // namespace Q27Q0::Fuzz
