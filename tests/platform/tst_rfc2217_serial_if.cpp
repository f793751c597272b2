// The RFC 2217 link against a server played by the test: the line settings asked for and
// required, 0xFF doubled both ways, and a new connection when the server drops the line.
#include <QtTest>

#include <atomic>
#include <thread>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "rfc2217_serial_if.h"

namespace {

QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// A telnet server on the loopback for a given number of connections. Each connection: read the
// client's requests, confirm the settings (or refuse the option), then echo every data byte it
// gets, escaped as telnet wants; the raw bytes it received are kept.
class FakeServer
{
public:
    explicit FakeServer(bool refuse, int connections)
    {
        mListen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(mListen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(mListen, 4);
        ::getsockname(mListen, reinterpret_cast<sockaddr*>(&address), &length);
        mPort = ntohs(address.sin_port);
        mThread = std::thread([this, refuse, connections] { Serve(refuse, connections); });
    }
    ~FakeServer()
    {
        mStop = true;
        Join();
        ::close(mListen);
    }
    QString Url() const { return QString("rfc2217://127.0.0.1:%1").arg(mPort); }
    // The raw bytes it received, once it is done.
    QByteArray Received()
    {
        Join();
        return mReceived;
    }

private:
    void Join()
    {
        if (mThread.joinable())
            mThread.join();
    }
    void Serve(bool refuse, int connections)
    {
        for (int c = 0; c < connections && !mStop; ++c) {
            pollfd ready{mListen, POLLIN, 0};
            if (::poll(&ready, 1, 5000) != 1)
                return;
            const int fd = ::accept(mListen, nullptr, nullptr);
            QByteArray answer;
            if (refuse) {
                answer = Hex("fffe2c");
            } else {
                // Baud 38400, 8 data bits, odd parity, 1 stop bit, no flow control.
                answer = Hex("fffa2c6500009600fff0 fffa2c6608fff0 fffa2c6702fff0 fffa2c6801fff0 fffa2c6901fff0");
            }
            QByteArray in;
            // The requests first, then the data; a connection ends after one echo.
            while (!mStop) {
                pollfd client{fd, POLLIN, 0};
                if (::poll(&client, 1, 2000) != 1)
                    break;
                char buffer[512];
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                in.append(buffer, int(n));
                if (!answer.isEmpty() && in.contains(Hex("fffa2c0501fff0"))) {
                    ::write(fd, answer.constData(), size_t(answer.size()));
                    answer.clear();
                    in = in.mid(in.indexOf(Hex("fffa2c0501fff0")) + 7);
                }
                if (answer.isEmpty() && in.endsWith(Hex("7e"))) {
                    mReceived += in;
                    ::write(fd, in.constData(), size_t(in.size()));
                    break;
                }
            }
            ::close(fd);
        }
    }

    int mListen = -1;
    int mPort = 0;
    std::atomic<bool> mStop{false};
    std::thread mThread;
    QByteArray mReceived;
};

}  // namespace

class TestRfc2217SerialIF : public QObject
{
    Q_OBJECT

private slots:
    void names_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("host");
        QTest::newRow("name and port") << "rfc2217://lab-host:4001" << true << "lab-host";
        QTest::newRow("IPv6") << "rfc2217://[::1]:4001" << true << "::1";
        QTest::newRow("no port") << "rfc2217://lab-host" << false << "";
        QTest::newRow("another scheme") << "telnet://lab-host:4001" << false << "";
    }
    void names()
    {
        QFETCH(QString, url);
        QFETCH(bool, valid);
        QFETCH(QString, host);
        QByteArray parsedHost, port;
        QCOMPARE(Rfc2217SerialIF::ParseUrl(url, &parsedHost, &port), valid);
        if (valid)
            QCOMPARE(QString::fromUtf8(parsedHost), host);
    }

    // 0xFF goes out doubled and comes back single, the reply's doubling taken out.
    void escapesBothWays()
    {
        FakeServer server(false, 1);
        Rfc2217SerialIF link(server.Url());
        QVERIFY(link.OpenSerialPort(0));
        QCOMPARE(link.ConfirmedLine(), QString("38400 baud, 8 data bits, odd parity, 1 stop bit"));
        const QByteArray data = Hex("01ff02ffff7e");
        QCOMPARE(link.StreamOut(reinterpret_cast<const unsigned char*>(data.constData()), 6), 6);
        unsigned char back[6] = {};
        QCOMPARE(link.StreamIn(back, 6), 6);
        QCOMPARE(QByteArray(reinterpret_cast<char*>(back), 6).toHex(), data.toHex());
        QCOMPARE(server.Received().toHex(), QByteArray("01ffff02ffffffff7e"));
    }

    void refusedWithoutComPortOption()
    {
        FakeServer server(true, 1);
        Rfc2217SerialIF link(server.Url());
        QVERIFY(!link.OpenSerialPort(0));
        QVERIFY(!link.IsOpen());
        QVERIFY(link.LastOpenError() != 0);
    }

    // The server drops the line (the converter's device went away at its reset); the next
    // write connects again and sets the line again.
    void connectsAgainAfterTheServerDropsTheLine()
    {
        FakeServer server(false, 2);
        Rfc2217SerialIF link(server.Url());
        QVERIFY(link.OpenSerialPort(0));
        const QByteArray data = Hex("7e");
        unsigned char back[2] = {};
        QCOMPARE(link.StreamOut(reinterpret_cast<const unsigned char*>(data.constData()), 1), 1);
        QCOMPARE(link.StreamIn(back, 1), 1);
        QCOMPARE(link.StreamIn(back, 1), 0);  // the server has closed the connection
        QVERIFY(link.IsOpen());
        QCOMPARE(link.StreamOut(reinterpret_cast<const unsigned char*>(data.constData()), 1), 1);
        QCOMPARE(link.StreamIn(back, 1), 1);
        QCOMPARE(back[0], static_cast<unsigned char>(0x7e));
    }
};

QTEST_GUILESS_MAIN(TestRfc2217SerialIF)
#include "tst_rfc2217_serial_if.moc"
