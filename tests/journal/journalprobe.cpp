// A copy of "the program" for the journal tests: journals readings and says
// what the writer reports, then ends its session in order or waits to be
// killed.
//
// journalprobe <database> <start|continue> <first> <count> <end|wait>
//   start     starts a new session; continue goes on with the crashed one
//   first     index of the first reading (JournalFixtures::reading)
//   count     how many readings, appended a few at a time
//   end       ends the session in order and exits; wait waits to be killed
//
// Prints "session <id>", then "committed <rows> <last sequence>" per commit,
// and "appended" once every reading is queued.

#include "journalfixtures.h"
#include "journalreader.h"
#include "journalwriter.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6)
        return 2;
    const QString path = args.at(1);
    const bool resume = args.at(2) == QLatin1String("continue");
    const int first = args.at(3).toInt();
    const int count = args.at(4).toInt();
    const bool end = args.at(5) == QLatin1String("end");

    JournalWriter writer(path, nullptr, { 20, 100 });
    QObject::connect(&writer, &JournalWriter::committed, [](const QString &, qint64 rows, qint64 last) {
        say(QStringLiteral("committed %1 %2").arg(rows).arg(last));
    });
    QObject::connect(&writer, &JournalWriter::statusChanged, [](const JournalStatus &status) {
        say(QStringLiteral("status %1").arg(status.text()));
    });
    if (resume) {
        JournalReader reader(path);
        const CrashedSession crashed = reader.findCrashedSession();
        if (crashed.isNull())
            return 3;
        writer.continueSession(crashed.claim);
    } else {
        writer.startSession();
    }
    say(QStringLiteral("session %1").arg(writer.currentSession()));

    int next = first;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        for (int i = 0; i < 3 && next < first + count; ++i)
            writer.append(JournalFixtures::reading(next++));
        if (next < first + count)
            return;
        tick.stop();
        say(QStringLiteral("appended"));
        if (!end)
            return;
        writer.endSession();
        QObject::connect(&writer, &JournalWriter::flushed, &app, [&](bool ok) { app.exit(ok ? 0 : 4); });
        writer.flush();
    });
    tick.start(1);
    return app.exec();
}
