// The serial link's answer finder, on whatever the controller sends, cut into
// whatever pieces the port hands over (empty reads included): the answers are
// the same as for the text read in one piece, and each is a "+" or "-" that
// starts a reply (the first byte, after a CR or LF) or follows another
// answer.  A stray "+" inside other text is never counted: counting one would
// make the link take it for an answer, or call the line out of step.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "link/reply_scanner.h"

using namespace qvt;

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "reply scanner: %s\n", what);
  std::abort();
}

// The answers as the rule above reads them, worked out on the whole text.
std::string Expected(std::string_view text) {
  std::string answers;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '+' && text[i] != '-') continue;
    // Back over the answers right before it to what precedes them.
    std::size_t j = i;
    while (j > 0 && (text[j - 1] == '+' || text[j - 1] == '-')) --j;
    bool run = true;  // every sign from j to i is an answer only if the first one is
    if (j > 0 && text[j - 1] != '\r' && text[j - 1] != '\n') run = false;
    if (run) answers += text[i];
  }
  return answers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  std::vector<std::size_t> pieces;
  const int count = in.ConsumeIntegralInRange(0, 8);
  for (int i = 0; i < count; ++i) pieces.push_back(in.ConsumeIntegralInRange<std::size_t>(0, 16));
  const std::string text = in.ConsumeRemainingBytesAsString();

  std::string whole;
  ReplyScanner().scan(text, whole);

  ReplyScanner scanner;
  std::string cut;
  std::size_t at = 0;
  for (std::size_t i = 0; !pieces.empty() && at < text.size() && i < 4 * text.size() + 8; ++i) {
    const std::size_t n = pieces[i % pieces.size()];
    scanner.scan(std::string_view(text).substr(at, n), cut);
    at += n;
  }
  if (at < text.size()) scanner.scan(std::string_view(text).substr(at), cut);

  if (whole != cut) Fail("the answers depend on how the bytes were cut");
  if (whole != Expected(text)) Fail("an answer counted that starts no reply, or one missed");
  return 0;
}
