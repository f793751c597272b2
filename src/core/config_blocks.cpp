#include "config_blocks.h"

#include "kov.h"
#include "kov3d.h"
#include "tolk.h"

CConfigBlockIF* NewConfigBlock(CCmdEngine& engine, ModuleTypeID typeId)
{
    switch (typeId) {
    case kModuleTypeKov3G:
        return new CKov(engine, 0, 0);
    case kModuleTypeTolk:
        return new CTolk(engine, 0, 0);
    case kModuleTypeKov3D:
        return new CKov3d(engine, 0, 0);
    default:
        return nullptr;
    }
}
