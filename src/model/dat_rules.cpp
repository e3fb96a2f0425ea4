// The table of every family's rule that FileLoad applies, gathered from the
// rows of each area.
#include "model/dat_rules.h"

#include <stdexcept>

#include "model/dat_rules_shapes.h"

namespace qvt {

namespace {
DatRules Build() {
  DatRules rules;
  for (auto rows : {datrules::TimerRules(), datrules::AlarmSchedulerAnalogRules(), datrules::RemoteRules(),
                    datrules::IdRules(), datrules::UnlockAndSpecialRules(), datrules::MacroRules(),
                    datrules::MessageMacroRules(), datrules::CourtesyRules(), datrules::DtmfMemoryRules(),
                    datrules::PortSwitchRules(), datrules::VoiceRecorderRules()}) {
    for (const datrules::KeyRule& row : rows) {
      if (rules.For(row.family)) throw std::logic_error("two DAT rules for " + std::string(familyInfo(row.family).name));
      rules.Set(row.family, [&row](DatReaderContext& c, DatKeyRead& k) { datrules::Apply(c, row, k); });
    }
  }
  return rules;
}
}  // namespace

const DatRules& KeyRules() {
  static const DatRules rules = Build();
  return rules;
}

}  // namespace qvt
