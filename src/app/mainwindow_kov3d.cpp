#include "mainwindow.h"

// The frame's hooks into the Kov3d pane. The pane's controls, refresh and status display are not
// written yet: until they are, the pane shows its form as built and nothing is read for it.
void MainWindow::InitKov3dUi() {}
void MainWindow::UpdateKov3dUi() {}
void MainWindow::UpdateStatusKov3dUi() {}
void MainWindow::LoadRegistersKov3d() {}
