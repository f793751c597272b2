/*
 * Reports what converters are doing in two independent ways: as JSON events, one per line, to
 * stderr or a file, and as progress text on stderr for a person. Emit feeds both, and ShowProgress
 * drops what is not worth showing. Open chooses the sink and SetProgress switches the text on, so
 * both belong before the first Emit; Close erases the rewritten line and closes the file. The
 * state is static and shared between threads, guarded by one mutex.
 */
#include "cli_events.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QRegularExpression>

#include <cstdio>
#include <unistd.h>

#include "cli_output.h"

namespace {

// Not recursive: WriteEvent and ShowProgress run with it held, so calling Emit or Close from them
// would deadlock.
QMutex sMutex;
CliEvents::Sink sSink = CliEvents::kNone;
QFile sFile;
bool sProgress = false;
bool sTerminal = false;
// What each converter is doing, for the line rewritten in place.
QMap<QString, QString> sShown;
const int kPercent = 100;
// A line longer than the terminal would wrap and no longer be rewritten in place.
const int kLineWidth = 160;

// Each line is flushed at once, so that a reader following the output need not wait for a buffer
// to fill.
void WriteEvent(const QByteArray& line)
{
    if (sSink == CliEvents::kStderr) {
        fputs(line.constData(), stderr);
        fflush(stderr);
    } else if (sSink == CliEvents::kFile) {
        sFile.write(line);
        sFile.flush();
    }
}

// /dev/ttyUSB0 becomes ttyUSB0; a name without a slash stays whole.
QString ShortName(const QString& converter)
{
    return converter.section(QLatin1Char('/'), -1);
}

void ShowProgress(const QString& converter, const QString& step, const QString& event, double fraction,
                  const QString& message)
{
    // A connection is over in a moment; what a person waits for is an update's steps.
    if (!sProgress || message.isEmpty() || step == QLatin1String("connect"))
        return;
    QString text = message;
    // The cast cuts off the decimals: 0.426 shows 42% and 0.999 shows 99%, not 100%.
    if (event == QLatin1String("progress"))
        text += QStringLiteral(" %1%").arg(int(fraction * kPercent));
    if (!sTerminal) {
        // A log gets each step once, not every block.
        if (event != QLatin1String("progress"))
            fprintf(stderr, "%s: %s\n", qPrintable(converter), qPrintable(EscapeControls(text)));
        fflush(stderr);
        return;
    }
    // An entry stays until Close, so a finished converter keeps showing its last text. The map
    // sorts by name, which keeps the order in the line steady.
    sShown[ShortName(converter)] = text;
    QStringList parts;
    for (auto it = sShown.begin(); it != sShown.end(); ++it)
        parts << QStringLiteral("%1: %2").arg(it.key(), it.value());
    // Escaped before the cut, so that the limit counts the characters really printed.
    const QString line = EscapeControls(parts.join(QStringLiteral(" | "))).left(kLineWidth);
    // Goes back to the first column and erases the line; without a newline, the next call can
    // overwrite it.
    fprintf(stderr, "\r\033[K%s", qPrintable(line));
    fflush(stderr);
}

}  // namespace

bool CliEvents::Open(Sink sink, const QString& target, QString* error)
{
    QMutexLocker lock(&sMutex);
    sSink = sink;
    if (sink != kFile)
        return true;
    bool isNumber = false;
    // A number such as 3 is taken as a descriptor that is already open, and DontCloseHandle leaves
    // it open when sFile closes. A file of that name has to be given as ./3.
    const int fd = target.toInt(&isNumber);
    bool opened = false;
    if (isNumber) {
        opened = sFile.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
    } else {
        sFile.setFileName(target);
        opened = sFile.open(QIODevice::WriteOnly | QIODevice::Append);
    }
    if (!opened) {
        *error = sFile.errorString();
        // Without this, Emit would go on writing to a file that did not open.
        sSink = kNone;
    }
    return opened;
}

void CliEvents::SetProgress(bool shown)
{
    QMutexLocker lock(&sMutex);
    sProgress = shown;
    sTerminal = ::isatty(STDERR_FILENO);
}

void CliEvents::Close()
{
    QMutexLocker lock(&sMutex);
    // Only a terminal has a line to erase; in a log sShown stays empty.
    if (sProgress && sTerminal && !sShown.isEmpty())
        fputs("\r\033[K", stderr);
    sShown.clear();
    if (sFile.isOpen())
        sFile.close();
}

void CliEvents::Emit(const QString& converter, const QString& step, const QString& event, double fraction,
                     const QString& message)
{
    QMutexLocker lock(&sMutex);
    if (sSink != kNone) {
        QJsonObject object{{"time", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                           {"converter", converter},
                           {"step", step},
                           {"event", event}};
        // A negative fraction leaves the key out. Others are rounded to three decimals: 0.42857
        // becomes 428.57, then 429, then 0.429.
        if (fraction >= 0)
            object["fraction"] = qRound(fraction * 1000) / 1000.0;
        if (!message.isEmpty())
            object["message"] = message;
        // JSON escapes line breaks inside strings, so the newline added here ends exactly one
        // event.
        WriteEvent(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
    }
    ShowProgress(converter, step, event, fraction, message);
}

QString CliEvents::StepOf(const QString& updateMessage)
{
    // The update's own words begin its steps; they are the untranslated texts here.
    static const QList<QPair<QRegularExpression, QString>> kSteps{
            {QRegularExpression(QStringLiteral("^Updating CNC Application")), QStringLiteral("application")},
            {QRegularExpression(QStringLiteral("^Reconnecting")), QStringLiteral("reboot-wait")},
            {QRegularExpression(QStringLiteral("^Configuring the module")), QStringLiteral("configuration")},
            {QRegularExpression(QStringLiteral("^Updating FPGA \\d+")), QStringLiteral("fpga-image")},
            {QRegularExpression(QStringLiteral("^Updating Lookup Table \\d+")), QStringLiteral("lookup-table")},
            {QRegularExpression(QStringLiteral("^(Update Succeeded|Update Failed|Manufacturing - )")),
             QStringLiteral("cleanup")}};
    // The first match wins, at the start of the message only: "Updating FPGA 2" gives fpga-image,
    // while "Updating FPGA" without a number gives a null string.
    for (const auto& step : kSteps)
        if (step.first.match(updateMessage).hasMatch())
            return step.second;
    return QString();
}
