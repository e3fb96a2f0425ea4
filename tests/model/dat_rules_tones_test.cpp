// Reader rules of the courtesy tones, the DTMF memories and timing, and the
// port switches.
#include "model/dat_rules_harness.h"

namespace qvt::testing {
namespace {
using F = FamilyId;

// Courtesy values are numbers checked against an upper bound for each item: durations go up to
// 10000 and tones up to 3500, and the bound itself passes. A leading zero is dropped from an
// accepted number, so "0440" is stored as "440". A value over the bound takes the item's default
// (250 for a duration or delay, 0 for a tone), raises CourtesySectionChanged and adds one log
// entry of three lines. Signs, decimal points and inner blanks fail the same way. Entries come in
// order of courtesy tone, then port, not in the order the items were read.
TEST(DatRulesCourtesy, RangesLeadingZerosAndOrder) {
  // Each case gives its name, the DAT items read (section, key, value), the model values expected
  // afterwards (family, port, courtesy tone, value), the section flags expected and the log
  // entries expected, each as its lines. In a key such as P2Dur3(7), the P number is the port, the
  // digit after the item is the segment and the bracketed number is the courtesy tone. Tones 1 to
  // 8 pair up into segments, so Tone6 is segment 3, tone 2. For Tone6 the default is quoted ('0')
  // in the log, while Tone2's is not.
  const RuleCase cases[] = {
      {"upper bounds; leading zeros dropped",
       {{"Courtesy", "P2Dur3(7)", "10000"}, {"Courtesy", "P1Tone1(1)", "0440"}, {"Courtesy", "P3Tone8(10)", "3500"}},
       {{F::CourtesyDur3, 2, 7, "10000"}, {F::CourtesyTone1, 1, 1, "440"}, {F::CourtesyTone8, 3, 10, "3500"}},
       {},
       {}},
      {"over the bound",
       {{"Courtesy", "P2Dur3(7)", "10001"}},
       {{F::CourtesyDur3, 2, 7, "250"}},
       {"CourtesySectionChanged"},
       {{"Courtesy Tones: Port 2: Courtesy Tone 7: Segment 3: Duration not valid -- DAT item: P2Dur3(7)",
         "Value received is '10001'", "Value has been defaulted to 250"}}},
      {"tones 5-8 quote their default",
       {{"Courtesy", "P3Tone2(10)", "3501"}, {"Courtesy", "P3Tone6(10)", "3501"}},
       {{F::CourtesyTone2, 3, 10, "0"}, {F::CourtesyTone6, 3, 10, "0"}},
       {"CourtesySectionChanged"},
       {{"Courtesy Tones: Port 3: Courtesy Tone 10: Segment 1: Tone 2 not valid -- DAT item: P3Tone2(10)",
         "Value received is '3501'", "Value has been defaulted to 0"},
        {"Courtesy Tones: Port 3: Courtesy Tone 10: Segment 3: Tone 2 not valid -- DAT item: P3Tone6(10)",
         "Value received is '3501'", "Value has been defaulted to '0'"}}},
      {"signs, points and blanks; tone by tone, port by port",
       {{"Courtesy", "P1Delay1(2)", "-5"}, {"Courtesy", "P3Delay1(1)", "12.5"}, {"Courtesy", "P2Delay4(1)", "1 000"}},
       {{F::CourtesyDelay1, 1, 2, "250"}, {F::CourtesyDelay1, 3, 1, "250"}, {F::CourtesyDelay4, 2, 1, "250"}},
       {"CourtesySectionChanged"},
       {{"Courtesy Tones: Port 2: Courtesy Tone 1: Segment 4: Delay to This Segment not valid -- DAT item: "
         "P2Delay4(1)",
         "Value received is '1 000'", "Value has been defaulted to 250"},
        {"Courtesy Tones: Port 3: Courtesy Tone 1: Segment 1: Delay to This Segment not valid -- DAT item: "
         "P3Delay1(1)",
         "Value received is '12.5'", "Value has been defaulted to 250"},
        {"Courtesy Tones: Port 1: Courtesy Tone 2: Segment 1: Delay to This Segment not valid -- DAT item: "
         "P1Delay1(2)",
         "Value received is '-5'", "Value has been defaulted to 250"}}},
  };
  for (const auto& c : cases) Check(c);
}

// A DTMF memory is stored with one space between symbols, so "12A#" becomes "1 2 A #" and "1 2
// 3" becomes "1 2 3". Up to ten upper-case symbols pass. Lower case or an eleventh symbol fails,
// and the memory is set to NONE STORED; the log quotes the received value in its spaced form.
// DTMFDur "007" is kept exactly as given, unlike the courtesy numbers, which lose their leading
// zeros.
TEST(DatRulesDtmf, MemoriesAndTiming) {
  // A missing memory 20 is logged with an empty received value, while a missing memory 21 becomes
  // NONE STORED with no log entry. In the case with the trailing false, memory 21 keeps "" even
  // though the file holds junk for it, and no flag or entry is expected. A missing DTMFDur reads
  // as 1 with no entry, but a duration of 0 or a delay of 300 takes 100 and is logged.
  const RuleCase cases[] = {
      {"memories are normalised",
       {{"DTMF", "DTMF(4)", "12A#"}, {"DTMF", "DTMF(5)", "1 2   3"}, {"DTMF", "DTMF(6)", "1234567890"},
        {"DTMF", "DTMFDur", "007"}},
       {{F::DTMFMemory, 4, "1 2 A #"}, {F::DTMFMemory, 5, "1 2 3"}, {F::DTMFMemory, 6, "1 2 3 4 5 6 7 8 9 0"},
        {F::DTMFDur, "007"}},
       {},
       {}},
      {"lower case and eleven symbols fail",
       {{"DTMF", "DTMF(4)", "12a"}, {"DTMF", "DTMF(6)", "12345678901"}},
       {{F::DTMFMemory, 4, "NONE STORED"}, {F::DTMFMemory, 6, "NONE STORED"}},
       {"DTMFSectionChanged"},
       {{"DTMF: Message 4 not valid -- DAT item: DTMF(4)", "Value received is '1 2 a'",
         "Value has been defaulted to NONE STORED"},
        {"DTMF: Message 6 not valid -- DAT item: DTMF(6)", "Value received is '1 2 3 4 5 6 7 8 9 0 1'",
         "Value has been defaulted to NONE STORED"}}},
      {"missing memories: an error below 21, unused above",
       {Missing("DTMF", "DTMF(20)"), Missing("DTMF", "DTMF(21)")},
       {{F::DTMFMemory, 20, "NONE STORED"}, {F::DTMFMemory, 21, "NONE STORED"}},
       {"DTMFSectionChanged"},
       {{"DTMF: Message 20 not valid -- DAT item: DTMF(20)", "Value received is ''",
         "Value has been defaulted to NONE STORED"}}},
      {"without RTC memories above 20 are not read",
       {{"DTMF", "DTMF(21)", "junk"}},
       {{F::DTMFMemory, 20, "NONE STORED"}, {F::DTMFMemory, 21, ""}},
       {},
       {},
       {},
       false},
      {"timing: missing reads as 1, out of range takes 100",
       {Missing("DTMF", "DTMFDur"), {"DTMF", "DTMFDelay", "300"}},
       {{F::DTMFDur, "1"}, {F::DTMFDelay, "100"}},
       {"DTMFSectionChanged"},
       {{"DTMF: DTMF Parameters: Delay not valid -- DAT item: DTMFDelay", "Value received is '300'",
         "Value has been defaulted to 100"}}},
      {"duration 0",
       {{"DTMF", "DTMFDur", "0"}},
       {{F::DTMFDur, "100"}},
       {"DTMFSectionChanged"},
       {{"DTMF: DTMF Parameters: Duration not valid -- DAT item: DTMFDur", "Value received is '0'",
         "Value has been defaulted to 100"}}},
  };
  for (const auto& c : cases) Check(c);
}

// A switch value of 2 is logged and defaulted to 1. SpeechOverride accepts 208 as 1 with no log
// entry, yet still raises PortSwitchesSectionChanged. 207, and 5 for SpeechIDOverride, are logged
// under one shared label and default to 1. Access modes must match a code exactly: "01" and "3"
// fail and become 1 (leading zeros are not dropped here), while "2" is kept.
TEST(DatRulesPortSwitches, SwitchesAndAccessMode) {
  // In the silent-keys case, DisableTimeout(1) keeps "7" as given, and missing RxEnable(1),
  // COSClose(2) and DisableTimeout(3) take "1", "0" and "" respectively, none with a log entry or
  // section flag. The polarity label names its port after the item. IDStartSelect has no port
  // index, and "yes" becomes 0.
  const RuleCase cases[] = {
      {"a switch of 2",
       {{"PortSwitches", "TxEnable(1)", "2"}},
       {{F::TxEnable, 1, "1"}},
       {"PortSwitchesSectionChanged"},
       {{"Port Switches: Port 1: Transmitter Enable not valid -- DAT item: TxEnable(1)", "Value received is '2'",
         "Value has been defaulted to 1"}}},
      {"208 reads as on, raising the area flag",
       {{"PortSwitches", "SpeechOverride(2)", "208"}},
       {{F::SpeechOverride, 2, "1"}},
       {"PortSwitchesSectionChanged"},
       {}},
      {"207 and 5 are errors; the two overrides share a label",
       {{"PortSwitches", "SpeechOverride(2)", "207"}, {"PortSwitches", "SpeechIDOverride(3)", "5"}},
       {{F::SpeechOverride, 2, "1"}, {F::SpeechIDOverride, 3, "1"}},
       {"PortSwitchesSectionChanged"},
       {{"Port Switches: Port 2: Timer Encode Control: ON During ID/Speech not valid -- DAT item: SpeechOverride(2)",
         "Value received is '207'", "Value has been defaulted to 1"},
        {"Port Switches: Port 3: Timer Encode Control: ON During ID/Speech not valid -- DAT item: "
         "SpeechIDOverride(3)",
         "Value received is '5'", "Value has been defaulted to 1"}}},
      {"access modes are exact codes",
       {{"PortSwitches", "PLAccess(1)", "01"}, {"PortSwitches", "PLAccess(2)", "3"}, {"PortSwitches", "PLAccess(3)", "2"}},
       {{F::PLAccess, 1, "1"}, {F::PLAccess, 2, "1"}, {F::PLAccess, 3, "2"}},
       {"PortSwitchesSectionChanged"},
       {{"Port Switches: Port 1: Access Mode not valid -- DAT item: PLAccess(1)", "Value received is '01'",
         "Value has been defaulted to 1"},
        {"Port Switches: Port 2: Access Mode not valid -- DAT item: PLAccess(2)", "Value received is '3'",
         "Value has been defaulted to 1"}}},
      {"silent keys",
       {{"PortSwitches", "DisableTimeout(1)", "7"}, Missing("PortSwitches", "RxEnable(1)"),
        Missing("PortSwitches", "COSClose(2)"), Missing("PortSwitches", "DisableTimeout(3)")},
       {{F::DisableTimeout, 1, "7"}, {F::RxEnable, 1, "1"}, {F::COSClose, 2, "0"}, {F::DisableTimeout, 3, ""}},
       {},
       {}},
      {"polarity names the port last; all-port switches",
       {Missing("PortSwitches", "PLEncodePolarity(3)"), {"PortSwitches", "IDStartSelect", "yes"}},
       {{F::PLEncodePolarity, 3, "0"}, {F::IDStartSelect, "0"}},
       {"PortSwitchesSectionChanged"},
       {{"Port Switches: Tone Encode Polarity: Port 3 not valid -- DAT item: PLEncodePolarity(3)",
         "Value received is ''", "Value has been defaulted to 0"},
        {"Port Switches: ID Start Select not valid -- DAT item: IDStartSelect", "Value received is 'yes'",
         "Value has been defaulted to 0"}}},
  };
  for (const auto& c : cases) Check(c);
}

}  // namespace
}  // namespace qvt::testing
