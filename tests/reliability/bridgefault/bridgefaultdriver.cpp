#include "bridgefaultdriver.h"

#include "bridgelink.h"
#include "dmmdata.h"
#include "fakebridge.h"
#include "metersession.h"
#include "metersimulator.h"

#include <QElapsedTimer>
#include <QThread>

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
    auto unplugged = m_unplugged;
    m_backend->entries.push_back({ kDevicePath, [unplugged] { return std::make_unique<SimulatedBridge>(unplugged); } });
}

BridgeFaultDriver::~BridgeFaultDriver()
{
    shutDownSession();
}

QString BridgeFaultDriver::devicePath(int index) const
{
    return index == 0 && !m_unplugged->load() ? QString::fromLatin1(kDevicePath) : QString();
}

bool BridgeFaultDriver::open(ISerialDevice *)
{
    if (m_session)
        return true;
    if (m_unplugged->load()) {
        emit message(QStringLiteral("No USB bridge is attached."));
        return false;
    }

    FakeHidBackend *backend = m_backend.get();
    MeterSession::LinkFactory factory = [backend]() -> Link * { return new BridgeLink(*backend, kDevicePath); };
    auto *thread = new QThread;
    auto *session = new MeterSession(factory, m_sampleRate, this->thread());
    session->moveToThread(thread);
    thread->start();

    bool ok = false;
    QString error;
    QMetaObject::invokeMethod(session, [&] { ok = session->start(error); }, Qt::BlockingQueuedConnection);
    if (!ok) {
        thread->quit();
        thread->wait();
        delete session;
        delete thread;
        emit message(error);
        return false;
    }

    const quint64 generation = ++m_generation;
    connect(session, &MeterSession::reading, this, [this](DmmData *data) {
        ++m_emitted;
        emit display(data);
    }, Qt::DirectConnection);
    connect(session, &MeterSession::message, this, &BridgeFaultDriver::message, Qt::DirectConnection);
    connect(session, &MeterSession::linkLost, this, [this, generation](const QString &reason) {
        if (generation != m_generation || !m_session)
            return;
        emit message(reason);
        shutDownSession();
        emit closed();
    }, Qt::QueuedConnection);
    m_thread = thread;
    m_session = session;
    emit opened();
    return true;
}

void BridgeFaultDriver::shutDownSession()
{
    if (!m_session)
        return;
    MeterSession *session = m_session;
    QThread *thread = m_thread;
    m_session = nullptr;
    m_thread = nullptr;
    ++m_generation;
    QMetaObject::invokeMethod(session, [session] { session->stop(); }, Qt::BlockingQueuedConnection);
    session->disconnect(this);
    thread->quit();
    thread->wait();
    delete session;
    delete thread;
}

void BridgeFaultDriver::close()
{
    if (!m_session)
        return;
    shutDownSession();
    emit closed();
}

void BridgeFaultDriver::unplug()
{
    m_unplugged->store(true);
    emit usbRefreshed(0);
}

void BridgeFaultDriver::replug()
{
    m_unplugged->store(false);
    emit usbRefreshed(1);
}
