// What the program does once when it starts, before the main window shows.
#pragma once

#include "model/settings.h"

namespace qvt {

// The version texts and every lookup table, built once.
void StartupMain(Settings& s);

}  // namespace qvt
