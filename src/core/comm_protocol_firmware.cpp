#include "comm_protocol.h"

#include <algorithm>
#include <cstdint>

#include "comm_protocol_bytes.h"
#include "progress_if.h"
#include "serial_if.h"

namespace {
using comm_bytes::Put32;

// Progress units given to the module's preparation before the block count is known.
const unsigned int kPreparationUnits = 200;
}  // namespace

// One download: set-up frame, the module's preparation (not-done-yet answers), block size, then
// the image streamed block by block. The progress bar spans preparation and transfer: the
// preparation credit is rescaled to block units once the block count is known, so the fraction
// runs on without a jump.
int CCommProtocol::Download(const unsigned char* frame, unsigned int frameLength, CmdResponseByteCode expected,
                            bool flush, std::istream& image, unsigned int size, bool applicationImage)
{
    mNotDoneYetCount = 0;
    mRegularCount = 0;
    mExpectedCount = 0;
    mProgress.SetProgress(0.0f);
    mExpectedCount = kPreparationUnits;

    unsigned short blockSize = 0;
    int result = SetUpBulkTransfer(frame, frameLength, expected, flush, true, blockSize);
    if (result != kCommOk)
        return result;

    // Counted with the block size the bulk send actually uses: a larger announced size would
    // expect fewer blocks than are sent and run the fraction past the end.
    const unsigned int sent = blockSize > kMaxDataBlockSize ? kMaxDataBlockSize : blockSize;
    unsigned int blocks = size / sent + (size % sent != 0 ? 1 : 0);
    // The application's last blocks are followed by the module's flash write; leave room for it
    // so the bar does not sit at 100% while the module is still busy.
    if (applicationImage)
        blocks += blocks / 20;

    // In 64 bits: a long preparation times many blocks does not fit 32, and a float beyond
    // the range of the count cannot be converted to it.
    const std::uint64_t rescaled =
            static_cast<std::uint64_t>(blocks) * static_cast<std::uint64_t>(mNotDoneYetCount) / kPreparationUnits;
    mNotDoneYetCount = static_cast<unsigned int>(std::min<std::uint64_t>(rescaled, kMaxProgressUnits));
    mExpectedCount = blocks;

    return SendData(image, size, blockSize);
}

int CCommProtocol::SafeBootFirmwareUpdate(std::istream& image, unsigned short size)
{
    const unsigned char frame[] = {kCmdSafeBootFirmwareUpdate, 0x00, 0x05, static_cast<unsigned char>(size >> 8),
                                   static_cast<unsigned char>(size)};
    return Download(frame, sizeof frame, kRspSafeBootFirmwareUpdate, false, image, size, false);
}

int CCommProtocol::CNCAppFirmwareUpdate(std::istream& image, unsigned short size)
{
    const unsigned char frame[] = {kCmdCNCAppFirmwareUpdate, 0x00, 0x05, static_cast<unsigned char>(size >> 8),
                                   static_cast<unsigned char>(size)};
    return Download(frame, sizeof frame, kRspCNCAppFirmwareUpdate, false, image, size, true);
}

int CCommProtocol::FPGAFirmwareUpdate(InterfaceDefinition interfaceId, unsigned char deviceId,
                                      unsigned int startAddress, std::istream& image, unsigned int size)
{
    unsigned char frame[13] = {kCmdFPGAFirmwareUpdate, 0x00, 0x0D, static_cast<unsigned char>(interfaceId), deviceId};
    Put32(frame + 5, startAddress);
    Put32(frame + 9, size);
    return Download(frame, sizeof frame, kRspFPGAFirmwareUpdate, true, image, size, false);
}

int CCommProtocol::LUTFirmwareUpdate(InterfaceDefinition interfaceId, unsigned char fpgaDeviceId,
                                     unsigned char tableDeviceId, unsigned int registerAddress,
                                     unsigned int startAddress, std::istream& image, unsigned int size)
{
    // The frame carries the start address before the size and the register address last,
    // unlike the argument order.
    unsigned char frame[18] = {kCmdLUTFirmwareUpdate, 0x00,         0x12, static_cast<unsigned char>(interfaceId),
                               fpgaDeviceId,          tableDeviceId};
    Put32(frame + 6, startAddress);
    Put32(frame + 10, size);
    Put32(frame + 14, registerAddress);
    return Download(frame, sizeof frame, kRspLUTFirmwareUpdate, true, image, size, false);
}
