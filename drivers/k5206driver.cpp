#include "k5206driver.h"

#include "bridgelink.h"
#include "devicewatcher.h"
#include "dmmdata.h"
#include "hidapibackend.h"
#include "metersession.h"
#include "seriallink.h"

#include <QMetaMethod>
#include <QThread>

K5206Driver::K5206Driver(QObject *parent) : QObject(parent), m_hid(std::make_unique<HidapiBackend>())
{
    qRegisterMetaType<DmmData *>("DmmData*");
    m_watcher = new DeviceWatcher(*m_hid, this);
    connect(m_watcher, &DeviceWatcher::countChanged, this, &K5206Driver::usbRefreshed);
    m_watcher->startPolling(1000);
}

K5206Driver::~K5206Driver()
{
    shutDownSession();
}

bool K5206Driver::setLibraryPath(const QString &path)
{
    // The bridge is reached through hidapi; the path is kept for whoever asks.
    m_libraryPath = path;
    return true;
}

int K5206Driver::deviceCount()
{
    return m_watcher->refresh();
}

int K5206Driver::refresh()
{
    return m_watcher->refresh();
}

int K5206Driver::count() const
{
    return m_watcher->devices().size();
}

QString K5206Driver::devicePath(int index) const
{
    const auto &devices = m_watcher->devices();
    return index >= 0 && index < devices.size() ? devices.at(index).path : QString();
}

bool K5206Driver::open(ISerialDevice *)
{
    if (m_session)
        return true;

    m_watcher->refresh();
    if (m_watcher->devices().isEmpty()) {
        const QString port = qEnvironmentVariable(DeviceWatcher::serialPortVariable());
        if (!port.isEmpty())
            emit message(tr("The serial port %1 does not exist and no USB bridge is attached.").arg(port));
        else
            emit message(tr("No USB bridge is attached."));
        return false;
    }

    const DeviceWatcher::Device device = m_watcher->devices().first();
    HidBackend *hid = m_hid.get();
    MeterSession::LinkFactory factory = [device, hid]() -> Link * {
        if (device.kind == DeviceWatcher::Kind::SerialPort)
            return new SerialLink(device.path);
        return new BridgeLink(*hid, device.path.toStdString());
    };

    auto *thread = new QThread;
    thread->setObjectName(QStringLiteral("k5206 meter link"));
    auto *session = new MeterSession(factory, m_sampleRate, this->thread());
    session->moveToThread(thread);
    // Connected before the session starts: the meter may answer the first
    // request before start() has returned, and a reading emitted to nobody
    // would be lost and never freed.
    const quint64 generation = m_generation + 1;
    connect(session, &MeterSession::reading, this, &K5206Driver::deliver, Qt::DirectConnection);
    connect(session, &MeterSession::message, this, &K5206Driver::message, Qt::DirectConnection);
    connect(session, &MeterSession::linkLost, this,
            [this, generation](const QString &reason) { onLinkLost(generation, reason); }, Qt::QueuedConnection);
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

    m_generation = generation;
    m_thread = thread;
    m_session = session;
    emit opened();
    return true;
}

void K5206Driver::deliver(DmmData *data)
{
    // A reading nobody listens to would never be freed.
    static const QMetaMethod displaySignal = QMetaMethod::fromSignal(&K5206Driver::display);
    if (isSignalConnected(displaySignal))
        emit display(data);
    else
        delete data;
}

void K5206Driver::shutDownSession()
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

void K5206Driver::close()
{
    if (!m_session)
        return;
    shutDownSession();
    emit closed();
}

void K5206Driver::onLinkLost(quint64 generation, const QString &reason)
{
    if (generation != m_generation || !m_session)
        return;
    emit message(reason);
    shutDownSession();
    emit closed();
}
