#include "localzone.h"
#include "terminationsignals.h"
#include "widget.h"

#include <QApplication>

int main(int argc, char *argv[])
{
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
