#ifndef MODULE_TYPES_H
#define MODULE_TYPES_H

#include <map>

#include <QString>

#include "module_type_ids.h"

// Which module types have release data installed below the resource directory, and where.
class CModuleTypes
{
public:
    explicit CModuleTypes(const QString& basePath);
    virtual ~CModuleTypes();
    CModuleTypes(const CModuleTypes&) = delete;
    CModuleTypes& operator=(const CModuleTypes&) = delete;

    // Scans "<base>/types"; adds to and overwrites what an earlier scan found.
    virtual void FindTypes();

    bool IsModuleTypeIDInList(ModuleTypeID id) const;
    // The type's directory ending in "/", or an empty text.
    QString GetPath(ModuleTypeID id) const;

private:
    QString mBasePath;
    std::map<ModuleTypeID, QString> mTypePaths;
};

#endif
