#ifndef CONFIG_BLOCK_FIXTURE_H
#define CONFIG_BLOCK_FIXTURE_H

#include <QByteArray>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include "cmd_engine.h"
#include "comm_protocol.h"
#include "error_report_if.h"
#include "fake_app_if.h"
#include "module_types.h"
#include "scripted_serial_if.h"
#include "test_env.h"

// What a configuration block needs around it: an engine (the setters report to it) and a
// protocol object on a scripted line, for reading and writing the block directly.
class BlockFixture
{
public:
    class Messages : public CErrorReportIF
    {
    public:
        void PostUserMessage(QString message) override { texts.append(message); }
        QStringList texts;
    };

    BlockFixture()
        : types(ResourceDir()),
          engine(line, report, app, types, kModuleTypeUnknown),
          protocol(line, progress)
    {
        app.SetSerialIF(&line);
    }

    ScriptedSerialIF line;
    FakeAppIF app;
    Messages report;
    CModuleTypes types;
    CCmdEngine engine;
    ProgressRecorder progress;
    CCommProtocol protocol;
};

inline QByteArray U16(unsigned int value)
{
    QByteArray bytes;
    bytes.append(char((value >> 8) & 0xFF));
    bytes.append(char(value & 0xFF));
    return bytes;
}

// The block's bytes as the setters packed them, read one by one through GetConfigByte.
template <class Block>
QByteArray PackedBytes(const Block& block)
{
    QByteArray bytes;
    for (unsigned short i = 0; i < Block::kByteCount; ++i)
        bytes.append(char(block.GetConfigByte(i)));
    return bytes;
}

// The same as hex text, for tables of cases.
template <class Block>
QString PackedHex(const Block& block)
{
    return ScriptedSerialIF::ToHex(PackedBytes(block));
}

// The module's side of reading one block whole: set-up with block size 64, one data block,
// closing handshake.
inline void ExpectBlockRead(ScriptedSerialIF& line, const QByteArray& bytes, unsigned char fpgaId = 0,
                            unsigned char blockId = 0)
{
    const int n = bytes.size();
    line.Expect(ScriptedSerialIF::Hex("8C 00 07") + char(fpgaId) + char(blockId) + U16(n),
                ScriptedSerialIF::Hex("CC 00 06 00 00 40"));
    line.Expect(ScriptedSerialIF::Hex("89 00 05") + U16(n),
                ScriptedSerialIF::Hex("C9") + U16(6 + n) + char(0) + U16(n) + bytes);
    line.Expect("8A 00 03", "CA 00 04 00");
}

// The exact frames of writing one block whole, with the module choosing block size 64.
inline void ExpectBlockWrite(ScriptedSerialIF& line, const QByteArray& bytes, unsigned char fpgaId = 0,
                             unsigned char blockId = 0)
{
    const int n = bytes.size();
    line.Expect(ScriptedSerialIF::Hex("8B 00 07") + char(fpgaId) + char(blockId) + U16(n),
                ScriptedSerialIF::Hex("CB 00 06 00 00 40"));
    line.Expect(ScriptedSerialIF::Hex("88") + U16(5 + n) + U16(n) + bytes, ScriptedSerialIF::Hex("C8 00 04 00"));
    line.Expect("8A 00 03", "CA 00 04 00");
}

// A device settings file in a private directory, with the group of one module type.
class SettingsFile
{
public:
    explicit SettingsFile(const QString& group)
        : mGroup(group)
    {}

    QString Path() const { return mDir.filePath("Setup"); }

    // Writes the group with the given key=value lines, as a file on disk would hold them.
    void Write(const QStringList& lines)
    {
        QFile file(Path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
        file.write(QString("[%1]\n%2\n").arg(mGroup, lines.join('\n')).toUtf8());
    }

    // The groups the file holds, and the keys of the module type's group in sorted order.
    QStringList Groups() const { return QSettings(Path(), QSettings::IniFormat).childGroups(); }
    QStringList SortedKeys() const
    {
        QSettings store(Path(), QSettings::IniFormat);
        store.beginGroup(mGroup);
        QStringList keys = store.childKeys();
        keys.sort();
        return keys;
    }

    QString Text() const
    {
        QFile file(Path());
        return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll()) : QString();
    }

    template <class Block>
    void Load(Block& block) const
    {
        QSettings store(Path(), QSettings::IniFormat);
        store.beginGroup(mGroup);
        block.Load(store);
        store.endGroup();
    }

    template <class Block>
    void Save(const Block& block) const
    {
        QSettings store(Path(), QSettings::IniFormat);
        store.beginGroup(mGroup);
        block.Save(store);
        store.endGroup();
        store.sync();
    }

private:
    QTemporaryDir mDir;
    QString mGroup;
};

#endif
