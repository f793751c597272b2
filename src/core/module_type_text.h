#ifndef MODULE_TYPE_TEXT_H
#define MODULE_TYPE_TEXT_H

#include <QString>

// The highest module type id an identity write accepts.
const int kMaxModuleTypeId = 9;

// A module type as a person types it: a model name ("Kov-3G", "KOV-3G", "TOLK", "Kov-3D",
// "KOV-3D", translated in the window's context) or the number; 0 for anything else.
int ModuleTypeIdFromText(const QString& text);

#endif
