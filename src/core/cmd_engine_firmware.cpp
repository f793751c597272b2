/*
 * Downloads program images, FPGA images and lookup tables through the protocol and turns its codes
 * into engine results. Program images need only a size that fits 16 bits, while FPGA images and
 * tables take their destination from the model. After one of those two succeeds, the revision is
 * read back into the model; if that read fails, the download still counts as successful.
 */
#include "cmd_engine.h"

#include "comm_protocol.h"
#include "module_type.h"

// A larger image cannot be announced; cutting its size would download a truncated program
// and report success, so it is refused before anything is sent.
int CCmdEngine::CNCAppFirmwareUpdate(std::istream& image, unsigned int size)
{
    // This must come before the cast below: 65535 passes unchanged, but 65536 would become 0 as an
    // unsigned short.
    if (size > kMaxProgramImageSize)
        return kResultFileReadError;
    // The false makes statuses F8 to FA a plain communication failure; they have results of their
    // own only for an FPGA download.
    return MapDownloadResult(mProtocol.CNCAppFirmwareUpdate(image, static_cast<unsigned short>(size)), false);
}

int CCmdEngine::SafeBootFirmwareUpdate(std::istream& image, unsigned int size)
{
    if (size > kMaxProgramImageSize)
        return kResultFileReadError;
    return MapDownloadResult(mProtocol.SafeBootFirmwareUpdate(image, static_cast<unsigned short>(size)), false);
}

int CCmdEngine::FPGAFirmwareUpdate(unsigned char fpgaId, std::istream& image, unsigned int size)
{
    // Without a definition the image would go to interface 0xFF of whatever device answers there.
    if (!mModule->GetFPGAInfo(fpgaId))
        return kResultBadInterface;
    const int result = mProtocol.FPGAFirmwareUpdate(
            mModule->GetFPGAFirmwareInterface(fpgaId), mModule->GetFPGAFirmwareDeviceID(fpgaId),
            static_cast<unsigned int>(mModule->GetFPGAFirmwareStartAddress(fpgaId)), image, size);
    if (result != kCommOk)
        return MapDownloadResult(result, true);

    CFPGAInfo* fpga = mModule->GetFPGAInfo(fpgaId);
    if (fpga) {
        unsigned char major = 0;
        unsigned char minor = 0;
        // The model still holds the revision from before the download, so it is read again. If the
        // read fails, the earlier value remains.
        if (mProtocol.ReadFPGAFirmwareRevision(fpga->mInterface, fpga->mDeviceID, fpga->mFirmware.mRevisionAddress,
                                               major, minor) == kCommOk)
            fpga->mFirmware.mRevision = CVersion(major, minor);
    }
    return kResultOk;
}

int CCmdEngine::LookupTableUpdate(unsigned char fpgaId, unsigned char tableId, std::istream& image, unsigned int size)
{
    CFPGAInfo* fpga = mModule->GetFPGAInfo(fpgaId);
    if (!fpga)
        return kResultOk;
    CLookupTableData* table = fpga->GetLUT(tableId);
    if (!table)
        return kResultOk;

    // Serves twice: as the destination of the download and, plus one, as the address of the
    // revision read afterwards.
    const unsigned int start = static_cast<unsigned int>(table->mStartAddress);
    const int result =
            mProtocol.LUTFirmwareUpdate(fpga->mInterface, fpga->mDeviceID, table->mDeviceID,
                                        static_cast<unsigned int>(fpga->mLUTRegisterAddress), start, image, size);
    if (result != kCommOk)
        return MapDownloadResult(result, false);

    unsigned char major = 0;
    unsigned char minor = 0;
    if (mProtocol.ReadLUTFirmwareRevision(fpga->mInterface, fpga->mDeviceID, tableId, start + 1, major, minor) ==
        kCommOk)
        table->mRevision = CVersion(major, minor);
    return kResultOk;
}
