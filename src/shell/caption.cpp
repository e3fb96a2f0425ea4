// The main window's caption.
#include "shell/caption.h"

namespace qvt {

std::string FileNameFromPath(const std::string& path) {
  const auto cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

namespace {
// Characters, not bytes: a path is UTF-8.
std::size_t CharacterCount(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}
}  // namespace

std::string MainCaption(const std::string& version, const std::string& datFile) {
  const std::string file = CharacterCount(datFile) <= 40 ? datFile : FileNameFromPath(datFile);
  return "Velkor QVT Programmer  " + version + "  " + file;
}

}  // namespace qvt
