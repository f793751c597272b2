#ifndef CMD_ENGINE_FIXTURE_H
#define CMD_ENGINE_FIXTURE_H

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "comm_protocol.h"
#include "module_type.h"
#include "module_type_xml.h"
#include "scripted_serial_if.h"
#include "cmd_engine.h"
#include "config_block_if.h"
#include "error_report_if.h"
#include "fake_app_if.h"
#include "module_types.h"
#include "test_env.h"

// A protocol object on a scripted line, as every byte-exact command test needs it.
struct ProtocolRig
{
    ScriptedSerialIF line;
    ProgressRecorder progress;
    CCommProtocol protocol{line, progress};
};

inline QByteArray H(const char* hex)
{
    return ScriptedSerialIF::Hex(hex);
}

// A definition of one FPGA (id 0, "SPI Control", device 0) with the given elements inside it.
inline QByteArray OneFpgaDefinition(const char* fpgaBody, const char* type = "KOV-3G")
{
    return QByteArray("<?xml version=\"1.0\"?>\n<BrenloModuleDefinitions>\n"
                      "  <ModuleType version=\"0.1\" type=\"") +
           type +
           "\" fpgaID=\"0\" addr=\"0x0010\">\n"
           "    <FPGA id=\"0\" name=\"Main\" interfaceID=\"SPI Control\" deviceID=\"0\">\n" +
           fpgaBody + "    </FPGA>\n  </ModuleType>\n</BrenloModuleDefinitions>\n";
}

// Loads definition text into a model through the real reader, as the engine would.
inline bool LoadDefinitionText(CModuleType& model, const QByteArray& xml)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return false;
    const QString path = dir.filePath("definition.xml");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size())
        return false;
    file.close();
    CModuleTypeXML reader;
    model.LoadModuleTypeDefinition(reader, path);
    std::vector<unsigned char> ids;
    model.GetFPGAIDList(ids);
    return !ids.empty();
}

class NullErrorReport : public CErrorReportIF
{
public:
    void PostUserMessage(QString) override {}
};

// An engine on a scripted line with the installed release data, as the window builds it.
struct EngineRig
{
    ScriptedSerialIF line;
    FakeAppIF app;
    NullErrorReport errors;
    CModuleTypes types{ResourceDir()};
    CCmdEngine engine{line, errors, app, types, kModuleTypeUnknown};

    EngineRig() { app.SetSerialIF(&line); }
};

// A configuration block that moves a fixed number of bytes and remembers what it read.
class RecordingBlock : public CConfigBlockIF
{
public:
    RecordingBlock(CCmdEngine& engine, FpgaId fpga, BlockId block, unsigned short count)
        : CConfigBlockIF(engine, fpga, block),
          mBytes(count, '\0')
    {}
    void ClearToFactoryDefaults() override {}
    bool Save(QSettings&) const override { return true; }
    bool Load(QSettings&) override { return true; }
    int StreamIn(CCommProtocol& protocol) override
    {
        QByteArray buffer(mBytes.size(), '\0');
        if (protocol.ReadConfigData(GetFPGAID(), GetBlockID(), reinterpret_cast<unsigned char*>(buffer.data()),
                                    static_cast<unsigned short>(buffer.size())) != 0)
            return 0;
        mBytes = buffer;
        return mBytes.size();
    }
    int StreamOut(CCommProtocol& protocol) const override
    {
        ++mWrites;
        return protocol.WriteConfigData(GetFPGAID(), GetBlockID(),
                                        reinterpret_cast<const unsigned char*>(mBytes.constData()),
                                        static_cast<unsigned short>(mBytes.size()));
    }

    QByteArray mBytes;
    mutable int mWrites = 0;
};

#endif
