/*
 * Serves a command-line session's engine: module type changes go to a callback if one is set, the
 * run mode is tested against fixed thresholds, and each XML getter returns a newly allocated
 * object.
 */
#include "cli_app_if.h"

#include "assembly_xml.h"
#include "linux_if.h"
#include "module_type_xml.h"

CliAppIF::CliAppIF(CTraceLog* trace)
    : mLink(trace),
      mResourcePath(LinuxIF::DefaultResourcePath())
{}

void CliAppIF::ChangeModuleType()
{
    if (mChanged)
        mChanged();
}

bool CliAppIF::IsManufacturingMode() const
{
    return sUserRunMode > 1;
}

bool CliAppIF::IsDevelopmentMode() const
{
    return sUserRunMode > 2;
}

CModuleTypeXMLIF* CliAppIF::GetModuleTypeXMLObject() const
{
    return new CModuleTypeXML;
}

CAssembliesXMLIF* CliAppIF::GetAssembliesXMLObject() const
{
    return new CAssembliesXML;
}

CSerialIF& CliAppIF::GetSerialIF() const
{
    return mLink.Serial();
}
