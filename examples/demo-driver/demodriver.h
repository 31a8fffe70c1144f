#ifndef DEMODRIVER_H
#define DEMODRIVER_H

// A driver plugin for the k5206 program in one class: a pretend insulation
// tester that is always attached and, once opened, reports a resistance that
// climbs towards 500 MΩ at 500 V. Replace sample() with the code that talks
// to your meter.
//
// The program loads every plugin in its Lib folder and takes each of the four
// interfaces from the plugin that supplies it; one class that implements all
// four, as here, is the usual way.

#include "icp2110.h"
#include "idmm.h"
#include "imydmm.h"
#include "iserialdevice.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class DmmData;

class DemoDriver : public QObject, public IDmm, public ICP2110, public ISerialDevice, public IMyDmm
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.example.k5206.DemoDriver" FILE "demodriver.json")
    Q_INTERFACES(IDmm ICP2110 ISerialDevice IMyDmm)

public:
    DemoDriver();
    ~DemoDriver() override;

    // IDmm and ISerialDevice: the object whose signals the program connects to.
    QObject *object() override { return this; }

    // IDmm
    bool open(ISerialDevice *device) override;
    void close() override;
    bool isOpen() override { return m_timer.isActive(); }

    // ICP2110: a driver without a bridge chip keeps the path and reports the
    // devices it can reach.
    bool setLibraryPath(const QString &path) override;
    QString libraryPath() const override { return m_libraryPath; }
    int deviceCount() override { return 1; }

    // ISerialDevice
    int refresh() override { return 1; }
    int count() const override { return 1; }
    QString devicePath(int index) const override;

    // IMyDmm: the recording options. The program reads them at every reading
    // and stores them in its settings file; the driver only has to keep them.
    bool skipRepeat() override { return m_skipRepeat; }
    void setSkipRepeat(bool skip) override { m_skipRepeat = skip; }
    int sampleRate() override { return m_sampleRate; }
    void setSampleRate(int ms) override;
    int samplePoints() override { return m_samplePoints; }
    void setSamplePoints(int points) override { m_samplePoints = points; }
    bool infinite() override { return m_infinite; }
    void setInfinite(bool on) override { m_infinite = on; }

signals:
    // The program connects to these by name.
    void opened();
    void closed();
    void message(const QString &text);
    void display(DmmData *data); // the receiver owns `data`
    void usbRefreshed(int num);

private slots:
    void sample();

private:
    int interval() const;

    QTimer m_timer;
    QElapsedTimer m_since;
    QString m_libraryPath;
    bool m_skipRepeat = false;
    int m_sampleRate = 500;
    int m_samplePoints = 1000;
    bool m_infinite = false;
};

#endif
