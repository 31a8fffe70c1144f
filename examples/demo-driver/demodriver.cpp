#include "demodriver.h"

#include "dmmdata.h"

#include <QDateTime>
#include <QMetaMethod>

#include <algorithm>
#include <cmath>

DemoDriver::DemoDriver()
{
    connect(&m_timer, &QTimer::timeout, this, &DemoDriver::sample);
}

DemoDriver::~DemoDriver() = default;

bool DemoDriver::open(ISerialDevice *)
{
    if (isOpen())
        return true;
    // A real driver opens its port here and returns false (after a message()
    // that says why) when it cannot.
    m_since.start();
    m_timer.start(interval());
    emit opened();
    return true;
}

void DemoDriver::close()
{
    // The program closes more than once (at close and again at exit).
    if (!isOpen())
        return;
    m_timer.stop();
    emit closed();
}

bool DemoDriver::setLibraryPath(const QString &path)
{
    m_libraryPath = path;
    return true;
}

QString DemoDriver::devicePath(int index) const
{
    return index == 0 ? QStringLiteral("demo meter") : QString();
}

void DemoDriver::setSampleRate(int ms)
{
    m_sampleRate = ms;
    if (isOpen())
        m_timer.setInterval(interval());
}

int DemoDriver::interval() const
{
    return std::max(50, m_sampleRate);
}

void DemoDriver::sample()
{
    // Nobody would ever free a reading that no one receives.
    static const QMetaMethod displaySignal = QMetaMethod::fromSignal(&DemoDriver::display);
    if (!isSignalConnected(displaySignal))
        return;

    const double seconds = m_since.elapsed() / 1000.0;
    const double megaohms = 500.0 - 250.0 * std::exp(-seconds / 20.0);
    const int volts = 500;

    auto *data = new DmmData;
    data->setReadingKind(DmmData::Resistance); // insulation resistance
    data->setOrigin(DmmData::Live);            // a live reading, not a stored record
    data->setTimeStamp(QDateTime::currentDateTime());
    data->setMeterTime(QDateTime::currentDateTime());
    data->setValueText(QString::number(megaohms, 'f', 1));
    data->setNumericValue(megaohms); // in the unit of the prefix
    data->setUnitExponent(2);        // 1000^2: MΩ
    data->setUnitPrefix(QStringLiteral("M"));
    data->setNominalVoltage(volts);
    data->setOutputVoltage(volts + 3);
    data->setTestCurrent((volts + 3) / megaohms); // V / MΩ = µA
    data->setCurrentPrefix(QStringLiteral("u"));
    emit display(data);
}
