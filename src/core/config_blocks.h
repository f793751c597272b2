#ifndef CONFIG_BLOCKS_H
#define CONFIG_BLOCKS_H

#include "module_type_ids.h"

class CCmdEngine;
class CConfigBlockIF;

// The configuration block of a converter model, owned by the caller; null for a module type
// without one (unknown and blank modules).
CConfigBlockIF* NewConfigBlock(CCmdEngine& engine, ModuleTypeID typeId);

#endif
