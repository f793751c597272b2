// The settings kept over an update: the copy's name, that it is written whole and never
// replaced, the refusal when it cannot be written, and the write-back checked on the module.
#include <memory>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "cmd_engine.h"
#include "error_report_if.h"
#include "fake_app_if.h"
#include "model_block.h"
#include "module_type.h"
#include "module_types.h"
#include "serial_lookup_host.h"
#include "sim_serial_if.h"
#include "test_env.h"
#include "update_safety_codes.h"
#include "update_settings_keeper.h"

namespace {

// Runs the settings keeper against a simulated converter, comparing what the keeper reports with
// the copy on disk and with the bytes in the module. The first two tests need no converter, since
// they call only the static naming functions. Where a test changes the module's block to bytes it
// cares about, GetConfigData follows so that the engine holds them before the keeper is called.
// One temporary folder serves the whole object, so each test that writes uses its own path below
// it.
class NullErrorReport : public CErrorReportIF
{
public:
    void PostUserMessage(QString) override {}
};

// Fixed and in UTC, so the stamp in a file name is 20260304T050607Z whatever the machine's clock
// or time zone.
const QDateTime kWhen(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);

// One Kov-3G on the simulated link with the window's block attached, connected.
struct Converter
{
    Converter()
        : types(ResourceDir())
    {
        app.SetSerialIF(&sim);
        // The engine's constructor can announce a type before the pointer is set, so the callback
        // has to tolerate a null engine. Later type changes replace the attached block.
        app.mOnChangeModuleType = [this] {
            if (engine)
                ReplaceModelBlock(*engine, block);
        };
        module = sim.AddModule("kov3g,serial=KEEP0001,board=KOV3G-100");
        engine.reset(new CCmdEngine(sim, errors, app, types, kModuleTypeUnknown));
    }
    // The engine goes while the link, types and block it uses still exist. reset() clears the
    // pointer before deleting, so a type change announced during destruction finds no engine.
    ~Converter() { engine.reset(); }
    bool Connect() { return host.ConnectBySerialNumber(*engine, sim, "KEEP0001") && engine->IsConfigValid(); }
    // Reads the simulated module itself, not the engine's copy, so a comparison proves that the
    // bytes reached the module.
    QByteArray Block() { return sim.Module(module).ConfigBlock(0, 0); }

    SimSerialIF sim;
    FakeAppIF app;
    NullErrorReport errors;
    CModuleTypes types;
    CSerialLookupHost host;
    std::unique_ptr<CConfigBlockIF> block;
    std::unique_ptr<CCmdEngine> engine;
    int module = -1;
};

}  // namespace

class TestUpdateSettingsKeeper : public QObject
{
    Q_OBJECT

    QTemporaryDir mDir;

private slots:
    // Each unsafe character becomes one underscore, so the length is kept: the six characters of
    // "../../" give six underscores, then the x.
    void namePartIsSafe_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("part");
        QTest::newRow("plain") << "KOV3G-100"
                               << "KOV3G-100";
        QTest::newRow("climbing") << "../../x"
                                  << "______x";
        QTest::newRow("absolute") << "/etc/passwd"
                                  << "_etc_passwd";
        QTest::newRow("dot") << ".."
                             << "__";
        QTest::newRow("control") << QString("A\nB\tC") + QChar(0x7F) << "A_B_C_";
        // U+00FF counts as a letter in Unicode, so a plain letter test would let it through; the
        // row expects all eight replaced.
        QTest::newRow("unset (0xFF bytes)") << QString(8, QChar(0xFF)) << "________";
        // An empty part would leave a gap between the separators of the file name, so a word
        // stands in for it.
        QTest::newRow("empty") << ""
                               << "unknown";
    }
    void namePartIsSafe()
    {
        QFETCH(QString, text);
        QFETCH(QString, part);
        QCOMPARE(CUpdateSettingsKeeper::SafeNamePart(text), part);
    }

    void copyIsNeverReplaced()
    {
        const QString dir = mDir.filePath("names");
        QVERIFY(QDir().mkpath(dir));
        const QString first = CUpdateSettingsKeeper::UniqueFileName(dir, "SN/1", "B", kWhen);
        QCOMPARE(QFileInfo(first).fileName(), QString("SN_1_B_20260304T050607Z.ini"));
        // Puts an empty file under the first name. The second call has identical arguments, so
        // only the file on disk can lead it to the "-2" ending.
        QFile(first).open(QIODevice::WriteOnly);
        const QString second = CUpdateSettingsKeeper::UniqueFileName(dir, "SN/1", "B", kWhen);
        QCOMPARE(QFileInfo(second).fileName(), QString("SN_1_B_20260304T050607Z-2.ini"));
    }

    void keptAndGivenBack()
    {
        Converter converter;
        QVERIFY(converter.Connect());
        const QByteArray user = QByteArray::fromHex("01020304");
        QVERIFY(converter.sim.Module(converter.module).SetConfigBlock(0, 0, user));
        QCOMPARE(converter.engine->GetConfigData(), int(CCmdEngine::kResultOk));

        // Neither level of this folder exists yet, so keeping the settings also has to create the
        // path.
        const QString dir = mDir.filePath("state/brenlo-calvane");
        CUpdateSettingsKeeper keeper(dir, true);
        keeper.SetNow(kWhen);
        QString message;
        QCOMPARE(keeper.KeepBeforeWrite(*converter.engine, &message), 0);
        QVERIFY(keeper.HasKeptSettings());
        QCOMPARE(keeper.File(), dir + "/KEEP0001_KOV3G-100_20260304T050607Z.ini");
        // Opens the file through a separate QSettings, so the check rests on what can be read from
        // disk, not on the keeper's own state.
        QVERIFY(QSettings(keeper.File(), QSettings::IniFormat).childGroups().contains("KOV-3G"));

        // A second keeper at the same moment (a second run) keeps its own copy.
        CUpdateSettingsKeeper again(dir, true);
        again.SetNow(kWhen);
        QCOMPARE(again.KeepBeforeWrite(*converter.engine, &message), 0);
        QVERIFY(again.File() != keeper.File());

        // The new application starts on factory settings; the kept ones go back and are read
        // back from the module.
        QVERIFY(converter.sim.Module(converter.module).SetConfigBlock(0, 0, QByteArray(4, '\0')));
        // Makes the engine see the zeros. Otherwise it would still hold the user's bytes while the
        // module holds factory values.
        QCOMPARE(converter.engine->GetConfigData(), int(CCmdEngine::kResultOk));
        QCOMPARE(keeper.RestoreAfterUpdate(*converter.engine, &message), 0);
        QVERIFY(keeper.Restored());
        QCOMPARE(converter.Block().toHex(), user.toHex());
    }

    void earlierCopyWinsOverFactoryValues()
    {
        Converter converter;
        QVERIFY(converter.Connect());
        const QByteArray user = QByteArray::fromHex("01000301");
        QVERIFY(converter.sim.Module(converter.module).SetConfigBlock(0, 0, user));
        QCOMPARE(converter.engine->GetConfigData(), int(CCmdEngine::kResultOk));
        CUpdateSettingsKeeper broken(mDir.filePath("earlier"), true);
        QCOMPARE(broken.KeepBeforeWrite(*converter.engine, nullptr), 0);

        // The update broke and left factory values; the next one gives back the first copy.
        QVERIFY(converter.sim.Module(converter.module).SetConfigBlock(0, 0, QByteArray(4, '\0')));
        QCOMPARE(converter.engine->GetConfigData(), int(CCmdEngine::kResultOk));
        CUpdateSettingsKeeper repair(mDir.filePath("earlier"), true);
        // Has to come before KeepBeforeWrite. The engine now holds zeros, so a fresh copy would
        // store 00000000 and the restore would never bring back 01000301. The layout goes along
        // with the file because the restore depends on it.
        repair.SetEarlierCopy(broken.File(), broken.KeptLayout());
        QCOMPARE(repair.KeepBeforeWrite(*converter.engine, nullptr), 0);
        QCOMPARE(repair.File(), broken.File());
        QCOMPARE(repair.RestoreAfterUpdate(*converter.engine, nullptr), 0);
        QCOMPARE(converter.Block().toHex(), user.toHex());
    }

    void cannotBeWrittenRefuses()
    {
        Converter converter;
        QVERIFY(converter.Connect());
        // A file where the folder should be.
        const QString blocker = mDir.filePath("blocker");
        // An ordinary file cannot have a folder below it, so creating "blocker/sub" fails even for
        // a user whom permissions would not stop.
        QFile(blocker).open(QIODevice::WriteOnly);
        CUpdateSettingsKeeper keeper(blocker + "/sub", true);
        QString message;
        QCOMPARE(keeper.KeepBeforeWrite(*converter.engine, &message), int(kUpdateSettingsNotKept));
        QVERIFY2(message.startsWith("The settings cannot be kept"), qPrintable(message));
        QVERIFY(!keeper.HasKeptSettings());
        QVERIFY(keeper.File().isEmpty());

        // Not keeping them refuses nothing.
        CUpdateSettingsKeeper none(blocker + "/sub", false);
        // The folder is just as unusable here, yet the result is 0. A zero therefore does not
        // prove that a copy exists; HasKeptSettings tells the two cases apart.
        QCOMPARE(none.KeepBeforeWrite(*converter.engine, &message), 0);
        QVERIFY(!none.HasKeptSettings());
    }

    void changedLayoutIsNotWrittenBack()
    {
        Converter converter;
        QVERIFY(converter.Connect());
        CUpdateSettingsKeeper keeper(mDir.filePath("layout"), true);
        QCOMPARE(keeper.KeepBeforeWrite(*converter.engine, nullptr), 0);
        // The new release moves the block in the module's storage.
        CParameterBlock* block =
                const_cast<CParameterBlock*>(converter.engine->GetModuleType().GetFPGAInfo(0)->GetConfigBlock(0));
        // Shifts the block only after the copy was taken, so the layout noted with the copy and
        // the engine's present one differ by 4. The cast is needed because the lookup yields a
        // const block.
        block->mStartAddress += 4;
        // Read straight from the module after the shift, so any later difference could come only
        // from the restore.
        const QByteArray before = converter.Block();
        QString message;
        // Not a failure of the update: the release moved the block, and the report says so.
        QCOMPARE(keeper.RestoreAfterUpdate(*converter.engine, &message), 0);
        QVERIFY(keeper.LayoutChanged());
        QVERIFY(!keeper.Restored());
        QVERIFY2(message.contains(keeper.File()), qPrintable(message));
        QCOMPARE(converter.Block(), before);
    }
};

// Runs with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestUpdateSettingsKeeper)
#include "tst_update_settings_keeper.moc"
