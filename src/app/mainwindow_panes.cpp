// The pane forms are most of the window's widgets, and all but one are hidden at start: each is
// built when its pane is first shown.
#include "mainwindow.h"

#include "palette_colours.h"

QWidget* MainWindow::PaneWidget(int pane) const
{
    switch (pane) {
    case kModuleTypeTolk:
        return mUi.mTolkWidget;
    case kModuleTypeKov3D:
        return mUi.mKov3dWidget;
    case kModuleTypeKov3G:
        return mUi.mKovWidget;
    default:
        return mUi.mUnknownWidget;
    }
}

bool MainWindow::PaneBuilt(int pane) const
{
    switch (pane) {
    case kModuleTypeTolk:
        return mTolkUi.mGroupBox;
    case kModuleTypeKov3D:
        return mKov3dUi.mGroupBox;
    case kModuleTypeKov3G:
        return mKovUi.mGroupBox;
    default:
        return mUnknownUi.mGroupBox;
    }
}

void MainWindow::BuildPane(int pane)
{
    if (PaneBuilt(pane))
        return;
    // Built while its container is hidden, so that its widgets show with the container.
    QWidget* container = PaneWidget(pane);
    switch (pane) {
    case kModuleTypeTolk:
        mTolkUi.setupUi(container);
        InitTolkUi();
        break;
    case kModuleTypeKov3D:
        mKov3dUi.setupUi(container);
        InitKov3dUi();
        break;
    case kModuleTypeKov3G:
        mKovUi.setupUi(container);
        InitKovUi();
        break;
    default:
        mUnknownUi.setupUi(container);
        InitUnknownUi();
        break;
    }
    InitPaneAccessibility(pane);
    // Converters' names, serial and board numbers and file names reach these labels; none of
    // them is ever markup.
    for (QLabel* label : container->findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    // The forms carry the light palette's colours.
    if (mDarkPalette)
        ApplyPaletteStyles(container, true);
    // A pane first shown while an update runs (a blank converter that has become a model).
    if (UpdateChainRunning())
        SetUpdateControlsEnabled(false);
}

QList<PaneTabs> MainWindow::BuiltPaneTabs()
{
    QList<PaneTabs> built;
    if (PaneBuilt(kModuleTypeKov3G))
        built << PaneTabs::Of(mKovUi);
    if (PaneBuilt(kModuleTypeKov3D))
        built << PaneTabs::Of(mKov3dUi);
    if (PaneBuilt(kModuleTypeTolk))
        built << PaneTabs::Of(mTolkUi);
    if (PaneBuilt(kModuleTypeUnknown))
        built << PaneTabs::Of(mUnknownUi);
    return built;
}
