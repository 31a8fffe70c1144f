// faultprobe MODE TARGET LIMIT: a window with recorded readings that writes
// one file the way a user would, with the file size limit of the process
// set to LIMIT bytes just before (0: no limit). Prints the message boxes the
// window showed, one per line: "message <icon> <text>".
//
// MODE is settings (the window closes and saves options.xml beside this
// program), workbook or csv (Export of the resistance table to TARGET) or
// picture (Save image of the resistance chart to TARGET). Run by the
// disk-full test from a copy beside a Lib folder holding the test driver.

#include "dmmdata.h"
#include "itestcontrol.h"
#include "widget.h"
#include "windowprobe.h"

#include <QApplication>
#include <QPluginLoader>
#include <QTest>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: faultprobe settings|workbook|csv|picture TARGET LIMIT\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString target = QString::fromLocal8Bit(argv[2]);
    const rlim_t limit = rlim_t(QByteArray(argv[3]).toULongLong());

    Widget w;
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return 3;
    QPluginLoader loader(QCoreApplication::applicationDirPath() + QStringLiteral("/Lib/testdriver.so"));
    auto *driver = qobject_cast<ITestControl *>(loader.instance());
    if (!driver)
        return 4;
    driver->presetOptions(false, 500, 1000, true);
    for (int i = 0; i < 3000; ++i) {
        auto *d = new DmmData;
        d->setReadingKind(DmmData::Resistance);
        d->setOrigin(DmmData::Live);
        d->setValueText(QString::number(1.0 + i / 100.0, 'f', 2));
        d->setNumericValue(1.0 + i / 100.0);
        d->setUnitPrefix(QStringLiteral("G"));
        d->setUnitExponent(3);
        d->setOutputVoltage(1000);
        d->setTimeStamp(QDateTime(QDate(2024, 2, 2), QTime(12, 0)).addSecs(i));
        driver->emitDisplay(d);
    }
    QCoreApplication::processEvents();

    ModalWatcher watcher;
    // Yes to the question before replacing an existing file.
    watcher.setMessageAnswer(QMessageBox::Yes);
    watcher.setFileAnswer(target, mode == QLatin1String("csv") ? QStringLiteral("CSV File(*.csv)") : QString());

    if (limit > 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit small {};
        getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = limit;
        if (setrlimit(RLIMIT_FSIZE, &small) != 0)
            return 5;
    }

    if (mode == QLatin1String("settings"))
        w.close();
    else if (mode == QLatin1String("workbook") || mode == QLatin1String("csv"))
        WindowProbe(&w).trigger(WindowProbe::Action::Export);
    else if (mode == QLatin1String("picture"))
        WindowProbe(&w).trigger(WindowProbe::Action::SaveImage);
    else
        return 2;

    QTextStream out(stdout);
    for (const ModalWatcher::Message &m : watcher.messages)
        out << "message " << int(m.icon) << ' ' << QString(m.text).replace(QLatin1Char('\n'), QLatin1Char(' '))
            << '\n';
    return 0;
}
