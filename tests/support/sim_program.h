#ifndef SIM_PROGRAM_H
#define SIM_PROGRAM_H

// The simulator program on pseudo-terminals, driven through its control channel with a wait
// for its answer: a fault is in force, or the plug pulled, when Control returns. Control may be
// called from any thread (a test's serial link fires faults from the worker that is talking).

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QThread>

#include "program_test_support.h"

class SimProgram
{
public:
    // One converter; its link in ports is named after the model, the description's first field.
    bool Start(const QString& ports, const QString& module, const QString& answersFile)
    {
        mPorts = ports;
        mModel = module.section(',', 0, 0).toLatin1();
        mAnswers = answersFile;
        mSim.setStandardOutputFile(QProcess::nullDevice());
        mSim.setStandardErrorFile(mAnswers);
        EndWithTest(mSim);
        mSim.start(BinDir() + "/calvane-sim", {"--dir", ports, "--module", module});
        return mSim.waitForStarted(5000) &&
               QTest::qWaitFor([&] { return QFileInfo::exists(ports + "/" + QString::fromLatin1(mModel)); }, 10000);
    }
    void Stop() { StopProcess(mSim); }

    // Sends "<model> words" and waits until the simulator has acted on it.
    bool Control(const QByteArray& words, int timeoutMs = 5000) const
    {
        const QString answer = QString::fromLatin1("calvane-sim: " + mModel + ": " + words + "\n");
        const int before = Answers().count(answer);
        QFile fifo(mPorts + "/.control");
        const QByteArray line = mModel + " " + words + "\n";
        if (!fifo.open(QIODevice::WriteOnly) || fifo.write(line) != line.size())
            return false;
        fifo.close();
        QElapsedTimer waited;
        waited.start();
        while (Answers().count(answer) == before) {
            if (waited.elapsed() > timeoutMs)
                return false;
            QThread::msleep(kAnswerPollMs);
        }
        return true;
    }
    // Waits until the simulator says an armed fault ("fault at POINT FAULT") was reached.
    bool Reached(const QByteArray& fault, int timeoutMs = 30000) const
    {
        const QString note = QString::fromLatin1("calvane-sim: " + mModel + ": reached fault " + fault + "\n");
        return QTest::qWaitFor([&] { return Answers().contains(note); }, timeoutMs);
    }
    QString Answers() const
    {
        QFile file(mAnswers);
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

private:
    static constexpr int kAnswerPollMs = 2;

    QProcess mSim;
    QString mPorts;
    QByteArray mModel;
    QString mAnswers;
};

#endif
