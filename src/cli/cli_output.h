#ifndef CLI_OUTPUT_H
#define CLI_OUTPUT_H

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <vector>

// Exit status of every command: a script can tell what happened without reading the output.
enum CliExit
{
    kExitOk = 0,  // every converter named did what was asked
    kExitFailed = 1,  // a converter did not, or did not answer
    kExitUsage = 2,  // the command line could not be understood
    kExitNothingFound = 3,  // no converter, or not the one named
    kExitRefused = 4  // not allowed: run mode, a module without settings, a plan that cannot run
};

// The version of the --json documents; raised when a member changes its meaning or goes.
const int kJsonSchemaVersion = 1;

// What the step of one converter printed on a thread of its own, held so that the converters'
// lines come out in the converters' order, never mixed.
struct CliHeldOutput
{
    struct Item
    {
        bool error;  // stderr (an error with its code), else a line on stdout
        QString text;
        QString code;
    };
    std::vector<Item> items;
};

// What a command prints: with --json one document on stdout and nothing else there; without,
// lines for people. Errors always go to stderr. Every failure leaves an error object in the
// document (code, message, exit status), so that a script never meets an empty stdout.
class CliOutput
{
public:
    explicit CliOutput(bool json, bool quiet = false)
        : mJson(json),
          mQuiet(quiet)
    {}

    bool Json() const { return mJson; }
    bool Quiet() const { return mQuiet; }
    // stdout, without --json only: what each converter did.
    void Line(const QString& text) const;
    // The same, for what --quiet leaves out (the steps of an update).
    void Detail(const QString& text) const;
    // stderr, in the window's words; the code (kebab-case) goes into the document's error
    // object when this is the failure the command ends with.
    static void Error(const QString& text, const QString& code = QString());

    // One converter's entry of the document; its outcome decides the exit status. result
    // names the entry's outcome when it is more than the exit status says (no-answer, say).
    void Add(QJsonObject entry, CliExit outcome, const QString& result = QString());
    // Raises the outcome without an entry (nothing found before any converter was reached).
    void Raise(CliExit outcome);
    // Prints the document (with --json) and returns the exit status.
    int Finish(const QString& command) const;
    // The document --json prints: the command, each converter's entry, the outcome and, when
    // it is not ok, the error.
    QJsonObject Document(const QString& command) const;
    CliExit Outcome() const { return mOutcome; }
    // The ports a search could not open, each {"port", "reason", "holder"}; in the document when
    // there are any.
    void SetRefusedPorts(const QJsonArray& ports) { mRefusedPorts = ports; }
    const QJsonArray& RefusedPorts() const { return mRefusedPorts; }
    bool Finished() const { return mFinished; }
    // The document has been printed by other means (an error document).
    void MarkFinished() const { mFinished = true; }

    // From now on this thread's lines and errors go into held (nullptr: printed again).
    static void HoldOnThisThread(CliHeldOutput* held);
    // Prints what was held, in its order, on the calling thread.
    static void Release(const CliHeldOutput& held);

    // The document of a command that ended before it had any output (usage, a refusal).
    static QJsonObject ErrorDocument(const QString& command, CliExit status);
    static void Print(const QJsonObject& document);
    // The error entry of a converter: code and message.
    static QJsonObject EntryError(const QString& code, const QString& message);

private:
    bool mJson;
    bool mQuiet;
    QJsonArray mEntries;
    CliExit mOutcome = kExitOk;
    QJsonArray mRefusedPorts;
    mutable bool mFinished = false;
};

// "ok", "failed", "nothing-found", "refused", "usage"
QString OutcomeName(CliExit outcome);
// Control characters (and the backslash) of a text a module reported, escaped for a terminal:
// a converter's name must not clear the screen, set the title or split a line.
QString EscapeControls(const QString& text);

#endif
