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

FileInStream::FileInStream(const std::string& path, bool whole) : std::istream(nullptr) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    notRegular_ = fd >= 0;
    if (fd >= 0) close(fd);
    setstate(std::ios::failbit);
    return;
  }
  const size_t size = size_t(st.st_size);
  if (whole && size >= kSmallestWhole && size <= kLargestWhole && ReadWhole(fd, size)) {
    close(fd);
    rdbuf(&memory_);
    return;
  }
  // A read error or a file that changed size part-way: the file buffer reads it again
  // and the readers report what they find.
  lseek(fd, 0, SEEK_SET);
  file_ = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(fd, std::ios::in | std::ios::binary);
  rdbuf(file_.get());
}

FileInStream::~FileInStream() = default;

bool FileInStream::ReadWhole(int fd, size_t size) {
  bytes_.reset(new uint8_t[size]);
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, bytes_.get() + got, size - got);
    if (n <= 0) break;
    got += size_t(n);
  }
  if (got != size) {
    bytes_.reset();
    return false;
  }
  memory_.Set(bytes_.get(), got);
  return true;
}

}  // namespace Q27Q0
