// What a failed update means, shown on the Update tab under "Update Failed: Error=<code>"; there
// too a note that does not fit on the message's line, and which settings a repair gave back.
#include "mainwindow.h"

#include <QLabel>
#include <QPlainTextEdit>

#include "update_failure_text.h"

namespace {

// Below the message label of every pane's Update tab (130, 108, 320 x 22), as wide as the tab
// allows; a longer text scrolls instead of being cut.
const QRect kExplanationGeometry(126, 128, 530, 40);
const char* const kExplanationName = "mUpdateFailureExplanation";

QPlainTextEdit* NewExplanation(QWidget* tab)
{
    auto* explanation = new QPlainTextEdit(tab);
    explanation->setObjectName(kExplanationName);
    explanation->setGeometry(kExplanationGeometry);
    explanation->setReadOnly(true);
    // Selectable and copyable with the keyboard too, for a bug report or a support request.
    explanation->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    explanation->setFrameShape(QFrame::NoFrame);
    explanation->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; font: 11px; }"));
    explanation->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return explanation;
}

}  // namespace

void MainWindow::ShowUpdateFailureExplanation(QLabel* messageLabel, const QString& message)
{
    QWidget* tab = messageLabel->parentWidget();
    if (!tab || !mUpdateSequence)
        return;
    auto* explanation = tab->findChild<QPlainTextEdit*>(kExplanationName, Qt::FindDirectChildrenOnly);
    const int code = mUpdateSequence->LastResult();
    const bool final = !message.isEmpty() && message == mUpdateSequence->LastMessage();
    const bool failed = final && code != kUpdateOk;
    // Outside an update a note longer than the label's one line (an update that did not
    // finish, settings not written back) would be cut at its edge; it is shown whole here.
    const bool tooLong = !failed && !UpdateChainRunning() &&
                         messageLabel->fontMetrics().horizontalAdvance(message) > messageLabel->width();
    // A success says here which settings the converter runs on when they are not its own.
    QString text;
    if (failed)
        text = CUpdateFailureText::Text(code);
    else if (tooLong)
        text = message;
    else if (final && !mUpdate.inProgress)
        text = mUpdateGuard.EarlierCopyNote();
    if (tooLong)
        messageLabel->clear();
    if (!explanation) {
        if (text.isEmpty())
            return;
        explanation = NewExplanation(tab);
        messageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    explanation->setAccessibleName(failed    ? tr("Why the update failed")
                                   : tooLong ? tr("Update message")
                                             : tr("What became of the settings"));
    if (explanation->toPlainText() != text)
        explanation->setPlainText(text);
    explanation->setVisible(!text.isEmpty());
}
