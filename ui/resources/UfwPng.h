#pragma once
// Writing bitmaps as PNG files (screenshots and contact sheets for people to look at).
class CUfwBmp;

// Writes bmp as an 8-bit RGBA PNG. The file is replaced only when the whole image was
// written; answers false (leaving any old file) on failure.
bool UfwWritePngFile(const CUfwBmp& bmp, const char* path);
