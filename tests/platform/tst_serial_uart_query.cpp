// Which legacy serial ports the port list leaves out: only those whose driver says no UART is
// fitted. The udev test bed cannot answer the UART query, so the decision is tested here.
#include <optional>

#include <fcntl.h>
#include <linux/serial.h>
#include <stdlib.h>
#include <unistd.h>

#include <QtTest>

#include "serial_uart_query.h"

Q_DECLARE_METATYPE(std::optional<int>)

class TestSerialUartQuery : public QObject
{
    Q_OBJECT

private slots:
    void skipsOnlyPortsWithoutUart_data();
    void skipsOnlyPortsWithoutUart();
    void aDriverThatCannotTellKeepsThePort();
};

void TestSerialUartQuery::skipsOnlyPortsWithoutUart_data()
{
    QTest::addColumn<std::optional<int>>("uartType");  // nothing: the query failed
    QTest::addColumn<bool>("skipped");
    QTest::newRow("no UART fitted") << std::optional<int>(PORT_UNKNOWN) << true;
    QTest::newRow("16550A fitted") << std::optional<int>(PORT_16550A) << false;
    QTest::newRow("8250 fitted") << std::optional<int>(PORT_8250) << false;
    QTest::newRow("query fails (USB serial, ENOTTY)") << std::optional<int>() << false;
}

void TestSerialUartQuery::skipsOnlyPortsWithoutUart()
{
    QFETCH(std::optional<int>, uartType);
    QFETCH(bool, skipped);
    QCOMPARE(IsPortWithoutUart(uartType), skipped);
}

// A pseudo-terminal refuses the query as a USB serial adapter does: it must read as "cannot
// tell", never as a port without a UART.
void TestSerialUartQuery::aDriverThatCannotTellKeepsThePort()
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_NONBLOCK);
    QVERIFY(slave >= 0);
    const std::optional<int> type = QueryUartType(slave);
    ::close(slave);
    ::close(master);
    QVERIFY(!type.has_value());
    QVERIFY(!IsPortWithoutUart(type));
}

QTEST_GUILESS_MAIN(TestSerialUartQuery)
#include "tst_serial_uart_query.moc"
