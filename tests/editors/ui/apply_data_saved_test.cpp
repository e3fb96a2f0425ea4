// An Apply that stores nothing leaves the file saved, in the windows whose
// changed flags outlive the Apply that raised them: the flags wait for the
// upload, but the file already holds the values they stand for.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "editors/logic/ui/scheduler_window.h"
#include "editors/logic/ui/special_codes_window.h"
#include "editors/port/ui/courtesy_window.h"
#include "editors/port/ui/id_window.h"
#include "editors/port/ui/port_switches_window.h"
#include "model/dat_fixture.h"
#include "model/settings.h"
#include "support/test_dialogs.h"
#include "support/upload_golden.h"

namespace qvt::testing {
namespace {

struct Case {
  const char* window;
  std::function<std::unique_ptr<EditorForm>(const EditorContext&)> make;
  // What an earlier Apply (or the DAT reader's repair) left raised.
  std::function<void(Settings&)> raise;
};

// Every value of the model, in family order.
std::vector<std::string> Values(const Settings& s) {
  std::vector<std::string> out;
  ForEveryElement([&](const FamilyInfo& f, int i, int j) { out.push_back(s.value(f.id, i, j)); });
  return out;
}

template <class W>
std::unique_ptr<EditorForm> Make(const EditorContext& context) {
  return std::make_unique<W>(context);
}

TEST(ApplyDataSaved, AnApplyThatStoresNothingLeavesTheFileSaved) {
  const Case cases[] = {
      {"Courtesy", Make<Courtesy>, [](Settings& s) { s.CourtesySegment4Changed(2, 8) = true; }},
      {"ID", Make<ID>,
       [](Settings& s) {
         s.VoiceID1Changed[1] = true;
         s.ID2ExtrasChanged[2] = true;
         s.SpeechEnableChanged[3] = true;
       }},
      {"PortSwitches", Make<PortSwitches>, [](Settings& s) { s.MonMixChanged[3] = true; }},
      {"Scheduler", Make<Scheduler>, [](Settings& s) { s.SetPointChanged[12] = true; }},
      {"SpecialCodes", Make<SpecialCodes>, [](Settings& s) { s.PreProgramPrefixChanged = true; }},
      // An autodial or toll change applied earlier, or an autopatch key
      // repaired on load: the area flag nothing ever lowers.
      {"SpecialCodes", Make<SpecialCodes>, [](Settings& s) { s.AutopatchSectionChanged = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    Settings s;
    FillValid(s);
    for (int p = 1; p <= kPorts; ++p) s.DisableTimeout[p] = "0";  // else Apply zeroes the inactivity timers
    s.FileLoaded = true;
    s.DataSaved = true;  // saved since that Apply
    c.raise(s);
    const std::vector<std::string> values = Values(s);
    const std::set<std::string> flags = test::RaisedFlags(s);
    TestDialogs dialogs;
    std::unique_ptr<EditorForm> window = c.make(EditorContext{s, dialogs, nullptr});
    window->show();
    QTest::mouseClick(window->applyButton(), Qt::LeftButton);
    EXPECT_TRUE(dialogs.messageBoxes().empty());
    EXPECT_EQ(window->editState(), -1);
    EXPECT_TRUE(s.DataSaved);
    // Nothing stored, and the flags still wait for the upload.
    EXPECT_TRUE(Values(s) == values);
    EXPECT_EQ(test::RaisedFlags(s), flags);
  }
}

}  // namespace
}  // namespace qvt::testing
