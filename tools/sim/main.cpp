// vx863sim: the simulated controller as a program to run beside qvt.
//
//   vx863sim [--pace] [--reply +|-|none] [--script FILE] [--link PATH] [--listing FILE]
//
// Prints the pseudo-terminal to use as the serial port (map a COM port to it
// in qvt.ini: section [Ports], e.g. COM1=/dev/pts/5, or use --link to make a
// fixed name; an existing file other than a symbolic link is never replaced),
// then every line it receives.  --script gives the answers for
// the next lines, one per line of FILE: "+", "-", "none" (silence), or any
// text with \r and \n escapes, "|" splitting it into writes 50 ms apart.
// After the script the answer is --reply (default "+").  "1SendEram" sends
// the main memory listing of --listing FILE (its lines, one image byte each),
// or a listing of zeros; the RTC and autopatch options send empty listings
// and "1GetVersion" gets "550+".  What qvt sends arrives as over a 9600 baud
// line (qvt reckons with one); --pace sends at 9600 baud as well, a byte at a
// time.  Ctrl-C ends it.
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "sim/listing_server.h"
#include "sim/option_server.h"
#include "sim/vx863_sim.h"

using qvt::sim::Reply;

namespace {

std::atomic<bool> g_stop{false};

std::string Unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char c = s[++i];
      out += c == 'r' ? '\r' : c == 'n' ? '\n' : c;
    } else {
      out += s[i];
    }
  }
  return out;
}

Reply ParseReply(const std::string& text) {
  if (text == "none") return Reply::Silence();
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    auto bar = text.find('|', start);
    pieces.push_back(Unescape(text.substr(start, bar - start)));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return Reply::Split(std::move(pieces), std::chrono::milliseconds(50));
}

bool ServeListingFile(qvt::sim::Vx863Sim& sim, const std::string& path) {
  if (path.empty()) {
    qvt::sim::ServeMainListing(sim, qvt::sim::BlankListing());
    return true;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "vx863sim: cannot read " << path << "\n";
    return false;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  qvt::sim::ServeMainListing(sim, std::move(lines));
  return true;
}

int Usage() {
  std::cerr << "usage: vx863sim [--pace] [--reply +|-|none] [--script FILE] [--link PATH] [--listing FILE]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  qvt::sim::Vx863Sim::Options options;
  std::string reply = "+", script, link, listing;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--pace") {
      options.paceSending = true;
    } else if (a == "--reply" && i + 1 < argc) {
      reply = argv[++i];
    } else if (a == "--script" && i + 1 < argc) {
      script = argv[++i];
    } else if (a == "--link" && i + 1 < argc) {
      link = argv[++i];
    } else if (a == "--listing" && i + 1 < argc) {
      listing = argv[++i];
    } else {
      return Usage();
    }
  }

  qvt::sim::Vx863Sim sim(options);
  if (!sim.ok()) {
    std::cerr << "vx863sim: " << sim.error() << "\n";
    return 1;
  }
  sim.setDefaultReply(ParseReply(reply));
  if (!script.empty()) {
    std::ifstream in(script);
    if (!in) {
      std::cerr << "vx863sim: cannot read " << script << "\n";
      return 1;
    }
    for (std::string line; std::getline(in, line);) sim.queueReply(ParseReply(line));
  }
  if (!ServeListingFile(sim, listing)) return 1;
  // The options answer with empty listings, the version with "550".
  qvt::sim::ServeRtcListing(sim, {});
  qvt::sim::ServeApListing(sim, {});
  qvt::sim::ServeVersion(sim, {"550+"});
  if (std::string error; !link.empty() && !qvt::sim::MakeDeviceLink(link, sim.devicePath(), error)) {
    std::cerr << "vx863sim: " << error << "\n";
    return 1;
  }
  sim.setLineObserver([](const std::string& line) {
    std::string shown;
    for (char c : line) {
      if (c == '\n') shown += "\\n";
      else if (static_cast<unsigned char>(c) < 32) shown += '.';
      else shown += c;
    }
    std::cout << "received: \"" << shown << "\"" << std::endl;
  });

  std::cout << "VX863 simulator on " << sim.devicePath();
  if (!link.empty()) std::cout << " (" << link << ")";
  std::cout << (options.paceSending ? ", sending paced at 9600 baud" : "") << std::endl;

  std::signal(SIGINT, [](int) { g_stop = true; });
  std::signal(SIGTERM, [](int) { g_stop = true; });
  while (!g_stop) ::pause();
  if (!link.empty()) qvt::sim::RemoveDeviceLink(link, sim.devicePath());
  return 0;
}
