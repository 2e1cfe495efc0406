#include "synth/files/FileInStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace Q27Q0 {
namespace {

// Below this the readers' own reads cost no more.
constexpr size_t kSmallestWhole = 64u << 10;
// No file the editor reads is larger; a larger one goes through the file buffer, where
// the readers refuse it by its size before reading it.
constexpr size_t kLargestWhole = 16u << 20;

}  // namespace

void MemoryInBuf::Set(const uint8_t* bytes, size_t size) {
  char* begin = const_cast<char*>(reinterpret_cast<const char*>(bytes));
  setg(begin, begin, begin + size);
}

MemoryInBuf::pos_type MemoryInBuf::seekoff(off_type off, std::ios::seekdir dir, std::ios::openmode which) {
  if (!(which & std::ios::in)) return pos_type(off_type(-1));
  off_type base = gptr() - eback();
  if (dir == std::ios::beg) base = 0;
  if (dir == std::ios::end) base = egptr() - eback();
  const off_type to = base + off;
  if (to < 0 || to > egptr() - eback()) return pos_type(off_type(-1));
  setg(eback(), eback() + to, egptr());
  return pos_type(to);
}

MemoryInBuf::pos_type MemoryInBuf::seekpos(pos_type pos, std::ios::openmode which) {
  return seekoff(off_type(pos), std::ios::beg, which);
}

const uint8_t* MemoryInBuf::Take(size_t count) {
  if (size_t(egptr() - gptr()) < count) return nullptr;
  const auto* bytes = reinterpret_cast<const uint8_t*>(gptr());
  gbump(int(count));
  return bytes;
}

const uint8_t* BytesInPlace(std::istream& is, size_t count) {
  auto* memory = dynamic_cast<MemoryInBuf*>(is.rdbuf());
  return memory && is.good() ? memory->Take(count) : nullptr;
}

FileInStream::FileInStream(const std::string& path) : std::istream(nullptr) {
  if (ReadWhole(path)) {
    rdbuf(&memory_);
    return;
  }
  if (file_.open(path, std::ios::in | std::ios::binary))
    rdbuf(&file_);
  else
    setstate(std::ios::failbit);
}

FileInStream::~FileInStream() = default;

bool FileInStream::ReadWhole(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  const bool fits = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && size_t(st.st_size) >= kSmallestWhole &&
                    size_t(st.st_size) <= kLargestWhole;
  size_t got = 0;
  if (fits) {
    bytes_.reset(new uint8_t[size_t(st.st_size)]);
    while (got < size_t(st.st_size)) {
      const ssize_t n = ::read(fd, bytes_.get() + got, size_t(st.st_size) - got);
      if (n <= 0) break;
      got += size_t(n);
    }
  }
  close(fd);
  // A read error or a file that changed size part-way: the file buffer reads it again
  // and the readers report what they find.
  if (!fits || got != size_t(st.st_size)) {
    bytes_.reset();
    return false;
  }
  memory_.Set(bytes_.get(), got);
  return true;
}

}  // namespace Q27Q0
