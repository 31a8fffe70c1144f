// The Recordings dialog on a journal of many sessions: how long the GUI
// thread spends making the dialog (the list is read on the reader's thread),
// how long until the list is on show, and the GUI thread's share of that
// (filling the list model and sizing the columns).
//
// bench_recordingsdialog          1,000 sessions of 50 readings
// bench_recordingsdialog full     1,000 sessions of 5,000 readings (5,000,000)
// bench_recordingsdialog FILE     an existing journal file, left as it is

#include "dmmdata.h"
#include "journalwriter.h"
#include "recordinglistmodel.h"
#include "recordingsdialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

namespace {

qint64 threadCpuUs()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

bool makeJournal(const QString &path, int sessions, int perSession)
{
    DmmData d;
    d.setReadingKind(DmmData::Resistance);
    d.setOrigin(DmmData::Live);
    d.setValueText(QStringLiteral("123.4"));
    d.setNumericValue(123.4);
    d.setUnitPrefix(QStringLiteral("M"));
    d.setUnitExponent(2);
    d.setNominalVoltage(500);
    d.setOutputVoltage(498);
    d.setTimeStamp(QDateTime::currentDateTime());
    JournalWriter writer(path, nullptr, { 250, 2000 });
    for (int s = 0; s < sessions; ++s) {
        writer.startSession();
        for (int i = 0; i < perSession; ++i)
            writer.append(d);
        if (s % 10 == 9 || s == sessions - 1) {
            QSignalSpy flushed(&writer, &JournalWriter::flushed);
            writer.flush();
            if (!flushed.wait(600000) || !flushed.first().first().toBool())
                return false;
        }
    }
    writer.endSession();
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool full = args.contains(QStringLiteral("full"));
    QTemporaryDir dir;
    QString path;
    if (args.size() > 1 && !full) {
        path = args.at(1);
    } else {
        path = dir.filePath(QStringLiteral("recordings.sqlite"));
        const int perSession = full ? 5000 : 50;
        QElapsedTimer making;
        making.start();
        if (!makeJournal(path, 1000, perSession)) {
            std::printf("writing the journal failed\n");
            return 1;
        }
        std::printf("made 1000 sessions of %d readings (%lld bytes) in %.1f s\n", perSession,
                    QFileInfo(path).size(), double(making.elapsed()) / 1e3);
    }

    for (int run = 0; run < 3; ++run) {
        QElapsedTimer wall;
        wall.start();
        const qint64 cpu0 = threadCpuUs();
        RecordingsDialog dialog(path, [] { return false; });
        dialog.show();
        const qint64 madeCpu = threadCpuUs() - cpu0;
        const qint64 madeWall = wall.elapsed();
        QSignalSpy listed(&dialog, &RecordingsDialog::listed);
        const qint64 cpu1 = threadCpuUs();
        if (!listed.wait(600000)) {
            std::printf("the list did not come\n");
            return 1;
        }
        const qint64 listCpu = threadCpuUs() - cpu1;
        std::printf("run %d: dialog made and shown in %lld ms (GUI CPU %.1f ms); %d sessions listed after %lld ms "
                    "(GUI CPU meanwhile %.1f ms)\n",
                    run + 1, madeWall, madeCpu / 1e3, dialog.model()->rowCount(), wall.elapsed(), listCpu / 1e3);
    }
    return 0;
}
