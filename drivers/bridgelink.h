#ifndef K5206_BRIDGELINK_H
#define K5206_BRIDGELINK_H

#include "cp2110bridge.h"
#include "link.h"

#include <memory>
#include <string>

class QTimer;

// The meter behind the USB-HID-to-UART bridge. Input reports are fetched by
// a short timer without waiting, so the thread's event loop stays free.
class BridgeLink : public Link
{
    Q_OBJECT

public:
    BridgeLink(HidBackend &backend, const std::string &path, QObject *parent = nullptr);
    ~BridgeLink() override;

    bool open(QString &error) override;
    void close() override;
    bool write(const QByteArray &data) override;
    QString description() const override;

    static constexpr int kPollIntervalMs = 5;

private:
    void poll();
    void stopTimer();
    void fail(const std::string &why);

    HidBackend &m_backend;
    std::string m_path;
    std::unique_ptr<HidDevice> m_device;
    std::unique_ptr<Cp2110Bridge> m_bridge;
    QTimer *m_timer = nullptr;
};

#endif
