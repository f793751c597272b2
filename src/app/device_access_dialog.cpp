/*
 * Shows the results of the device access checks as a two-column tree, with a fix as a child row
 * where there is one. The constructor builds the widgets and runs the first check; the Check Again
 * button repeats it. Both go through Recheck, which rebuilds the whole list from the stored
 * settings.
 */
#include "device_access_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const int kDialogWidth = 760;
const int kDialogHeight = 420;

}  // namespace

DeviceAccessDialog::DeviceAccessDialog(CDeviceAccessCheck::Settings settings, QWidget* parent)
    : QDialog(parent),
      mSettings(std::move(settings))
{
    setWindowTitle(tr("Check Device Access"));
    setObjectName(QStringLiteral("mDeviceAccessDialog"));
    resize(kDialogWidth, kDialogHeight);

    QLabel* intro = new QLabel(tr("Why a converter's serial port may not be usable here, and the command that "
                                  "fixes each problem. calvane-cli doctor prints the same."),
                               this);
    intro->setWordWrap(true);
    mFindings = new QTreeWidget(this);
    mFindings->setObjectName(QStringLiteral("mDeviceAccessFindings"));
    mFindings->setColumnCount(2);
    mFindings->setHeaderLabels({tr("Check"), tr("Finding")});
    mFindings->setWordWrap(true);
    mFindings->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    mFindings->setAccessibleName(tr("Findings"));

    // Close has the reject role, which is why rejected is the signal connected below. The action
    // role of the other button leaves the dialog open.
    QDialogButtonBox* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* again = buttons->addButton(tr("Check &Again"), QDialogButtonBox::ActionRole);
    connect(again, &QPushButton::clicked, this, &DeviceAccessDialog::Recheck);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(mFindings);
    layout->addWidget(buttons);
    // Must come after mFindings is created, since Recheck clears and fills it.
    Recheck();
}

void DeviceAccessDialog::Recheck()
{
    // Deletes the old rows with their fix children, so repeated checks do not pile up.
    mFindings->clear();
    for (const CAccessFinding& finding : CDeviceAccessCheck(mSettings).Run()) {
        // Any status other than problem or skipped is shown as ok, so a new status needs its own
        // branch here.
        const QString status = finding.status == CAccessFinding::kProblem   ? tr("problem")
                               : finding.status == CAccessFinding::kSkipped ? tr("skipped")
                                                                            : tr("ok");
        QTreeWidgetItem* item = new QTreeWidgetItem(mFindings);
        // The word carries the meaning, not a colour.
        item->setText(0, QStringLiteral("%1: %2").arg(status, finding.check));
        item->setText(1, finding.finding);
        // Keeps the status name as item data, so code can read it without parsing the translated
        // text in column 0.
        item->setData(0, Qt::UserRole, CDeviceAccessCheck::StatusName(finding.status));
        if (!finding.fix.isEmpty()) {
            QTreeWidgetItem* fix = new QTreeWidgetItem(item);
            fix->setText(0, tr("fix"));
            fix->setText(1, finding.fix);
            // Editable lets the user open the cell and copy the command; edits stay in the row and
            // are lost at the next check.
            fix->setFlags(fix->flags() | Qt::ItemIsEditable);
            item->setExpanded(true);
        }
    }
}
