// What a failed update's code tells the user: a cause and a next step for every code an update
// can end with, and the README's table of them.
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include "cmd_engine.h"
#include "comm_protocol.h"
#include "test_env.h"
#include "update_codes.h"
#include "update_failure_text.h"

namespace {

const int kLowestProtocolCode = -21;

// The engine results the steps can return: every protocol failure through the mappings the
// downloads, the identity writes and the reset use, and the refusals before and between them.
QList<int> StepResults()
{
    QList<int> results{CCmdEngine::kResultNotConnected, CCmdEngine::kResultNotConfigured,
                       CCmdEngine::kResultNoModuleInfo, CCmdEngine::kResultFileReadError,
                       CCmdEngine::kResultBadInterface};
    for (int comm = -1; comm >= kLowestProtocolCode; --comm)
        results << CCmdEngine::MapDownloadResult(comm, true) << CCmdEngine::MapDownloadResult(comm, false)
                << CCmdEngine::MapIdentityResult(comm) << CCmdEngine::MapResetResult(comm);
    results << kUpdateNoRelease << kUpdateModuleNotBack << kUpdateNoFPGADefinition << kUpdateNoLUTDefinition
            << kUpdateConnectionBusy;
    return results;
}

}  // namespace

class TestUpdateFailureText : public QObject
{
    Q_OBJECT

private slots:
    void everyEndIsExplained()
    {
        const QString generalCause = CUpdateFailureText::Cause(1);
        const QList<int> codes = CUpdateFailureText::Codes();
        for (int code : StepResults()) {
            QVERIFY2(codes.contains(code), qPrintable(QString::number(code)));
            QVERIFY(CUpdateFailureText::Cause(code) != generalCause);
            QVERIFY(!CUpdateFailureText::NextStep(code).isEmpty());
        }
        // Each cause is said once; the next steps may be shared.
        QSet<QString> causes;
        for (int code : codes)
            causes.insert(CUpdateFailureText::Cause(code));
        QCOMPARE(causes.size(), codes.size());
        QVERIFY(!codes.contains(0));
    }

    void texts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("not back after the restart")
                << -41
                << "The converter did not come back after its restart. Leave the converter plugged in, press "
                   "File > Refresh, and run the update again.";
        QTest::newRow("pulled or silent") << -10 << "The converter stopped answering during the update";
        QTest::newRow("image unusable") << -12 << "Reinstall the program";
        QTest::newRow("a code no step returns") << -99 << "a code this program does not explain";
    }
    void texts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QVERIFY2(CUpdateFailureText::Text(code).contains(text), qPrintable(CUpdateFailureText::Text(code)));
        QVERIFY(CUpdateFailureText::Text(code).startsWith(CUpdateFailureText::Cause(code)));
        QVERIFY(CUpdateFailureText::Text(code).endsWith(CUpdateFailureText::NextStep(code)));
    }

    // The command line has no menu and the window no flags: each one's next step names only what
    // its own user can do, for every code and for one no step returns.
    void eachFrontEndNamesItsOwnActions()
    {
        const QRegularExpression flag(QStringLiteral("(^|\\s|\\()--[a-z]"));
        // The list is held by name: a range over "Codes() << -99" would run over a reference to
        // a temporary already destroyed.
        QList<int> codes = CUpdateFailureText::Codes();
        codes << -99;
        for (int code : codes) {
            const QString window = CUpdateFailureText::NextStep(code);
            const QString cli = CUpdateFailureText::NextStep(code, CUpdateFailureText::Audience::CommandLine);
            QVERIFY2(!cli.contains("File >"), qPrintable(QString::number(code) + ": " + cli));
            QVERIFY2(!window.contains(flag) && !window.contains("calvane-cli"),
                     qPrintable(QString::number(code) + ": " + window));
            QVERIFY(CUpdateFailureText::Text(code, CUpdateFailureText::Audience::CommandLine).endsWith(cli));
        }
        QCOMPARE(CUpdateFailureText::NextStep(-41, CUpdateFailureText::Audience::CommandLine),
                 QString("Leave the converter plugged in and run the update again (calvane-cli list shows whether "
                         "it is found)."));
    }

    // The README's table names every code with the cause the program gives.
    void readmeTable()
    {
        QFile readme(TestEnv("CALVANE_SOURCE_DIR") + "/README.md");
        QVERIFY(readme.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(readme.readAll());
        for (int code : CUpdateFailureText::Codes()) {
            const QRegularExpression row(QStringLiteral("\\n\\| %1 \\| ([^|]*) \\|").arg(code));
            const QRegularExpressionMatch match = row.match(text);
            QVERIFY2(match.hasMatch(), qPrintable(QString::number(code)));
            QCOMPARE(match.captured(1).trimmed(), CUpdateFailureText::Cause(code));
        }
    }
};

QTEST_GUILESS_MAIN(TestUpdateFailureText)
#include "tst_update_failure_text.moc"
