#include "mainwindow.h"

// The frame's hooks into the Tolk pane. The pane's controls, refresh and status display are not
// written yet: until they are, the pane shows its form as built and nothing is read for it.
void MainWindow::InitTolkUi() {}
void MainWindow::UpdateTolkUi() {}
void MainWindow::UpdateStatusTolkUi() {}
void MainWindow::LoadRegistersTolk() {}
