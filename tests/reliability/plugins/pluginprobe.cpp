// pluginprobe APPDIR: scans APPDIR's plugin folder as the window does and
// prints which build of the test driver supplies each interface, e.g.
//     serial=testdriver_rest cp2110=testdriver_rest dmm=testdriver_dmm mydmm=testdriver_rest
// ("-" for an interface not found). Run by the plugin-folder test, as another
// user when the test runs as root.

#include "icp2110.h"
#include "idmm.h"
#include "imydmm.h"
#include "iserialdevice.h"
#include "itestcontrol.h"
#include "pluginscan.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

template<typename T> QString variantOf(T *p)
{
    if (!p)
        return QStringLiteral("-");
    auto *control = qobject_cast<ITestControl *>(dynamic_cast<QObject *>(p));
    return control ? control->variant() : QStringLiteral("?");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: pluginprobe APPDIR\n");
        return 2;
    }
    const PluginSet set = scanPluginFolder(QString::fromLocal8Bit(argv[1]));
    QTextStream(stdout) << "serial=" << variantOf(set.serialDevice) << " cp2110=" << variantOf(set.cp2110)
                        << " dmm=" << variantOf(set.dmm) << " mydmm=" << variantOf(set.myDmm) << '\n';
    return 0;
}
