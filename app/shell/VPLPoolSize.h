#pragma once
// The application's memory pool: every block the program keeps lives in a
// private heap that never grows past this. A picture from the Textures
// folder is decoded beside it, within its reader's own bounds, and only
// the small picture the chooser shows is kept in it.

#include <cstdint>

constexpr uint32_t kVPLPoolSize = 0x1000000;
