#ifndef MODEL_BLOCK_H
#define MODEL_BLOCK_H

#include <memory>

#include "cmd_engine.h"
#include "config_block_if.h"
#include "kov.h"
#include "kov3d.h"
#include "module_type.h"

// The window's habit on every module type change, for tests that drive an engine without it:
// the block attached to the engine is replaced by one for the engine's current model (none for
// a model whose block the window does not build this way).
inline void ReplaceModelBlock(CCmdEngine& engine, std::unique_ptr<CConfigBlockIF>& block)
{
    if (block)
        engine.RemoveConfigBlock(*block);
    block.reset();
    switch (engine.GetModuleType().mModuleTypeID) {
    case kModuleTypeKov3G:
        block.reset(new CKov(engine, FpgaId{0}, BlockId{0}));
        break;
    case kModuleTypeKov3D:
        block.reset(new CKov3d(engine, FpgaId{0}, BlockId{0}));
        break;
    default:
        break;
    }
    if (block)
        engine.AddConfigBlock(*block);
}

#endif
