#include "module_types.h"

#include <QDebug>
#include <QDir>
#include <QStringList>

#include "assembly_xml.h"

CModuleTypes::CModuleTypes(const QString& basePath)
    : mBasePath{basePath}
{}

CModuleTypes::~CModuleTypes() = default;

void CModuleTypes::FindTypes()
{
    const QString typesDir = QStringLiteral("%1/types").arg(mBasePath);
    // Directory names are free; only the type inside each assembly file counts. Visiting them
    // in case-insensitive name order makes the last name win when two serve the same type.
    const QStringList entries =
            QDir(typesDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& entry : entries) {
        const QString assemblyPath = QStringLiteral("%1/%2/%3").arg(typesDir, entry, QStringLiteral("assembly.xml"));
        CAssembliesXML reader;
        if (!reader.load(mBasePath, assemblyPath)) {
            qDebug().noquote() << reader.getErrorStr();
            continue;
        }
        const ModuleTypeID type = reader.GetModuleTypeID();
        if (type >= kModuleTypeUnknown && type <= kModuleTypeKov3D)
            mTypePaths[type] = QStringLiteral("%1/%2/").arg(typesDir, entry);
    }
}

bool CModuleTypes::IsModuleTypeIDInList(ModuleTypeID id) const
{
    return mTypePaths.find(id) != mTypePaths.end();
}

QString CModuleTypes::GetPath(ModuleTypeID id) const
{
    const auto it = mTypePaths.find(id);
    return it == mTypePaths.end() ? QString() : it->second;
}
