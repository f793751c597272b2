/*
 * Builds the table of the tool's commands, pairing what the help says about each with the function
 * that carries it out. Nothing is parsed or run while the table is built: its options are only
 * descriptions, and a command gets the parsed values through the CliContext handed to its run
 * function. The commands look those values up by text, as MaxFailures() does with max-failures and
 * UpdateOptions() with keep-dir, so a spelling changed here has to change in the lookups too; the
 * compiler does not notice a mismatch.
 */
#include "cli_commands.h"

// Each call builds a new list and returns it by value, so a caller may keep or change its copy.
// The run functions expect context.arguments without the command's own name: for "settings save
// PORT FILE", RunSettings finds "save" at index 0 and takes FILE from the end.
QList<CliCommand> CliCommands()
{
    // The third argument, the value name, is what makes the option take a value; without it the
    // parser would treat --name as a bare switch and the text after it as a positional argument.
    const QCommandLineOption name(QStringLiteral("name"), QStringLiteral("Module name to write."),
                                  QStringLiteral("NAME"));
    // The accepted types stand only in the help text. The parser passes on whatever was typed, so
    // checking it is left to the command.
    const QCommandLineOption type(QStringLiteral("type"),
                                  QStringLiteral("Module type to write: KOV-3G, TOLK, KOV-3D or its number."),
                                  QStringLiteral("TYPE"));
    // Has no default value: left out, it reads as an empty string, and only isSet() tells that
    // from an empty value given on purpose.
    const QCommandLineOption assembly(QStringLiteral("assembly"), QStringLiteral("Board assembly number to write."),
                                      QStringLiteral("NUMBER"));
    // Every command that acts on several converters stops starting them after N failures.
    const QCommandLineOption maxFailures(
            QStringLiteral("max-failures"),
            QStringLiteral("Act on no further converter once N have failed (0: no limit): the converters then act "
                           "one after another and the rest are reported as not started (update: none starts once N "
                           "have failed to be reached)."),
            QStringLiteral("N"));
    // The braces fill CliCommand by position, and syntax and summary are both QString, so swapping
    // them still compiles. A row without max-failures runs without a limit, since MaxFailures()
    // then returns 0. With --max-failures 2, ForEach runs the steps in target order and reports
    // connected converters after the second failure as not-started. The watch row declares that
    // option itself, with its own wording under the same name. Both update and watch go through
    // UpdateOptions(), so renaming no-keep-settings or keep-dir means changing both rows and that
    // function.
    return {
            {QStringLiteral("list"),
             QString(),
             QStringLiteral("Every converter found: port, name, serial number, type, installed release and the "
                            "release check, newest release for its board."),
             {maxFailures},
             RunList},
            {QStringLiteral("info"),
             QStringLiteral("PORT..."),
             QStringLiteral("Identity and every firmware version a converter reports."),
             {maxFailures},
             RunInfo},
            {QStringLiteral("settings"),
             QStringLiteral("save|load PORT FILE | revert PORT..."),
             QStringLiteral("Save a converter's settings to a device settings file, load one into it, or revert it "
                            "to the factory settings. The files are the window's."),
             {maxFailures},
             RunSettings},
            {QStringLiteral("identity"),
             QStringLiteral("PORT"),
             QStringLiteral("Write a converter's identity (--mode manufacturing or developer). Here --serial is the "
                            "serial number to write."),
             {name, type, assembly},
             RunIdentity},
            {QStringLiteral("registers"),
             QStringLiteral("PORT [ADDR[=VALUE]...]"),
             QStringLiteral("Read status registers (hex addresses 0 to 3f; all without ADDR) and write those given "
                            "a value (--mode developer)."),
             {maxFailures},
             RunRegisters},
            {QStringLiteral("plan"),
             QStringLiteral("PORT..."),
             QStringLiteral("What an update would write, the files it reads and its time on the line; writes "
                            "nothing."),
             {{QStringLiteral("allow-unverified-release"),
               QStringLiteral("Accept release data that has no manifest, as update does with this option.")},
              maxFailures},
             RunPlan},
            {QStringLiteral("update"),
             QStringLiteral("PORT..."),
             QStringLiteral("Bring converters to the newest release for their boards, each on a thread of its own, "
                            "keeping their settings; a report at the end."),
             {{QStringLiteral("dry-run"), QStringLiteral("Write nothing: the plan.")},
              {QStringLiteral("keep-settings"),
               QStringLiteral("Keep each converter's settings over the update (the default).")},
              {QStringLiteral("no-keep-settings"), QStringLiteral("Leave the settings to the new release.")},
              {QStringLiteral("report"), QStringLiteral("Write the report (the --json document) to FILE as well."),
               QStringLiteral("FILE")},
              {QStringLiteral("keep-dir"),
               QStringLiteral("Where the kept settings files go (default: $XDG_STATE_HOME/brenlo-calvane, else "
                              "~/.local/state/brenlo-calvane)."),
               QStringLiteral("DIR")},
              {QStringLiteral("allow-unverified-release"),
               QStringLiteral("Send release data that has no manifest (a folder made by hand); its files are "
                              "still checked for presence and size.")},
              maxFailures},
             RunUpdate},
            {QStringLiteral("history"),
             QString(),
             QStringLiteral("The updates recorded in $XDG_STATE_HOME/brenlo-calvane/history.jsonl, oldest first "
                            "(--serial SN: that converter's); an update that did not finish is marked, and the "
                            "next update of the converter repairs it."),
             {},
             RunHistory},
            {QStringLiteral("watch"),
             QStringLiteral("update|plan"),
             QStringLiteral("Wait for converters and update (or plan) each one plugged in, report it and wait for "
                            "the next, until interrupted (SIGINT, SIGTERM). A unit plugged in again is a new unit."),
             {{QStringLiteral("max-failures"),
               QStringLiteral("Start no further unit after N failed ones, and end once the running ones have."),
               QStringLiteral("N")},
              {QStringLiteral("keep-settings"),
               QStringLiteral("Keep each converter's settings over the update (the default).")},
              {QStringLiteral("no-keep-settings"), QStringLiteral("Leave the settings to the new release.")},
              {QStringLiteral("keep-dir"),
               QStringLiteral("Where the kept settings files go (default: the current directory)."),
               QStringLiteral("DIR")}},
             RunWatch},
            DoctorCommand(),
    };
}
