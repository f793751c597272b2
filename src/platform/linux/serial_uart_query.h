#ifndef SERIAL_UART_QUERY_H
#define SERIAL_UART_QUERY_H

// Whether a legacy 8250 port has a UART behind it. The kernel registers these ports whether or
// not one is fitted, and probing one that has none wastes a read time-out per discovery pass.

#include <optional>

// The UART type the driver reports for the open port, or nothing when it does not answer the
// query (a USB serial adapter or a pseudo-terminal).
std::optional<int> QueryUartType(int fd);

// A port is left out only when its driver answered and said no UART is there; a driver that
// cannot tell keeps the port.
bool IsPortWithoutUart(std::optional<int> uartType);

#endif
