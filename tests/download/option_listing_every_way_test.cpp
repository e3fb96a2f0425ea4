// Import of every small option listing written every way it can have been
// written (support/option_listing_writings.h: the four line ends, one line a
// line or an empty line after each piece with every cut into pieces, each CR
// LF in a message as it is or as the line end, the end mark on its own
// line, in a piece, glued to the last record, or none).  Each file must read
// to the listing's values (or, where a message's line end is followed by
// what begins a line of the listing, to those of the listing whose message
// ends there: the same bytes), or be refused with the box naming a line of
// the file, and refused as well with a blank or a tab after its last line
// end; never to other values.  A file written one line a line whose
// messages hold no CR or LF, with its end mark, is read.  And the file the
// download itself writes of each listing, sent in every cut into writes,
// reads back to what the download decoded, unless the same bytes are a
// writing of a listing with other values.
//
// The listings: every RTC listing of up to three lines over a small
// alphabet of records, replies, blanks and messages whose words are the
// bytes that matter (CR, LF, CR LF, blanks, "T1", "T3", "-", "Complete",
// "Timeout", a whole record), and every autopatch listing of up to three
// records.  The scope run by CI takes a few seconds; larger ones are run by
// hand, each printing its figures at the end:
//
//   QVT_EVERY_WAY=large   messages of an optional "a" and a word, or a line
//                         end and a word, and more lines besides (minutes)
//   QVT_EVERY_WAY=four    listings of up to four lines over a smaller alphabet
//   QVT_EVERY_WAY_CUT_SHORT=1  each file also cut short before its last line
//                         end (no writer the program knows makes such files)
//   QVT_EVERY_WAY_ALL=1   every file read wrong on the standard error, not
//                         only the first 25
//
//   build/tests/qvt_core_tests --gtest_filter='OptionListingEveryWay.*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "download/listing_grammar.h"
#include "download/listing_layouts.h"
#include "download/option_listing_reader.h"
#include "model/settings.h"
#include "platform/scripted_dialogs.h"
#include "support/option_download_records.h"
#include "support/option_listing_writings.h"

namespace qvt {
namespace {

using Lines = std::vector<std::string>;
using testing::ListingWriting;
using testing::Shown;

std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// The listings of a scope: each position takes any line of the alphabet;
// a message is numbered by its position (T216, T210, T203, T205), so that
// messages that trade words show.
struct Scope {
  const char* name;
  std::size_t maxLines;
  Lines others;     // RTC lines other than messages
  Lines openings;   // a message's first words
  Lines words;      // its last word
  Lines apLines;    // autopatch lines
};

const std::string kLineEndWords[] = {"\r\n", "\r", "\n", "\r\r\n"};

Scope ChosenScope() {
  const char* chosen = std::getenv("QVT_EVERY_WAY");
  const std::string name = chosen ? chosen : "";
  const Lines apLines = {"RA0015551234", "RS6297", "RR7", " "};
  if (name == "large") {
    Lines words = {"", "\r\n", "\r", "\n", "\r\r\n", " ", "\t", "T1", "T3", "-", "Complete", "Timeout", "T101146"};
    for (const std::string& end : kLineEndWords)
      for (const std::string w : {"a", " ", "T1", "-"})
        words.push_back(end + w);
    return {"large", 3, {"T101146", "T3221234xy", "-", "Timeout", " ", "\t", "+SendRTCEram"}, {"", "a"}, words,
            {"RA0015551234", "RT001911", "RS6297", "RR7", "RI", " ", "-", "+SendAPEram"}};
  }
  if (name == "four")
    return {"four", 4, {"T101146", "-", " "}, {"", "a"}, {"", "\r\n", "\r", "\n", "T1", "-", "Complete"}, apLines};
  return {"CI",
          3,
          {"T101146", "T3221234xy", "-", " "},
          {"", "a"},
          {"", "\r\n", "\r", "\n", "\r\r\n", " ", "T1", "-", "Complete"},
          apLines};
}

// Every listing of the scope, in turn.
void ForEachListing(const Scope& scope, OptionListing listing, const std::function<void(const Lines&)>& each) {
  const auto alphabet = [&](std::size_t position) {
    if (listing == OptionListing::Autopatch) return scope.apLines;
    static const int kNumbers[] = {16, 10, 3, 5, 7, 9};
    Lines lines = scope.others;
    for (const std::string& opening : scope.openings)
      for (const std::string& word : scope.words) lines.push_back("T2" + Two(kNumbers[position]) + opening + word);
    return lines;
  };
  std::vector<Lines> alphabets;
  for (std::size_t p = 0; p < scope.maxLines; ++p) alphabets.push_back(alphabet(p));
  for (std::size_t n = 1; n <= scope.maxLines; ++n) {
    std::vector<std::size_t> at(n, 0);
    for (;;) {
      Lines lines;
      for (std::size_t p = 0; p < n; ++p) lines.push_back(alphabets[p][at[p]]);
      each(lines);
      std::size_t p = n;
      while (p > 0 && ++at[p - 1] == alphabets[p - 1].size()) at[--p] = 0;
      if (p == 0) break;
    }
  }
}

bool HoldsLineEndByte(const Lines& lines) {
  return std::any_of(lines.begin(), lines.end(),
                     [](const std::string& l) { return l.find_first_of("\r\n") != std::string::npos; });
}

// The lines of a file, counting every line end (CR LF as one) as a text
// editor does.
std::size_t FileLines(std::string_view text) {
  std::size_t n = 1;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++n;
  return n;
}

std::string ShownLines(const Lines& lines) {
  std::string out = "[";
  for (const std::string& l : lines) out += (out.size() > 1 ? ", \"" : "\"") + Shown(l) + "\"";
  return out + "]";
}

// A file that must be read: the download's own file of a listing, or one
// written one line a line, with its end mark, whose lines hold no CR or LF.
struct MustRead {
  Lines lines;
  std::set<std::string> readable;  // what Import may read it as
  // What every writing of the scope with these bytes may be read as: none
  // where two of them part.
  std::set<std::string> common;
  bool download = false;
};

class EveryWay {
 public:
  EveryWay(OptionListing listing, const char* scope) : listing_(listing), scope_(scope) {}

  // The files of the listing that must be read.
  void addMustRead(const Lines& lines) {
    // The download's file of each cut of the listing into writes.
    for (std::size_t m = 0; m < (std::size_t{1} << (lines.size() - 1)); ++m) {
      std::vector<bool> writes(lines.size(), true);
      for (std::size_t i = 1; i < lines.size(); ++i) writes[i] = (m >> (i - 1)) & 1;
      const std::optional<Lines> records = testing::DownloadedRecords(listing_, lines, writes);
      if (!records) continue;
      add(testing::DownloadedFile(*records), *records, "\r\n", true);
    }
    if (HoldsLineEndByte(lines) || !testing::ListingValues(listing_, lines)) return;
    for (const char* end : {"\r\n", "\n", "\r", "\r\r\n"}) {
      for (const bool tagged : {false, true}) {
        testing::WritingShape shape;
        shape.lineEnd = end;
        shape.taggedMark = tagged;
        if (const auto file = testing::WriteListing(listing_, lines, shape)) add(*file, lines, end, false);
      }
    }
  }

  // Every writing of the listing.
  void check(const Lines& lines) {
    if (!testing::ListingValues(listing_, lines)) return;
    ++listings_;
    std::unordered_map<std::string, std::set<std::string>> readable;
    testing::WritingChoices choices;
    choices.cutShort = std::getenv("QVT_EVERY_WAY_CUT_SHORT") != nullptr;
    testing::ForEachWriting(listing_, lines, [&](const ListingWriting& w) {
      const std::string_view glued = testing::GluedEndMark(listing_, w.shape);
      const std::string key = w.shape.lineEnd + "|" + std::string(glued);
      auto may = readable.find(key);
      if (may == readable.end())
        may = readable.emplace(key, testing::ValuesReadableAs(listing_, lines, w.shape.lineEnd, glued)).first;
      if (auto m = mustRead_.find(w.text); m != mustRead_.end()) {
        std::set<std::string> both;
        std::set_intersection(m->second.common.begin(), m->second.common.end(), may->second.begin(),
                              may->second.end(), std::inserter(both, both.end()));
        m->second.common = std::move(both);
      }
      read(w.text, may->second, [&] {
        return "a writing of " + ShownLines(lines) + " (" + testing::Describe(w.shape) + ")";
      });
    }, choices);
  }

  // The files that must be read are, unless the same bytes are a writing of
  // a listing with other values: then the download's own file may be
  // refused, and a file of one line a line shows writings that contradict.
  void checkMustRead() {
    for (const auto& [file, m] : mustRead_) {
      const std::string what = (m.download ? "the download's own file of " : "a file of one line a line of ") +
                               ShownLines(m.lines) + ": " + Shown(file);
      const OptionListingReading reading = ReadOptionListing(listing_, file);
      if (m.download) ++downloadFiles_;
      if (m.common.empty()) {
        if (!m.download) fail("other listings of other values write the same bytes as " + what);
        if (reading.refusal != OptionListingReading::Refusal::None) ++downloadRefused_;
        continue;
      }
      if (reading.refusal != OptionListingReading::Refusal::None) {
        if (m.download && NeighbourPartsOn(file, m)) {
          ++downloadRefused_;
          continue;
        }
        fail("refused at line " + std::to_string(reading.badLine) + ", though every writing of it reads the same, " +
             what);
        continue;
      }
      const std::optional<std::string> values = testing::ListingValues(listing_, reading.lines);
      if (!values || !m.readable.contains(*values)) fail("read as " + ShownLines(reading.lines) + ", " + what);
    }
  }

  // One file that may be read as `may`.
  void read(const std::string& text, const std::set<std::string>& may, const std::function<std::string()>& what) {
    ++files_;
    const OptionListingReading reading = ReadOptionListing(listing_, text);
    if (reading.refusal != OptionListingReading::Refusal::None) {
      ++refused_;
      if (reading.badLine < 1 || reading.badLine > FileLines(text))
        return fail("refused at line " + std::to_string(reading.badLine) + ", no line of " + what() + ": " +
                    Shown(text));
      // The bytes after the last line end decide nothing of the lines.
      for (const char* after : {" ", "\t"})
        if (ReadOptionListing(listing_, text + after).refusal == OptionListingReading::Refusal::None)
          fail("refused, but read with \"" + Shown(after) + "\" after its last line end, " + what() + ": " +
               Shown(text));
      // The box the user sees names the file and that line.
      return checkBox(text, reading.badLine, what);
    }
    ++read_;
    const std::optional<std::string> values = testing::ListingValues(listing_, reading.lines);
    if (!values)
      return fail("read to lines that do not decode, " + ShownLines(reading.lines) + ", " + what() + ": " +
                  Shown(text));
    if (!may.contains(*values))
      fail("read to other values, " + ShownLines(reading.lines) + ", " + what() + ": " + Shown(text));
  }

  void report() const {
    std::printf("%s scope, %s listings: %ld listings, %ld files (every shape), %ld read, %ld refused, %ld wrong; "
                "the download's own files: %ld, %ld of them refused (other listings write the same bytes)\n",
                scope_, listing_ == OptionListing::Rtc ? "RTC" : "autopatch", listings_, files_, read_, refused_,
                wrong_, downloadFiles_, downloadRefused_);
  }
  long wrong() const { return wrong_; }
  long files() const { return files_; }

 private:
  void add(const std::string& file, const Lines& lines, const char* end, bool download) {
    const std::set<std::string> readable = testing::ValuesReadableAs(listing_, lines, end);
    if (readable.empty()) return;  // the decoder refuses it
    auto [m, added] = mustRead_.try_emplace(file, MustRead{lines, readable, readable, download});
    if (!added) {
      std::set<std::string> both;
      std::set_intersection(m->second.common.begin(), m->second.common.end(), readable.begin(), readable.end(),
                            std::inserter(both, both.end()));
      m->second.common = std::move(both);
      m->second.download = m->second.download || download;
    }
  }
  // The scope numbers its messages by their place and holds three lines, so
  // it misses the listings that differ from the download's only where a
  // message's THIRTEEN TEN is followed by blanks, by what begins a line, or
  // by nothing: in pieces, that THIRTEEN TEN may end a line of the message's
  // piece, and the empty line after it the piece.  Such a listing writes
  // the same bytes with other values.
  bool NeighbourPartsOn(const std::string& file, const MustRead& m) const {
    const auto parts = [&](const Lines& other) {
      bool found = false;
      testing::ForEachWriting(listing_, other, [&](const ListingWriting& w) {
        if (found || w.text != file) return;
        const auto may = testing::ValuesReadableAs(listing_, other, w.shape.lineEnd,
                                                   testing::GluedEndMark(listing_, w.shape));
        found = std::none_of(may.begin(), may.end(), [&](const std::string& v) { return m.common.contains(v); });
      });
      return found;
    };
    for (std::size_t i = 0; i < m.lines.size(); ++i) {
      if (!IsWordRecord(listing_, m.lines[i])) continue;
      // The message cut at each CR LF followed by blanks or what begins a
      // line, its last CR LF left out.
      Lines cut(m.lines.begin(), m.lines.begin() + static_cast<std::ptrdiff_t>(i));
      std::string rest = m.lines[i];
      for (std::size_t from = 0, at; (at = rest.find("\r\n", from)) != std::string::npos;) {
        if (at + 2 == rest.size()) {
          rest.resize(at);
          break;
        }
        const std::string after = rest.substr(at + 2, rest.find("\r\n", at + 2) - (at + 2));
        from = at + 2;
        if (!IsBlankLine(after) && OptionLineKindOf(listing_, after) == OptionLineKind::Other) continue;
        cut.push_back(rest.substr(0, at));
        rest = rest.substr(at + 2);
        from = 0;
      }
      cut.push_back(rest);
      cut.insert(cut.end(), m.lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, m.lines.end());
      if (cut != m.lines && parts(cut)) return true;
    }
    return false;
  }
  void checkBox(const std::string& text, std::size_t line, const std::function<std::string()>& what) {
    ScriptedDialogs dialogs;
    dialogs.answerOk();
    const auto load = listing_ == OptionListing::Rtc ? LoadRTCEramText : LoadAPEramText;
    const int result = load(untouched_, dialogs, text, "the chosen file");
    const std::string box = dialogs.messageBoxes().empty() ? "" : dialogs.messageBoxes().back().text;
    if (result != 8 || box.find("the chosen file") == std::string::npos ||
        box.find("line " + std::to_string(line) + " (") == std::string::npos)
      fail("refused without the box naming the file and line " + std::to_string(line) + " (" + box + "), " + what());
  }
  void fail(const std::string& why) {
    if (++wrong_ <= 25) ADD_FAILURE() << why;
    if (std::getenv("QVT_EVERY_WAY_ALL")) std::fprintf(stderr, "WRONG %s\n", why.c_str());
  }

  OptionListing listing_;
  const char* scope_;
  std::unordered_map<std::string, MustRead> mustRead_;
  Settings untouched_;  // a refusal leaves it as it is
  long listings_ = 0, files_ = 0, read_ = 0, refused_ = 0, wrong_ = 0, downloadFiles_ = 0, downloadRefused_ = 0;
};

TEST(OptionListingEveryWay, EveryWritingOfEverySmallListingReadsToItsValuesOrIsRefusedAtALine) {
  const Scope scope = ChosenScope();
  for (const OptionListing listing : {OptionListing::Rtc, OptionListing::Autopatch}) {
    EveryWay everyWay(listing, scope.name);
    ForEachListing(scope, listing, [&](const Lines& lines) { everyWay.addMustRead(lines); });
    ForEachListing(scope, listing, [&](const Lines& lines) { everyWay.check(lines); });
    everyWay.checkMustRead();
    everyWay.report();
    EXPECT_EQ(everyWay.wrong(), 0);
    EXPECT_GT(everyWay.files(), 0);
  }
}

// Files that are writings of more than one listing, each named: where the
// values of the listings that decode part, Import refuses the file (and so
// it does with a blank or a tab after its last line end); where they agree,
// it reads them or refuses.  Each listing is checked to write the file.
void ExpectReadOnlyWhereListingsAgree(const testing::FileOfListings& file) {
  std::set<std::string> common;
  bool first = true;
  for (const Lines& lines : file.listings) {
    std::optional<testing::WritingShape> shape;
    testing::WritingChoices choices;
    choices.cutShort = true;
    testing::ForEachWriting(
        OptionListing::Rtc, lines, [&](const ListingWriting& w) { if (w.text == file.text) shape = w.shape; }, choices);
    ASSERT_TRUE(shape) << "no writing of " << ShownLines(lines);
    const std::set<std::string> may = testing::ValuesReadableAs(
        OptionListing::Rtc, lines, shape->lineEnd, testing::GluedEndMark(OptionListing::Rtc, *shape));
    if (may.empty()) continue;  // no reading: a record it holds does not decode
    std::set<std::string> both;
    std::set_intersection(common.begin(), common.end(), may.begin(), may.end(), std::inserter(both, both.end()));
    common = first ? may : both;
    first = false;
  }
  ASSERT_FALSE(first) << "no listing of the file decodes";
  const OptionListingReading reading = ReadOptionListing(OptionListing::Rtc, file.text);
  if (reading.refusal != OptionListingReading::Refusal::None) {
    EXPECT_GE(reading.badLine, 1u);
    EXPECT_LE(reading.badLine, FileLines(file.text));
    for (const std::string after : {" ", "\t"})
      EXPECT_NE(ReadOptionListing(OptionListing::Rtc, file.text + after).refusal, OptionListingReading::Refusal::None)
          << "read with \"" << Shown(after) << "\" after its last line end";
    return;
  }
  const std::optional<std::string> values = testing::ListingValues(OptionListing::Rtc, reading.lines);
  ASSERT_TRUE(values) << "read to lines that do not decode, " << ShownLines(reading.lines);
  EXPECT_TRUE(common.contains(*values)) << "read as " << ShownLines(reading.lines)
                                        << (common.empty() ? ", a file whose listings part on values" : "");
}

// The writer makes every file the other tests write a listing as (the
// eight layouts, the end mark on its own line), and no file twice.
TEST(OptionListingEveryWay, TheWritingsHoldTheLayoutsOfTheOtherTests) {
  for (const Lines& lines : std::vector<Lines>{{"T101146", "T216a", "T3221234xy"}, {"T216a\r\n", "-", "T210"}}) {
    std::set<std::string> texts;
    long writings = 0;
    testing::ForEachWriting(OptionListing::Rtc, lines, [&](const ListingWriting& w) {
      texts.insert(w.text);
      ++writings;
    });
    EXPECT_EQ(static_cast<long>(texts.size()), writings);
    for (const testing::ListingLayout& layout : testing::kListingLayouts)
      EXPECT_TRUE(texts.contains(testing::ListingWritten(lines, layout))) << layout.name << " " << ShownLines(lines);
  }
}

TEST(OptionListingEveryWay, FilesOfTwoListingsAreReadOnlyWhereTheyAgree) {
  for (const auto& file : testing::FilesOfSeveralListings()) {
    SCOPED_TRACE(file.name);
    ExpectReadOnlyWhereListingsAgree(file);
  }
}

}  // namespace
}  // namespace qvt
