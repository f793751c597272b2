/*
 * Picks the concrete block class from the module type, so callers handle each model through
 * CConfigBlockIF; all are addressed at FPGA 0, block 0.
 */
#include "config_blocks.h"

#include "kov.h"
#include "kov3d.h"
#include "tolk.h"

CConfigBlockIF* NewConfigBlock(CCmdEngine& engine, ModuleTypeID typeId)
{
    switch (typeId) {
    case kModuleTypeKov3G:
        return new CKov(engine, FpgaId{0}, BlockId{0});
    case kModuleTypeTolk:
        return new CTolk(engine, FpgaId{0}, BlockId{0});
    case kModuleTypeKov3D:
        return new CKov3d(engine, FpgaId{0}, BlockId{0});
    default:
        return nullptr;
    }
}
