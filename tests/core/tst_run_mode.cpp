/*
 * Checks how the program's run mode is derived from its command line. Each row gives the arguments
 * after the program name and the expected mode; the test builds a C-style argument array from them
 * and passes it to RunModeFromArguments. The rows fix two rules: Qt's own options are stepped over
 * together with their values, and the first argument left then decides the mode by its first two
 * characters.
 */
#include <QtTest>

#include "run_mode.h"

class TestRunMode : public QObject
{
    Q_OBJECT

private slots:
    void fromArguments_data();
    void fromArguments();
};

void TestRunMode::fromArguments_data()
{
    QTest::addColumn<QStringList>("arguments");  // after the program name
    QTest::addColumn<int>("mode");

    QTest::newRow("no arguments") << QStringList() << int(kRunModeUser);
    QTest::newRow("-u") << QStringList{"-u"} << int(kRunModeUser);
    QTest::newRow("-e") << QStringList{"-e"} << int(kRunModeUserAlternate);
    QTest::newRow("-m") << QStringList{"-m"} << int(kRunModeManufacturing);
    QTest::newRow("-d") << QStringList{"-d"} << int(kRunModeDeveloper);
    QTest::newRow("-developer: two characters count") << QStringList{"-developer"} << int(kRunModeDeveloper);
    QTest::newRow("-x") << QStringList{"-x"} << int(kRunModeUser);
    // An argument that selects no mode of its own also ends the search, as the next row shows with
    // -x before -m.
    QTest::newRow("-u -d: the second is never read") << QStringList{"-u", "-d"} << int(kRunModeUser);
    QTest::newRow("-x -m") << QStringList{"-x", "-m"} << int(kRunModeUser);
    QTest::newRow("launcher argument") << QStringList{"-psn_0_12345"} << int(kRunModeUser);
    QTest::newRow("no dash") << QStringList{"m"} << int(kRunModeUser);
    QTest::newRow("dash alone") << QStringList{"-"} << int(kRunModeUser);
    QTest::newRow("empty") << QStringList{""} << int(kRunModeUser);
    QTest::newRow("upper case") << QStringList{"-D"} << int(kRunModeUser);
    // Were the option not recognised, its first two characters would read as -d and select the
    // developer mode.
    QTest::newRow("-display is Qt's") << QStringList{"-display", ":1"} << int(kRunModeUser);
    QTest::newRow("-display :1 -m") << QStringList{"-display", ":1", "-m"} << int(kRunModeManufacturing);
    // The value is part of the same argument, so the one that follows must not be swallowed as a
    // value.
    QTest::newRow("--display=:1 -d") << QStringList{"--display=:1", "-d"} << int(kRunModeDeveloper);
    QTest::newRow("-platform value -e") << QStringList{"-platform", "offscreen", "-e"} << int(kRunModeUserAlternate);
    QTest::newRow("-style=fusion -m") << QStringList{"-style=fusion", "-m"} << int(kRunModeManufacturing);
    // Fails in either direction: not recognised, it would read as -d; taken to have a value, it
    // would swallow -m.
    QTest::newRow("-dograb takes no value") << QStringList{"-dograb", "-m"} << int(kRunModeManufacturing);
    QTest::newRow("-reverse -d") << QStringList{"-reverse", "-d"} << int(kRunModeDeveloper);
    QTest::newRow("value missing at the end") << QStringList{"-display"} << int(kRunModeUser);
    // Qt's option names must match whole, so this one falls through to the two-character rule and
    // reads as -d.
    QTest::newRow("-displayx is no Qt option") << QStringList{"-displayx"} << int(kRunModeDeveloper);
}

void TestRunMode::fromArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, mode);

    // Owns the bytes that argv points into, so it is filled completely before the pointers are
    // taken and must outlive the call. The first entry stands in the program name's place.
    QList<QByteArray> storage{QByteArray("calvane")};
    for (const QString& argument : arguments)
        storage.append(argument.toLocal8Bit());
    QList<const char*> argv;
    for (const QByteArray& bytes : storage)
        argv.append(bytes.constData());
    // Ends the array with a null pointer as main's argv does. The count passed below comes from
    // storage and leaves it out.
    argv.append(nullptr);

    QCOMPARE(RunModeFromArguments(static_cast<int>(storage.size()), argv.constData()), mode);
}

QTEST_APPLESS_MAIN(TestRunMode)
#include "tst_run_mode.moc"
