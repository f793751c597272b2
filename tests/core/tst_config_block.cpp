/*
 * Runs the same checks on the CKov, CKov3d and CTolk configuration blocks through their common
 * base, against a scripted serial line. Each test builds a fixture and a block, puts the expected
 * exchanges on the line, makes the call and then verifies the outcome. The _data slots supply the
 * rows, mostly through models(), and QtTest runs each one before its test. Tests that only stream
 * hand the block the fixture's protocol; the setter tests first load a definition and add the
 * block to the engine.
 */
#include <functional>
#include <memory>

#include <QtTest>

#include "config_block_fixture.h"
#include "kov.h"
#include "kov3d.h"
#include "module_type.h"
#include "module_type_xml.h"
#include "tolk.h"

// What the three models share: the whole block read and written in one bulk transfer, a failed
// read that changes nothing, a reset to factory settings, and setters that have the engine
// write the block where the module type attached it.

namespace {
// A setter call that a table row can carry; the lambda in each row casts the base back to that
// row's model.
typedef std::function<void(CConfigBlockIF&)> Change;

// An id other than the two Kov ones builds a CTolk, so a new model needs its own case or it would
// be tested as a Tolk.
std::unique_ptr<CConfigBlockIF> MakeBlock(int model, CCmdEngine& engine, FpgaId fpgaId, BlockId blockId)
{
    switch (model) {
    case kModuleTypeKov3G:
        return std::make_unique<CKov>(engine, fpgaId, blockId);
    case kModuleTypeKov3D:
        return std::make_unique<CKov3d>(engine, fpgaId, blockId);
    default:
        return std::make_unique<CTolk>(engine, fpgaId, blockId);
    }
}

// The concrete class is found by cast. The last cast is to a reference and throws std::bad_cast if
// a further model arrives without a branch of its own.
QByteArray Packed(const CConfigBlockIF& block)
{
    if (auto kov = dynamic_cast<const CKov*>(&block))
        return PackedBytes(*kov);
    if (auto kov3d = dynamic_cast<const CKov3d*>(&block))
        return PackedBytes(*kov3d);
    return PackedBytes(dynamic_cast<const CTolk&>(block));
}

// A definition with one FPGA (id 0) holding one parameter block of the given id and length.
bool LoadDefinition(CCmdEngine& engine, int blockId, int length)
{
    // The directory and the file in it are removed when this function returns, so the definition
    // has to be loaded before then.
    QTemporaryDir dir;
    const QString path = dir.filePath("definition.xml");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The type says KOV-3G whichever model is under test. Kov-3D and Tolk blocks attach to it as
    // well, because only the FPGA id and block id have to match.
    file.write(QString("<?xml version=\"1.0\"?>\n<BrenloModuleDefinitions>\n"
                       "  <ModuleType version=\"0.1\" type=\"KOV-3G\" fpgaID=\"0\" addr=\"0x0010\">\n"
                       "    <FPGA id=\"0\" name=\"Main\" interfaceID=\"SPI Control\" deviceID=\"0\">\n"
                       "      <ParamBlock id=\"%1\" name=\"User Settings\" start=\"0x0000\" length=\"%2\"/>\n"
                       "    </FPGA>\n  </ModuleType>\n</BrenloModuleDefinitions>\n")
                       .arg(blockId)
                       .arg(length)
                       .toUtf8());
    // Closing flushes QFile's buffer; a reader given the path could otherwise find the file
    // incomplete.
    file.close();
    CModuleTypeXML reader;
    engine.GetModuleType().LoadModuleTypeDefinition(reader, path);
    std::vector<unsigned char> ids;
    engine.GetModuleType().GetFPGAIDList(ids);
    // A refused definition leaves no FPGAs, so an empty id list is the sign that loading failed.
    return !ids.empty();
}

// A pattern that sets a field of every width on every model.
const char* kPattern = "A5 5A 69 96";
}  // namespace

// Lets a test table hold a Change, since its columns store values by Qt metatype. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(Change)

class TestConfigBlock : public QObject
{
    Q_OBJECT

private slots:
    void streamOutWritesWholeBlock_data();
    void streamOutWritesWholeBlock();
    void streamOutReturnsProtocolError_data();
    void streamOutReturnsProtocolError();
    void failedReadChangesNothing_data();
    void failedReadChangesNothing();
    void clearToFactoryDefaults_data();
    void clearToFactoryDefaults();
    void setterWritesThroughEngine_data();
    void setterWritesThroughEngine();
    void unattachedBlockIsNeverWritten();

private:
    // Not a slot, so QtTest does not run it as a test.
    void models();
};

// The count is the model's block size in bytes, which is also what a successful StreamIn returns.
void TestConfigBlock::models()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("count");
    QTest::newRow("Kov-3G") << int(kModuleTypeKov3G) << 4;
    QTest::newRow("Kov-3D") << int(kModuleTypeKov3D) << 3;
    QTest::newRow("Tolk") << int(kModuleTypeTolk) << 4;
}

void TestConfigBlock::streamOutWritesWholeBlock_data()
{
    models();
}

void TestConfigBlock::streamOutWritesWholeBlock()
{
    QFETCH(int, model);
    QFETCH(int, count);

    BlockFixture f;
    // The two ids differ from each other and from zero, so a swapped or dropped id would not match
    // the script.
    auto block = MakeBlock(model, f.engine, FpgaId{1}, BlockId{2});
    ExpectBlockRead(f.line, ScriptedSerialIF::Hex(kPattern).left(count), 1, 2);
    QCOMPARE(block->StreamIn(f.protocol), count);
    // On the Kov-3G the pattern A5 5A 69 96 packs to 25 02 69 16.
    const QByteArray packed = Packed(*block);
    QCOMPARE(packed.size(), count);

    // Bits without a setting go out as 0, so the block written is the pattern's used bits only.
    ExpectBlockWrite(f.line, packed, 1, 2);
    // Taken after the read, so that an increase can only come from StreamOut.
    const int flushesBefore = f.line.FlushCount();
    QCOMPARE(block->StreamOut(f.protocol), int(kCommOk));
    SCRIPT_VERIFY(f.line);
    QVERIFY(f.line.FlushCount() > flushesBefore);
}

void TestConfigBlock::streamOutReturnsProtocolError_data()
{
    models();
}

void TestConfigBlock::streamOutReturnsProtocolError()
{
    QFETCH(int, model);
    QFETCH(int, count);

    BlockFixture f;
    auto block = MakeBlock(model, f.engine, FpgaId{0}, BlockId{0});
    // The 00 07 counts all seven bytes of the request. FE at the end of the reply has to come back
    // as kCommTimeout, with no data sent after the refusal.
    f.line.Expect(ScriptedSerialIF::Hex("8B 00 07 00 00") + U16(count), ScriptedSerialIF::Hex("CB 00 04 FE"));
    QCOMPARE(block->StreamOut(f.protocol), int(kCommTimeout));
    SCRIPT_VERIFY(f.line);
}

void TestConfigBlock::failedReadChangesNothing_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("cutShort");

    const struct
    {
        const char* name;
        int model;
        int count;
    } models[] = {{"Kov-3G", kModuleTypeKov3G, 4}, {"Kov-3D", kModuleTypeKov3D, 3}, {"Tolk", kModuleTypeTolk, 4}};
    for (const auto& m : models) {
        QTest::addRow("%s, set-up refused", m.name) << m.model << m.count << false;
        QTest::addRow("%s, data cut short", m.name) << m.model << m.count << true;
    }
}

void TestConfigBlock::failedReadChangesNothing()
{
    QFETCH(int, model);
    QFETCH(int, count);
    QFETCH(bool, cutShort);

    BlockFixture f;
    auto block = MakeBlock(model, f.engine, FpgaId{0}, BlockId{0});
    ExpectBlockRead(f.line, ScriptedSerialIF::Hex(kPattern).left(count));
    // A good read first moves the settings away from the factory ones, so a partial update and a
    // reset on failure would both show.
    QCOMPARE(block->StreamIn(f.protocol), count);
    const QByteArray before = Packed(*block);

    const QByteArray setUp = ScriptedSerialIF::Hex("8C 00 07 00 00") + U16(count);
    if (cutShort) {
        // The first two bytes arrive (all ones), then the module falls silent: the buffer is
        // half filled when the read fails, and none of it may reach the settings.
        f.line.Expect(setUp, ScriptedSerialIF::Hex("CC 00 06 00 00 02"));
        f.line.Expect("89 00 05 00 02", "C9 00 08 00 00 02 FF FF");
        // The request for the rest, two bytes of a four-byte block or one of the Kov-3D's, gets no
        // reply.
        f.line.Expect(ScriptedSerialIF::Hex("89 00 05") + U16(count - 2));
    } else {
        f.line.Expect(setUp, ScriptedSerialIF::Hex("CC 00 04 FF"));
    }

    // Failure is reported as 0, even when two bytes did arrive.
    QCOMPARE(block->StreamIn(f.protocol), 0);
    SCRIPT_VERIFY(f.line);
    QCOMPARE(ScriptedSerialIF::ToHex(Packed(*block)), ScriptedSerialIF::ToHex(before));
}

void TestConfigBlock::clearToFactoryDefaults_data()
{
    models();
}

void TestConfigBlock::clearToFactoryDefaults()
{
    QFETCH(int, model);
    QFETCH(int, count);

    BlockFixture f;
    auto block = MakeBlock(model, f.engine, FpgaId{0}, BlockId{0});
    // All ones sets each bit that carries a setting, so a field missed by the reset would leave a
    // bit behind.
    ExpectBlockRead(f.line, QByteArray(count, char(0xFF)));
    QCOMPARE(block->StreamIn(f.protocol), count);

    block->ClearToFactoryDefaults();
    // Every model's factory settings pack to zero bytes (the Kov-3G centre cut on is a clear bit).
    QCOMPARE(Packed(*block), QByteArray(count, '\0'));
}

void TestConfigBlock::setterWritesThroughEngine_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("bytes");

    // Each row changes one setting of a block still at its defaults and gives the whole block that
    // must follow. Here 36 bit is the value 3 in bits 5-4 of byte 2, which makes 30.
    QTest::newRow("Kov-3G output 36 bit") << int(kModuleTypeKov3G) << Change([](CConfigBlockIF& b) {
        static_cast<CKov&>(b).SetOutputBitDepth(CKov::kKovOutputBitDepth36);
    }) << "00 00 30 00";
    QTest::newRow("Kov-3G centre cut off")
            << int(kModuleTypeKov3G) << Change([](CConfigBlockIF& b) { static_cast<CKov&>(b).Set2KCenterCut(false); })
            << "00 00 00 20";
    QTest::newRow("Kov-3D left flip vertical") << int(kModuleTypeKov3D) << Change([](CConfigBlockIF& b) {
        static_cast<CKov3d&>(b).SetLeftFlip(CKov3d::kKov3dFlipVertical);
    }) << "08 00 00";
    QTest::newRow("Tolk WUXGA") << int(kModuleTypeTolk) << Change([](CConfigBlockIF& b) {
        static_cast<CTolk&>(b).SetOutputFormat(CTolk::kTolkStandardWUXGA);
    }) << "00 00 00 90";
}

void TestConfigBlock::setterWritesThroughEngine()
{
    QFETCH(int, model);
    QFETCH(Change, change);
    QFETCH(QString, bytes);

    BlockFixture f;
    const QByteArray expected = ScriptedSerialIF::Hex(qPrintable(bytes));
    // The definition has to come before AddConfigBlock, which attaches a block only where its ids
    // are already defined.
    QVERIFY(LoadDefinition(f.engine, 0, expected.size()));
    auto block = MakeBlock(model, f.engine, FpgaId{0}, BlockId{0});
    f.engine.AddConfigBlock(*block);

    ExpectBlockWrite(f.line, expected);
    // StreamOut is not called here: the setter alone must cause the write.
    change(*block);
    SCRIPT_VERIFY(f.line);
}

void TestConfigBlock::unattachedBlockIsNeverWritten()
{
    BlockFixture f;
    // Only block 1 is defined, so AddConfigBlock finds no place for block 0 and the setter has
    // nowhere to write.
    QVERIFY(LoadDefinition(f.engine, 1, 4));
    CKov kov(f.engine, FpgaId{0}, BlockId{0});
    f.engine.AddConfigBlock(kov);

    kov.SetOutputBitDepth(CKov::kKovOutputBitDepth36);
    QCOMPARE(f.line.Sent(), QByteArray());
    // The setting still changes in memory without an attachment.
    QCOMPARE(kov.GetOutputBitDepth(), int(CKov::kKovOutputBitDepth36));
}

QTEST_GUILESS_MAIN(TestConfigBlock)
#include "tst_config_block.moc"
