#ifndef K5206_PORTENDPOINT_H
#define K5206_PORTENDPOINT_H

#include <string>

// The simulator's end of the line: a new pseudo-terminal whose other end the
// driver opens, or a real serial port.
class PortEndpoint
{
public:
    PortEndpoint() = default;
    ~PortEndpoint();
    PortEndpoint(const PortEndpoint &) = delete;
    PortEndpoint &operator=(const PortEndpoint &) = delete;

    bool openPseudoTerminal(std::string &error);
    bool openSerialPort(const std::string &path, int baudRate, std::string &error);
    // Closes both ends: a driver on the other side sees a hang-up.
    void close();

    int fd() const { return m_fd; }
    // The path the driver opens.
    const std::string &path() const { return m_path; }

    bool writeAll(const unsigned char *data, std::size_t size);
    // Waits, at most timeoutMs, until the other side has read what was sent.
    void drain(int timeoutMs);

private:
    int m_fd = -1;
    // The simulator keeps the terminal side open as well, so that the
    // pseudo-terminal survives the driver closing and opening it again.
    int m_keepAliveFd = -1;
    std::string m_path;
};

#endif
