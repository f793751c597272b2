#include "update_plan.h"

#include <QFileInfo>
#include <vector>

#include "assembly.h"
#include "comm_protocol.h"
#include "module_type.h"
#include "release_path.h"

namespace {

// Frame sizes of a download: the set-up frames of the three kinds, the set-up answer with its
// block size, a data block's header, its acknowledgement, and the closing exchange. Counted
// here from the host's frames; the simulator's pacing counts the bytes it really sends and
// shares no constant with the host, so that a miscount cannot hide on both sides.
const qint64 kApplicationSetUpBytes = 5;
const qint64 kFPGASetUpBytes = 13;
const qint64 kLookupTableSetUpBytes = 18;
const qint64 kSetUpAnswerBytes = 6;
const qint64 kDataBlockHeaderBytes = 5;
const qint64 kDataBlockAckBytes = 4;
const qint64 kTransferCompleteBytes = 3 + 4;

}  // namespace

qint64 CUpdatePlan::DownloadLineBytes(PartKind kind, qint64 size, unsigned short blockSize)
{
    if (blockSize == 0 || size < 0)
        return 0;
    const qint64 setUp = kind == kApplication ? kApplicationSetUpBytes
                         : kind == kFPGA      ? kFPGASetUpBytes
                                              : kLookupTableSetUpBytes;
    const qint64 blocks = (size + blockSize - 1) / blockSize;
    return setUp + kSetUpAnswerBytes + size + blocks * (kDataBlockHeaderBytes + kDataBlockAckBytes) +
           kTransferCompleteBytes;
}

QString CUpdatePlan::KindName(PartKind kind)
{
    switch (kind) {
    case kApplication:
        return QStringLiteral("application");
    case kFPGA:
        return QStringLiteral("fpga");
    default:
        return QStringLiteral("lookup table");
    }
}

CUpdatePlan::Part CUpdatePlan::MakePart(PartKind kind, const QString& resourcePath, const QString& file) const
{
    Part part;
    part.kind = kind;
    part.write = true;
    part.file = QStringLiteral("%1/%2").arg(resourcePath, file);
    // A name that leaves the release data is never sent, so the plan shows it as unusable.
    const QString resolved = release_path::Resolve(resourcePath, file);
    const QFileInfo info(resolved);
    if (!file.isEmpty() && !resolved.isEmpty() && info.isFile()) {
        part.size = info.size();
        part.readable = info.isReadable();
    }
    const qint64 maximum = kind == kApplication ? kMaxProgramImageSize : kMaxDeviceImageSize;
    part.fits = part.size > 0 && part.size <= maximum;
    part.lineBytes = DownloadLineBytes(kind, part.size, mBlockSize);
    return part;
}

int CUpdatePlan::Build(const CModuleType& module, const CAssembly* assembly, const QString& resourcePath,
                       unsigned short blockSize)
{
    mParts.clear();
    mBlockSize = blockSize;
    mResult = 0;
    if (!assembly)
        return mResult = kUpdateNoRelease;

    Part application = MakePart(kApplication, resourcePath, assembly->GetCNCAppFilename());
    application.installed = module.mCNCApp.mVersion;
    application.target = assembly->GetCNCAppVersion();
    application.changed = module.mModuleState == CModuleType::kModuleStateNoApplication ||
                          application.installed != application.target;
    mParts << application;
    // A module without a type gets its application only; the rest follows once it has one.
    if (module.mModuleTypeID == kModuleTypeUnknown)
        return mResult;

    std::vector<unsigned char> fpgaIds;
    assembly->GetFPGAIDList(fpgaIds);
    for (unsigned char fpgaId : fpgaIds) {
        const CFPGAInfo* fpga = module.GetFPGAInfo(fpgaId);
        if (!fpga)
            return mResult = kUpdateNoFPGADefinition;
        Part image = MakePart(kFPGA, resourcePath, assembly->GetFPGAFilename(fpgaId));
        image.fpgaId = fpgaId;
        image.installed = fpga->mFirmware.mRevision;
        image.target = assembly->GetFPGAVersion(fpgaId);
        image.changed = image.installed != image.target;
        mParts << image;

        std::vector<unsigned char> tableIds;
        fpga->GetLUTIDList(tableIds);
        for (unsigned char tableId : tableIds) {
            Part table = MakePart(kLookupTable, resourcePath, assembly->GetLUTFilename(fpgaId, tableId));
            table.fpgaId = fpgaId;
            table.tableId = tableId;
            table.installed = fpga->GetLUT(tableId)->mRevision;
            table.target = assembly->GetLUTVersion(fpgaId, tableId);
            table.changed = image.changed || table.installed != table.target;
            mParts << table;
        }
    }
    return mResult;
}

bool CUpdatePlan::FilesOk() const
{
    for (const Part& part : mParts)
        if (part.write && !(part.readable && part.fits))
            return false;
    return true;
}

qint64 CUpdatePlan::LineBytes() const
{
    qint64 bytes = 0;
    for (const Part& part : mParts)
        if (part.write)
            bytes += part.lineBytes;
    return bytes;
}
