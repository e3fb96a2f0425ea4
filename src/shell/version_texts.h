// The program's version as its windows and files show it.
#pragma once

#include <string>

namespace qvt {

// major "." minor revision, no separator before the revision (5.50 revision 2
// gives "5.502"): written into DAT files and shown in the caption.
std::string ProgramVersion(int major, int minor, int revision);
// major minor ("550"): the firmware family a DAT file must belong to.
std::string FirmwarePrefix(int major, int minor);
// "Version " major "." minor "." revision, for the splash and About windows.
std::string VersionLabel(int major, int minor, int revision);

// The same for this build's version.
std::string ProgramVersion();
std::string FirmwarePrefix();
std::string VersionLabel();

}  // namespace qvt
