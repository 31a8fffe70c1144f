#ifndef K5206_TESTS_RECORDINGAUTOMATION_H
#define K5206_TESTS_RECORDINGAUTOMATION_H

#include "automation.h"

#include <QHash>
#include <QStringList>
#include <QVariant>

#include <memory>

// What a recording binding saw and how it answers. Objects are named "app"
// (the one bound to the server) and "#1", "#2", ... in the order they were
// handed out.
struct RecordingLog
{
    QStringList calls;
    QStringList released;
    int live = 0;
    int objects = 0;

    bool bindResult = true;
    QVariant saveResult = true;
    // What other calls answer, by member text; invalid for any other.
    QHash<QString, QVariant> answers;
    // Members (texts as called) for which no sub-object is delivered.
    QStringList withheld;
};

// A binding that records every operation with its arguments and answers from
// the log's settings.
AutomationFactory recordingFactory(const std::shared_ptr<RecordingLog> &log);

// An argument as the log writes it: texts quoted, numbers and booleans bare,
// lists in brackets, an invalid value as <invalid>.
QString describeArgument(const QVariant &value);

#endif
