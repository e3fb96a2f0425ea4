// Courtesy tones as a loaded DAT file holds them, for the Courtesy tests.
#pragma once

#include <string>

#include "model/settings.h"

namespace qvt::testing {

// Pauses and lengths 250 ms, tones 0 Hz, except the first tone of courtesy
// tone 1 of each port: 500, 600 and 700 Hz.
inline void FillCourtesyModel(Settings& s) {
  for (int p = 1; p <= kPorts; ++p)
    for (int t = 1; t <= kCourtesyTones; ++t) {
      for (FamilyId f : {FamilyId::CourtesyDelay1, FamilyId::CourtesyDelay2, FamilyId::CourtesyDelay3,
                         FamilyId::CourtesyDelay4, FamilyId::CourtesyDur1, FamilyId::CourtesyDur2,
                         FamilyId::CourtesyDur3, FamilyId::CourtesyDur4})
        s.value(f, p, t) = "250";
      for (FamilyId f : {FamilyId::CourtesyTone1, FamilyId::CourtesyTone2, FamilyId::CourtesyTone3,
                         FamilyId::CourtesyTone4, FamilyId::CourtesyTone5, FamilyId::CourtesyTone6,
                         FamilyId::CourtesyTone7, FamilyId::CourtesyTone8})
        s.value(f, p, t) = "0";
    }
  for (int p = 1; p <= kPorts; ++p) s.CourtesyTone1(p, 1) = std::to_string(400 + 100 * p);
  s.FileLoaded = true;
  s.DataSaved = true;
}

}  // namespace qvt::testing
