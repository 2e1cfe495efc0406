#include "synth/files/FileIO.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "synth/DataImageLayout.h"
#include "synth/files/FileInStream.h"
#include "synth/files/NativeFile.h"
#include "synth/files/PcgFile.h"
#include "synth/files/VstWrapper.h"
#include "synth/platform/ReplaceFile.h"
#include "synth/platform/Trace.h"

namespace Q27Q0 {
namespace {

constexpr std::ios::iostate kRaise = std::ios::failbit | std::ios::badbit;
// A full selection file; PCG exports may be somewhat larger.
constexpr size_t kLargestFile = 1u << 20;

// The caller's exception mask comes back however the entry point ends.
class ExceptionMaskScope {
 public:
  explicit ExceptionMaskScope(std::ios& s) : s_(s), saved_(s.exceptions()) { s.exceptions(std::ios::goodbit); }
  ~ExceptionMaskScope() {
    try {
      s_.exceptions(saved_);
    } catch (...) {
      // the stream already failed; the entry point has reported it
    }
  }
  ExceptionMaskScope(const ExceptionMaskScope&) = delete;
  ExceptionMaskScope& operator=(const ExceptionMaskScope&) = delete;

 private:
  std::ios& s_;
  std::ios::iostate saved_;
};

void Rewind(std::istream& is, std::streampos to) {
  is.exceptions(std::ios::goodbit);
  is.clear();
  is.seekg(to);
}

void SaveNative(std::ostream& os, uint8_t model, const FileRequest& request) {
  PatchChunkSize native(os);
  if (!WriteNativeHeader(os, request, model) || !WriteNativeBody(os, request))
    throw std::runtime_error("save native failed");
  native.Patch();
}

void SaveVst(std::ostream& os, uint8_t model, const FileRequest& request) {
  PatchChunkSize wrapper(os);
  if (!WriteVstHeader(os, model, request)) throw std::runtime_error("save VST failed");
  PatchChunkSize native(os);
  if (!WriteNativeHeader(os, request, model) || !WriteNativeBody(os, request))
    throw std::runtime_error("save VST failed");
  native.Patch();
  wrapper.Patch();
}

void SavePcg(std::ostream& os, uint8_t model, const FileRequest& request) {
  const int modelIndex = PcgModelIndex(model);
  if (modelIndex < 0) throw fileioerror("invalid argument");
  const int kind = PcgKindOfFileType(request.type);
  const size_t size = PcgExport(request.image, modelIndex, nullptr, 0, kind);
  if (!size) throw fileioerror("PCG export failed");
  std::vector<uint8_t> bytes(size);
  if (PcgExport(request.image, modelIndex, bytes.data(), bytes.size(), kind) != size)
    throw fileioerror("PCG export failed");
  os.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(size));
}

// The code a wrapped file reports: its own for the shapes the wrapper is written for.
int32_t WrappedType(bool bank, int32_t inner) {
  if (bank && inner == kFileSelection) return kFileVstBank;
  if (!bank && inner >= kFileProgram && inner <= kFileMulti) return inner + (kFileVstProgram - kFileProgram);
  return inner;
}

// Bytes from `from` to the end of the stream.
int64_t BytesFrom(std::istream& is, std::streampos from) {
  is.seekg(0, std::ios::end);
  const int64_t end = static_cast<int64_t>(is.tellg());
  is.seekg(from);
  return end - static_cast<int64_t>(from);
}

// Reads the body of an accepted native header. The length field is only checked against
// the type's minimum (older writers left it larger than the file, or 0 in a selection
// file); a stream that ends inside a block fails with the stream's own failure, and the
// trailing zero bytes, which carry nothing, may be missing.
bool LoadNativeFile(std::istream& is, const NativeHeader& header, uint8_t editorModel, FileRequest& work) {
  is.exceptions(kRaise);
  return LoadNativeBody(work, is, header, editorModel);
}

// Loads into `work`, whose image is the caller's; true when something was recognised and
// loaded, false when nothing was recognised. Failures raise, and every reader checks the
// whole file before it changes the image.
bool LoadInto(std::istream& is, std::streampos start, uint8_t editorModel, FileRequest& work) {
  // Own tags begin with 'q', the wrapper with "Ccnk" and PCG files with "ZOLT": only the
  // reader that can accept the file is tried, sparing the others' reads and rewinds.
  const int first = is.peek();
  is.clear();
  if (first == 'q') {
    auto header = ReadNativeHeader(is);
    if (header && !LoadNativeFile(is, *header, editorModel, work)) throw std::runtime_error("load native failed");
    if (header) work.type = header->type;
    Rewind(is, start);
    return header.has_value();
  }
  if (first == 'C') {
    bool bank = false;
    if (!ReadVstHeader(is, &bank)) {
      Rewind(is, start);
      return false;
    }
    auto header = ReadNativeHeader(is);
    if (!header) throw std::runtime_error("load VST failed");
    if (!LoadNativeFile(is, *header, editorModel, work)) throw std::runtime_error("load VST failed");
    work.type = WrappedType(bank, header->type);
    Rewind(is, start);
    return true;
  }
  if (first != 'Z') return false;

  uint8_t header[kPcgHeaderSize];
  if (!is.read(reinterpret_cast<char*>(header), sizeof header) || !IsPcgHeader(header)) {
    Rewind(is, start);
    return false;
  }
  is.exceptions(kRaise);
  const int64_t size = BytesFrom(is, start);
  if (size < 0 || uint64_t(size) > kPcgMaxFileSize) {
    // Refused before it is read: no export is anywhere near this size.
    Rewind(is, start);
    if (!DetectPcgKind(is)) return false;
    if (PcgModelIndex(editorModel) < 0) throw fileioerror("invalid argument");
    throw fileioerror("conversion failed");
  }
  // The whole file at once, its chunks walked in memory: where a mapped file lies, or
  // else read over in full (a short stream raises), so left uninitialised.
  const uint8_t* bytes = BytesInPlace(is, static_cast<size_t>(size));
  std::unique_ptr<uint8_t[]> storage;
  if (!bytes) {
    storage.reset(new uint8_t[static_cast<size_t>(size)]);
    is.read(reinterpret_cast<char*>(storage.get()), size);
    bytes = storage.get();
  }
  const int kind = PcgKindOfBytes(bytes, static_cast<size_t>(size));
  Rewind(is, start);
  if (kind == kPcgDamaged) throw fileioerror("damaged PCG file");
  if (!kind) return false;
  const int modelIndex = PcgModelIndex(editorModel);
  if (modelIndex < 0) throw fileioerror("invalid argument");
  if (!PcgImport(bytes, static_cast<size_t>(size), work.image, modelIndex)) throw fileioerror("conversion failed");
  work.type = FileTypeOfPcgKind(kind);
  return true;
}

}  // namespace

namespace FileIO {

bool Save(std::ostream& os, uint8_t editorModel, FileRequest* request) {
  ExceptionMaskScope mask(os);
  try {
    os.clear();
    os.exceptions(kRaise);
    if (!request || request->type < kFileAllData || request->type > kFilePcgLast)
      throw fileioerror("invalid argument");
    if (IsNativeFileType(request->type))
      SaveNative(os, editorModel, *request);
    else if (IsVstFileType(request->type))
      SaveVst(os, editorModel, *request);
    else
      SavePcg(os, editorModel, *request);
    os.flush();
    return true;
  } catch (const std::exception& e) {
    TracePrintf("FileIO: Save failed, %s\n", e.what());
  } catch (...) {
    TracePrintf("FileIO: Save failed, unknown error\n");
  }
  return false;
}

bool Load(std::istream& is, uint8_t editorModel, FileRequest* request) {
  ExceptionMaskScope mask(is);
  if (!request || !request->image) {
    TracePrintf("FileIO: Load failed, invalid argument\n");
    return false;
  }
  // The image is loaded in place by readers that check the whole file first; the rest
  // of the request is taken over only when the whole file loaded.
  try {
    is.clear();
    const std::streampos start = is.tellg();
    if (start < 0) throw fileioerror("unknown format");
    FileRequest work = *request;
    if (!LoadInto(is, start, editorModel, work)) throw fileioerror("unknown format");
    request->type = work.type;
    request->selection = work.selection;
    request->editorState = work.editorState;
    return true;
  } catch (const std::exception& e) {
    TracePrintf("FileIO: Load failed, %s\n", e.what());
  } catch (...) {
    TracePrintf("FileIO: Load failed, unknown error\n");
  }
  return false;
}

bool SaveFile(const std::string& path, uint8_t editorModel, FileRequest* request) {
  // Room for the largest file up front: growing a string stream block by block costs
  // more than the whole save.
  std::stringstream buffer(std::string(kLargestFile, '\0'), std::ios::in | std::ios::out | std::ios::binary);
  if (!Save(buffer, editorModel, request)) return false;
  const std::streamoff written = buffer.tellp();
  if (!Ufw::SaveOverFile(path, buffer.view().substr(0, size_t(written)))) {
    TracePrintf("FileIO: Save failed, %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

bool LoadFile(const std::string& path, uint8_t editorModel, FileRequest* request) {
  FileInStream in(path);
  if (!in) {
    TracePrintf(in.NotRegular() ? "FileIO: Load failed, not a regular file: %s\n" : "FileIO: Load failed, cannot open %s\n",
                path.c_str());
    return false;
  }
  return Load(in, editorModel, request);
}

}  // namespace FileIO

bool DetectStreamFileType(std::istream& is, int32_t* type, uint8_t* model) {
  int32_t foundType = 0;
  uint8_t foundModel = 0;
  ExceptionMaskScope mask(is);
  is.clear();
  const std::streampos start = is.tellg();
  if (start >= 0) {
    if (auto header = ReadNativeHeader(is)) {
      foundType = header->type;
      foundModel = header->model;
    } else {
      Rewind(is, start);
      if (ReadVstHeader(is)) {
        if (auto inner = ReadNativeHeader(is)) {
          foundType = inner->type;
          foundModel = inner->model;
        }
      } else {
        Rewind(is, start);
        if (int kind = DetectPcgKind(is)) foundType = FileTypeOfPcgKind(kind);
      }
    }
    Rewind(is, start);
  }
  if (type) *type = foundType;
  if (model) *model = foundModel;
  return foundType != 0;
}

bool DetectFileType(const std::string& path, int32_t* type, uint8_t* model) {
  FileInStream in(path, false);
  if (!in) {
    if (type) *type = 0;
    if (model) *model = 0;
    return false;
  }
  return DetectStreamFileType(in, type, model);
}

}  // namespace Q27Q0
