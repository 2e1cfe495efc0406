#pragma once
// The two entry points through which every file, stream and host chunk passes: own
// files (codes 1-16), VST program and bank files around them (17-20) and PCG files
// (21-26). Failures are traced with the prefix "FileIO: " and answered with false.
#include <cstdint>
#include <iosfwd>
#include <string>

#include "synth/files/FileTypes.h"

namespace Q27Q0 {
namespace FileIO {

// Writes the request's type at the stream's current position. A failed save may leave
// part of the file in the stream; SaveFile never leaves it in place of a good file.
bool Save(std::ostream& os, uint8_t editorModel, FileRequest* request);

// Recognises an own file, a VST wrapper or a PCG file at the stream's current position
// and loads it into the request's image; sets the request's type to the code found
// (17-20 for a wrapped file). On failure the image and the request are left exactly as
// they were.
bool Load(std::istream& is, uint8_t editorModel, FileRequest* request);

// Saves into a temporary file beside path and renames it over path only when the whole
// file was written. A symbolic link at path is followed; the file keeps its mode.
bool SaveFile(const std::string& path, uint8_t editorModel, FileRequest* request);

// Opens path for binary reading and loads it.
bool LoadFile(const std::string& path, uint8_t editorModel, FileRequest* request);

}  // namespace FileIO

// The type code and model of the file at the stream's current position, without loading
// it: an own file gives its code and model, a wrapped one those of the file inside (never
// 17-20), a PCG file 21-26 and model 0. The position is restored. Never raises: a file
// that is not recognised gives false with type 0 and model 0.
bool DetectStreamFileType(std::istream& is, int32_t* type, uint8_t* model);

// Opens path for binary reading and detects its type; false when it cannot be opened.
bool DetectFileType(const std::string& path, int32_t* type, uint8_t* model);

}  // namespace Q27Q0
