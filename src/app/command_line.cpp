/*
 * Decides from the raw arguments whether to print help, print the version or run the window, and
 * does the printing. The scan only returns a request; the caller acts on it and picks the output
 * stream.
 */
#include "command_line.h"

#include <cstring>

CommandLineRequest ReadCommandLineRequest(int argc, const char* const* argv)
{
    // Starts past the program name and stops at a null entry even if argc is larger.
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        const char* argument = argv[i];
        // Whole arguments are compared, and the first match wins: "-v -h" shows the version, while
        // "-vh" matches nothing and runs the window.
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0)
            return CommandLineRequest::ShowHelp;
        if (std::strcmp(argument, "--version") == 0 || std::strcmp(argument, "-v") == 0)
            return CommandLineRequest::ShowVersion;
    }
    return CommandLineRequest::RunWindow;
}

void PrintHelp(std::FILE* out, const char* program)
{
    // This is a printf format, so a literal percent sign added to the text must be doubled.
    std::fprintf(out,
                 "Usage: %s [-u|-e|-m|-d] [Qt options]\n"
                 "Configures Brenlo video converters and brings their firmware up to date.\n"
                 "\n"
                 "Run modes (only the first two characters of the first argument count):\n"
                 "  -u, -e         user mode (the default)\n"
                 "  -m             manufacturing mode: identity fields and manufacturing steps\n"
                 "  -d             developer mode: also the Mode menu and the register strip\n"
                 "  -h, --help     print this help and exit\n"
                 "  -v, --version  print the version and exit\n"
                 "\n"
                 "Environment:\n"
                 "  CALVANE_PORT_DIR      also probe every link in this directory (simulator)\n"
                 "  CALVANE_SYSTEM_PORTS  0 leaves the machine's own serial devices out\n"
                 "  CALVANE_RESOURCE_DIR  release data (default: <program dir>/../share/brenlo-calvane)\n"
                 "\n"
                 "See calvane(1) for device access and where preferences are kept.\n",
                 program);
}

void PrintVersion(std::FILE* out)
{
    std::fprintf(out, "calvane %s\n", CALVANE_VERSION_TEXT);
}
