#include "cli_output.h"

#include <QJsonDocument>

#include <cstdio>

namespace {

// Which outcome wins when converters of one command end differently.
int Severity(CliExit outcome)
{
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

}  // namespace

QString OutcomeName(CliExit outcome)
{
    switch (outcome) {
    case kExitOk:
        return QStringLiteral("ok");
    case kExitNothingFound:
        return QStringLiteral("nothing found");
    case kExitRefused:
        return QStringLiteral("refused");
    case kExitUsage:
        return QStringLiteral("usage");
    default:
        return QStringLiteral("failed");
    }
}

void CliOutput::Line(const QString& text) const
{
    if (mJson)
        return;
    fputs(qPrintable(text + QLatin1Char('\n')), stdout);
    fflush(stdout);
}

void CliOutput::Error(const QString& text)
{
    fputs(qPrintable(QStringLiteral("calvane-cli: %1\n").arg(text)), stderr);
}

void CliOutput::Add(QJsonObject entry, CliExit outcome)
{
    entry["result"] = OutcomeName(outcome);
    mEntries.append(entry);
    Raise(outcome);
}

void CliOutput::Raise(CliExit outcome)
{
    if (Severity(outcome) > Severity(mOutcome))
        mOutcome = outcome;
}

QJsonObject CliOutput::Document(const QString& command) const
{
    QJsonObject document{{"command", command}, {"converters", mEntries}, {"result", OutcomeName(mOutcome)}};
    if (!mRefusedPorts.isEmpty())
        document["refusedPorts"] = mRefusedPorts;
    return document;
}

int CliOutput::Finish(const QString& command) const
{
    if (mJson) {
        fputs(QJsonDocument(Document(command)).toJson(QJsonDocument::Indented).constData(), stdout);
        fflush(stdout);
    }
    return mOutcome;
}
