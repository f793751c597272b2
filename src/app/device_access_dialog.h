#ifndef DEVICE_ACCESS_DIALOG_H
#define DEVICE_ACCESS_DIALOG_H

#include <QDialog>

#include "device_access_check.h"

class QTreeWidget;

// Help > Check Device Access...: every finding of the device-access check, each problem with the
// command that mends it (selectable, to copy into a terminal). The checks only read files, so
// they run on the interface thread.
class DeviceAccessDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DeviceAccessDialog(CDeviceAccessCheck::Settings settings, QWidget* parent = nullptr);

    // Runs the checks again and shows what they found.
    void Recheck();

private:
    CDeviceAccessCheck::Settings mSettings;
    QTreeWidget* mFindings = nullptr;
};

#endif
