#include "update_threads.h"

#include "mainwindow.h"

void WindowUpdateHost::DisconnectModule(CCmdEngine&, CSerialIF&)
{
    mWindow.Disconnect();
}

bool WindowUpdateHost::ReconnectModule(CCmdEngine&, CSerialIF&, const QString&)
{
    // The window decides on its own thread whether the module is back, so that no further
    // pass can start between that answer and the downloads that follow.
    bool claimed = false;
    mWindow.RunOnInterfaceThread([this, &claimed] { claimed = mWindow.ClaimReconnectedModule(); });
    return claimed;
}

void WindowUpdateHost::StartFinalDiscovery(CCmdEngine&, CSerialIF&, const QString&)
{
    mWindow.DiscoverModules();
}
