#ifndef K5206_AUTOMATION_H
#define K5206_AUTOMATION_H

// Placeholder until the spreadsheet export lands.

#endif
