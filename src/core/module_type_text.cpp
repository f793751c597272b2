#include "module_type_text.h"

#include <QCoreApplication>

#include "module_type_ids.h"

int ModuleTypeIdFromText(const QString& text)
{
    auto is = [&text](const char* name) { return text == QCoreApplication::translate("MainWindow", name); };
    if (is("Kov-3G") || is("KOV-3G"))
        return kModuleTypeKov3G;
    if (is("TOLK"))
        return kModuleTypeTolk;
    if (is("Kov-3D") || is("KOV-3D"))
        return kModuleTypeKov3D;
    return text.toInt();
}
