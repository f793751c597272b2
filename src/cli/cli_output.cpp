/*
 * Collects what a command has to say and gives it out as lines for people or as one JSON document,
 * with an exit status. Lines and errors are printed at once, or appended to a buffer when the
 * calling thread has set one, which Release prints later. Entries can only raise the outcome,
 * which Finish returns. The last error printed is shared by all threads under a mutex and fills
 * the document's error object when no entry brings its own.
 */
#include "cli_output.h"

#include <QJsonDocument>
#include <QMutex>

#include <cstdio>

namespace {

// Which outcome wins when converters of one command end differently.
int Severity(CliExit outcome)
{
    // The enum's numbers are not the ranking: kExitNothingFound is 3 but ranks 1, while
    // kExitFailed is 1 and ranks 3, as does kExitUsage.
    switch (outcome) {
    case kExitOk:
        return 0;
    case kExitNothingFound:
        return 1;
    case kExitRefused:
        return 2;
    default:
        return 3;
    }
}

// The last error shown: the message and code of a document that ends in failure.
QMutex sErrorMutex;
QString sLastError;
QString sLastCode;

QString LastError(QString* code)
{
    // Text and code are read under one lock, so they belong to the same error.
    QMutexLocker lock(&sErrorMutex);
    *code = sLastCode;
    return sLastError;
}

// The held output of the step running on this thread, if any.
thread_local CliHeldOutput* tHeld = nullptr;

const QChar kDelete(0x7F);
const QChar kLastC1(0x9F);

}  // namespace

QString OutcomeName(CliExit outcome)
{
    switch (outcome) {
    case kExitOk:
        return QStringLiteral("ok");
    case kExitNothingFound:
        return QStringLiteral("nothing-found");
    case kExitRefused:
        return QStringLiteral("refused");
    case kExitUsage:
        return QStringLiteral("usage");
    default:
        return QStringLiteral("failed");
    }
}

QString EscapeControls(const QString& text)
{
    QString shown;
    for (const QChar c : text) {
        // Doubling the backslash keeps the result unambiguous: an escape character 0x1B becomes
        // \x1b, while a name that spells out those four characters becomes \\x1b.
        if (c == QLatin1Char('\\'))
            shown += QStringLiteral("\\\\");
        else if (c < QChar(0x20) || (c >= kDelete && c <= kLastC1))
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

void CliOutput::Detail(const QString& text) const
{
    if (mQuiet)
        return;
    Line(text);
}

void CliOutput::Line(const QString& text) const
{
    if (mJson)
        return;
    if (tHeld) {
        tHeld->items.push_back({false, text, QString()});
        return;
    }
    fputs(qPrintable(text + QLatin1Char('\n')), stdout);
    // A piped stdout is buffered in blocks; the flush lets a reader see each line as it comes.
    fflush(stdout);
}

void CliOutput::Error(const QString& text, const QString& code)
{
    // Held errors become the last error when they are printed, in the converters' order.
    if (tHeld) {
        tHeld->items.push_back({true, text, code});
        return;
    }
    {
        QMutexLocker lock(&sErrorMutex);
        sLastError = text;
        sLastCode = code;
    }
    fputs(qPrintable(QStringLiteral("calvane-cli: %1\n").arg(text)), stderr);
    fflush(stderr);
}

void CliOutput::HoldOnThisThread(CliHeldOutput* held)
{
    // Only the pointer is kept, so the buffer must live until this thread sets nullptr or another
    // buffer.
    tHeld = held;
}

void CliOutput::Release(const CliHeldOutput& held)
{
    for (const CliHeldOutput::Item& item : held.items) {
        if (item.error) {
            Error(item.text, item.code);
        } else {
            // No test for --json is needed: Line drops its text before holding it, so only errors
            // are held then.
            fputs(qPrintable(item.text + QLatin1Char('\n')), stdout);
            fflush(stdout);
        }
    }
}

QJsonObject CliOutput::EntryError(const QString& code, const QString& message)
{
    return QJsonObject{{"code", code}, {"message", message}};
}

void CliOutput::Add(QJsonObject entry, CliExit outcome, const QString& result)
{
    entry["result"] = result.isEmpty() ? OutcomeName(outcome) : result;
    mEntries.append(entry);
    Raise(outcome);
}

void CliOutput::Raise(CliExit outcome)
{
    // A tie keeps the earlier outcome: kExitFailed followed by kExitUsage stays kExitFailed.
    if (Severity(outcome) > Severity(mOutcome))
        mOutcome = outcome;
}

QJsonObject CliOutput::ErrorDocument(const QString& command, CliExit status)
{
    QString code;
    QString message = LastError(&code);
    // The fallbacks fill in separately: an error without a code keeps its text and takes the
    // status name as code; with no error shown, a refusal gives "refused" for both.
    if (code.isEmpty())
        code = OutcomeName(status);
    if (message.isEmpty())
        message = code;
    QJsonObject document{{"schemaVersion", kJsonSchemaVersion}, {"result", OutcomeName(status)}};
    if (!command.isEmpty())
        document["command"] = command;
    document["error"] = QJsonObject{{"code", code}, {"message", message}, {"exitStatus", int(status)}};
    return document;
}

QJsonObject CliOutput::Document(const QString& command) const
{
    QJsonObject document{{"schemaVersion", kJsonSchemaVersion},
                         {"command", command},
                         {"converters", mEntries},
                         {"result", OutcomeName(mOutcome)}};
    if (!mRefusedPorts.isEmpty())
        document["refusedPorts"] = mRefusedPorts;
    if (mOutcome == kExitOk)
        return document;
    // The first converter that did not do what was asked names the failure; without one, the
    // last error shown does.
    QJsonObject error = ErrorDocument(command, mOutcome).value("error").toObject();
    for (const QJsonValue& value : mEntries) {
        const QJsonObject entryError = value.toObject().value("error").toObject();
        if (!entryError.isEmpty()) {
            // Only code and message are replaced; exitStatus stays that of the whole command.
            error["code"] = entryError.value("code");
            error["message"] = entryError.value("message");
            break;
        }
    }
    document["error"] = error;
    return document;
}

void CliOutput::Print(const QJsonObject& document)
{
    fputs(QJsonDocument(document).toJson(QJsonDocument::Indented).constData(), stdout);
    fflush(stdout);
}

int CliOutput::Finish(const QString& command) const
{
    mFinished = true;
    if (mJson)
        Print(Document(command));
    return mOutcome;
}
