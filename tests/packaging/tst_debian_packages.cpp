/*
 * Checks the built .deb files by running Debian's own tools on them and comparing text, paths and
 * exit codes. initTestCase fills a map from package name to file, and the test functions look
 * their packages up there. Content checks read a package through a directory unpacked on first use
 * and shared by later tests, so nothing may write into it. The install test works apart from that:
 * it repacks the packages under a lower version and drives dpkg through a scratch root. Tool calls
 * go through one blocking helper, except the hardening checks, which run side by side.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

#include <unistd.h>

#include "child_process.h"
#include "test_env.h"

// The Debian packages as dpkg-buildpackage made them (make test builds them before the suite):
// what each one holds, the guide and manual pages as the installed system has them, hardened
// binaries, and install, upgrade, remove and purge in a scratch root leaving nothing behind.
class TestDebianPackages : public QObject
{
    Q_OBJECT

private:
    // Where the built packages lie; set in initTestCase, before any test function reads it.
    QString mDir;
    QMap<QString, QString> mDebs;  // package name -> .deb file
    // Holds one directory per unpacked package, named after it, and is deleted with the test
    // object.
    QTemporaryDir mUnpacked;

    // Limit for a single tool call, not for a whole test.
    static const int kToolTimeoutMs = 120000;

    // Runs a tool to its end: its exit code (-1 when it crashed or hung), its output merged.
    static int Run(const QString& program, const QStringList& arguments, QString* output = nullptr)
    {
        // A tool that cannot be started also gives -1, since waitForFinished then returns false.
        // No shell is involved, so arguments need no quoting.
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        EndWithTest(process);
        process.start(program, arguments);
        const bool ended = process.waitForFinished(kToolTimeoutMs);
        if (!ended)
            process.kill();
        // Read after a timeout too: what a hung tool had printed so far is often the only hint in
        // the failure message.
        const QString text = QString::fromLocal8Bit(process.readAll());
        if (output)
            *output = text;
        // The exit code has a meaning only after a normal exit; a crash must not pass for a 0.
        if (!ended || process.exitStatus() != QProcess::NormalExit)
            return -1;
        return process.exitCode();
    }
    // Reads one field of the package's control data. The tool ends the value with a newline, which
    // would break the exact comparisons, hence the trim.
    static QString Field(const QString& deb, const QString& field)
    {
        QString value;
        Run("dpkg-deb", {"--field", deb, field}, &value);
        return value.trimmed();
    }
    // The package's files, unpacked once per test run.
    QString Unpacked(const QString& package)
    {
        // The directory's existence is the cache: a second call for the same package runs no tool.
        // An empty result means that unpacking failed, and callers have to check it before they
        // build paths from it.
        const QString dir = mUnpacked.filePath(package);
        if (!QFileInfo::exists(dir) && Run("dpkg-deb", {"-x", mDebs.value(package), dir}) != 0)
            return QString();
        return dir;
    }
    // Every path below root, relative to it, leaving out what one prefix names.
    static QStringList Tree(const QString& root, const QString& leaveOut = QString())
    {
        // Directories are listed as well as files, so an empty directory left behind counts as a
        // difference. Hidden and System bring in dot files and broken links, which a plain listing
        // would pass over.
        QStringList paths;
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            // leaveOut is compared as plain text from the start of the relative path. With
            // "var/lib/dpkg", the entries "var" and "var/lib" stay, while "var/lib/dpkg" and what
            // lies below it go.
            const QString path = QDir(root).relativeFilePath(it.next());
            if (leaveOut.isEmpty() || !path.startsWith(leaveOut))
                paths << path;
        }
        // The iterator promises no order; sorting lets two trees be compared as lists.
        paths.sort();
        return paths;
    }
    // Unpacks to standard output, so the .gz file stays as it is in the shared unpacked tree.
    static QString Gunzip(const QString& path)
    {
        QString text;
        Run("gzip", {"-dc", path}, &text);
        return text;
    }
    // The same package with another version (and the packages it pins), rebuilt with dpkg-deb;
    // extra files go in beside the package's own.
    static bool Repack(const QString& deb, const QString& from, const QString& to, const QString& into,
                       const QStringList& extraFiles = {})
    {
        QTemporaryDir tree;
        // Unlike -x, -R also unpacks the control files, into DEBIAN, and that is the layout -b
        // needs to build the package again.
        if (Run("dpkg-deb", {"-R", deb, tree.path()}) != 0)
            return false;
        QFile control(tree.filePath("DEBIAN/control"));
        if (!control.open(QIODevice::ReadWrite))
            return false;
        QString text = QString::fromUtf8(control.readAll());
        // Both places have to change together: with 1.1-1 as from and 1.1~old-1 as to, "Version:
        // 1.1-1" becomes "Version: 1.1~old-1" and a pin "(= 1.1-1)" becomes "(= 1.1~old-1)". A pin
        // left alone would ask for a version that is not in the set.
        text.replace("Version: " + from, "Version: " + to).replace("(= " + from + ")", "(= " + to + ")");
        // Reading left the position at the end of the file. Truncating also brings it back to the
        // start, so the new text replaces the old instead of following it.
        control.resize(0);
        control.write(text.toUtf8());
        // Closing flushes the text to disk before dpkg-deb reads it.
        control.close();
        for (const QString& extra : extraFiles) {
            // An extra file may lie in a directory the package does not have yet.
            QDir().mkpath(QFileInfo(tree.filePath(extra)).path());
            QFile file(tree.filePath(extra));
            if (!file.open(QIODevice::WriteOnly) || file.write("retired\n") < 0)
                return false;
        }
        // The md5sums of the package must name the new files too, or dpkg --verify would flag them.
        QFile::remove(tree.filePath("DEBIAN/md5sums"));
        // Uncompressed: xz took a second a package, and how dpkg-deb compresses is not tested here.
        return Run("dpkg-deb", {"--root-owner-group", "-Znone", "-b", tree.path(), into}) == 0;
    }
    // With --root dpkg keeps its database below the scratch root as well, and the log option keeps
    // these runs out of a log file.
    static int Dpkg(const QString& root, const QStringList& arguments, QString* output)
    {
        // The scratch root holds none of the libraries the programs link.
        return Run("dpkg", QStringList{"--root=" + root, "--log=/dev/null", "--force-depends"} + arguments, output);
    }
    static QString InstalledVersion(const QString& root, const QString& package)
    {
        // For an installed package this gives, say, "install ok installed 1.1-1". For an unknown
        // one the merged output is dpkg-query's error message, which callers can tell apart by its
        // text.
        QString output;
        Run("dpkg-query", {"--root=" + root, "-W", "-f=${Status} ${Version}", package}, &output);
        return output.trimmed();
    }

private slots:
    void initTestCase()
    {
        mDir = TestEnv("CALVANE_DEB_DIR");
        // dpkg-buildpackage writes the .changes file after the packages, so it stands for a
        // completed build. A skip here skips the test functions of the whole class.
        if (QDir(mDir).entryList({"*.changes"}).isEmpty())
            QSKIP(qPrintable("no Debian packages in " + mDir + ": make package (and make test) builds them"));
        QVERIFY(mUnpacked.isValid());
        // The key is the Package field, not the file name, which also carries version and
        // architecture. Should two files hold the same package, the one listed later wins.
        for (const QString& name : QDir(mDir).entryList({"*.deb"})) {
            const QString deb = QDir(mDir).filePath(name);
            mDebs.insert(Field(deb, "Package"), deb);
        }
    }

    void packagesHoldTheirParts_data()
    {
        QTest::addColumn<QString>("package");
        QTest::addColumn<bool>("allArchitectures");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");

        // The desktop entry, metainfo and icon are named after the application id, so the expected
        // paths are built from it.
        const QString id = TestEnv("CALVANE_APP_ID");
        const QString doc = "usr/share/doc/brenlo-calvane/";
        // The absent paths guard the split between packages: release data and simulator belong
        // elsewhere. The guide must not be compressed either, as it is to be opened as plain text
        // beside its pictures.
        QTest::newRow("program") << "brenlo-calvane" << false
                                 << QStringList{"usr/bin/calvane",
                                                "usr/bin/calvane-cli",
                                                "usr/share/applications/" + id + ".desktop",
                                                "usr/share/metainfo/" + id + ".metainfo.xml",
                                                "usr/share/icons/hicolor/scalable/apps/" + id + ".svg",
                                                "usr/share/man/man1/calvane.1.gz",
                                                "usr/share/man/man1/calvane-cli.1.gz",
                                                doc + "README.md",
                                                doc + "copyright",
                                                doc + "changelog.Debian.gz"}
                                 << QStringList{"usr/share/brenlo-calvane", "usr/bin/calvane-sim",
                                                doc + "README.md.gz"};
        // The data directory's own README.md stays out of the package; the comparison of the whole
        // tree below makes the same exception.
        QTest::newRow("release data") << "brenlo-calvane-data" << true
                                      << QStringList{"usr/share/brenlo-calvane/types/kov3g/assembly.xml",
                                                     "usr/share/brenlo-calvane/types/blank/assembly.xml",
                                                     "usr/share/doc/brenlo-calvane-data/copyright"}
                                      << QStringList{"usr/bin", "usr/share/brenlo-calvane/README.md"};
        QTest::newRow("simulator") << "brenlo-calvane-sim" << false
                                   << QStringList{"usr/bin/calvane-sim", "usr/share/man/man1/calvane-sim.1.gz",
                                                  "usr/share/doc/brenlo-calvane-sim/copyright"}
                                   << QStringList{"usr/bin/calvane", "usr/share/brenlo-calvane"};
        QTest::newRow("program debug symbols")
                << "brenlo-calvane-dbgsym" << false << QStringList{"usr/lib/debug/.build-id"} << QStringList{};
        QTest::newRow("simulator debug symbols")
                << "brenlo-calvane-sim-dbgsym" << false << QStringList{"usr/lib/debug/.build-id"} << QStringList{};
    }
    // The version must be the project's, a hyphen and a revision. With 1.1 as the project's
    // version, 1.1-1 passes, while 1.1 and 1.10-1 fail; escaping keeps the dot from matching any
    // character.
    void packagesHoldTheirParts()
    {
        QFETCH(QString, package);
        QFETCH(bool, allArchitectures);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);

        // On failure the message lists the packages that were found.
        QVERIFY2(mDebs.contains(package), qPrintable(QStringList(mDebs.keys()).join(' ')));
        const QString deb = mDebs.value(package);
        // The packages are expected to be built for the architecture of the machine that runs the
        // test.
        QString hostArchitecture;
        Run("dpkg", {"--print-architecture"}, &hostArchitecture);
        QCOMPARE(Field(deb, "Architecture"), allArchitectures ? QString("all") : hostArchitecture.trimmed());
        // The upstream part is the project's own version; a Debian revision follows it.
        QVERIFY2(QRegularExpression("^" + QRegularExpression::escape(TestEnv("CALVANE_VERSION")) + "-[0-9A-Za-z.+~]+$")
                         .match(Field(deb, "Version"))
                         .hasMatch(),
                 qPrintable(Field(deb, "Version")));
        const QString root = Unpacked(package);
        // With an empty root the paths below would start at "/", and the checks would look at the
        // host's own files.
        QVERIFY(!root.isEmpty());
        for (const QString& path : present)
            QVERIFY2(QFileInfo::exists(root + "/" + path), qPrintable(path));
        for (const QString& path : absent)
            QVERIFY2(!QFileInfo::exists(root + "/" + path), qPrintable(path));
    }

    // Everything the build placed in the release data directory (manifests included) is in the
    // data package, and nothing else.
    void dataPackageHoldsTheWholeReleaseData()
    {
        const QString root = Unpacked("brenlo-calvane-data");
        QVERIFY(!root.isEmpty());
        // Both lists are relative to their roots and sorted, so equality shows missing and surplus
        // entries alike. removeAll matches the whole path, so a README.md in a subdirectory would
        // still count.
        QStringList built = Tree(ResourceDir());
        built.removeAll("README.md");
        QCOMPARE(Tree(root + "/usr/share/brenlo-calvane"), built);
    }

    // The guide's pictures resolve beside it, and the manual pages name the installed system.
    void guideAndManualPagesFitTheInstalledSystem()
    {
        const QString root = Unpacked("brenlo-calvane");
        QVERIFY(!root.isEmpty());
        QFile guide(root + "/usr/share/doc/brenlo-calvane/README.md");
        QVERIFY(guide.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(guide.readAll());
        // Counted because a guide in which the pattern matches nothing would otherwise pass
        // without a single picture checked.
        int links = 0;
        for (const QRegularExpressionMatch& link :
             QRegularExpression(R"(\]\((docs/images/[^)]+)\))").globalMatch(text)) {
            ++links;
            QVERIFY2(QFileInfo::exists(guide.fileName().section('/', 0, -2) + "/" + link.captured(1)),
                     qPrintable(link.captured(1)));
        }
        QVERIFY(links > 0);

        for (const char* page : {"calvane.1.gz", "calvane-cli.1.gz"}) {
            // Roff may write a hyphen as "\-"; with the backslashes gone, "brenlo\-calvane" reads
            // "brenlo-calvane" and the plain paths can be searched for.
            const QString roff = Gunzip(root + "/usr/share/man/man1/" + QString::fromLatin1(page)).remove("\\");
            QVERIFY2(roff.contains("/usr/share/brenlo-calvane"), page);
            QVERIFY2(roff.contains("/usr/share/doc/brenlo-calvane/README.md"), page);
            // A path under /usr/local would belong to a local install, not to the package's /usr.
            QVERIFY2(!roff.contains("/usr/local"), page);
        }
    }

    void binariesAreHardened()
    {
        const QString checker = QStandardPaths::findExecutable("hardening-check");
        if (checker.isEmpty())
            QSKIP("hardening-check is not installed (Debian: devscripts)");
        // One checker per program, all at once: each takes most of a second.
        std::vector<std::unique_ptr<QProcess>> checks;
        for (const char* package : {"brenlo-calvane", "brenlo-calvane-sim"}) {
            const QString bin = Unpacked(QString::fromLatin1(package)) + "/usr/bin";
            for (const QString& program : QDir(bin).entryList(QDir::Files)) {
                // A QProcess can be neither copied nor moved, so the vector holds pointers; the
                // object stays at its address while the vector grows.
                checks.push_back(std::make_unique<QProcess>());
                QProcess& check = *checks.back();
                check.setProcessChannelMode(QProcess::MergedChannels);
                EndWithTest(check);
                // PIE, stack protector, fortify, RELRO and BIND_NOW. Not control-flow protection:
                // Debian 12's C start files carry no CET property, so no program linked there has it.
                check.start(checker, {"--nocfprotection", bin + "/" + program});
            }
        }
        // No event loop may run between the starts and these waits: waitForFinished returns false
        // for a process whose end the object has already noticed. As it is, a checker that ended
        // early is noticed in its own wait.
        for (const std::unique_ptr<QProcess>& check : checks) {
            const bool ended = check->waitForFinished(kToolTimeoutMs);
            // The last argument is the path of the checked program, so a failure names it.
            const QString said = check->arguments().last() + ": " + QString::fromLocal8Bit(check->readAll());
            QVERIFY2(ended && check->exitStatus() == QProcess::NormalExit && check->exitCode() == 0, qPrintable(said));
        }
    }

    // A lower version, then this one over it, then remove and purge: dpkg's own records aside,
    // the root is as empty as before, and a file the newer version dropped went with the upgrade.
    void installUpgradeRemovePurgeLeaveNothing()
    {
        if (::geteuid() != 0)
            QSKIP("dpkg --root installs files owned by root: run as root (CI does)");
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QString root = scratch.filePath("root");
        // The scratch root starts with a minimal dpkg database: these directories and an empty
        // status file, which means that no package is installed.
        for (const char* dir : {"var/lib/dpkg/info", "var/lib/dpkg/updates", "var/lib/dpkg/triggers"})
            QVERIFY(QDir().mkpath(root + "/" + dir));
        QFile status(root + "/var/lib/dpkg/status");
        QVERIFY(status.open(QIODevice::WriteOnly));
        status.close();
        const QString dpkgRecords = "var/lib/dpkg";
        // Taken after the database directories were made, so it holds "var" and "var/lib", and the
        // final comparison expects just these.
        const QStringList empty = Tree(root, dpkgRecords);

        const QStringList packages{"brenlo-calvane-data", "brenlo-calvane", "brenlo-calvane-sim"};
        // The program's version serves for the three packages: Repack finds its text in the others
        // only if they share it.
        const QString version = Field(mDebs.value("brenlo-calvane"), "Version");
        // In Debian's ordering a tilde sorts before the end of the string, so 1.1~old-1 is lower
        // than 1.1-1 and the second install is an upgrade.
        const QString lower = TestEnv("CALVANE_VERSION") + "~old-1";
        const QString retired = "usr/share/brenlo-calvane/types/retired/assembly.xml";
        QStringList newer, older;
        for (const QString& package : packages) {
            QVERIFY2(mDebs.contains(package), qPrintable(package));
            newer << mDebs.value(package);
            older << scratch.filePath(package + "-old.deb");
            QVERIFY(Repack(newer.last(), version, lower, older.last(),
                           package == "brenlo-calvane-data" ? QStringList{retired} : QStringList{}));
        }

        QString output;
        QVERIFY2(Dpkg(root, QStringList{"--install"} + older, &output) == 0, qPrintable(output));
        QCOMPARE(InstalledVersion(root, "brenlo-calvane"), "install ok installed " + lower);
        // Shows that the file really was installed; otherwise its absence after the upgrade would
        // prove nothing.
        QVERIFY(QFileInfo::exists(root + "/" + retired));

        QVERIFY2(Dpkg(root, QStringList{"--install"} + newer, &output) == 0, qPrintable(output));
        for (const QString& package : packages)
            QCOMPARE(InstalledVersion(root, package), "install ok installed " + version);
        QVERIFY(QFileInfo::exists(root + "/usr/bin/calvane"));
        QVERIFY(QFileInfo::exists(root + "/usr/share/brenlo-calvane/types/kov3g/assembly.xml"));
        QVERIFY(!QFileInfo::exists(root + "/" + retired));

        // Installing takes .deb files, removing and purging take package names.
        QVERIFY2(Dpkg(root, QStringList{"--remove"} + packages, &output) == 0, qPrintable(output));
        QVERIFY(!QFileInfo::exists(root + "/usr/bin/calvane"));
        QVERIFY2(Dpkg(root, QStringList{"--purge"} + packages, &output) == 0, qPrintable(output));
        for (const QString& package : packages) {
            // A purged package may be unknown or "not-installed", and both pass. "ok installed"
            // would mean it is still there, "config-files" that it was removed but not purged.
            const QString state = InstalledVersion(root, package);
            QVERIFY2(!state.contains("ok installed") && !state.contains("config-files"), qPrintable(state));
        }
        QCOMPARE(Tree(root, dpkgRecords), empty);
        // The tree comparison leaves dpkg's database out, so the packages' file lists and scripts
        // in it are looked for here.
        QCOMPARE(QDir(root + "/var/lib/dpkg/info").entryList({"brenlo-calvane*"}), QStringList{});
    }
};

// The guiless main creates a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestDebianPackages)
#include "tst_debian_packages.moc"
