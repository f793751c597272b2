#ifndef CLI_EVENTS_H
#define CLI_EVENTS_H

#include <QString>

// What a command is doing while it runs, for two readers. A test executive gets one JSON object
// a line (--events: converter, step, event, fraction, message, time) on stderr, a file or a
// descriptor; a person gets progress on stderr: one line rewritten in place on a terminal,
// a line per step otherwise, nothing with --quiet. Safe to call from every converter's thread.
class CliEvents
{
public:
    enum Sink
    {
        kNone,
        kStderr,
        kFile
    };
    // Where the events go; false (with the reason) when the file or descriptor cannot be written.
    static bool Open(Sink sink, const QString& target, QString* error);
    // Progress lines for people on stderr.
    static void SetProgress(bool shown);
    static void Close();

    // A step begins (start), advances (progress, fraction 0 to 1), ends (end) or says something
    // on the way (message). A fraction below 0 is left out.
    static void Emit(const QString& converter, const QString& step, const QString& event, double fraction,
                     const QString& message);

    // The machine's name of the step an update message begins, or empty when it begins none.
    static QString StepOf(const QString& updateMessage);
};

#endif
