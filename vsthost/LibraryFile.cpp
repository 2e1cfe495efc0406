#include "vsthost/LibraryFile.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

bool ReadAt(int fd, uint64_t offset, void* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = pread(fd, static_cast<char*>(data) + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// offset + count * size <= fileSize, without overflow.
bool Inside(uint64_t offset, uint64_t count, uint64_t size, uint64_t fileSize) {
  if (offset > fileSize) return false;
  if (size != 0 && count > (fileSize - offset) / size) return false;
  return true;
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

bool CheckLibraryFile(const std::string& path, std::string* why) {
  const auto fail = [&](const std::string& text) {
    if (why) *why = text;
    return false;
  };
  Fd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) return fail(path + " cannot be opened (" + std::strerror(errno) + ")");
  struct stat st{};
  if (fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return fail(path + " is not a file");
  const auto size = static_cast<uint64_t>(st.st_size);
  const std::string damaged = path + " is damaged or incomplete";

  Elf64_Ehdr header{};
  if (size < sizeof header || !ReadAt(fd.Get(), 0, &header, sizeof header)) return fail(damaged + " (no ELF header)");
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return fail(path + " is no library (no ELF header)");
  if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
      header.e_machine != EM_X86_64)
    return fail(path + " is not built for this machine (64-bit x86)");
  if (header.e_type != ET_DYN) return fail(path + " is no shared library");
  if (header.e_phentsize != sizeof(Elf64_Phdr) || header.e_phnum == 0 ||
      !Inside(header.e_phoff, header.e_phnum, sizeof(Elf64_Phdr), size))
    return fail(damaged + " (program headers outside the file)");
  if (header.e_shnum != 0 && (header.e_shentsize != sizeof(Elf64_Shdr) ||
                              !Inside(header.e_shoff, header.e_shnum, sizeof(Elf64_Shdr), size)))
    return fail(damaged + " (section headers outside the file)");

  std::vector<Elf64_Phdr> segments(header.e_phnum);
  if (!ReadAt(fd.Get(), header.e_phoff, segments.data(), segments.size() * sizeof(Elf64_Phdr)))
    return fail(damaged + " (program headers unreadable)");
  for (const Elf64_Phdr& s : segments) {
    if (s.p_type != PT_LOAD && s.p_type != PT_DYNAMIC) continue;
    if (!Inside(s.p_offset, 1, s.p_filesz, size)) return fail(damaged + " (a segment lies past the end of the file)");
  }
  return true;
}
