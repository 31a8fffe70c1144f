#include "commandline.h"
#include "localzone.h"
#include "terminationsignals.h"
#include "widget.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLineAnswer answer = answerCommandLine(arguments);
    if (answer.exit) {
        std::fputs(answer.text.toLocal8Bit().constData(), stdout);
        return 0;
    }

    pinLocalTimeZone();
    Q_INIT_RESOURCE(resources);
    QApplication a(argc, argv);
    Widget w;
    // SIGTERM and SIGINT end the program as Close does: settings saved, the
    // recording ended in order.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &w, [&w] {
        w.close();
        QCoreApplication::quit();
    });
    w.show();
    return a.exec();
}
