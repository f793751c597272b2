/*
 * Counts each notice before running the hook a test may have set, and hands out new XML readers
 * and a serial interface on request.
 */
#include "fake_app_if.h"

#include "assembly_xml.h"
#include "module_type_xml.h"
#include "test_env.h"

FakeAppIF::FakeAppIF()
    : mResourcePath{ResourceDir()}
{}

FakeAppIF::FakeAppIF(const QString& resourcePath)
    : mResourcePath{resourcePath}
{}

void FakeAppIF::ChangeModuleType()
{
    // Raised first, so the hook already sees this call counted.
    ++mChangeModuleTypeCount;
    if (mOnChangeModuleType)
        mOnChangeModuleType();
}

void FakeAppIF::NewConnection()
{
    ++mNewConnectionCount;
    if (mOnNewConnection)
        mOnNewConnection();
}

void FakeAppIF::DisConnection()
{
    ++mDisConnectionCount;
}

CModuleTypeXMLIF* FakeAppIF::GetModuleTypeXMLObject() const
{
    // Nothing here keeps or deletes the new object.
    return new CModuleTypeXML;
}

CAssembliesXMLIF* FakeAppIF::GetAssembliesXMLObject() const
{
    return new CAssembliesXML;
}

CSerialIF& FakeAppIF::GetSerialIF() const
{
    if (mSerial)
        return *mSerial;
    // Being mutable, it can be returned as non-const from this const method.
    return mNullSerial;
}
