#ifndef K5206_RESTOREQUESTION_H
#define K5206_RESTOREQUESTION_H

#include <QString>

struct SessionSummary;

// The question asked at start-up about a recording that was not closed
// properly: its name when it has one, when it started and how many readings
// it holds.
QString restoreQuestion(const SessionSummary &summary);

#endif
