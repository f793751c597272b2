#include "run_mode.h"

#include <cstring>

#include "app_if.h"

int sUserRunMode = kRunModeUser;

namespace {

// Options the Qt application object takes for itself; without this list "-display :1" would
// select developer mode. Those marked take the next argument as their value.
struct QtOption
{
    const char* name;
    bool takesValue;
};

const QtOption kQtOptions[] = {{"platform", true},
                               {"platformpluginpath", true},
                               {"platformtheme", true},
                               {"plugin", true},
                               {"qwindowgeometry", true},
                               {"qwindowicon", true},
                               {"icon", true},
                               {"qwindowtitle", true},
                               {"session", true},
                               {"display", true},
                               {"geometry", true},
                               {"name", true},
                               {"title", true},
                               {"visual", true},
                               {"ncols", true},
                               {"style", true},
                               {"stylesheet", true},
                               {"reverse", false},
                               {"widgetcount", false},
                               {"nograb", false},
                               {"dograb", false},
                               {"cmap", false},
                               {"testability", false},
                               {"qmljsdebugger", false}};

// How many arguments the Qt option starting with this argument spans: 0 when it is not one of Qt's.
int QtOptionSpan(const char* argument)
{
    if (argument[0] != '-')
        return 0;
    // Qt reads "--style" as "-style", and "-style=fusion" carries its value inline.
    const char* name = argument[1] == '-' ? argument + 2 : argument + 1;
    const char* equals = std::strchr(name, '=');
    const size_t length = equals ? static_cast<size_t>(equals - name) : std::strlen(name);
    for (const QtOption& option : kQtOptions) {
        if (std::strlen(option.name) == length && std::strncmp(option.name, name, length) == 0)
            return option.takesValue && !equals ? 2 : 1;
    }
    return 0;
}

}  // namespace

int RunModeFromArguments(int argc, const char* const* argv)
{
    if (argv == nullptr)
        return kRunModeUser;
    // The first argument is the first one the application object leaves to the program.
    int index = 1;
    while (index < argc && argv[index] != nullptr) {
        const int span = QtOptionSpan(argv[index]);
        if (span == 0)
            break;
        index += span;
    }
    if (index >= argc || argv[index] == nullptr)
        return kRunModeUser;
    const char* first = argv[index];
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
