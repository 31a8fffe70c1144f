/*
 * Builds the translated question from a session summary, in one of two wordings depending on
 * whether the recording has a name.
 */
#include "restorequestion.h"

#include "datetimetext.h"
#include "sessionsummary.h"

#include <QCoreApplication>

QString restoreQuestion(const SessionSummary &summary)
{
    const QString started = DateTimeText::dateTime(summary.start);
    // A name of blanks alone counts as none, so the question does not show an empty pair of
    // quotes.
    if (summary.name.trimmed().isEmpty())
        return QCoreApplication::translate("Widget",
                                           "The last recording (started %1, %2 readings) was not closed properly. "
                                           "Restore it?")
            .arg(started)
            .arg(summary.keptRows());
    return QCoreApplication::translate("Widget",
                                       "The last recording \"%1\" (started %2, %3 readings) was not closed properly. "
                                       "Restore it?")
        .arg(summary.name.trimmed(), started)
        .arg(summary.keptRows());
}
