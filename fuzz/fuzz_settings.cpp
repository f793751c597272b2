// Each model's device settings file Load; the first byte picks the model.
#include <memory>

#include <QSettings>

#include "cmd_engine.h"
#include "error_report_if.h"
#include "fake_app_if.h"
#include "fuzz_input.h"
#include "kov.h"
#include "kov3d.h"
#include "module_types.h"
#include "tolk.h"

namespace {

// Loads a fuzzed settings file into one of three device blocks and then streams the block out
// through the engine's protocol. The app, type list and engine are built once and serve every
// input, while the block and settings are new each time.
class Quiet : public CErrorReportIF
{
public:
    void PostUserMessage(QString) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Without a selector byte, size - 1 would wrap around.
    if (size < 1)
        return 0;
    // Order matters: the type list and the engine are built from the objects above them.
    static FakeAppIF app(QStringLiteral(CALVANE_RELEASE_DATA));
    static Quiet report;
    static CModuleTypes types(app.GetResourcePath());
    static CCmdEngine engine(app.GetSerialIF(), report, app, types, kModuleTypeUnknown);

    const QString path = WriteInputFile(data + 1, size - 1, QStringLiteral("settings.ini"));
    QSettings settings(path, QSettings::IniFormat);
    std::unique_ptr<CConfigBlockIF> block;
    QString group;
    // A first byte of 7 gives 7 % 3 = 1, the KOV-3D block.
    switch (data[0] % 3) {
    case 0:
        block.reset(new CKov(engine, FpgaId{0}, BlockId{0}));
        group = QStringLiteral("KOV-3G");
        break;
    case 1:
        block.reset(new CKov3d(engine, FpgaId{0}, BlockId{0}));
        group = QStringLiteral("KOV-3D");
        break;
    default:
        block.reset(new CTolk(engine, FpgaId{0}, BlockId{0}));
        group = QStringLiteral("TOLK");
        break;
    }
    settings.beginGroup(group);
    block->Load(settings);
    settings.endGroup();
    // Packs the loaded values into the bytes a module would be sent; nothing answers.
    block->StreamOut(engine.GetProtocol());
    return 0;
}
