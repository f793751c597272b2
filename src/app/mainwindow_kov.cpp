#include "mainwindow.h"

// The frame's hooks into the Kov pane. The pane's controls, refresh and status display are not
// written yet: until they are, the pane shows its form as built and nothing is read for it.
void MainWindow::InitKovUi() {}
void MainWindow::UpdateKovUi() {}
void MainWindow::UpdateStatusKovUi() {}
void MainWindow::LoadRegistersKov() {}
