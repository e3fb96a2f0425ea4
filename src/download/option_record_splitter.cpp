// Cutting option listings into records as they come off the line.
#include "download/option_record_splitter.h"

namespace qvt {

OptionRecordSplitter::Record OptionRecordSplitter::record(std::string_view text) const {
  Record r;
  r.text = std::string(text);
  if (listing_ == OptionListing::Rtc) {
    r.keep = !text.empty() && !text.starts_with("+SendR") && !text.starts_with("T3C");
    r.askAgain = text.starts_with("-") || text == "Timeout";
  } else {
    r.keep = !text.empty() && !text.starts_with("+SendA") && !text.starts_with("-");
  }
  return r;
}

void OptionRecordSplitter::close(std::string_view text, std::vector<Record>& out) {
  // After a record that silence closed, a record, an end mark, or one of
  // the lines the listing may hold besides (a reply, an empty line).
  if (afterSilence_ && !StartsOptionLine(listing_, text) && !IsIgnoredLine(listing_, text)) {
    cut_ = true;
    return;
  }
  if (!IsWordRecord(listing_, text) && LineAfterBareLf(listing_, text) != std::string_view::npos) {
    unreadable_ = std::string(text);
    return;
  }
  afterSilence_ = false;
  out.push_back(record(text));
}

void OptionRecordSplitter::end(std::string_view line) {
  ended_ = true;
  endLine_ = std::string(line);
}

void OptionRecordSplitter::take(std::vector<Record>& out, bool complete) {
  std::size_t at = 0;
  while (!stopped() && at < buffer_.size()) {
    const std::string_view rest = std::string_view(buffer_).substr(at);
    if (StartsWithEndMark(listing_, rest)) {
      end(rest);
      break;
    }
    if (IsWordRecord(listing_, rest)) {
      // The message ends at a CR LF followed by a record, else where the
      // controller waits.
      std::size_t next = std::string_view::npos;
      bool tooSoon = false;
      for (std::size_t crlf = rest.find("\r\n", 2); crlf != std::string_view::npos && next == std::string_view::npos;
           crlf = rest.find("\r\n", crlf + 1)) {
        switch (WhatFollowsMessageLineEnd(listing_, rest.substr(crlf + 2), complete)) {
          case AfterMessageLineEnd::NewRecord: next = crlf; break;
          case AfterMessageLineEnd::TooSoon: tooSoon = true; break;
          case AfterMessageLineEnd::Words: continue;
        }
        if (tooSoon) break;
      }
      if (next != std::string_view::npos) {
        // A record follows: whatever end mark the message ends in is its own.
        close(rest.substr(0, next), out);
        at += next + 2;
        continue;
      }
      if (!complete) break;
      std::string_view text = rest;
      if (text.ends_with("\r\n")) text.remove_suffix(2);
      close(text, out);
      if (const std::size_t mark = MessageEndMark(listing_, text); mark != std::string_view::npos && !stopped())
        out.back().beforeEndMark = std::string(text.substr(0, mark));
      at = buffer_.size();
      break;
    }
    const std::size_t crlf = rest.find("\r\n");
    const std::string_view line = rest.substr(0, crlf);
    if (const std::size_t glued = GluedEndMark(listing_, line); glued != std::string_view::npos) {
      close(line.substr(0, glued), out);
      if (!stopped()) end(rest.substr(glued));
      break;
    }
    if (crlf == std::string_view::npos) {
      // Text that has stopped arriving is a whole record.
      if (complete) {
        close(rest, out);
        at = buffer_.size();
      }
      break;
    }
    close(line, out);
    at += crlf + 2;
  }
  if (stopped()) buffer_.clear();
  else buffer_.erase(0, at);
}

std::vector<OptionRecordSplitter::Record> OptionRecordSplitter::feed(std::string_view piece) {
  std::vector<Record> out;
  if (stopped()) return out;
  buffer_ += piece;
  take(out, false);
  return out;
}

std::vector<OptionRecordSplitter::Record> OptionRecordSplitter::quiet() {
  std::vector<Record> out;
  if (!waiting()) return out;
  take(out, true);
  buffer_.clear();
  afterSilence_ = true;
  return out;
}

}  // namespace qvt
