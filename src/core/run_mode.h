#ifndef RUN_MODE_H
#define RUN_MODE_H

// Run mode values of sUserRunMode (declared in app_if.h).
enum
{
    kRunModeUser = 0,
    kRunModeUserAlternate = 1,  // behaves exactly like user mode
    kRunModeManufacturing = 2,
    kRunModeDeveloper = 3
};

// The run mode selected by the command line: only the first two characters of the first
// argument count ("-u", "-e", "-m", "-d"); anything else, or no argument, is user mode.
// Qt's own options (-display, -platform, -style, ...) and their values are not that argument.
int RunModeFromArguments(int argc, const char* const* argv);

#endif
