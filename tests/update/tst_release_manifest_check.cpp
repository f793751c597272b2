// The check every release file passes before an update writes: against the manifest the build
// made from the release data, on a copy of that data spoiled one way per case.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include "assembly.h"
#include "assembly_xml.h"
#include "release_manifest_check.h"
#include "test_env.h"
#include "update_safety_codes.h"

namespace {

const char* const kTable = "types/kov3g/images/kov3g_fpga0_lut0_1_1.bin";
const char* const kApplication = "types/kov3g/images/kov3g_app_1_1.bin";

bool CopyData(const QString& to)
{
    // The trailing "/." makes cp copy the folder's contents into the existing target; without it
    // the data would land one level deeper and the relative names would not resolve.
    return QProcess::execute("cp", {"-r", ResourceDir() + "/.", to}) == 0;
}

// True only when the XML loads and the null version yields an assembly, so callers may dereference
// the same GetAssembly call once this has passed.
bool LoadNewest(const QString& root, CAssemblies& assemblies)
{
    CAssembliesXML reader;
    if (!reader.load(root, root + "/types/kov3g/assembly.xml"))
        return false;
    assemblies.LoadDefinitions(reader);
    return assemblies.GetAssembly(CVersion::_nullVersion, QString()) != nullptr;
}

}  // namespace

// Each data-driven case works on its own temporary copy of the release data, so the spoiling never
// touches the installed files or another case. The first test uses the installed data as it stands
// and shows that the check accepts an unspoiled release.
class TestReleaseManifestCheck : public QObject
{
    Q_OBJECT

private slots:
    void installedDataPasses()
    {
        CAssemblies assemblies;
        QVERIFY(LoadNewest(ResourceDir(), assemblies));
        CReleaseManifestCheck check;
        for (const char* set : {"kov3g", "kov3d", "tolk", "blank"}) {
            CAssemblies own;
            CAssembliesXML reader;
            QVERIFY(reader.load(ResourceDir(), ResourceDir() + "/types/" + set + "/assembly.xml"));
            own.LoadDefinitions(reader);
            std::list<unsigned char> ids;
            own.GetNumericallySortedList(ids);
            // An empty list would let the loop below pass without checking anything.
            QVERIFY(!ids.empty());
            for (unsigned char id : ids) {
                QString message;
                QCOMPARE(check.CheckRelease(*own.GetAssembly(id), ResourceDir(), &message), 0);
                QVERIFY(message.isEmpty());
            }
        }
        // Every file it sends or loads, in the order the update uses them.
        const QList<CReleaseManifestCheck::FileResult> files =
                check.CheckFiles(*assemblies.GetAssembly(CVersion::_nullVersion, QString()), ResourceDir());
        QCOMPARE(files.size(), 4);
        QCOMPARE(files.at(1).name, QString(kApplication));
        QCOMPARE(files.at(3).name, QString(kTable));
    }

    void spoiledFileIsNamed_data()
    {
        // "file" is the path relative to the data root, "how" selects the branch that spoils it,
        // "problem" is the result expected from CheckFiles and "reason" the end of the message
        // from CheckRelease.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("problem");
        QTest::addColumn<QString>("reason");
        using C = CReleaseManifestCheck;
        QTest::newRow("missing") << kTable << "remove" << int(C::kMissing) << "it is missing";
        QTest::newRow("one byte changed")
                << kTable << "change" << int(C::kChanged) << "it differs from the file the release shipped";
        QTest::newRow("truncated") << kTable << "truncate" << int(C::kChanged)
                                   << "it differs from the file the release shipped";
        QTest::newRow("empty") << kApplication << "empty" << int(C::kBadSize) << "its size cannot be sent";
        // The application's size goes to the module in 16 bits.
        QTest::newRow("too large for its kind")
                << kApplication << "grow" << int(C::kBadSize) << "its size cannot be sent";
        QTest::newRow("unreadable") << kTable << "unreadable" << int(C::kUnreadable) << "it cannot be read";
        QTest::newRow("link out of the data")
                << kTable << "link" << int(C::kOutsideReleaseData) << "it lies outside the release data";
        QTest::newRow("not in the manifest")
                << kTable << "unlist" << int(C::kNotInManifest) << "it is not listed in the release manifest";
        // The first file of the release is named.
        QTest::newRow("no manifest") << "types/kov3g/kov3g_1_1.xml"
                                     << "nomanifest" << int(C::kNoManifest)
                                     << "the release data has no manifest; allow unverified release data to use it";
    }
    void spoiledFileIsNamed()
    {
        QFETCH(QString, file);
        QFETCH(QString, how);
        QFETCH(int, problem);
        QFETCH(QString, reason);
        // Permission bits do not stop root from reading, so the file would pass the check and the
        // case would fail for the wrong reason.
        if (how == "unreadable" && ::geteuid() == 0)
            QSKIP("root reads every file");
        QTemporaryDir data;
        QTemporaryDir outside;
        QVERIFY(CopyData(data.path()));
        const QString path = data.filePath(file);
        QFile target(path);
        if (how == "remove") {
            QVERIFY(target.remove());
        } else if (how == "change") {
            // Overwrites in place, so the size stays the same and only the content can give the
            // change away. The case relies on the byte at offset 4000 not being 0x5a already.
            QVERIFY(target.open(QIODevice::ReadWrite) && target.seek(4000) && target.write("\x5a", 1) == 1);
            target.close();
        } else if (how == "truncate") {
            QVERIFY(target.resize(target.size() - 1));
        } else if (how == "empty") {
            QVERIFY(target.resize(0));
        } else if (how == "grow") {
            // 0x10000 is 65536, one more than the 65535 that 16 bits can hold, so this is the
            // smallest size that is too large.
            QVERIFY(target.resize(0x10000));
        } else if (how == "unreadable") {
            QVERIFY(target.setPermissions(QFileDevice::WriteOwner));
        } else if (how == "link") {
            // The link leads to an identical copy, so neither content nor size can cause the
            // refusal, only where the file really lies. The original has to go first, because
            // QFile::link does not replace an existing file.
            QVERIFY(QFile::copy(path, outside.filePath("t.bin")) && target.remove() &&
                    QFile::link(outside.filePath("t.bin"), path));
        } else if (how == "unlist" || how == "nomanifest") {
            QFile manifest(data.filePath("types/kov3g/SHA256SUMS"));
            QVERIFY(manifest.open(QIODevice::ReadOnly));
            QByteArray text = manifest.readAll();
            manifest.close();
            const int at = text.indexOf(file.toUtf8());
            // Greater than 0, not merely found: the name is expected to follow something else on
            // its line.
            QVERIFY(at > 0);
            // Cuts the file's whole line, newline included. With the previous newline at 99 and
            // the next at 210, start is 100 and 111 bytes go, 100 to 210. On the first line
            // lastIndexOf gives -1, so start becomes 0. The line has to end in a newline for the
            // count to be right.
            const int start = text.lastIndexOf('\n', at) + 1;
            text.remove(start, text.indexOf('\n', at) - start + 1);
            QVERIFY(manifest.open(QIODevice::WriteOnly | QIODevice::Truncate));
            manifest.write(how == "unlist" ? text : QByteArray());
            manifest.close();
            // The file itself has to go, since an empty manifest is not the same case as no
            // manifest.
            if (how == "nomanifest")
                QVERIFY(manifest.remove());
        }

        CAssemblies assemblies;
        QVERIFY(LoadNewest(data.path(), assemblies));
        const CAssembly& assembly = *assemblies.GetAssembly(CVersion::_nullVersion, QString());
        CReleaseManifestCheck check;
        QString message;
        // Every kind of spoiling gives this one code; the cause shows only in the message and in
        // the per-file results.
        QCOMPARE(check.CheckRelease(assembly, data.path(), &message), int(kUpdateReleaseRefused));
        QCOMPARE(message, QString("Release file %1: %2").arg(file, reason));
        int found = 0;
        // Counts the results that match both the name and the problem. The name matters because
        // one cause, such as the absent manifest, may apply to several files.
        for (const CReleaseManifestCheck::FileResult& result : check.CheckFiles(assembly, data.path()))
            found += result.problem == problem && result.name == file ? 1 : 0;
        QCOMPARE(found, 1);

        // Asked in so many words, a folder without a manifest is taken; nothing else is.
        check.SetAllowUnverified(true);
        // Compares two booleans, so the row without a manifest must now pass and each other row
        // must still be refused.
        QCOMPARE(check.CheckRelease(assembly, data.path(), &message) == 0, how == "nomanifest");
    }

    // A name in the assembly that climbs out of the data is refused whether or not it exists.
    void nameLeavingTheData_data()
    {
        QTest::addColumn<QString>("name");
        // The first two ".." undo kov3g and types, and the third steps out of the data folder.
        QTest::newRow("parent") << "types/kov3g/../../../etc/hostname";
        QTest::newRow("absolute") << "/etc/hostname";
        QTest::newRow("parent, missing") << "../nothing-here.bin";
    }
    void nameLeavingTheData()
    {
        QFETCH(QString, name);
        QTemporaryDir data;
        QVERIFY(CopyData(data.path()));
        const QString assemblyXml = data.filePath("types/kov3g/assembly.xml");
        QFile file(assemblyXml);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray xml = file.readAll();
        file.close();
        // Puts the bad name where the assembly listed the lookup table. If kTable did not occur in
        // the XML, nothing would change and the refusal expected below would not come.
        xml.replace(QByteArray(kTable), name.toUtf8());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(xml);
        file.close();

        CAssemblies assemblies;
        QVERIFY(LoadNewest(data.path(), assemblies));
        CReleaseManifestCheck check;
        // Set before the check to show that allowing unverified data does not lift the rule on
        // where files may lie.
        check.SetAllowUnverified(true);
        QString message;
        QCOMPARE(check.CheckRelease(*assemblies.GetAssembly(CVersion::_nullVersion, QString()), data.path(), &message),
                 int(kUpdateReleaseRefused));
        // The message gives the name as the assembly wrote it, not the path it resolves to.
        QCOMPARE(message, QString("Release file %1: it lies outside the release data").arg(name));
    }
};

// The tests need no window system, so this main creates a QCoreApplication. The moc file is
// included below because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(TestReleaseManifestCheck)
#include "tst_release_manifest_check.moc"
