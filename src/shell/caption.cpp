// The main window's caption.
#include "shell/caption.h"

#include "model/validators.h"

namespace qvt {

namespace {
// Characters, not bytes: a path is UTF-8.
std::size_t CharacterCount(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}
}  // namespace

std::string MainCaption(const std::string& version, const std::string& datFile) {
  const std::string file = CharacterCount(datFile) <= 40 ? datFile : GetFileNameFromPath(datFile);
  return "Velkor QVT Programmer  " + version + "  " + file;
}

}  // namespace qvt
