// Makes the editor's skins and glyph strips and the resource table that carries them into
// the library: one blob of packed art (resources/PackedArt.h) and a C++ table of names,
// offsets and sizes. --png-dir also writes every picture as a PNG file, for people to look at.
//
//   q27_skingen --fonts DIR --blob FILE --table FILE [--png-dir DIR]
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "resources/PackedArt.h"
#include "resources/SkinCatalog.h"
#include "tools/skingen/ArtEncode.h"
#include "tools/skingen/Canvas.h"
#include "tools/skingen/Paint.h"
#include "tools/skingen/PngEncode.h"

namespace {

struct Entry {
  std::string name;  // upper case, as resources are named
  size_t offset;
  size_t size;
};

bool WriteFile(const std::string& path, const void* data, size_t size) {
  const std::string temp = path + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
    if (!out) return false;
  }
  return std::rename(temp.c_str(), path.c_str()) == 0;
}

std::string Upper(std::string s) {
  for (char& ch : s) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  std::string fontDir, blobPath, tablePath, pngDir;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    if (key == "--fonts") fontDir = argv[i + 1];
    else if (key == "--blob") blobPath = argv[i + 1];
    else if (key == "--table") tablePath = argv[i + 1];
    else if (key == "--png-dir") pngDir = argv[i + 1];
  }
  if (fontDir.empty() || blobPath.empty() || tablePath.empty()) {
    std::cerr << "usage: q27_skingen --fonts DIR --blob FILE --table FILE [--png-dir DIR]\n";
    return 2;
  }
  if (!SkinGen::OpenFaces(fontDir)) {
    std::cerr << "q27_skingen: cannot open the DejaVu fonts in " << fontDir << "\n";
    return 1;
  }

  std::vector<uint8_t> blob;
  std::vector<Entry> entries;
  try {
    for (const auto& plan : Q27Skins::kSkins) {
      const SkinGen::Image image = SkinGen::PaintSkin(plan);
      if (image.width != plan.width || image.height != plan.Height()) {
        std::cerr << "q27_skingen: " << plan.name << " came out " << image.width << "x" << image.height << "\n";
        return 1;
      }
      const std::vector<uint8_t> art = SkinGen::EncodeArt(image.width, image.height, image.bgra.data());
      while (blob.size() % 16) blob.push_back(0);
      entries.push_back({Upper(plan.name), blob.size(), art.size()});
      blob.insert(blob.end(), art.begin(), art.end());
      if (!pngDir.empty()) {
        const std::vector<uint8_t> png = SkinGen::EncodePng(image);
        WriteFile(pngDir + "/" + plan.name + ".png", png.data(), png.size());
      }
    }
  } catch (const std::exception& e) {
    std::cerr << "q27_skingen: " << e.what() << "\n";
    return 1;
  }
  SkinGen::CloseFaces();

  // The lookup searches with strcasecmp, so the table is sorted the same way.
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return strcasecmp(a.name.c_str(), b.name.c_str()) < 0; });
  for (size_t i = 1; i < entries.size(); ++i) {
    if (strcasecmp(entries[i - 1].name.c_str(), entries[i].name.c_str()) == 0) {
      std::cerr << "q27_skingen: two pictures named " << entries[i].name << "\n";
      return 1;
    }
  }

  std::string table;
  table += "// Written by q27_skingen. Do not edit.\n";
  table += "#include <cstddef>\n\n#include \"resources/ResourceTable.h\"\n\n";
  table += "asm(\".section .rodata\\n\"\n    \".balign 16\\n\"\n    \".hidden q27_skin_blob\\n\"\n";
  table += "    \"q27_skin_blob:\\n\"\n    \".incbin \\\"" + blobPath + "\\\"\\n\"\n    \".previous\\n\");\n\n";
  table += "extern \"C\" const unsigned char q27_skin_blob[];\n\nnamespace Ufw {\n\n";
  table += "extern const ResourceEntry kGeneratedResources[] = {\n";
  for (const Entry& e : entries)
    table += "    {\"" + std::string(Q27Art::kResourceType) + "\", \"" + e.name + "\", q27_skin_blob + " +
             std::to_string(e.offset) + ", " + std::to_string(e.size) + "},\n";
  table += "};\nextern const std::size_t kGeneratedResourceCount = " + std::to_string(entries.size()) + ";\n\n";
  table += "}  // namespace Ufw\n";

  if (!WriteFile(blobPath, blob.data(), blob.size()) || !WriteFile(tablePath, table.data(), table.size())) {
    std::cerr << "q27_skingen: cannot write the output files\n";
    return 1;
  }
  return 0;
}
