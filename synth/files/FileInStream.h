#pragma once
// Reading a file for a load. Only a regular file is read: a named pipe or a device would
// hold the editor in open() or read() for as long as nobody writes to it. The file is
// opened without waiting and checked through the same descriptor, so nothing can be
// swapped in between. A regular file of some size is read whole with one read() and
// served from memory, so that the readers check its bytes where they lie and copy them
// into the image once, in place of reading them again into a buffer of their own. Any
// other size is read through a plain file buffer on the same descriptor. (Mapping the
// file costs many times a read here: every page mapped and faulted in is dearer than
// copying it.)
#include <ext/stdio_filebuf.h>

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>

namespace Q27Q0 {

// A stream buffer over bytes in memory that it does not own.
class MemoryInBuf : public std::streambuf {
 public:
  MemoryInBuf() = default;
  void Set(const uint8_t* bytes, size_t size);
  // `count` bytes at the position, which moves past them; null when fewer are left.
  const uint8_t* Take(size_t count);

 protected:
  pos_type seekoff(off_type off, std::ios::seekdir dir, std::ios::openmode which) override;
  pos_type seekpos(pos_type pos, std::ios::openmode which) override;
};

// `count` bytes at the stream's position, where they lie, when the stream reads from
// memory and holds that many; the position moves past them. Null otherwise (the caller
// reads them instead), with the stream unchanged.
const uint8_t* BytesInPlace(std::istream& is, size_t count);

class FileInStream : public std::istream {
 public:
  // Fails (the stream's failbit) when the file cannot be opened or is no regular file;
  // whole = false never reads it whole (a look at its type only).
  explicit FileInStream(const std::string& path, bool whole = true);
  ~FileInStream() override;
  FileInStream(const FileInStream&) = delete;
  FileInStream& operator=(const FileInStream&) = delete;

  // After a failure: the path names something else than a regular file.
  bool NotRegular() const { return notRegular_; }

 private:
  bool ReadWhole(int fd, size_t size);

  MemoryInBuf memory_;
  std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> file_;
  std::unique_ptr<uint8_t[]> bytes_;
  bool notRegular_ = false;
};

}  // namespace Q27Q0
