// The upload tests' fixtures, made by tests/data/make_upload_golden.py: the
// fully populated model and the expected command lists.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "model/settings.h"

namespace qvt::test {

// The folder of the fixtures (QVT_TEST_DATA, else tests/data).
std::string UploadDataDir();

// Fills the model from upload_model.txt ("Family(i)=value",
// "Family(p,t)=value", "Family=value"); false when the file cannot be read
// or names a family the model does not have.
bool LoadUploadModel(Settings& s, std::string& error);

// One command of a complete upload: the changed flags that select it
// ("HangTimeChanged(2)"; none for rows that only a complete upload sends)
// and its serial text.
struct GoldenCommand {
  std::set<std::string> flags;
  std::string text;
};
std::vector<GoldenCommand> LoadSerialGolden(bool hasRtc);

// The symbols of the complete DTMF upload without the RTC option.
std::string LoadDtmfGolden();

// Raises every element of every changed flag.
void RaiseAllFlags(Settings& s);
// The names of the raised flag elements, as the golden files write them.
std::set<std::string> RaisedFlags(const Settings& s);

}  // namespace qvt::test
