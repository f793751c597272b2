// The host's handling of whatever a module answers: every kind of response, bulk receive and
// a firmware download's preparation and acknowledgements, from one stream of bytes.
#include <sstream>
#include <string>

#include "comm_protocol.h"
#include "fuzz_input.h"
#include "module_type.h"
#include "progress_if.h"

namespace {

// Feeds one fuzzer input to the protocol code as the module's answers, and traps if reported
// progress leaves 0 to 1. FuzzSerialIF hands out the bytes in order and then reads as silent,
// while CCommProtocol reports to Progress. Return codes are ignored, so a failed read does not
// stop the calls after it.
class Progress : public CProgressIF
{
public:
    void SetProgress(float progress) override
    {
        // The range test is negated so that NaN, which fails both comparisons, traps too.
        if (!(progress >= 0.0f && progress <= 1.0f))
            __builtin_trap();
        mValue = progress;
    }
    float GetProgress() const override { return mValue; }

private:
    float mValue = 0.0f;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSerialIF line(data, size);
    Progress progress;
    CCommProtocol protocol(line, progress);
    protocol.SetBusyWaitLimit(50);
    CModuleType module;

    unsigned char version = 0;
    // These calls share one stream, so adding or reordering any shifts the bytes the later ones
    // see and changes what saved inputs reach.
    protocol.ReadProtocolVersion(version);
    protocol.ReadModuleInfo(module);
    ModuleTypeID type = kModuleTypeUnknown;
    protocol.ReadModuleTypeID(type);
    QString text;
    protocol.ReadSerialID(text);
    protocol.ReadBoardAssemblyID(text);
    protocol.ReadModuleName(text);
    unsigned char major = 0;
    unsigned char minor = 0;
    protocol.ReadReleaseVersion(major, minor);
    protocol.ReadFPGAFirmwareRevision(kInterfaceSPIControl, 0, 0x30, major, minor);

    unsigned char buffer[512];
    protocol.ReadConfigData(FpgaId{0}, BlockId{0}, buffer, sizeof buffer);
    protocol.ReadDeviceDataImmediate(kInterfaceSPIControl, 0, 0, buffer, 48);
    protocol.ReadDeviceData(kInterfaceSPIControl, 0, 0, buffer, sizeof buffer);
    protocol.WriteConfigData(FpgaId{0}, BlockId{0}, buffer, 64);

    const std::string image(300, '\x5A');
    std::istringstream stream(image);
    protocol.FPGAFirmwareUpdate(kInterfaceSPIConfig, 0, 0, stream, static_cast<unsigned int>(image.size()));
    return 0;
}
