#ifndef MODULE_TYPE_IDS_H
#define MODULE_TYPE_IDS_H

// Kind of converter module; 0 is a module of no known type (blank, or a type not installed).
typedef int ModuleTypeID;
enum
{
    kModuleTypeUnknown = 0,
    kModuleTypeKov3G = 1,
    kModuleTypeTolk = 2,
    kModuleTypeKov3D = 3
};

// Internal bus over which the microcontroller reaches an FPGA or device; -1 is none.
typedef int InterfaceDefinition;
enum
{
    kInterfaceNone = -1,
    kInterfaceI2C = 0,
    kInterfaceSPIControl = 1,
    kInterfaceSPIConfig = 2,
    kInterfaceJTAG = 3
};

#endif
