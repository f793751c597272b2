/*
 * Runs the register strip, six columns in which a status byte can be looked at and a byte written
 * by hexadecimal address. It also holds ReadRegister, the masked access to mStatusBuffer that the
 * status decoding uses. Peeking reads that buffer, whereas poking goes to the converter through
 * mEngine.
 */
#include "mainwindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "cmd_engine.h"

namespace {
const int kColumns = 6;
// Highest index accepted for both peeking and poking, 3f in the strip's hexadecimal notation.
const unsigned int kLastStatusIndex = 63;
}  // namespace

// The strip's widgets are numbered by column in the form: mAddressLineEdit0 to 5, and so on.
template <class Widget>
Widget* ColumnWidget(const QWidget* window, const char* name, int column)
{
    // findChild returns null when no widget has the name and type, and the callers use the result
    // directly, so the form must hold every column from 0 to 5.
    return window->findChild<Widget*>(QLatin1String(name) + QString::number(column));
}

QLineEdit* MainWindow::AddressLineEdit(int column) const
{
    return ColumnWidget<QLineEdit>(this, "mAddressLineEdit", column);
}

QLineEdit* MainWindow::PokeValueLineEdit(int column) const
{
    return ColumnWidget<QLineEdit>(this, "mPokeValueLineEdit", column);
}

QPushButton* MainWindow::PokePushButton(int column) const
{
    return ColumnWidget<QPushButton>(this, "mPokePushButton", column);
}

QLabel* MainWindow::PeekValueLabel(int column) const
{
    return ColumnWidget<QLabel>(this, "mPeekValueLabel", column);
}

void MainWindow::InitPokeUi()
{
    for (int column = 0; column < kColumns; ++column)
        connect(PokePushButton(column), &QPushButton::clicked, this, &MainWindow::PokeRegister);
    connect(mUi.mUpdateAllButton, &QPushButton::clicked, this, &MainWindow::PokeUpdateAll);

    for (int column = 0; column < kColumns; ++column) {
        // Base 16 with a minimum width of 1 gives no prefix or leading zero: 10 is shown as "a".
        AddressLineEdit(column)->setText(QString("%1").arg(mRegAddress[column], 1, 16));
        PokeValueLineEdit(column)->setText(QString("%1").arg(mRegValue[column], 1, 16));
    }
}

// Picks one field out of a status byte: 0xB4 with mask 0x30 and shift 4 gives 3. An index above 63
// gives 0, which the caller cannot tell from a field that really is 0.
unsigned char MainWindow::ReadRegister(unsigned char index, unsigned char mask, unsigned char shift) const
{
    if (index > kLastStatusIndex)
        return 0;
    return static_cast<unsigned char>((mStatusBuffer[index] & mask) >> shift);
}

void MainWindow::PeekRegisterValue(QString address, QLabel* label)
{
    bool ok = false;
    // Text that is empty or not hexadecimal clears ok, and "40" is 64 and out of range; in both
    // cases the label keeps its former text.
    const unsigned int index = address.toUInt(&ok, 16);
    if (!ok || index > kLastStatusIndex)
        return;
    label->setText(QString("%1").arg(mStatusBuffer[index], 1, 16));
}

void MainWindow::UpdateStatusPokeUi()
{
    for (int column = 0; column < kColumns; ++column)
        PeekRegisterValue(AddressLineEdit(column)->text(), PeekValueLabel(column));
}

void MainWindow::PokeUpdateAll()
{
    int result = CCmdEngine::kResultOk;
    LoadRegisters(result);
    UpdateStatusPokeUi();
}

void MainWindow::PokeRegisterValue(QString address, QString value)
{
    bool addressOk = false;
    bool valueOk = false;
    const unsigned int index = address.toUInt(&addressOk, 16);
    // A longer value is accepted, but only its low byte is sent: "1a5" pokes a5.
    const unsigned int byte = value.toUInt(&valueOk, 16);
    if (!addressOk || !valueOk || index > kLastStatusIndex || !CanSendToModule())
        return;
    const int result = mEngine->PokeData(kInterfaceSPIControl, 0, index, static_cast<unsigned char>(byte & 0xFF));
    if (result == CCmdEngine::kResultOk && mUi.mAutoUpdateCheckBox->isChecked())
        UpdateUi();
}

void MainWindow::PokeRegister()
{
    // sender() is set only while a signal is being delivered, so this has to run as a slot. The
    // matching button gives the column whose address and value are used.
    QObject* source = sender();
    for (int column = 0; column < kColumns; ++column) {
        if (source == PokePushButton(column)) {
            PokeRegisterValue(AddressLineEdit(column)->text(), PokeValueLineEdit(column)->text());
            break;
        }
    }
    UpdateUi();
}
