#ifndef CLI_OUTPUT_H
#define CLI_OUTPUT_H

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Exit status of every command: a script can tell what happened without reading the output.
enum CliExit
{
    kExitOk = 0,  // every converter named did what was asked
    kExitFailed = 1,  // a converter did not
    kExitUsage = 2,  // the command line could not be understood
    kExitNothingFound = 3,  // no converter, or not the one named
    kExitRefused = 4  // not allowed: run mode, a module without settings, a plan that cannot run
};

// What a command prints: with --json one document on stdout and nothing else there; without,
// lines for people. Errors always go to stderr.
class CliOutput
{
public:
    explicit CliOutput(bool json)
        : mJson(json)
    {}

    bool Json() const { return mJson; }
    void Line(const QString& text) const;  // stdout, without --json only
    static void Error(const QString& text);  // stderr

    // One converter's entry of the document; its outcome decides the exit status.
    void Add(QJsonObject entry, CliExit outcome);
    // Raises the outcome without an entry (nothing found before any converter was reached).
    void Raise(CliExit outcome);
    int Finish(const QString& command) const;
    // The document --json prints: the command, each converter's entry and the outcome.
    QJsonObject Document(const QString& command) const;
    // The worst outcome so far.
    CliExit Outcome() const { return mOutcome; }
    // The ports a search could not open, each {"port", "reason", "holder"}; in the document when
    // there are any.
    void SetRefusedPorts(const QJsonArray& ports) { mRefusedPorts = ports; }

private:
    bool mJson;
    QJsonArray mEntries;
    CliExit mOutcome = kExitOk;
    QJsonArray mRefusedPorts;
};

// "ok", "failed", "nothing found", "refused"
QString OutcomeName(CliExit outcome);

#endif
