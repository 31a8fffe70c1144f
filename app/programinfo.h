#ifndef K5206_PROGRAMINFO_H
#define K5206_PROGRAMINFO_H

#include "programversion.h"

// The program's name and version, as the window title and the test report
// give them.
namespace ProgramInfo {
constexpr char name[] = "K5206";
constexpr char version[] = K5206_PROGRAM_VERSION;
} // namespace ProgramInfo

#endif
