#ifndef MODULE_TYPE_TEXT_H
#define MODULE_TYPE_TEXT_H

#include <QString>

// The highest module type id an identity write accepts.
const int kMaxModuleTypeId = 9;

// A module type as a person types it: a model name ("Kov-3G", "KOV-3G", "TOLK", "Kov-3D",
// "KOV-3D", translated in the window's context) or the number; 0 for anything else.
int ModuleTypeIdFromText(const QString& text);

class CModuleTypes;

// A module type as a script names it: the type name of an installed release set ("KOV-3G",
// "TOLK", "KOV-3D", "Unknown") or the set's directory name ("kov3g"), in any case, or a
// decimal number 0 to kMaxModuleTypeId; -1 for anything else, which must write nothing.
int StrictModuleTypeIdFromText(const QString& text, const CModuleTypes& types);

#endif
