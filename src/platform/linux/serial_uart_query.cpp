/*
 * Asks the driver through TIOCGSERIAL; a failed ioctl becomes nullopt, so only a reported
 * PORT_UNKNOWN marks a port as having no UART.
 */
#include "serial_uart_query.h"

#include <cstring>

#include <linux/serial.h>
#include <sys/ioctl.h>

std::optional<int> QueryUartType(int fd)
{
    struct serial_struct info;
    std::memset(&info, 0, sizeof(info));
    if (::ioctl(fd, TIOCGSERIAL, &info) != 0)
        return std::nullopt;
    return info.type;
}

bool IsPortWithoutUart(std::optional<int> uartType)
{
    return uartType && *uartType == PORT_UNKNOWN;
}
