// A setting the converter did not take must not stay shown as if it had.
#include "mainwindow.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {

// The index each setting box showed after the last configuration read that succeeded.
const char* const kLastReadIndex = "calvaneLastReadIndex";

}  // namespace

void MainWindow::NoteReadSettings()
{
    for (QComboBox* box : KovComboBoxes() + Kov3dComboBoxes() + TolkComboBoxes())
        box->setProperty(kLastReadIndex, box->currentIndex());
}

void MainWindow::RestoreUnacceptedSetting(QComboBox* box)
{
    // With the read-back done, a valid configuration is what the boxes now show; without it
    // (the converter silent), the box the user changed goes back to the value last read.
    if (!box || mConfigValid)
        return;
    const QVariant last = box->property(kLastReadIndex);
    if (!last.isValid() || box->currentIndex() == last.toInt())
        return;
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(last.toInt());
}
