/*
 * Turns the argument list into a text to print and a flag to end the program. It needs only string
 * comparisons and the ProgramInfo constants, so no application object has to exist yet.
 */
#include "commandline.h"

#include "programinfo.h"

namespace {

QString helpText()
{
    // The %1 in the text is a place marker that arg() fills with the program's name. Another
    // percent sign followed by a digit would be taken for a marker too.
    return QStringLiteral(
               "Usage: k5206 [--help] [--version] [Qt options]\n"
               "\n"
               "The desktop companion of the %1 insulation-resistance tester: shows every\n"
               "reading of the meter, records it in a resistance or voltage table, plots it\n"
               "on a chart, exports the tables and writes test reports. The meter's driver\n"
               "is loaded from the Lib folder beside the program.\n"
               "\n"
               "Options:\n"
               "  -h, --help       show this text and exit\n"
               "  -v, --version    show the program's version and exit\n"
               "  Qt's own options (-platform, -style, ...) are passed on to Qt.\n"
               "\n"
               "Environment:\n"
               "  K5206_SERIAL_PORT    a serial port (for instance /dev/ttyUSB0, or the\n"
               "                       pseudo-terminal of the meter simulator) offered as a\n"
               "                       meter beside the USB cables found\n"
               "  K5206_JOURNAL_DIR    the folder of the recordings file, recordings.sqlite\n"
               "  K5206_JOURNAL_TRACE  when set, the recordings file's commits are logged on\n"
               "                       standard error\n"
               "  QT_QPA_PLATFORM      Qt's platform plugin (xcb, wayland, offscreen, ...)\n"
               "\n"
               "k5206-demo starts the program together with a simulated meter.\n")
        .arg(QLatin1String(ProgramInfo::name));
}

} // namespace

CommandLineAnswer answerCommandLine(const QStringList &arguments)
{
    // The first argument is the program's own path and is skipped; an empty list simply gives no
    // turns. The first match decides: "-v --help" prints the version, not the help.
    for (const QString &arg : arguments.mid(1)) {
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h"))
            return { true, helpText() };
        if (arg == QLatin1String("--version") || arg == QLatin1String("-v"))
            return { true, QStringLiteral("k5206 %1\n").arg(QLatin1String(ProgramInfo::version)) };
    }
    // The default answer has exit false and an empty text, so the start goes on.
    return {};
}
