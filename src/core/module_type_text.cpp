/*
 * Turns text into a module type id in two ways. The lenient function matches the window's
 * translated names exactly and otherwise reads a number without a range check. The strict one
 * ignores case and outer spaces, accepts only listed types by name, and reports failure as -1.
 */
#include "module_type_text.h"

#include <QCoreApplication>

#include <QDir>

#include "module_type.h"
#include "module_type_ids.h"
#include "module_types.h"

int ModuleTypeIdFromText(const QString& text)
{
    // The names are marked where they stand so that lupdate keeps them in the window's context.
    static const char* const kKov3GNames[] = {QT_TRANSLATE_NOOP("MainWindow", "Kov-3G"),
                                              QT_TRANSLATE_NOOP("MainWindow", "KOV-3G")};
    static const char* const kTolkNames[] = {QT_TRANSLATE_NOOP("MainWindow", "TOLK")};
    static const char* const kKov3DNames[] = {QT_TRANSLATE_NOOP("MainWindow", "Kov-3D"),
                                              QT_TRANSLATE_NOOP("MainWindow", "KOV-3D")};
    // The generic reference parameter keeps the array type, so arrays of different lengths can be
    // looped over.
    auto isOneOf = [&text](auto& names) {
        for (const char* name : names)
            if (text == QCoreApplication::translate("MainWindow", name))
                return true;
        return false;
    };
    if (isOneOf(kKov3GNames))
        return kModuleTypeKov3G;
    if (isOneOf(kTolkNames))
        return kModuleTypeTolk;
    if (isOneOf(kKov3DNames))
        return kModuleTypeKov3D;
    // Text that is no number gives 0, which is kModuleTypeUnknown.
    return text.toInt();
}

int StrictModuleTypeIdFromText(const QString& text, const CModuleTypes& types)
{
    const QString name = text.trimmed();
    for (int id = kModuleTypeUnknown; id <= kModuleTypeKov3D; ++id) {
        if (!types.IsModuleTypeIDInList(id))
            continue;
        // The last folder name of the type's path is accepted as a second name.
        const QString setName = QDir(types.GetPath(id)).dirName();
        if (name.compare(CModuleType::GetModuleTypeIDName(id), Qt::CaseInsensitive) == 0 ||
            name.compare(setName, Qt::CaseInsensitive) == 0)
            return id;
    }
    bool ok = false;
    const int id = name.toInt(&ok, 10);
    // The ok flag separates a typed "0" from unreadable text. A number need not belong to a listed
    // type.
    return ok && id >= 0 && id <= kMaxModuleTypeId ? id : -1;
}
