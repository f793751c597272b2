#ifndef APP_IF_H
#define APP_IF_H

#include <QString>

class CModuleTypeXMLIF;
class CAssembliesXMLIF;
class CSerialIF;

enum SystemDeviceChangeState
{
    SystemDeviceRemoved = 0,
    SystemDeviceAdded = 1
};

// Program-wide run mode: 0 user, 1 (behaves as user), 2 manufacturing, 3 developer.
// Written once before the application object exists, read from any thread afterwards.
extern int sUserRunMode;

class CAppIF
{
public:
    virtual ~CAppIF() {}

    virtual void ChangeModuleType() = 0;
    virtual void NewConnection() = 0;
    virtual void DisConnection() = 0;
    virtual bool IsManufacturingMode() const = 0;
    virtual bool IsDevelopmentMode() const = 0;
    virtual CModuleTypeXMLIF* GetModuleTypeXMLObject() const = 0;
    virtual CAssembliesXMLIF* GetAssembliesXMLObject() const = 0;
    virtual CSerialIF& GetSerialIF() const = 0;
    virtual QString GetResourcePath() const = 0;
    virtual QString GetFont() const = 0;
    virtual QString GetAppLevelCustomStyle() const = 0;
    virtual QString GetDeviceUICustomStyle() const = 0;
};

#endif
