// Playing a recorded session back: the host must send what was recorded, and gets what the
// module answered then.
#include <QTemporaryDir>
#include <QtTest>

#include "sim_replay.h"

namespace {

QByteArray X(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// A program's trace (whole frames) and the simulator's (the host's bytes in the pieces the
// terminal delivered them), of the same session.
const char* const kHostTrace = "2026-12-21 04:20:50.309 kov3g -- open\n"
                               "2026-12-21 04:20:50.309 kov3g H>M 80 00 03\n"
                               "2026-12-21 04:20:50.309 kov3g M>H c0 00 05 00 01\n"
                               "2026-12-21 04:20:50.310 kov3g H>M a0 00 03\n"
                               "2026-12-21 04:20:50.310 kov3g M>H e0 00 04 00\n"
                               "2026-12-21 04:20:52.000 kov3g H>M 9b 00 03\n"
                               "2026-12-21 04:20:52.000 kov3g M>H db 00 04 02\n"
                               "2026-12-21 04:20:52.001 kov3g M>H db 00 0c 00 53 4e 30 30 30 30 30 31\n"
                               "2026-12-21 04:20:52.100 silent H>M 80 00 03\n";
// The first command comes in two pieces here, and notes stand between the frames. Loading must
// join the one and pass over the other to arrive at the same exchanges as from the program's
// trace.
const char* const kSimTrace = "2026-12-21 04:20:50.300 kov3g -- present on /dev/pts/7\n"
                              "2026-12-21 04:20:50.309 kov3g H>M 80\n"
                              "2026-12-21 04:20:50.309 kov3g H>M 00 03\n"
                              "2026-12-21 04:20:50.309 kov3g M>H c0 00 05 00 01\n"
                              "2026-12-21 04:20:50.310 kov3g H>M a0 00 03\n"
                              "2026-12-21 04:20:50.310 kov3g M>H e0 00 04 00\n"
                              "2026-12-21 04:20:50.410 kov3g -- gone\n"
                              "2026-12-21 04:20:52.000 kov3g H>M 9b 00 03\n"
                              "2026-12-21 04:20:52.000 kov3g M>H db 00 04 02\n"
                              "2026-12-21 04:20:52.001 kov3g M>H db 00 0c 00 53 4e 30 30 30 30 30 31\n"
                              "2026-12-21 04:20:52.100 silent H>M 80 00 03\n";

}  // namespace

// Each test writes its trace as text, loads it into a replay of its own and then plays the host by
// hand, so no position in a recording carries over from one test to the next.
class TestSimReplay : public QObject
{
    Q_OBJECT

    QTemporaryDir mDir;

    // Every call overwrites the same file. If it cannot be written the result is false with the
    // error left untouched, so a test that expects a refusal must look at the message too.
    bool Load(SimReplay& replay, const char* text, QString* error = nullptr)
    {
        const QString path = mDir.filePath("trace");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        file.write(text);
        // Closed before loading, or the text could still sit in the write buffer and the replay
        // would find an empty file.
        file.close();
        return replay.Load(path, error);
    }

private slots:
    // Both traces must pass the very same checks, whichever side recorded them.
    void playsEitherSidesTrace_data()
    {
        QTest::addColumn<QString>("trace");
        QTest::newRow("program") << QString(kHostTrace);
        QTest::newRow("simulator") << QString(kSimTrace);
    }
    void playsEitherSidesTrace()
    {
        QFETCH(QString, trace);
        SimReplay replay;
        QVERIFY(Load(replay, trace.toUtf8().constData()));
        QCOMPARE(replay.Ports(), (QStringList{"kov3g", "silent"}));
        SimReplayPeer& kov = replay.Peer("kov3g");

        // A frame in pieces is answered once it is whole.
        QCOMPARE(kov.Receive(X("8000")), QByteArray());
        QCOMPARE(kov.Receive(X("03")), X("c000050001"));
        // Only the reset command asks for a reset; an ordinary exchange must not.
        QVERIFY(!kov.TakeResetRequest());
        // The answered reset takes the module away, as a real one.
        QCOMPARE(kov.Receive(X("a00003")), X("e0000400"));
        QVERIFY(kov.TakeResetRequest());
        // Taking the request clears it, so one reset takes the module away once.
        QVERIFY(!kov.TakeResetRequest());
        // A not-done-yet answer and the final one go together.
        QCOMPARE(kov.Receive(X("9b0003")), X("db000402db000c00534e303030303031"));
        QVERIFY(!replay.Succeeded());  // the silent port has not been asked yet
        QCOMPARE(replay.Peer("silent").Receive(X("800003")), QByteArray());
        // A command recorded without an answer counts as played once it has been sent, though the
        // host gets nothing back.
        QVERIFY(replay.Succeeded());
        QCOMPARE(replay.Summary(), (QStringList{"kov3g: 3 of 3 exchanges played", "silent: 1 of 1 exchanges played"}));
    }

    void whatWentUnansweredWhileAwayIsPassedOver()
    {
        // The host asked once more before the terminal went, and again once it was back.
        SimReplay replay;
        QVERIFY(Load(replay, "2026-12-21 04:20:50.310 kov3g H>M a0 00 03\n"
                             "2026-12-21 04:20:50.310 kov3g M>H e0 00 04 00\n"
                             "2026-12-21 04:20:50.311 kov3g H>M 80 00 03\n"
                             "2026-12-21 04:20:51.311 kov3g H>M 80 00 03\n"
                             "2026-12-21 04:20:51.311 kov3g M>H c0 00 05 00 01\n"));
        SimReplayPeer& kov = replay.Peer("kov3g");
        // The unanswered command is counted as well: the reset, the lost 80 00 03 and its
        // repetition make three.
        QCOMPARE(kov.Total(), 3);
        QCOMPARE(kov.Receive(X("a00003")), X("e0000400"));
        QVERIFY(kov.TakeResetRequest());
        // Boot() stands for the module's return. The next 80 00 03 must then match the third
        // exchange, which has an answer, and not the second, which would give silence.
        kov.Boot();
        QCOMPARE(kov.Receive(X("800003")), X("c000050001"));
        // The exchange passed over does not count as missing.
        QVERIFY(replay.Succeeded());
    }

    void otherBytesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("first");
        QTest::newRow("another command") << X("810003")
                                         << "kov3g: exchange 1 of 3: expected 80 00 03, the host sent 81 00 03";
        // Four frames in one call, which Receive() has to take apart by their length fields. The
        // first three match the recording and the fourth finds nothing left, hence exchange 4 of
        // 3.
        QTest::newRow("more than recorded") << X("800003a00003"
                                                 "9b0003"
                                                 "800003")
                                            << "kov3g: exchange 4 of 3: expected nothing, the host sent 80 00 03";
    }
    // The answers are ignored here; what counts is that the peer notes the mismatch and can say
    // where it happened and which bytes it expected.
    void otherBytesAreRefused()
    {
        QFETCH(QByteArray, sent);
        QFETCH(QString, first);
        SimReplay replay;
        QVERIFY(Load(replay, kHostTrace));
        SimReplayPeer& kov = replay.Peer("kov3g");
        kov.Receive(sent);
        // In the second row the three matching frames must not be counted, only the one beyond the
        // end.
        QCOMPARE(kov.Mismatches(), 1);
        QCOMPARE(kov.FirstMismatch(), first);
        QVERIFY(!replay.Succeeded());
    }

    void unreadableTraces_data()
    {
        // Only a part of the message, since the full text may also name the file, whose path
        // changes with each run.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << QString() << "holds no frames";
        // The frame itself is well formed and only the direction is unknown. The expected text
        // includes the line number, 1, so that a bad line can be found in a long trace.
        QTest::newRow("bad direction") << "2026-12-21 04:20:50.309 kov3g X>Y 80 00 03\n"
                                       << ":1: neither";
    }
    void unreadableTraces()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        SimReplay replay;
        QString message;
        // The message is filled by the replay, not by the helper, so the check below also proves
        // that the trace was written and then refused.
        QVERIFY(!Load(replay, text.toUtf8().constData(), &message));
        QVERIFY2(message.contains(error), qPrintable(message));
    }
};

QTEST_GUILESS_MAIN(TestSimReplay)
#include "tst_sim_replay.moc"
