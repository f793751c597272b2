#ifndef REMOTE_BRIDGE_H
#define REMOTE_BRIDGE_H

// A converter "on another machine": a simulated port exported by socat as a raw TCP port
// server, and a local socat bridge that makes it a pseudo-terminal link in our port directory,
// restarted whenever the line drops (a converter's reset drops it), as a user would run it.

#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class RemoteBridge
{
public:
    ~RemoteBridge() { Stop(); }

    static QString Socat() { return QStandardPaths::findExecutable("socat"); }

    // device: the serving side's port; link: the local link to make. Neither may hold a
    // double quote, a comma or a colon (socat's address syntax).
    bool Start(const QString& device, const QString& link)
    {
        const int tcp = FreeTcpPort();
        if (tcp <= 0 || Socat().isEmpty())
            return false;
        // The serving side opens the device afresh for every connection, as a port server does.
        return Spawn(mServer, QString("exec \"%1\" TCP-LISTEN:%2,bind=127.0.0.1,reuseaddr,fork \"FILE:%3,raw,echo=0\"")
                                      .arg(Socat())
                                      .arg(tcp)
                                      .arg(device)) &&
               Spawn(mBridge, QString("while :; do \"%1\" \"PTY,link=%2,raw,echo=0\" TCP:127.0.0.1:%3; sleep 0.2; done")
                                      .arg(Socat(), link)
                                      .arg(tcp));
    }
    void Stop()
    {
        End(mBridge);
        End(mServer);
    }

private:
    // A TCP port nobody listens on at the moment.
    static int FreeTcpPort()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        int port = -1;
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        if (fd >= 0)
            ::close(fd);
        return port;
    }
    // A shell command in a session of its own, so that ending it ends every process it started.
    static bool Spawn(QProcess& process, const QString& command)
    {
        process.setChildProcessModifier([] { ::setsid(); });
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start("/bin/sh", {"-c", command});
        return process.waitForStarted(5000);
    }
    static void End(QProcess& process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        ::kill(-pid_t(process.processId()), SIGTERM);
        if (!process.waitForFinished(5000)) {
            ::kill(-pid_t(process.processId()), SIGKILL);
            process.waitForFinished(5000);
        }
    }

    QProcess mServer;
    QProcess mBridge;
};

#endif
