#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "test_env.h"
#include "translations.h"
#include "window_test_support.h"

// The German translation covers every text lupdate finds in the sources, and a German locale
// turns both the window's texts and Qt's own into German.
class TestTranslation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { StatusLog::Install(); }

    // A text added to the sources without its German breaks this, not a user's window; so does
    // a translated text lupdate no longer finds (moved behind a context it cannot read), whose
    // German lrelease would silently leave out.
    void everyTextTranslatedAndFound()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString ts = dir.filePath("calvane_de.ts");
        QVERIFY(QFile::copy(TestEnv("CALVANE_SOURCE_DIR") + "/translations/calvane_de.ts", ts));
        QProcess lupdate;
        lupdate.start(TestEnv("CALVANE_LUPDATE"),
                      {"-locations", "none", "@" + TestEnv("CALVANE_TR_SOURCES_FILE"), "-ts", ts});
        QVERIFY(lupdate.waitForFinished(60000));
        QCOMPARE(lupdate.exitCode(), 0);

        QFile file(ts);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (const char* kind : {"unfinished", "vanished", "obsolete"}) {
            const QRegularExpression entry(
                    QStringLiteral("<source>([^<]*)</source>\\s*<translation type=\"%1\"").arg(kind));
            QStringList texts;
            for (auto it = entry.globalMatch(text); it.hasNext();)
                texts.append(it.next().captured(1));
            QVERIFY2(texts.isEmpty(), qPrintable(QString("%1: %2").arg(kind, texts.join(" | "))));
        }
    }

    void germanWindowAndQtDialogs()
    {
        QVERIFY(InstallTranslators(*qApp, QLocale(QLocale::German), TestEnv("CALVANE_QM_DIR")));
        QCOMPARE(QCoreApplication::translate("MainWindow", "No Device"), QString::fromUtf8("Kein Gerät"));
        // Counts take the German plural forms.
        QCOMPARE(QCoreApplication::translate("DiscoverThread", "Found %n Brenlo converter devices", nullptr, 4),
                 QString("4 Brenlo-Konverter gefunden"));
        QCOMPARE(QCoreApplication::translate("DiscoverThread", "%n serial devices could not be opened", nullptr, 1),
                 QString::fromUtf8("1 serielles Gerät konnte nicht geöffnet werden"));
        QCOMPARE(QCoreApplication::translate("DiscoverThread", "%n serial devices could not be opened", nullptr, 3),
                 QString::fromUtf8("3 serielle Geräte konnten nicht geöffnet werden"));
        // Texts the definition readers compare must read the same in every language.
        QCOMPARE(QCoreApplication::translate("CModuleTypeXML", "0.1"), QString("0.1"));

        SimSerialIF sim;
        {
            TestWindow window(&sim);
            QCOMPARE(window.menuBar()->actions().first()->text(), QString("&Datei"));
        }

        if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm"))
            QSKIP("Qt's German translation is not installed (Debian: qt6-translations-l10n)");
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Abbrechen"));
    }
};

QTEST_MAIN(TestTranslation)
#include "tst_translation.moc"
