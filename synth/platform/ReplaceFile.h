#pragma once
// Replacing a file's contents so that it is always either the old file or the new one:
// the bytes go to a temporary file in the same folder, which is synced and renamed over
// the old file. A failure leaves the old file untouched and removes the temporary one.
// A save that was killed leaves its temporary behind; the next save of the same file
// removes it (see TemporaryNamePrefix).
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace Ufw {

// The folder part of path ("." when it has none, "/" for a file in the root).
std::string DirectoryOf(const std::string& path);

// A save's temporary for the file `name` is named by TemporaryNamePrefix(name) and six
// random letters or digits, and is locked (flock) by its save from creation to rename.
// A name too long to fit with the rest in a folder entry (255 bytes) is cut in the
// prefix and ends in a hash of the whole name, so each file's temporaries stay its own.
inline constexpr char kTemporaryMark[] = ".q27tmp.";
constexpr size_t kTemporaryRandomChars = 6;
constexpr size_t kTemporaryKeyRoom = 255 - 1 - (sizeof kTemporaryMark - 1) - kTemporaryRandomChars;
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
