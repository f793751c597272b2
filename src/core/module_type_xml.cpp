/*
 * Reads a module type definition from XML through small reader objects, one per element, which
 * look up attributes each time they are asked. A successful load comes first: it parses the
 * document, compares the format version and checks that the configuration header can hold the
 * definition, and it keeps mDocument only if all of this passes. GetListOfFPGAs then hands out
 * FPGA readers, and these hand out block and lookup table readers. Load failures collect as text
 * in mErrorStr.
 */
#include "module_type_xml.h"

#include <map>
#include <set>

#include <QCoreApplication>
#include <QDebug>

#include "module_type.h"

// Each getter reads one attribute of its element with the default and width its interface
// gives; the getters of two elements look alike where the file format gives both an id and a
// name, which is no logic to share.

// ---- parameter block ----

CModuleTypeBlockXML::CModuleTypeBlockXML(QDomElement element)
    : mElement{element}
{}

unsigned char CModuleTypeBlockXML::GetID() const
{
    // The cast keeps the low 8 bits. FitsHeader counts blocks by this narrowed id, the same value
    // other callers get.
    return static_cast<unsigned char>(valueOr(mElement, "id", 0));
}

QString CModuleTypeBlockXML::GetName() const
{
    return mElement.attribute(QStringLiteral("name"));
}

unsigned short CModuleTypeBlockXML::GetStartAddr() const
{
    return static_cast<unsigned short>(valueOr(mElement, "start", 0));
}

unsigned short CModuleTypeBlockXML::GetByteCount() const
{
    return static_cast<unsigned short>(valueOr(mElement, "length", 0));
}

// ---- lookup table ----

CModuleTypeLookupTableXML::CModuleTypeLookupTableXML(QDomElement element)
    : mElement{element}
{}

unsigned char CModuleTypeLookupTableXML::GetID() const
{
    return static_cast<unsigned char>(valueOr(mElement, "id", 0));
}

QString CModuleTypeLookupTableXML::GetName() const
{
    return mElement.attribute(QStringLiteral("name"));
}

unsigned char CModuleTypeLookupTableXML::GetDeviceID() const
{
    return static_cast<unsigned char>(valueOr(mElement, "deviceID", 0));
}

// Start and length of a lookup table stay plain ints, while those of a parameter block are cut to
// 16 bits.
int CModuleTypeLookupTableXML::GetStartAddr() const
{
    return valueOr(mElement, "start", 0);
}

int CModuleTypeLookupTableXML::GetByteCount() const
{
    return valueOr(mElement, "length", 0);
}

// ---- FPGA ----

CModuleTypeFPGAXML::CModuleTypeFPGAXML(QDomElement element)
    : mElement{element}
{}

unsigned char CModuleTypeFPGAXML::GetID() const
{
    return static_cast<unsigned char>(valueOr(mElement, "id", 0));
}

QString CModuleTypeFPGAXML::GetName() const
{
    return mElement.attribute(QStringLiteral("name"));
}

InterfaceDefinition CModuleTypeFPGAXML::GetFPGAInterfaceID() const
{
    return CModuleType::GetInterfaceID(mElement.attribute(QStringLiteral("interfaceID")));
}

unsigned char CModuleTypeFPGAXML::GetFPGADeviceID() const
{
    return static_cast<unsigned char>(valueOr(mElement, "deviceID", 0));
}

void CModuleTypeFPGAXML::GetListOfBlocks(std::list<CModuleTypeBlockXMLIF*>& blocks) const
{
    collectDescendants<CModuleTypeBlockXML>(mElement, "ParamBlock", blocks);
}

void CModuleTypeFPGAXML::GetListOfLookupTables(std::list<CModuleTypeLookupTableXMLIF*>& tables) const
{
    collectDescendants<CModuleTypeLookupTableXML>(mElement, "LookupTable", tables);
}

InterfaceDefinition CModuleTypeFPGAXML::GetFirmwareInterfaceID() const
{
    const QDomElement firmware = getElement(mElement, QStringLiteral("Firmware"));
    // Without a Firmware element the answer is fixed here; with one, even a missing interfaceID
    // goes through the text mapping of CModuleType.
    if (firmware.isNull())
        return kInterfaceNone;
    return CModuleType::GetInterfaceID(firmware.attribute(QStringLiteral("interfaceID")));
}

// Serves the firmware and register getters, which differ only in tag, attribute and default. For
// GetFirmwareStart, no Firmware element gives 0, while a Firmware element without "start" gives
// 0x77.
int CModuleTypeFPGAXML::ChildValue(const QString& tag, const QString& attribute, int whenAttributeAbsent) const
{
    // An absent element reads 0, a present element without the attribute its own default.
    QDomElement child = getElement(mElement, tag);
    if (child.isNull())
        return 0;
    int value = whenAttributeAbsent;
    // value already holds the default, which stands unless getValue finds the attribute and
    // overwrites it.
    getValue(child, attribute, value);
    return value;
}

unsigned char CModuleTypeFPGAXML::GetFirmwareDeviceID() const
{
    return static_cast<unsigned char>(ChildValue(QStringLiteral("Firmware"), QStringLiteral("deviceID"), 0x66));
}

int CModuleTypeFPGAXML::GetFirmwareStart() const
{
    return ChildValue(QStringLiteral("Firmware"), QStringLiteral("start"), 0x77);
}

int CModuleTypeFPGAXML::GetFirmwareVersionStart() const
{
    return ChildValue(QStringLiteral("FirmwareRevision"), QStringLiteral("start"), 0x55);
}

int CModuleTypeFPGAXML::GetLUTRegAddress() const
{
    return ChildValue(QStringLiteral("LookupTableRegister"), QStringLiteral("start"), 0x55);
}

// ---- file ----

CModuleTypeXML::CModuleTypeXML()
    : mExpectedVersion{QCoreApplication::translate("CModuleTypeXML", "0.1")}
{}

CModuleTypeXML::~CModuleTypeXML()
{
    delete mDocument;
}

// Replaces whatever an earlier load held, even when the new file is refused: a failed load leaves
// no document at all.
bool CModuleTypeXML::load(QString root, QString path)
{
    // The error text is not cleared: it accumulates until getErrorStr takes it.
    delete mDocument;
    mDocument = readDocument(root, path, "CModuleTypeXML", false, mErrorStr);
    // The order matters: getFormatVersion and FitsHeader both read mDocument, so it must be
    // assigned and not null before they run. The first check that fails skips the rest.
    if (mDocument && isFormatVersion(mExpectedVersion, getFormatVersion(), mErrorStr) && FitsHeader(path))
        return true;
    qDebug().noquote() << mErrorStr;
    delete mDocument;
    // Must be null again, or the destructor and the next load would delete the same document
    // twice.
    mDocument = nullptr;
    return false;
}

// The configuration header gives the FPGA count and each FPGA's block count in one byte and
// travels in one frame with a 16-bit length. A definition beyond that would be written with
// wrapped counts, and the module would read "0 blocks" followed by stray bytes.
bool CModuleTypeXML::FitsHeader(const QString& path)
{
    // Counted as the model keeps them: by id, the last definition of an id winning.
    std::map<unsigned char, std::set<unsigned char>> blocksOfFpga;
    std::list<CModuleTypeFPGAXMLIF*> fpgas;
    GetListOfFPGAs(fpgas);
    for (CModuleTypeFPGAXMLIF* fpga : fpgas) {
        std::list<CModuleTypeBlockXMLIF*> blocks;
        fpga->GetListOfBlocks(blocks);
        std::set<unsigned char>& ids = blocksOfFpga[fpga->GetID()];
        // A repeated FPGA id starts over instead of adding up. If FPGA 1 lists blocks 1, 2 and 3
        // and a later FPGA 1 lists only block 4, the count is one block, not four.
        ids.clear();
        for (CModuleTypeBlockXMLIF* block : blocks) {
            ids.insert(block->GetID());
            // The readers were created for this count alone and are deleted here; the document
            // they read from stays with mDocument.
            delete block;
        }
        delete fpga;
    }

    const QString prefix = QStringLiteral("CModuleTypeXML::load - %1: ").arg(path);
    // Ids are one byte, so the map can reach 256 entries, just one more than the count byte can
    // express; 256 would be written as 0.
    if (blocksOfFpga.size() > kMaxHeaderCount) {
        // The numbers are filled in before the prefix is joined on, so a percent sign in the path
        // is not taken for a placeholder.
        mErrorStr += prefix + QStringLiteral("%1 FPGAs, the configuration header holds at most %2\n")
                                      .arg(blocksOfFpga.size())
                                      .arg(kMaxHeaderCount);
        return false;
    }
    // One FPGA with 10 blocks needs 1 + 4 + 5 * 10 = 55 bytes.
    std::size_t headerBytes = kHeaderCountBytes;
    for (const auto& fpga : blocksOfFpga) {
        if (fpga.second.size() > kMaxHeaderCount) {
            mErrorStr += prefix + QStringLiteral("FPGA %1 has %2 parameter blocks, the configuration header holds "
                                                 "at most %3\n")
                                          .arg(fpga.first)
                                          .arg(fpga.second.size())
                                          .arg(kMaxHeaderCount);
            return false;
        }
        headerBytes += kHeaderFpgaBytes + kHeaderBlockBytes * fpga.second.size();
    }
    // Needed even though each count fits its byte: 255 FPGAs with 50 blocks each take 64771 bytes
    // and pass, with 51 blocks each they take 66046 and exceed the limit of 65532.
    if (headerBytes > kMaxHeaderBytes) {
        mErrorStr += prefix + QStringLiteral("configuration header of %1 bytes, one frame holds at most %2\n")
                                      .arg(headerBytes)
                                      .arg(kMaxHeaderBytes);
        return false;
    }
    return true;
}

QString CModuleTypeXML::UniqueModuleTypeAttribute(const QString& attribute) const
{
    // A second ModuleType makes the file ambiguous; "unknown" then refuses it.
    QString value;
    if (uniqueAttribute(mDocument, QStringLiteral("ModuleType"), attribute, value))
        return value;
    return QCoreApplication::translate("CModuleTypeXML", "unknown");
}

// Gives a null element before a successful load, which GetListOfFPGAs takes as nothing to list.
QDomElement CModuleTypeXML::ModuleTypeElement() const
{
    if (!mDocument)
        return QDomElement();
    return getElement(mDocument->documentElement(), QStringLiteral("ModuleType"));
}

QString CModuleTypeXML::getFormatVersion() const
{
    // When the attribute is not unique, load compares "unknown" with the expected version and
    // refuses the file.
    return UniqueModuleTypeAttribute(QStringLiteral("version"));
}

ModuleTypeID CModuleTypeXML::GetModuleTypeID() const
{
    return CModuleType::GetModuleTypeID(UniqueModuleTypeAttribute(QStringLiteral("type")));
}

unsigned char CModuleTypeXML::GetPrimaryFPGA() const
{
    return static_cast<unsigned char>(valueOr(ModuleTypeElement(), "fpgaID", 0));
}

unsigned short CModuleTypeXML::GetModuleTypeIDAddress() const
{
    return static_cast<unsigned short>(valueOr(ModuleTypeElement(), "addr", 0));
}

void CModuleTypeXML::GetListOfFPGAs(std::list<CModuleTypeFPGAXMLIF*>& fpgas) const
{
    const QDomElement moduleType = ModuleTypeElement();
    if (moduleType.isNull())
        return;
    collectDescendants<CModuleTypeFPGAXML>(moduleType, "FPGA", fpgas);
}

// Stays true after a later load succeeds, until getErrorStr has taken the text of the earlier
// failure.
bool CModuleTypeXML::isError() const
{
    return !mErrorStr.isEmpty();
}

QString CModuleTypeXML::getErrorStr()
{
    QString text;
    // The swap empties the member in the same step, so isError is false afterwards.
    text.swap(mErrorStr);
    return text;
}
