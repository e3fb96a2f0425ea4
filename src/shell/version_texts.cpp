// Version texts of the program.
#include "shell/version_texts.h"

#include "version.h"

namespace qvt {

std::string ProgramVersion(int major, int minor, int revision) {
  // No dot between minor and revision: 1, 2, 3 gives "1.23", and revision 10 gives "1.210".
  return std::to_string(major) + "." + std::to_string(minor) + std::to_string(revision);
}

// The numbers run together without a separator: 1, 2 gives "12".
std::string FirmwarePrefix(int major, int minor) { return std::to_string(major) + std::to_string(minor); }

std::string VersionLabel(int major, int minor, int revision) {
  return "Version " + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(revision);
}

// The no-argument forms take the numbers from version::kMajor, kMinor and kRevision.
std::string ProgramVersion() { return ProgramVersion(version::kMajor, version::kMinor, version::kRevision); }
std::string FirmwarePrefix() { return FirmwarePrefix(version::kMajor, version::kMinor); }
std::string VersionLabel() { return VersionLabel(version::kMajor, version::kMinor, version::kRevision); }

}  // namespace qvt
