#ifndef K5206_AXAUTOMATION_H
#define K5206_AXAUTOMATION_H

#include "automation.h"

// An automation object of the system's COM servers (Windows only).
std::unique_ptr<AutomationObject> createAxAutomationObject();

#endif
