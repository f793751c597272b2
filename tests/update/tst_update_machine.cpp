#include <set>

#include <QDomDocument>
#include <QtTest>

#include "module_type.h"
#include "module_type_xml_if.h"
#include "update_rig.h"
#include "update_transitions.h"

namespace {

// What a case does to the update besides the module it runs on.
enum Twist
{
    kNone = 0,
    kReleaseRefused = 1 << 0,
    kKeepRefused = 1 << 1,
    kKeeper = 1 << 2,
    kRestoreFails = 1 << 3,
    // The module comes back from its reset with a configuration it cannot give.
    kConfigUnreadable = 1 << 4,
    // ... and refuses the type written then.
    kTypeWriteRefused = 1 << 5,
    // The module's definitions, once it is back, lack the release's last FPGA, or the first
    // FPGA's tables.
    kLastFpgaUndefined = 1 << 6,
    kFirstFpgaWithoutTables = 1 << 7,
    // The module never comes back from its reset.
    kNeverBack = 1 << 8,
    // Only the parts whose versions differ are due (both programs force every part).
    kUnforced = 1 << 9,
    // The host goes on with the release of a module without firmware once its first
    // application runs (the window does).
    kStartsFirstApplication = 1 << 10
};

const int kRefusal = -77;

std::set<const CUpdateTransitionRow*>& Walked()
{
    static std::set<const CUpdateTransitionRow*> rows;
    return rows;
}
int& CasesWalked()
{
    static int cases = 0;
    return cases;
}
int& CasesListed()
{
    static int cases = 0;
    return cases;
}
QTestData& Case(const char* name)
{
    ++CasesListed();
    return QTest::newRow(name);
}

// Gives the module, once back, the definitions its new release names without their last FPGA.
bool DropLastFpga(Rig& rig, const QString& dir)
{
    const CAssembly* assembly = rig.sequence->SelectedAssembly();
    QFile file(ResourceDir() + "/" + (assembly ? assembly->GetModuleTypeFilename() : QString()));
    QDomDocument definitions;
    if (!file.open(QIODevice::ReadOnly) || !definitions.setContent(&file))
        return false;
    const QDomNodeList fpgas = definitions.elementsByTagName("FPGA");
    if (fpgas.isEmpty())
        return false;
    QDomNode last = fpgas.at(fpgas.size() - 1);
    last.parentNode().removeChild(last);
    QFile trimmed(dir + "/trimmed.xml");
    if (!trimmed.open(QIODevice::WriteOnly) || trimmed.write(definitions.toByteArray()) <= 0)
        return false;
    trimmed.close();
    std::unique_ptr<CModuleTypeXMLIF> reader(rig.app.GetModuleTypeXMLObject());
    rig.engine->GetModuleType().LoadModuleTypeDefinition(*reader, trimmed.fileName());
    return true;
}

}  // namespace

// The update's machine as both programs walk it, on simulated converters with the release
// check, the settings keeper and the update's clock played by the test: every row of the
// transition table, each failure's exit among them.
class TestUpdateMachine : public QObject
{
    Q_OBJECT

private slots:
    void walk_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<int>("twists");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("result");

        const QString head = "checking > application > reboot wait > ";
        const QString done = "clean-up > done";
        const QString failed = "clean-up > failed";
        const QString kov3g = "kov3g,serial=WALK3G01,reboot=0";
        const QString kov3d = "kov3d,serial=WALK3D01,reboot=0";
        const QString tolk = "tolk,serial=WALKTK01,reboot=0";
        const QString kov3gCurrent = "kov3g,serial=WALK3G03,reboot=0,fpga=1.1,lut=1.1";
        const QString kov3gCurrentImage = "kov3g,serial=WALK3G02,reboot=0,fpga=1.1";

        Case("kov3g") << kov3g << int(kNone) << "" << head + "FPGA image 1 > lookup table 1 > " + done << 0;
        Case("kov3d") << kov3d << int(kNone) << ""
                      << head + "FPGA image 1 > lookup table 1 > lookup table 2 > FPGA image 2 > " + done << 0;
        Case("without type") << "blank,serial=WALKBL01,reboot=0" << int(kNone) << ""
                             << "checking > application > " + done << 0;
        // A module without firmware that still names itself had an application download cut
        // short: its new application is started and the update ends with the module back (a new
        // module, without identity, gets its application only: the window's blank module).
        Case("without firmware, started") << "kov3g,serial=WALK3G04,reboot=0,modstate=0" << int(kStartsFirstApplication)
                                          << "" << head + done << 0;
        Case("release refused") << kov3g << int(kReleaseRefused) << ""
                                << "checking > " + failed << kRefusal;
        Case("settings not kept") << kov3g << int(kKeepRefused) << ""
                                  << "checking > " + failed << kRefusal;
        Case("settings back") << kov3g << int(kKeeper) << ""
                              << head + "FPGA image 1 > lookup table 1 > settings write-back > " + done << 0;
        Case("settings not back") << kov3g << int(kKeeper | kRestoreFails) << ""
                                  << head + "FPGA image 1 > lookup table 1 > settings write-back > " + failed
                                  << kRefusal;
        Case("application refused") << kov3g << int(kNone) << "fault status 0x86 0xFA"
                                    << "checking > application > " + failed << -11;
        Case("never back") << kov3g << int(kNeverBack) << "" << head + failed << int(kUpdateModuleNotBack);
        Case("configuration") << kov3g << int(kConfigUnreadable) << ""
                              << head + "configuration > FPGA image 1 > lookup table 1 > " + done << 0;
        Case("configuration refused") << kov3g << int(kConfigUnreadable | kTypeWriteRefused) << ""
                                      << head + "configuration > " + failed << -13;
        Case("only a table due") << kov3gCurrentImage << int(kUnforced) << "" << head + "lookup table 1 > " + done << 0;
        Case("configuration, only a table due") << kov3gCurrentImage << int(kUnforced | kConfigUnreadable) << ""
                                                << head + "configuration > lookup table 1 > " + done << 0;
        Case("nothing due") << kov3gCurrent << int(kUnforced) << "" << head + done << 0;
        Case("nothing due, settings back")
                << kov3gCurrent << int(kUnforced | kKeeper) << "" << head + "settings write-back > " + done << 0;
        Case("configuration, nothing due")
                << kov3gCurrent << int(kUnforced | kConfigUnreadable) << "" << head + "configuration > " + done << 0;
        Case("configuration, nothing due, settings back")
                << kov3gCurrent << int(kUnforced | kConfigUnreadable | kKeeper) << ""
                << head + "configuration > settings write-back > " + done << 0;
        Case("only FPGA undefined") << kov3g << int(kLastFpgaUndefined) << "" << head + failed
                                    << int(kUpdateNoFPGADefinition);
        Case("configuration, only FPGA undefined")
                << kov3g << int(kConfigUnreadable | kLastFpgaUndefined) << "" << head + "configuration > " + failed
                << int(kUpdateNoFPGADefinition);
        Case("last FPGA undefined after a table")
                << kov3d << int(kLastFpgaUndefined) << ""
                << head + "FPGA image 1 > lookup table 1 > lookup table 2 > " + failed << int(kUpdateNoFPGADefinition);
        Case("FPGA after FPGA") << kov3d << int(kFirstFpgaWithoutTables) << ""
                                << head + "FPGA image 1 > FPGA image 2 > " + done << 0;
        Case("last FPGA undefined after an FPGA") << kov3d << int(kFirstFpgaWithoutTables | kLastFpgaUndefined) << ""
                                                  << head + "FPGA image 1 > " + failed << int(kUpdateNoFPGADefinition);
        Case("last FPGA refused") << tolk << int(kNone) << "fault status 0x87 0xFA" << head + "FPGA image 1 > " + failed
                                  << -19;
        Case("FPGA refused, the rest still written")
                << kov3d << int(kNone) << "fault status 0x87 0xFA"
                << head + "FPGA image 1 > lookup table 1 > lookup table 2 > FPGA image 2 > " + failed << -19;
        Case("table refused") << kov3g << int(kNone) << "fault status 0xA1 0xFA"
                              << head + "FPGA image 1 > lookup table 1 > " + failed << -11;
        Case("FPGA, settings back") << tolk << int(kKeeper) << ""
                                    << head + "FPGA image 1 > settings write-back > " + done << 0;
    }
    void walk()
    {
        QFETCH(QString, module);
        QFETCH(int, twists);
        QFETCH(QString, fault);
        QFETCH(QString, path);
        QFETCH(int, result);

        QTemporaryDir dir;
        Rig rig(2, true);
        const int index = rig.sim.AddModule(module);
        QVERIFY(index >= 0);
        const QString serial = rig.sim.Module(index).SerialNumber();
        QVERIFY(rig.ConnectTo(serial));
        FakeReleaseCheck check;
        FakeSettingsKeeper keeper;
        check.result = twists & kReleaseRefused ? kRefusal : 0;
        keeper.keepResult = twists & kKeepRefused ? kRefusal : 0;
        keeper.restoreResult = twists & kRestoreFails ? kRefusal : 0;
        rig.sequence->SetReleaseCheck(&check);
        if (twists & (kKeeper | kKeepRefused))
            rig.sequence->SetSettingsKeeper(&keeper);
        rig.sequence->SetStartFirstApplication(twists & kStartsFirstApplication);
        if (twists & kNeverBack)
            rig.host.backAfterResetMs = 60000;
        rig.host.onBack = [&](CCmdEngine& engine) {
            // The configuration read of the connection fails, as from a module whose storage
            // holds none.
            if (twists & kConfigUnreadable) {
                QVERIFY(rig.sim.Control(index, "fault status 0x8C 0xFD"));
                QVERIFY(engine.GetConfigData() != 0);
                QVERIFY(rig.sim.Control(index, twists & kTypeWriteRefused ? "fault status 0x9F 0xFD" : "fault none"));
            }
            if ((twists & kLastFpgaUndefined) && !(twists & kConfigUnreadable))
                QVERIFY(DropLastFpga(rig, dir.path()));
            std::vector<unsigned char> fpgaIds;
            engine.GetModuleType().GetFPGAIDList(fpgaIds);
            if (twists & kFirstFpgaWithoutTables)
                engine.GetModuleType().GetFPGAInfo(fpgaIds.front())->mLUTs.clear();
        };
        // Writing the type loads the definitions again.
        rig.afterTypeChange = [&] {
            if ((twists & kLastFpgaUndefined) && (twists & kConfigUnreadable) &&
                rig.sequence->CurrentStage() == UpdateStage::Configuration)
                QVERIFY(DropLastFpga(rig, dir.path()));
        };
        if (!fault.isEmpty())
            QVERIFY(rig.sim.Control(index, fault));

        QCOMPARE(rig.sequence->CheckCanStart(), 0);
        rig.state.failed = false;
        QVERIFY(rig.sequence->Arm());
        if (twists & kUnforced)
            rig.state.force = false;
        QCOMPARE(rig.sequence->Start(), UpdateStage::Checking);
        while (!IsFinalStage(rig.sequence->RunStage())) {
        }

        const QList<CUpdateTransition>& walked = rig.log.transitions;
        QCOMPARE(StagePath(walked), path);
        QCOMPARE(rig.sequence->LastResult(), result);
        QCOMPARE(rig.sequence->Machine().Transitions().size(), walked.size());
        // Each move is a row of the table, and its code is the failure it carries.
        for (const CUpdateTransition& t : walked) {
            const CUpdateTransitionRow* row = RowOf(t);
            QVERIFY2(row, qPrintable(t.reason));
            Walked().insert(row);
        }
        QCOMPARE(walked.last().code, result);
        QCOMPARE(rig.sequence->StartedFirstApplication(),
                 path == "checking > application > reboot wait > clean-up > done" && module.contains("modstate=0"));
        QVERIFY(walked.last().reason.startsWith(result == 0 ? "the update succeeded" : "the update failed"));
        // The hooks ran before any write, and the write-back only onto a written release.
        QCOMPARE(check.calls, 1);
        QCOMPARE(keeper.keeps, twists & (kKeeper | kKeepRefused) ? 1 : 0);
        QCOMPARE(keeper.restores, path.contains("settings write-back") ? 1 : 0);
        if (twists & (kReleaseRefused | kKeepRefused))
            QVERIFY(rig.sim.Module(index).ReceivedImages().isEmpty());
        // The last message is the clean-up's, with the failure's code.
        const QString succeeded =
                module.startsWith("blank") ? "Manufacturing - Power Cycle" : "Manufacturing - Update Complete";
        QCOMPARE(rig.observer.updates.last(), result == 0 ? succeeded : QString("Update Failed: Error=%1").arg(result));
        ++CasesWalked();
    }

    // The cases above walk every row of the table (run after them, when all of them ran).
    void everyRowWalked()
    {
        if (CasesWalked() < CasesListed())
            QSKIP("only some of the walk's cases ran");
        QStringList missed;
        for (const CUpdateTransitionRow& row : UpdateTransitionTable())
            if (!Walked().count(&row))
                missed.append(QString("%1 / %2").arg(UpdateStageName(row.from), UpdateEventName(row.event)));
        QVERIFY2(missed.isEmpty(), qPrintable(missed.join('\n')));
    }

    // A reason says why; a table with an event twice from one stage could not be walked, and
    // a stage without a failure exit could not end an update that fails in it.
    void tableIsWellFormed()
    {
        const std::vector<CUpdateTransitionRow>& table = UpdateTransitionTable();
        for (size_t i = 0; i < table.size(); ++i) {
            QVERIFY(qstrlen(table[i].reason) > 0);
            QVERIFY(!IsFinalStage(table[i].from));
            for (size_t j = i + 1; j < table.size(); ++j)
                QVERIFY(!(table[i].from == table[j].from && table[i].event == table[j].event));
        }
        using S = UpdateStage;
        QVERIFY(FindUpdateTransition(S::Checking, UpdateEvent::Refused));
        for (S stage :
             {S::Application, S::RebootWait, S::Configuration, S::FpgaImage, S::LookupTable, S::SettingsWriteBack})
            QVERIFY2(FindUpdateTransition(stage, UpdateEvent::StageFailed), UpdateStageName(stage));
        QVERIFY(FindUpdateTransition(S::Cleanup, UpdateEvent::EndedFailed));
    }
};

QTEST_GUILESS_MAIN(TestUpdateMachine)
#include "tst_update_machine.moc"
