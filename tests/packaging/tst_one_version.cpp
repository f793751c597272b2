/*
 * Compares the version reported by the built programs and three packaging files with
 * CALVANE_VERSION, one test per source. The file tests go through ReadAll, which turns an
 * unopenable file into empty bytes, so a missing file surfaces as a failed parse, prefix or match.
 * The tests share no state and can run in any order.
 */
#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include "child_process.h"
#include "test_env.h"

// One version, the project's own (CMake's project version, given to the tests): the programs,
// the AppStream release, the manual pages and the upstream part of debian/changelog agree on it.
// The window's About box is checked with the window (tst_mainwindow_frame).
class TestOneVersion : public QObject
{
    Q_OBJECT

private:
    static QString Version() { return TestEnv("CALVANE_VERSION"); }
    static QByteArray ReadAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void programsPrintIt_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("window") << "calvane";
        QTest::newRow("command line") << "calvane-cli";
        QTest::newRow("simulator") << "calvane-sim";
    }
    void programsPrintIt()
    {
        QFETCH(QString, program);
        QProcess process;
        EndWithTest(process);
        process.start(BinDir() + "/" + program, {"--version"});
        // Also false when the program could not be started, so a missing binary fails here and not
        // at the exit code.
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 0);
        // The whole output must match, for example "calvane-cli 1.4.0" and one newline; an extra
        // line fails.
        QCOMPARE(QString::fromLocal8Bit(process.readAllStandardOutput()), program + " " + Version() + "\n");
    }

    void metainfoNamesItAsTheNewestRelease()
    {
        QDomDocument metainfo;
        QVERIFY(metainfo.setContent(
                ReadAll(TestEnv("CALVANE_PACKAGING_DIR") + "/" + TestEnv("CALVANE_APP_ID") + ".metainfo.xml")));
        // Takes the first release in document order, so a new release must be put on top of the
        // list.
        const QDomElement newest =
                metainfo.documentElement().firstChildElement("releases").firstChildElement("release");
        QCOMPARE(newest.attribute("version"), Version());
    }

    void manualPagesHeadWithIt_data()
    {
        QTest::addColumn<QString>("page");
        for (const char* page : {"calvane.1", "calvane-cli.1", "calvane-sim.1"})
            QTest::newRow(page) << page;
    }
    void manualPagesHeadWithIt()
    {
        QFETCH(QString, page);
        const QString roff = QString::fromUtf8(ReadAll(TestEnv("CALVANE_PACKAGING_DIR") + "/" + page));
        // The closing quote is part of the search: 1.4 does not match a heading with "Calvane
        // 1.4.1".
        QVERIFY2(roff.startsWith(".TH ") && roff.section('\n', 0, 0).contains("\"Calvane " + Version() + "\""),
                 qPrintable(roff.section('\n', 0, 0)));
    }

    // The package's version is debian/changelog's newest entry: [epoch:]upstream-revision.
    void debianChangelogCarriesItWithARevision()
    {
        const QString changelog = QString::fromUtf8(ReadAll(TestEnv("CALVANE_SOURCE_DIR") + "/debian/changelog"));
        // Without the multiline option ^ matches only at the start of the text, hence the top
        // entry. The revision cannot hold a hyphen, so the split is at the last one: 1:2.0-rc1-3
        // captures 2.0-rc1.
        const QRegularExpressionMatch entry =
                QRegularExpression(R"(^brenlo-calvane \((?:[0-9]+:)?(.+)-([0-9A-Za-z.+~]+)\) )").match(changelog);
        QVERIFY2(entry.hasMatch(), qPrintable(changelog.section('\n', 0, 0)));
        QCOMPARE(entry.captured(1), Version());
    }
};

QTEST_GUILESS_MAIN(TestOneVersion)
#include "tst_one_version.moc"
