#ifndef COMMAND_LINE_H
#define COMMAND_LINE_H

#include <cstdio>

// What the command line asks for before any window or port is touched.
enum class CommandLineRequest
{
    RunWindow,
    ShowHelp,
    ShowVersion
};

// "--help"/"-h" and "--version"/"-v" anywhere on the line; everything else is left to the
// run-mode switch and to Qt. Plain C strings: it runs before the application object exists,
// which may not be creatable at all without a display.
CommandLineRequest ReadCommandLineRequest(int argc, const char* const* argv);

void PrintHelp(std::FILE* out, const char* program);
void PrintVersion(std::FILE* out);

#endif
