/*
 * Checks how CVersion reads a version from text, shows it, and ranks it, one table of cases for
 * each. A version is two numbers of 8 bits, and some pairs stand for a state instead of a release:
 * 0.0 and 255.255 are "None", and certain others are "Pending". Each row builds its own CVersion,
 * so the order of the tests does not matter.
 */
#include <QtTest>

#include "version.h"

class TestVersion : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void display_data();
    void display();
    void noneAndRank_data();
    void noneAndRank();
    void nullVersion();
};

void TestVersion::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");

    QTest::newRow("1.2") << "1.2" << 1 << 2;
    QTest::newRow("2.10") << "2.10" << 2 << 10;
    // Anything but exactly two parts gives 0.0; with two parts, one that is empty or not a number
    // counts as 0 and the other is kept.
    QTest::newRow("three parts") << "1.2.3" << 0 << 0;
    QTest::newRow("one part") << "1" << 0 << 0;
    QTest::newRow("letters") << "abc" << 0 << 0;
    QTest::newRow("empty") << "" << 0 << 0;
    QTest::newRow("trailing point") << "1." << 1 << 0;
    QTest::newRow("leading point") << ".7" << 0 << 7;
    QTest::newRow("letter major") << "x.4" << 0 << 4;
    // 300 - 256 is 44, and in the next row -1 wraps to 255.
    QTest::newRow("low 8 bits") << "300.2" << 44 << 2;
    QTest::newRow("negative") << "-1.0" << 255 << 0;
    QTest::newRow("leading zero") << "1.05" << 1 << 5;
    QTest::newRow("comma is no separator") << "1,2" << 0 << 0;
}

void TestVersion::parse()
{
    QFETCH(QString, text);
    QFETCH(int, major);
    QFETCH(int, minor);
    // Starts at 9.9 so that text which is refused must be seen to reset the version to 0.0, not to
    // leave it as it was.
    CVersion version(9, 9);
    version.SetVersion(text);
    QCOMPARE(int(version.major), major);
    QCOMPARE(int(version.minor), minor);
}

void TestVersion::display_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("text");

    QTest::newRow("0.0") << 0 << 0 << "None";
    QTest::newRow("255.255") << 255 << 255 << "None";
    // A major of 254 or a minor of 255 is shown as "Pending", except in 255.255, which is "None".
    // A major of 255 with another minor is shown as numbers.
    QTest::newRow("0.255") << 0 << 255 << "Pending";
    QTest::newRow("0.3") << 0 << 3 << "0.3";
    QTest::newRow("255.0") << 255 << 0 << "255.0";
    QTest::newRow("255.254") << 255 << 254 << "255.254";
    QTest::newRow("254.0") << 254 << 0 << "Pending";
    QTest::newRow("254.255") << 254 << 255 << "Pending";
    QTest::newRow("1.255") << 1 << 255 << "Pending";
    QTest::newRow("1.5") << 1 << 5 << "1.5";
    QTest::newRow("2.10") << 2 << 10 << "2.10";
    QTest::newRow("253.254") << 253 << 254 << "253.254";
}

void TestVersion::display()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, text);
    QCOMPARE(CVersion(static_cast<unsigned char>(major), static_cast<unsigned char>(minor)).GetVersionStr(), text);
}

void TestVersion::noneAndRank_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<bool>("none");
    QTest::addColumn<int>("rank");

    // The rank is major * 256 + minor, so 1.10 (266) comes after 1.9 (265), which comparing the
    // text would get wrong. 255.255 ranks highest though it is no version, so a rank alone does
    // not tell whether there is one.
    QTest::newRow("0.0") << 0 << 0 << true << 0;
    QTest::newRow("255.255") << 255 << 255 << true << 65535;
    QTest::newRow("0.1") << 0 << 1 << false << 1;
    QTest::newRow("255.254") << 255 << 254 << false << 65534;
    QTest::newRow("1.9") << 1 << 9 << false << 265;
    QTest::newRow("1.10") << 1 << 10 << false << 266;
    QTest::newRow("2.0") << 2 << 0 << false << 512;
}

void TestVersion::noneAndRank()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(bool, none);
    QFETCH(int, rank);
    const CVersion version(static_cast<unsigned char>(major), static_cast<unsigned char>(minor));
    QCOMPARE(version.IsNone(), none);
    QCOMPARE(int(version.Rank()), rank);
}

void TestVersion::nullVersion()
{
    QCOMPARE(int(CVersion::_nullVersion.major), 255);
    QCOMPARE(int(CVersion::_nullVersion.minor), 255);
    // The default is 0.0, not the 255.255 of _nullVersion.
    QVERIFY(CVersion() == CVersion(0, 0));
    QVERIFY(CVersion(1, 2) != CVersion(2, 1));
    QVERIFY(CVersion(1, 2) == CVersion(1, 2));

    CVersion parsed;
    parsed.SetVersion("1.05");
    // The minor is a number, not digits after a point: the leading zero is lost.
    QCOMPARE(parsed.GetVersionStr(), QString("1.5"));
}

QTEST_APPLESS_MAIN(TestVersion)
#include "tst_version.moc"
