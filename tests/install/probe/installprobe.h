#ifndef K5206_INSTALLPROBE_H
#define K5206_INSTALLPROBE_H

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>

class ModalWatcher;
class QMainWindow;

// A plugin that a test drops into an installed program's Lib folder. It
// supplies none of the driver interfaces, so the program takes its driver
// from the installed plugin as always; it acts as the user instead: waits for
// the window, presses Connect, waits for recorded readings, writes what it saw
// to the file named by K5206_PROBE_REPORT and closes the window. Without that
// variable it does nothing.
class InstallProbe : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.k5206.tests.InstallProbe")

public:
    InstallProbe();

private:
    void step();
    bool messageShown();
    void finish(const QString &verdict);

    QString m_reportPath;
    QTimer m_timer;
    QElapsedTimer m_clock;
    QStringList m_lines;
    QMainWindow *m_window = nullptr;
    ModalWatcher *m_watcher = nullptr;
    int m_stage = 0;
    bool m_done = false;
};

#endif
