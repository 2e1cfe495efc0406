#pragma once
// Replacing a file's contents so that it is always either the old file or the new one:
// the bytes go to a temporary file in the same folder, which is synced and renamed over
// the old file. A failure leaves the old file untouched and removes the temporary one.
#include <sys/types.h>

#include <string>
#include <string_view>

namespace Ufw {

// The folder part of path ("." when it has none, "/" for a file in the root).
std::string DirectoryOf(const std::string& path);

// The temporary file of a save of the file `name` is named by this prefix and six random
// characters. A name near the limit of a folder entry (255 bytes) is cut in the prefix, so
// that the temporary name fits wherever the name itself does.
constexpr size_t kTemporaryRandomChars = 6;
constexpr size_t kTemporaryNameRoom = 255 - 2 - kTemporaryRandomChars;
std::string TemporaryNamePrefix(const std::string& name);

// Writes every byte to fd, retrying short and interrupted writes.
bool WriteAll(int fd, std::string_view bytes);

// The new file gets `mode`. A symbolic link at path is replaced by the file, not followed.
bool ReplaceFile(const std::string& path, std::string_view bytes, mode_t mode);

// The mode a new file of the user gets: 0666 less the process's file-creation mask.
mode_t DefaultFileMode();

// What a user's save does: the file a link at path points at is replaced, keeping its
// mode (a new file gets the default mode). A read-only file is refused (EACCES) and kept.
bool SaveOverFile(const std::string& path, std::string_view bytes);

}  // namespace Ufw
