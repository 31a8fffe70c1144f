/*
 * Opens one descriptor, m_fd, for the simulator's traffic, either the master of a new
 * pseudo-terminal or a serial device, and puts the line in raw mode so that binary frames pass
 * unchanged. Both open calls first close what was open, and close again on failure. In
 * pseudo-terminal mode a second descriptor holds the terminal side, and drain uses it to see what
 * the driver has yet to read.
 */
#include "portendpoint.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

bool makeRaw(int fd, speed_t speed)
{
    termios tio {};
    if (tcgetattr(fd, &tio) != 0)
        return false;
    cfmakeraw(&tio);
    // CLOCAL ignores the modem control lines, and CREAD enables the receiver.
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    return tcsetattr(fd, TCSANOW, &tio) == 0;
}

speed_t speedOf(int baud)
{
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    // Unlisted rates, like 9600 itself, end up here.
    default: return B9600;
    }
}

} // namespace

PortEndpoint::~PortEndpoint()
{
    close();
}

bool PortEndpoint::openPseudoTerminal(std::string &error)
{
    close();
    m_fd = posix_openpt(O_RDWR | O_NOCTTY);
    // The terminal side can be opened only after grantpt and unlockpt.
    if (m_fd < 0 || grantpt(m_fd) != 0 || unlockpt(m_fd) != 0) {
        // The message is built before close(), which could overwrite errno.
        error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        close();
        return false;
    }
    const char *name = ptsname(m_fd);
    if (!name) {
        error = std::string("cannot name the pseudo-terminal: ") + std::strerror(errno);
        close();
        return false;
    }
    m_path = name;
    m_keepAliveFd = ::open(name, O_RDWR | O_NOCTTY);
    if (m_keepAliveFd < 0 || !makeRaw(m_keepAliveFd, B9600)) {
        error = std::string("cannot set up the pseudo-terminal: ") + std::strerror(errno);
        close();
        return false;
    }
    fcntl(m_fd, F_SETFD, FD_CLOEXEC);
    fcntl(m_keepAliveFd, F_SETFD, FD_CLOEXEC);
    return true;
}

bool PortEndpoint::openSerialPort(const std::string &path, int baudRate, std::string &error)
{
    close();
    m_fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0 || !makeRaw(m_fd, speedOf(baudRate))) {
        error = path + ": " + std::strerror(errno);
        close();
        return false;
    }
    m_path = path;
    return true;
}

void PortEndpoint::close()
{
    if (m_keepAliveFd >= 0)
        ::close(m_keepAliveFd);
    if (m_fd >= 0)
        ::close(m_fd);
    // Resetting to -1 makes a repeated close harmless, including the one from the destructor.
    m_keepAliveFd = -1;
    m_fd = -1;
}

bool PortEndpoint::writeAll(const unsigned char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN) {
                // The output queue is full: wait up to 100 ms for room, then let the next write
                // decide.
                pollfd p { m_fd, POLLOUT, 0 };
                ::poll(&p, 1, 100);
                continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void PortEndpoint::drain(int timeoutMs)
{
    if (m_fd < 0)
        return;
    tcdrain(m_fd);
    if (m_keepAliveFd < 0)
        return;
    // On a pseudo-terminal the bytes reach the terminal side's input queue
    // a moment after the write, and wait there until they are read.
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        ::usleep(20000);
        int pending = 0;
        // An empty queue counts only from the fourth check, after about 80 ms, since bytes may
        // still be on their way.
        if (ioctl(m_keepAliveFd, FIONREAD, &pending) != 0 || (pending == 0 && waited >= 60))
            return;
    }
}
