#pragma once
// Which room of the source tree may include from which. Layers only reach down: a room
// uses the rooms beneath it and, inside subsystem 3, the rooms of lower rank. A file's
// room is the longest room path its own path starts with; tests, benchmarks, fuzz targets
// and tools are not rooms and may use anything.
#include <string>
#include <string_view>
#include <vector>

namespace Rooms {

struct Room {
  std::string_view path;
  std::vector<std::string_view> mayUse;  // besides itself
};

// The table, read from the bottom up.
const std::vector<Room>& Table();

// The room of a repository path, or null when it lies in no room.
const Room* RoomOf(std::string_view path);

// Why an include of `target` from `file` breaks the table, or an empty text when it may.
std::string Violation(std::string_view file, std::string_view target);

}  // namespace Rooms
