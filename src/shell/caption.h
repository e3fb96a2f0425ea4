// The main window's caption: the version alone until a file is loaded, then
// the program's name, the version and the file (only its name when the path
// is long).
#pragma once

#include <string>

namespace qvt {

// "Velkor QVT Programmer  " version "  " file part; the file part is the path
// when it has at most 40 characters, else only the file name.
std::string MainCaption(const std::string& version, const std::string& datFile);

}  // namespace qvt
