#ifndef RFC2217_SERIAL_IF_H
#define RFC2217_SERIAL_IF_H

#include <QByteArray>
#include <QList>
#include <QString>

#include "serial_if.h"

// The byte pipe to a converter on a serial port served over the network by an RFC 2217 server
// (a telnet COM-PORT-OPTION accepter: ser2net, a lab exporter), named rfc2217://HOST:PORT.
//
// Unlike a raw TCP port, the line settings are set from this side: every connection asks for
// 38400 baud, 8 data bits, odd parity, 1 stop bit and no flow control, and is refused when the
// server does not confirm them. Data bytes 0xFF go out doubled and come in doubled, as telnet
// wants; telnet's own commands in the stream are answered or taken out. A server drops the
// connection when the converter's device goes away at its reset: the next write connects again,
// and so does every open.
class Rfc2217SerialIF : public CSerialIF
{
public:
    explicit Rfc2217SerialIF(const QString& url);
    ~Rfc2217SerialIF() override;
    Rfc2217SerialIF(const Rfc2217SerialIF&) = delete;
    Rfc2217SerialIF& operator=(const Rfc2217SerialIF&) = delete;

    static bool IsRemoteUrl(const QString& path);
    // HOST and PORT of rfc2217://HOST:PORT; false when the text is not such a name.
    static bool ParseUrl(const QString& url, QByteArray* host, QByteArray* port);

    // One port: the URL.
    void QuerySerialPorts() override {}
    bool OpenSerialPort(int index) override;
    int CloseSerialPort() override;
    bool IsOpen() const override { return mFd >= 0 || mReconnect; }
    int GetSerialPortCount() const override { return 1; }
    int StreamIn(unsigned char* buffer, unsigned int count) override;
    int StreamOut(const unsigned char* buffer, unsigned int count) override;
    int FlushInput() override;
    int LastOpenError() const override { return mLastOpenError; }

    // What the server confirmed, in words (38400 baud, 8 data bits, odd parity, 1 stop bit).
    QString ConfirmedLine() const { return mConfirmed; }

    static constexpr int kReadTimeoutMs = 500;
    // As this program runs it: as it stands, unless a test bed has made the serial links'
    // limits faster (serial_time_scale.h).
    static int ReadTimeoutMs();
    static constexpr int kConnectTimeoutMs = 3000;
    // How long the server has to confirm the line settings.
    static constexpr int kNegotiationTimeoutMs = 3000;
    static constexpr quint32 kBaud = 38400;

private:
    bool Connect();
    void Drop();
    bool SendRaw(const QByteArray& bytes);
    // Reads what the socket has within timeoutMs into the data and the answers; false when the
    // server closed the connection.
    bool Fill(int timeoutMs);
    void Parse(unsigned char byte);
    void Command(unsigned char command, unsigned char option);
    void Subnegotiation(const QByteArray& payload);
    bool SetLine();

    QString mUrl;
    int mFd = -1;
    // Dropped by the server with the port still open for its user: connected again when used.
    bool mReconnect = false;
    int mLastOpenError = 0;
    QByteArray mData;  // received data bytes not yet read
    // The telnet parser.
    enum State
    {
        kInData,
        kAfterIac,
        kInOption,
        kInSub,
        kInSubAfterIac
    } mState = kInData;
    unsigned char mPendingCommand = 0;
    QByteArray mSub;
    bool mComPortRefused = false;
    // The COM-PORT-OPTION answers while the line is set: the command's byte, then its value.
    QList<QByteArray> mAnswerList;
    QString mConfirmed;
};

#endif
