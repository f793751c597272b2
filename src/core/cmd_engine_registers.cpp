/*
 * Reads and writes device data at a given interface, device and address with the protocol's
 * immediate commands, without touching the module model, and maps each outcome so that a bad
 * interface keeps its own result code.
 */
#include "cmd_engine.h"

int CCmdEngine::PeekData(InterfaceDefinition interfaceId, unsigned char deviceId, unsigned int address,
                         unsigned char& value)
{
    return MapRegisterResult(mProtocol.ReadDeviceDataImmediate(interfaceId, deviceId, address, &value, 1));
}

int CCmdEngine::PokeData(InterfaceDefinition interfaceId, unsigned char deviceId, unsigned int address,
                         unsigned char value)
{
    return MapRegisterResult(mProtocol.WriteDeviceDataImmediate(interfaceId, deviceId, address, &value, 1));
}

// The count is an unsigned char, so one call moves at most 255 bytes, and the buffer must have
// room for all of them.
int CCmdEngine::PeekDataBuffer(InterfaceDefinition interfaceId, unsigned char deviceId, unsigned int address,
                               unsigned char* buffer, unsigned char count)
{
    return MapRegisterResult(mProtocol.ReadDeviceDataImmediate(interfaceId, deviceId, address, buffer, count));
}

int CCmdEngine::PokeDataBuffer(InterfaceDefinition interfaceId, unsigned char deviceId, unsigned int address,
                               unsigned char* buffer, unsigned char count)
{
    return MapRegisterResult(mProtocol.WriteDeviceDataImmediate(interfaceId, deviceId, address, buffer, count));
}
