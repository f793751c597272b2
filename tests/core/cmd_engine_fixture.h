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

// A protocol object on a scripted line, as every byte-exact command test needs it.
struct ProtocolRig
{
    ScriptedSerialIF line;
    ProgressRecorder progress;
    CCommProtocol protocol{line, progress};
};

inline QByteArray H(const char* hex) { return ScriptedSerialIF::Hex(hex); }

// A definition of one FPGA (id 0, "SPI Control", device 0) with the given elements inside it.
inline QByteArray OneFpgaDefinition(const char* fpgaBody, const char* type = "KOV-3G")
{
    return QByteArray("<?xml version=\"1.0\"?>\n<BrenloModuleDefinitions>\n"
                      "  <ModuleType version=\"0.1\" type=\"")
           + type
           + "\" fpgaID=\"0\" addr=\"0x0010\">\n"
             "    <FPGA id=\"0\" name=\"Main\" interfaceID=\"SPI Control\" deviceID=\"0\">\n"
           + fpgaBody
           + "    </FPGA>\n  </ModuleType>\n</BrenloModuleDefinitions>\n";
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

#endif
