// The manual page of calvane-cli names every command, option, exit status and environment
// variable the program's --help does, and nothing the program does not know.
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include "cli_test_support.h"

namespace {

// Returns standard output alone and checks neither the start nor the exit, so a program that fails
// to run gives an empty text; initTestCase catches that for the general help by looking for two
// known commands.
QString Help(const QStringList& arguments)
{
    QProcess cli;
    cli.start(BinDir() + "/calvane-cli", arguments);
    cli.waitForFinished(30000);
    return QString::fromUtf8(cli.readAllStandardOutput());
}

// Gathers one capture group of every match, 0 being the whole match. Repeats collapse in the set,
// and the multiline option lets ^ match at each line start.
QSet<QString> Matches(const QString& text, const QString& pattern, int group = 0)
{
    QSet<QString> found;
    auto it = QRegularExpression(pattern, QRegularExpression::MultilineOption).globalMatch(text);
    while (it.hasNext())
        found.insert(it.next().captured(group));
    return found;
}

// The page as it reads: groff's escapes of dashes and fonts taken out.
QString Manual()
{
    QFile page(qEnvironmentVariable("CALVANE_SOURCE_DIR") + "/packaging/calvane-cli.1.in");
    if (!page.open(QIODevice::ReadOnly))
        return QString();
    QString text = QString::fromUtf8(page.readAll());
    // Dashes come first, then fonts: \fB\-\-json\fR ends as --json, the spelling the help uses and
    // the patterns below look for.
    text.replace("\\-", "-");
    text.remove(QRegularExpression("\\\\f[BIR]"));
    // The build's own placeholders (@CALVANE_RELEASE_DATE@) are no variables of the program.
    text.remove(QRegularExpression("@[A-Z_]+@"));
    return text;
}

}  // namespace

// The help texts are read once, before the cases, and compared with the page in both directions.
class TestCliManual : public QObject
{
    Q_OBJECT

    QString mManual;
    QString mGeneral;
    QSet<QString> mCommands;
    QSet<QString> mOptions;

private slots:
    void initTestCase()
    {
        mManual = Manual();
        QVERIFY(!mManual.isEmpty());
        mGeneral = Help({"--help"});
        mCommands = Matches(mGeneral, "^  ([a-z]+) ", 1);
        QVERIFY(mCommands.contains("update") && mCommands.contains("watch"));
        mOptions = Matches(mGeneral, "--[a-z][a-z-]*");
        // Only an option that opens a line counts here, after an optional short form: "  -j,
        // --json" gives --json, while one mentioned within a description is passed over.
        for (const QString& command : mCommands)
            mOptions += Matches(Help({command, "--help"}), "^\\s+(?:-[a-zA-Z?], )?(--[a-z][a-z-]*)", 1);
    }

    void namesEveryCommandAndOption()
    {
        const QString commands = mManual.section(".SH COMMANDS", 1).section(".SH ", 0, 0);
        for (const QString& command : mCommands)
            QVERIFY2(commands.contains(QRegularExpression(".B[I]? " + command + "\\b")), qPrintable(command));
        // The lookahead keeps a longer name from standing in for a shorter one: --keep-dir does
        // not count as --keep.
        for (const QString& option : mOptions)
            QVERIFY2(mManual.contains(QRegularExpression(QRegularExpression::escape(option) + "(?![a-z-])")),
                     qPrintable(option));
    }

    void namesNothingTheProgramDoesNotKnow()
    {
        for (const QString& option : Matches(mManual, "--[a-z][a-z-]*"))
            QVERIFY2(mOptions.contains(option), qPrintable(option));
        for (const QString& variable : Matches(mManual, "CALVANE_[A-Z_]+"))
            QVERIFY2(mGeneral.contains(variable), qPrintable(variable));
    }

    void namesEveryExitStatusAndVariable()
    {
        const QString exits = mManual.section(".SH \"EXIT STATUS\"", 1).section(".SH ", 0, 0);
        // Keeps the rest of the heading's line and the one after it, so statuses must fit there.
        const QString said = mGeneral.section("Exit status:", 1).section("\n", 0, 1);
        const QSet<QString> statuses = Matches(said, "\\b([0-9]) ", 1);
        // Without a fixed count, a reworded help could leave the set empty and the loop below
        // would pass unchecked.
        QCOMPARE(statuses.size(), 5);
        for (const QString& status : statuses)
            QVERIFY2(exits.contains(".B " + status + "\n"), qPrintable(status));
        const QString environment = mManual.section(".SH ENVIRONMENT", 1).section(".SH ", 0, 0);
        for (const QString& variable : Matches(mGeneral, "CALVANE_[A-Z_]+"))
            QVERIFY2(environment.contains(".B " + variable + "\n"), qPrintable(variable));
    }
};

QTEST_GUILESS_MAIN(TestCliManual)
#include "tst_cli_manual.moc"
