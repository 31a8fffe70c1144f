#ifndef K5206_COMMANDLINE_H
#define K5206_COMMANDLINE_H

#include <QString>
#include <QStringList>

// The program's own command line: --help and --version, answered before any
// window or platform plugin is made (so they work without a display). Every
// other argument is Qt's (-platform, -style, ...).
struct CommandLineAnswer
{
    bool exit = false; // answered: print text and end with code 0
    QString text;
};

CommandLineAnswer answerCommandLine(const QStringList &arguments);

#endif
