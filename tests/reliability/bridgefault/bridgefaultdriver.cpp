/*
 * Runs the real connection code against an in-memory bridge, so a test can cut the link at a
 * moment it picks. The driver registers one device entry whose factory builds a fresh simulated
 * bridge, and open() hands the connection a link made from that backend. Bytes the chip transmits
 * go to the simulated meter and its answer is queued back on the chip. One atomic flag, shared by
 * the driver and its bridges, makes every report fail once set.
 */
#include "bridgefaultdriver.h"

#include "bridgelink.h"
#include "dmmdata.h"
#include "fakebridge.h"
#include "meterconnection.h"
#include "metersimulator.h"

#include <QElapsedTimer>

namespace {

const char kDevicePath[] = "/dev/hidraw-k5206-fault";

// The chip with the simulated meter on its UART. Lives and is used in the
// session's thread; only the unplugged flag is shared with the test.
class SimulatedBridge : public HidDevice
{
public:
    explicit SimulatedBridge(std::shared_ptr<std::atomic<bool>> unplugged)
        : m_unplugged(std::move(unplugged))
        , m_meter(config())
    {
        m_clock.start();
        // The callback holds this, so the bridge must stay at one address while the chip can
        // transmit.
        m_chip.onTransmit = [this](const std::vector<std::uint8_t> &bytes) {
            m_chip.meterSends(m_meter.receive(bytes.data(), bytes.size(), m_clock.elapsed()).bytes);
        };
    }

    int write(const std::uint8_t *d, std::size_t n) override { return pulled() ? -1 : m_chip.write(d, n); }
    int read(std::uint8_t *d, std::size_t n, int t) override { return pulled() ? -1 : m_chip.read(d, n, t); }
    int sendFeatureReport(const std::uint8_t *d, std::size_t n) override
    {
        return pulled() ? -1 : m_chip.sendFeatureReport(d, n);
    }
    int getFeatureReport(std::uint8_t *d, std::size_t n) override
    {
        return pulled() ? -1 : m_chip.getFeatureReport(d, n);
    }
    std::string errorText() const override { return m_unplugged->load() ? "device disconnected" : m_chip.errorText(); }

private:
    // Static because it runs in the initializer list, before the object is complete.
    static SimulatorConfig config()
    {
        SimulatorConfig c;
        c.stepMs = 1000;
        return c;
    }
    bool pulled() const { return m_unplugged->load(); }

    std::shared_ptr<std::atomic<bool>> m_unplugged;
    FakeBridge m_chip;
    MeterSimulator m_meter;
    QElapsedTimer m_clock;
};

} // namespace

BridgeFaultDriver::BridgeFaultDriver()
    : m_unplugged(std::make_shared<std::atomic<bool>>(false))
    , m_backend(std::make_unique<FakeHidBackend>())
{
    qRegisterMetaType<DmmData *>("DmmData*");
    // The factory captures the shared pointer rather than this, so each bridge keeps the flag
    // alive by itself.
    auto unplugged = m_unplugged;
    m_backend->entries.push_back({ kDevicePath, [unplugged] { return std::make_unique<SimulatedBridge>(unplugged); } });

    m_connection = new MeterConnection(m_sampleRate, this);
    // Direct, so this runs in the thread that emits the reading, hence the atomic counter. It
    // counts first: a slot on display() already sees its own reading included.
    connect(m_connection, &MeterConnection::reading, this, [this](DmmData *data) {
        ++m_emitted;
        emit display(data);
    }, Qt::DirectConnection);
    connect(m_connection, &MeterConnection::message, this, &BridgeFaultDriver::message, Qt::DirectConnection);
    connect(m_connection, &MeterConnection::lost, this, [this](const QString &reason) {
        emit message(reason);
        emit closed();
    });
}

BridgeFaultDriver::~BridgeFaultDriver()
{
    // The connection is a child object, deleted only after m_backend is gone, so it must stop
    // while the backend its links use still exists.
    m_connection->stop();
}

QString BridgeFaultDriver::devicePath(int index) const
{
    return index == 0 && !m_unplugged->load() ? QString::fromLatin1(kDevicePath) : QString();
}

bool BridgeFaultDriver::open(ISerialDevice *)
{
    // A second open() succeeds without another opened().
    if (m_connection->isRunning())
        return true;
    if (m_unplugged->load()) {
        emit message(QStringLiteral("No USB bridge is attached."));
        return false;
    }

    FakeHidBackend *backend = m_backend.get();
    MeterSession::LinkFactory factory = [backend]() -> Link * { return new BridgeLink(*backend, kDevicePath); };
    QString error;
    if (!m_connection->start(factory, &error)) {
        emit message(error);
        return false;
    }
    emit opened();
    return true;
}

bool BridgeFaultDriver::isOpen()
{
    return m_connection->isRunning();
}

void BridgeFaultDriver::close()
{
    if (!m_connection->isRunning())
        return;
    m_connection->stop();
    emit closed();
}

void BridgeFaultDriver::unplug()
{
    // Set before the signal, so a slot that asks count() gets 0.
    m_unplugged->store(true);
    emit usbRefreshed(0);
}

void BridgeFaultDriver::replug()
{
    m_unplugged->store(false);
    emit usbRefreshed(1);
}
