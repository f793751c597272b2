#include "run_mode.h"

#include "app_if.h"

int sUserRunMode = kRunModeUser;

int RunModeFromArguments(int argc, const char* const* argv)
{
    if (argc < 2 || argv == nullptr || argv[1] == nullptr)
        return kRunModeUser;
    const char* first = argv[1];
    // Launchers may add arguments of their own; an unknown switch is never an error.
    if (first[0] != '-' || first[1] == '\0')
        return kRunModeUser;
    switch (first[1]) {
    case 'u':
        return kRunModeUser;
    case 'e':
        return kRunModeUserAlternate;
    case 'm':
        return kRunModeManufacturing;
    case 'd':
        return kRunModeDeveloper;
    default:
        return kRunModeUser;
    }
}
