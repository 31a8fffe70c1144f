// The program as the kill test runs it: the window with the real driver from
// its Lib folder, on the simulator's port (K5206_SERIAL_PORT). It answers a
// restore question Yes, writes what the window then holds to the file named
// by K5206_KILL_DUMP, connects and records until it is killed, writing each
// row it records to stderr ("row <fields>").
//
// The dump: "question <text>" (or "question -"), then for each table
// "table <page> <rows> <points>" and a line per row with every field.

#include "chartline.h"
#include "dmmchart.h"
#include "imydmm.h"
#include "readingrow.h"
#include "recordtablemodel.h"
#include "rowline.h"
#include "widget.h"
#include "windowprobe.h"

#include <QApplication>
#include <QFile>
#include <QPluginLoader>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

namespace {

bool restoreChecked = false;
QtMessageHandler defaultHandler = nullptr;

void watchMessages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text == QLatin1String("journal: restore check done"))
        restoreChecked = true;
    defaultHandler(type, context, text);
}

} // namespace

int main(int argc, char *argv[])
{
    // The window's settings in the toolkit's test folders, not beside the probe.
    QStandardPaths::setTestModeEnabled(true);
    defaultHandler = qInstallMessageHandler(watchMessages);
    Q_INIT_RESOURCE(resources);
    QApplication app(argc, argv);

    ModalWatcher watcher;
    watcher.setMessageAnswer(QMessageBox::Yes);
    Widget w;
    w.show();
    const WindowProbe probe(&w);
    QPluginLoader loader(QCoreApplication::applicationDirPath() + QStringLiteral("/Lib/k5206driver.so"));
    auto *options = qobject_cast<IMyDmm *>(loader.instance());
    if (!options) {
        std::fprintf(stderr, "no driver: %s\n", qPrintable(loader.errorString()));
        return 2;
    }
    options->setInfinite(true);
    options->setSkipRepeat(false);
    options->setSampleRate(20);

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!restoreChecked)
            return;
        if (!probe.enabled(WindowProbe::Action::Connect))
            return;
        poll.stop();

        QSaveFile dump(qEnvironmentVariable("K5206_KILL_DUMP"));
        if (!dump.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write the dump\n");
            QCoreApplication::exit(3);
            return;
        }
        QStringList lines;
        lines << QStringLiteral("question %1")
                     .arg(watcher.messages.isEmpty() ? QStringLiteral("-") : watcher.messages.last().text);
        for (int page : {0, 1}) {
            const auto *model = static_cast<const RecordTableModel *>(probe.table(page));
            lines << QStringLiteral("table %1 %2 %3").arg(page).arg(model->rowCount()).arg(probe.points(page));
            for (int row = 0; row < model->rowCount(); ++row)
                lines << rowLine(ReadingRow::fromReading(model->record(row)));
        }
        dump.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        if (!dump.commit()) {
            QCoreApplication::exit(3);
            return;
        }
        std::fprintf(stderr, "dumped\n");
        std::fflush(stderr);
        // From now on each row as it is recorded, before the journal can
        // have committed it.
        for (int page : {0, 1}) {
            const auto *model = static_cast<const RecordTableModel *>(probe.table(page));
            QObject::connect(model, &QAbstractItemModel::rowsInserted, model,
                             [model](const QModelIndex &, int first, int last) {
                                 for (int row = first; row <= last; ++row)
                                     std::fprintf(stderr, "row %s\n",
                                                  qPrintable(rowLine(ReadingRow::fromReading(model->record(row)))));
                                 std::fflush(stderr);
                             });
        }
        probe.trigger(WindowProbe::Action::Connect);
        probe.trigger(WindowProbe::Action::Start);
    });
    poll.start(20);
    return app.exec();
}
