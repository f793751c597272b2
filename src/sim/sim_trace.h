#ifndef SIM_TRACE_H
#define SIM_TRACE_H

#include <QByteArray>
#include <QFile>
#include <QMutex>
#include <QString>

// Records the line as the module sees it: one line per frame, with a time stamp, the port's
// name, the direction (H>M host to module, M>H module to host) and the bytes in hex.
class SimTrace
{
public:
    bool Open(const QString& path);
    bool IsOpen() const { return mFile.isOpen(); }
    // Bytes from the host are logged as they arrived; the module's output is split into frames
    // by their length fields, so that a run of not-done-yet answers shows one line each.
    void FromHost(const QString& port, const QByteArray& bytes);
    void ToHost(const QString& port, const QByteArray& bytes);
    void Note(const QString& port, const QString& text);

private:
    void Line(const QString& port, const char* dir, const QByteArray& bytes);
    QFile mFile;
    QMutex mMutex;
};

#endif
