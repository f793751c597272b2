// registers: the window's register strip in developer mode, from a script.
#include "cli_commands.h"
#include "cli_context.h"
#include "cli_converter.h"

#include <QJsonArray>

#include "module_type_ids.h"
#include "run_mode.h"

namespace {

// The status registers of the window's register strip: interface SPI control, device 0.
const unsigned int kLastRegister = 63;
// The 64 registers are therefore read in two parts: 48 from address 0, then the remaining 16 from
// address 48.
const unsigned char kRegisterReadChunk = 48;
const int kHex = 16;

// Splits "ADDR" or "ADDR=VALUE", both hex. "1f=a0" gives address 31 and value 160, while "1f"
// gives address 31 and value -1, meaning read only. On false the outputs must not be used.
bool ParseRegister(const QString& text, unsigned int& address, int& value)
{
    bool ok = false;
    address = text.section(QLatin1Char('='), 0, 0).toUInt(&ok, kHex);
    if (!ok || address > kLastRegister)
        return false;
    // No byte can be -1, so it marks an argument without a value and keeps it apart from a write
    // of 0.
    value = -1;
    if (!text.contains(QLatin1Char('=')))
        return true;
    // Takes everything after the first "=", so "1f=" and "1f=2=3" both fail to convert and are
    // refused.
    const unsigned int byte = text.section(QLatin1Char('='), 1).toUInt(&ok, kHex);
    value = int(byte);
    return ok && byte <= 0xFF;
}

CliExit Failed(const QString& message, QJsonObject& entry)
{
    CliOutput::Error(message, QStringLiteral("register-access-failed"));
    entry["error"] = CliOutput::EntryError(QStringLiteral("register-access-failed"), message);
    return kExitFailed;
}

// Does the writes first, in the order given, then reads the whole bank, so the values shown are
// those read back after the writes. A failed write returns at once; writes before it remain in the
// converter.
CliExit Access(const CliContext& context, const QStringList& registers, CliConverter& converter, QJsonObject& entry)
{
    CCmdEngine& engine = converter.Engine();
    QList<unsigned int> shown;
    for (const QString& argument : registers) {
        unsigned int address = 0;
        int value = 0;
        // The result can be ignored because RunRegisters has already parsed each of these
        // arguments and stopped at a bad one.
        ParseRegister(argument, address, value);
        shown << address;
        if (value < 0)
            continue;
        const int result = engine.PokeData(kInterfaceSPIControl, 0, address, static_cast<unsigned char>(value));
        if (result != CCmdEngine::kResultOk)
            return Failed(QStringLiteral("%1: writing register %2 failed: %3 (%4)")
                                  .arg(converter.PortPath(), QString::number(address, kHex),
                                       CCmdEngine::GetResultString(result))
                                  .arg(result),
                          entry);
    }
    unsigned char bytes[kLastRegister + 1] = {};
    // The last part is cut to what is left: at 48 the count is 64 - 48 = 16, so the read stays
    // inside the buffer.
    for (unsigned int at = 0; at <= kLastRegister; at += kRegisterReadChunk) {
        const unsigned char count = static_cast<unsigned char>(qMin(kRegisterReadChunk, kLastRegister + 1 - at));
        const int result = engine.PeekDataBuffer(kInterfaceSPIControl, 0, at, bytes + at, count);
        if (result != CCmdEngine::kResultOk)
            return Failed(QStringLiteral("%1: reading the registers failed: %2 (%3)")
                                  .arg(converter.PortPath(), CCmdEngine::GetResultString(result))
                                  .arg(result),
                          entry);
    }
    // Numbers in the document; hex, as they were given, for people.
    QJsonArray values;
    // Output follows address order, not argument order, and a register named twice appears once.
    // With no registers named, all 64 are shown.
    for (unsigned int address = 0; address <= kLastRegister; ++address) {
        if (!shown.isEmpty() && !shown.contains(address))
            continue;
        values.append(QJsonObject{{"address", int(address)}, {"value", int(bytes[address])}});
        context.out.Line(QStringLiteral("%1 %2 = %3")
                                 .arg(converter.PortPath())
                                 .arg(address, 2, kHex, QLatin1Char('0'))
                                 .arg(bytes[address], 2, kHex, QLatin1Char('0')));
    }
    entry["registers"] = values;
    return kExitOk;
}

}  // namespace

int RunRegisters(CliContext& context)
{
    const QString command = QStringLiteral("registers");
    if (sUserRunMode < kRunModeDeveloper)
        return context.Fail(command, kExitRefused, QStringLiteral("run-mode"),
                            QStringLiteral("register access needs --mode developer"));
    // The port comes first unless the converters are named by serial number, model or --all.
    QStringList registers = context.arguments, ports;
    // In "registers PORT 3 5=ff" the first argument is taken off as the port and the other two
    // remain registers. With a selector such as --all every argument is a register.
    if (!context.All() && context.Serials().isEmpty() && context.Models().isEmpty() && !registers.isEmpty())
        ports << registers.takeFirst();
    // All arguments are checked before any converter is opened, so a mistake in the last one
    // cannot leave the earlier ones already written.
    for (const QString& argument : registers) {
        unsigned int address = 0;
        int value = 0;
        if (!ParseRegister(argument, address, value))
            return context.Fail(command, kExitUsage, QStringLiteral("usage"),
                                QStringLiteral("%1: not ADDR or ADDR=VALUE (hex, registers 0 to 3f)").arg(argument));
    }
    return context.ForNamed(ports, command, [&](CliConverter& converter, QJsonObject& entry) {
        return Access(context, registers, converter, entry);
    });
}
