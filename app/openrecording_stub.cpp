#include "widget.h"

// Stand-in until the window keeps its recording in the journal.
void Widget::openRecording(const QString &session, bool includeCleared)
{
    Q_UNUSED(session);
    Q_UNUSED(includeCleared);
}
