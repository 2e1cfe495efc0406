#pragma once
// A look at a shared library before it is loaded. The dynamic loader maps a library
// without checking it against its file's size, so a truncated one ends the loading
// process with a bus error; a file that fails this check is never handed to it.
#include <string>

// True when path is a 64-bit little-endian x86-64 ELF shared object whose header, program
// headers, loaded segments and section headers all lie inside the file. Otherwise false,
// with why set to a sentence a user can act on.
bool CheckLibraryFile(const std::string& path, std::string* why);
