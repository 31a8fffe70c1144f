#ifndef K5206_TESTS_TESTDRIVER_H
#define K5206_TESTS_TESTDRIVER_H

#include "itestcontrol.h"

#include <QString>

// The test driver that a window built by a test has loaded from the Lib
// folder beside the test executable (the same instance the window uses).
ITestControl *loadedTestDriver();

// Folder holding the test driver's variants (testdriver_full.so, ...).
QString testDriverVariantsDir();

#endif
