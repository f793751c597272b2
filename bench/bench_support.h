#ifndef BENCH_SUPPORT_H
#define BENCH_SUPPORT_H

// Shared by the benchmarks: several runs of a figure, its median with min and max beside the
// bound it is judged against, and the simulator program on pseudo-terminals.
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

inline int BenchRuns()
{
    const int runs = qEnvironmentVariableIntValue("BENCH_RUNS");
    return runs > 0 ? runs : 3;
}

inline QString BenchBinDir()
{
    const QString dir = QString::fromLocal8Bit(qgetenv("CALVANE_BIN_DIR"));
    return dir.isEmpty() ? QString(CALVANE_BENCH_BIN_DIR) : dir;
}

struct BenchFigure
{
    BenchFigure(QString figureName, QString figureUnit)
        : name(std::move(figureName)),
          unit(std::move(figureUnit))
    {}

    QString name;
    QString unit;
    std::vector<double> values;
    // What the figure is judged against: a physical bound, or a floor worked out from the work
    // itself (the bytes a download moves on the line, the block size the module announced, the
    // reboot delay). Never something the run measured: a bound that moves with the measurement
    // flatters it. 0: there is none.
    double bound = 0;
    // true: the figure is a time or cost that should stay below its bound (ratio bound/value
    // is reported, 1 is the best); false: ratio value/bound is reported.
    bool boundBelow = true;
    double goal = 0;  // the ratio to reach against the bound (0: none)
    // A goal without a bound: the figure should stay below this, in its own unit (0: none).
    double goalBelow = 0;

    double Median() const
    {
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        if (v.empty())
            return 0;
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    double Min() const { return values.empty() ? 0 : *std::min_element(values.begin(), values.end()); }
    double Max() const { return values.empty() ? 0 : *std::max_element(values.begin(), values.end()); }
    double Ratio() const
    {
        const double m = Median();
        if (m <= 0 || bound <= 0)
            return 0;
        return boundBelow ? bound / m : m / bound;
    }
    QString BoundText() const { return bound > 0 ? QString::number(bound, 'g', 4) : QStringLiteral("-"); }
    QString RatioText() const { return bound > 0 ? QString::number(Ratio(), 'f', 4) : QStringLiteral("-"); }
    QString GoalText() const
    {
        if (goal > 0)
            return QStringLiteral(">=%1").arg(goal, 0, 'f', 3);
        if (goalBelow > 0)
            return QStringLiteral("<%1%2").arg(goalBelow).arg(unit);
        return QStringLiteral("watched");
    }
};

// One BENCH line per figure for machines (bound and ratio "-" where the figure has no bound),
// then a table for people with the goal beside it.
inline void PrintFigures(const QString& title, const std::vector<BenchFigure>& figures)
{
    for (const BenchFigure& f : figures)
        std::printf("BENCH %s %.6g %s %s %s\n", qPrintable(f.name), f.Median(), qPrintable(f.unit),
                    qPrintable(f.bound > 0 ? QString::number(f.bound, 'g', 6) : QStringLiteral("-")),
                    qPrintable(f.RatioText()));
    std::printf("\n%s (median of %d runs)\n", qPrintable(title), int(figures.empty() ? 0 : figures[0].values.size()));
    std::printf("%-34s %12s %12s %12s %12s %-6s %8s %10s\n", "figure", "median", "min", "max", "bound", "unit", "ratio",
                "goal");
    for (const BenchFigure& f : figures)
        std::printf("%-34s %12.4g %12.4g %12.4g %12s %-6s %8s %10s\n", qPrintable(f.name), f.Median(), f.Min(), f.Max(),
                    qPrintable(f.BoundText()), qPrintable(f.unit), qPrintable(f.RatioText()), qPrintable(f.GoalText()));
    std::printf("\n");
    std::fflush(stdout);
}

// Starts calvane-sim in dir with the given modules and waits for every link= name.
inline bool StartBenchSimulator(QProcess& sim, const QString& dir, const QStringList& modules, const QStringList& links,
                                const QStringList& extra = {})
{
    QStringList arguments{"--dir", dir};
    for (const QString& module : modules)
        arguments << "--module" << module;
    arguments << extra;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(BenchBinDir() + "/calvane-sim", arguments);
    if (!sim.waitForStarted(5000))
        return false;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        if (std::all_of(links.begin(), links.end(), [&](const QString& l) { return QFileInfo::exists(dir + "/" + l); }))
            return true;
        QThread::msleep(20);
    }
    return false;
}

inline void StopBenchProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

#endif
