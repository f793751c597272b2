// The engine's connection, as the program makes it, against the shipped release data: the
// module's answers come from the fuzzer, in every run mode.
#include <QCoreApplication>

#include "cmd_engine.h"
#include "error_report_if.h"
#include "fake_app_if.h"
#include "fuzz_input.h"
#include "module_type.h"
#include "module_types.h"

namespace {

class Quiet : public CErrorReportIF
{
public:
    void PostUserMessage(QString) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    FuzzSerialIF line(data + 1, size - 1);
    FakeAppIF app(QStringLiteral(CALVANE_RELEASE_DATA));
    app.SetSerialIF(&line);
    app.SetRunMode(data[0] % 4);
    Quiet report;
    CModuleTypes types(app.GetResourcePath());
    CCmdEngine engine(line, report, app, types, kModuleTypeUnknown);
    engine.GetProtocol().SetBusyWaitLimit(50);
    engine.Connect(QString());
    if (engine.IsConnected()) {
        engine.GetConfigData();
        unsigned char status[48];
        engine.PeekDataBuffer(kInterfaceSPIControl, 0, 0, status, sizeof status);
    }
    return 0;
}
