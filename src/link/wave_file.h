// Playing a user's WAV file on the sound output.  A caller that must not
// start anything with a file it cannot play (the voice-track recording, which
// tells the controller to record first) opens and checks it beforehand.
#pragma once

#include <memory>
#include <string>

#include "link/link_context.h"

namespace qvt {

// A WAV file opened for playing, its format checked.
class WaveFile {
 public:
  WaveFile();
  ~WaveFile();
  WaveFile(WaveFile&&) noexcept;
  WaveFile& operator=(WaveFile&&) noexcept;

  // Opens the file and checks that it holds sound the output can play.
  // False, with why set, when it cannot be read, is no sound file, or holds
  // no sound.
  bool open(const std::string& path, std::string& why);
  bool isOpen() const;
  const std::string& path() const { return path_; }

 private:
  friend bool PlayWaveFile(LinkContext& ctx, WaveFile& file);
  struct Sound;
  std::unique_ptr<Sound> sound_;
  std::string path_;
};

// Opens and checks the file; refuses it with a box saying why, and false.
bool OpenWaveFile(LinkContext& ctx, const std::string& path, WaveFile& file);

// Plays an opened file to its end (once) and returns true; inside a
// transmission it goes out with the transmitter keyed.  A file that fails
// while being read, or sound the output refuses, is reported with a box, and
// false.
bool PlayWaveFile(LinkContext& ctx, WaveFile& file);

// Opens, checks and plays the file.
bool PlayWaveFile(LinkContext& ctx, const std::string& path);

}  // namespace qvt
