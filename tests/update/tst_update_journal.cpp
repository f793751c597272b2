// The update journal: what a record holds at each point of an update, and what a reader makes
// of a journal a killed host left behind.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include "update_journal.h"

namespace {

CUpdateJournal::Start Sample(const QString& serial)
{
    return {serial, "KOV3G-100", "KOV-3G", "/dev/ttyUSB0", "1.0", "1.1", "/state/kept.ini", "layout", "1.2.3"};
}

CUpdateTransition Move(UpdateStage from, UpdateStage to, int code = 0, qint64 ms = 0)
{
    CUpdateTransition t;
    t.from = from;
    t.to = to;
    t.code = code;
    t.elapsedMs = ms;
    return t;
}

}  // namespace

class TestUpdateJournal : public QObject
{
    Q_OBJECT

    QTemporaryDir mDir;

private slots:
    void recordGrowsWithTheUpdate()
    {
        const QString path = mDir.filePath("a/history.jsonl");
        CUpdateJournal journal(path);
        journal.SetNow(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));
        QVERIFY(journal.Begin(Sample("SN1")));
        // Right after the start line, as a host killed then leaves it.
        QJsonObject record = CUpdateJournal::LastRecord(path, "SN1");
        QCOMPARE(record.value("finished").toBool(), false);
        QCOMPARE(record.value("serial").toString(), QString("SN1"));
        QCOMPARE(record.value("board").toString(), QString("KOV3G-100"));
        QCOMPARE(record.value("releaseBefore").toString(), QString("1.0"));
        QCOMPARE(record.value("releaseTarget").toString(), QString("1.1"));
        QCOMPARE(record.value("keptSettings").toString(), QString("/state/kept.ini"));
        QCOMPARE(record.value("programVersion").toString(), QString("1.2.3"));
        QCOMPARE(record.value("startTime").toString(), QString("2026-01-02T03:04:05.000Z"));

        journal.OnTransition(Move(UpdateStage::Checking, UpdateStage::Application, 0, 10));
        journal.OnTransition(Move(UpdateStage::Application, UpdateStage::RebootWait, 0, 900));
        record = CUpdateJournal::LastRecord(path, "SN1");
        QCOMPARE(record.value("steps").toArray().last().toObject().value("to").toString(), QString("reboot wait"));
        QVERIFY(!record.value("finished").toBool());

        // The failing step is the one named, whatever stages the update passes after it.
        journal.OnTransition(Move(UpdateStage::RebootWait, UpdateStage::Cleanup, -41, 15900));
        journal.OnTransition(Move(UpdateStage::Cleanup, UpdateStage::Failed, -41, 16000));
        record = CUpdateJournal::LastRecord(path, "SN1");
        QVERIFY(record.value("finished").toBool());
        QCOMPARE(record.value("result").toString(), QString("failed"));
        QCOMPARE(record.value("failedStage").toString(), QString("reboot wait"));
        QCOMPARE(record.value("code").toInt(), -41);
        QCOMPARE(record.value("elapsedMs").toInt(), 16000);
        // Nothing is added to an ended record.
        journal.OnTransition(Move(UpdateStage::Failed, UpdateStage::Done));
        QCOMPARE(CUpdateJournal::LastRecord(path, "SN1").value("steps").toArray().size(), 4);
    }

    void recordsOfManyUpdatesAndACutLine()
    {
        const QString path = mDir.filePath("b/history.jsonl");
        CUpdateJournal first(path);
        QVERIFY(first.Begin(Sample("SN1")));
        CUpdateJournal second(path);
        QVERIFY(second.Begin(Sample("SN2")));
        first.OnTransition(Move(UpdateStage::Checking, UpdateStage::Done));
        second.OnTransition(Move(UpdateStage::Checking, UpdateStage::FpgaImage));
        second.EndInterrupted(-52, 5000);
        {
            // A power loss in the middle of a line leaves half of it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::Append));
            file.write("{\"id\":\"x\",\"event\":\"sta");
        }
        CUpdateJournal third(path);
        QVERIFY(third.Begin(Sample("SN1")));

        const QList<QJsonObject> records = CUpdateJournal::ReadRecords(path);
        QCOMPARE(records.size(), 3);
        QCOMPARE(records.at(0).value("result").toString(), QString("ok"));
        QCOMPARE(records.at(1).value("result").toString(), QString("interrupted"));
        QCOMPARE(records.at(1).value("failedStage").toString(), QString("FPGA image"));
        // The newest of a converter is its last update, which has not finished.
        const QJsonObject last = CUpdateJournal::LastRecord(path, "SN1");
        QCOMPARE(last.value("id").toString(), third.Id());
        QVERIFY(!last.value("finished").toBool());
        QVERIFY(CUpdateJournal::LastRecord(path, "SN3").isEmpty());

        // A blank unit's failed record is nobody's: another unit without a serial number must
        // not take its kept settings.
        CUpdateJournal blank(path);
        QVERIFY(blank.Begin(Sample(QString())));
        blank.EndInterrupted(-52, 100);
        QCOMPARE(CUpdateJournal::ReadRecords(path).size(), 4);
        QVERIFY(CUpdateJournal::LastRecord(path, QString()).isEmpty());
    }

    // Prepared before the update, the record begins as the update leaves its checking stage,
    // with the copy the keeper made there; a refusal in checking leaves none.
    void recordBeginsAtTheFirstWrite()
    {
        const QString path = mDir.filePath("d/history.jsonl");
        CUpdateJournal journal(path);
        journal.Prepare(Sample("SN4"), nullptr);
        journal.OnTransition(Move(UpdateStage::Checking, UpdateStage::Cleanup, -50));
        journal.OnTransition(Move(UpdateStage::Cleanup, UpdateStage::Failed, -50));
        QVERIFY(CUpdateJournal::ReadRecords(path).isEmpty());

        journal.Prepare(Sample("SN4"), nullptr);
        journal.OnTransition(Move(UpdateStage::Checking, UpdateStage::Application));
        journal.MarkInterrupted();
        journal.OnTransition(Move(UpdateStage::Application, UpdateStage::Cleanup, -17));
        journal.OnTransition(Move(UpdateStage::Cleanup, UpdateStage::Failed, -17));
        const QJsonObject record = CUpdateJournal::LastRecord(path, "SN4");
        QCOMPARE(record.value("steps").toArray().size(), 3);
        QCOMPARE(record.value("result").toString(), QString("interrupted"));
        QCOMPARE(record.value("failedStage").toString(), QString("application"));
    }

    void unwritableJournalSaysWhy()
    {
        const QString blocker = mDir.filePath("c");
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        CUpdateJournal journal(blocker + "/history.jsonl");
        QString error;
        QVERIFY(!journal.Begin(Sample("SN1"), &error));
        QVERIFY(error.startsWith(blocker + "/history.jsonl"));
    }
};

QTEST_GUILESS_MAIN(TestUpdateJournal)
#include "tst_update_journal.moc"
