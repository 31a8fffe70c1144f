#ifndef K5206_METERLINKCONFIG_H
#define K5206_METERLINKCONFIG_H

// The meter's UART: 9600 baud, 8 data bits, no parity, 1 stop bit.
namespace MeterLinkConfig {
constexpr int kBaudRate = 9600;
}

#endif
