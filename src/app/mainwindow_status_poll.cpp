/*
 * Tells a converter that has stopped answering from a single failed status read, and adapts the
 * pane and the polling to it. NoteStatusRead takes each read's result and keeps mStatusFailures
 * and mConverterSilent. HideSilentStatus blanks the live state, and ResetStatusSilence brings back
 * the LED and the timer.
 */
#include "mainwindow.h"

#include <QLabel>
#include <QTimer>

#include "cmd_engine.h"

namespace {

// One failed status read is a glitch; this many in a row is a converter that stopped answering.
const int kSilentAfterFailures = 3;

}  // namespace

// The first two failures in a row still return kStatusAnswering; the third returns kStatusSilent
// and posts the message. Further failures stay silent without repeating it.
MainWindow::StatusReadState MainWindow::NoteStatusRead(int result)
{
    if (result == CCmdEngine::kResultOk) {
        mStatusFailures = 0;
        if (!mConverterSilent)
            return kStatusAnswering;
        // Must run while mConverterSilent is still set, because it restores the LED and timer only
        // then.
        ResetStatusSilence();
        PostAppStatusMessage(tr("Connected to module"));
        return kStatusBack;
    }
    // The count stops at the limit, so a long silence cannot overflow it.
    if (mStatusFailures < kSilentAfterFailures)
        ++mStatusFailures;
    if (mStatusFailures < kSilentAfterFailures)
        return kStatusAnswering;
    if (!mConverterSilent) {
        mConverterSilent = true;
        PostAppStatusMessage(tr("The converter does not answer"));
        if (mStatusTimer && mStatusTimer->isActive())
            mStatusTimer->start(mIntervals.silentPollPeriodMs);
    }
    return kStatusSilent;
}

// The last values would pass for the live state; the pane looks as it did before the first read.
void MainWindow::HideSilentStatus()
{
    switch (mCurrentPane) {
    case kModuleTypeKov3G:
        SetEnableStateKov(mConfigValid, false);
        break;
    case kModuleTypeTolk:
        SetEnableStateTolk(mConfigValid, false);
        break;
    case kModuleTypeKov3D:
        SetEnableStateKov3d(mConfigValid, false);
        break;
    default:
        break;
    }
    if (QLabel* led = ShownLedLabel())
        led->hide();
}

void MainWindow::ResetStatusSilence()
{
    const bool wasSilent = mConverterSilent;
    mStatusFailures = 0;
    mConverterSilent = false;
    if (!wasSilent)
        return;
    if (QLabel* led = ShownLedLabel())
        led->show();
    if (mStatusTimer && mStatusTimer->isActive())
        StartStatusTimer();
}

// Null for a pane without a status LED; both callers check for that.
QLabel* MainWindow::ShownLedLabel() const
{
    switch (mCurrentPane) {
    case kModuleTypeKov3G:
        return mKovUi.mImageLedIconLabel;
    case kModuleTypeTolk:
        return mTolkUi.mImageLedIconLabel;
    case kModuleTypeKov3D:
        return mKov3dUi.mImageLedIconLabel;
    default:
        return nullptr;
    }
}
