// The simulator's frame handling: any bytes a host may send, cut into pieces at the places
// the input says, with quiet line moments between some of them.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include "sim_module.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static const char* const kModels[] = {"kov3g", "kov3d", "tolk", "blank"};
    SimModule module(QString::fromLatin1(kModels[data[0] % 4]));
    // The second byte is the piece length; a zero piece is a quiet moment on the line.
    const size_t piece = data[1];
    size_t at = 2;
    while (at < size) {
        if (piece == 0) {
            module.LineIdle();
            module.Receive(QByteArray(reinterpret_cast<const char*>(data + at), static_cast<int>(size - at)));
            break;
        }
        const size_t n = piece < size - at ? piece : size - at;
        module.Receive(QByteArray(reinterpret_cast<const char*>(data + at), static_cast<int>(n)));
        at += n;
        if (module.TakeResetRequest() || module.TakeUnplugRequest())
            module.Boot();
    }
    module.LineIdle();
    return 0;
}
