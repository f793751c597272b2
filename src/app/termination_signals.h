#ifndef TERMINATION_SIGNALS_H
#define TERMINATION_SIGNALS_H

class QWidget;

// A session ending or a supervisor stopping the program sends SIGTERM (or SIGINT, SIGHUP);
// the default action would kill it with the port open and a worker mid-exchange. Instead the
// window is closed as by the user, which stops the workers and closes the port.
void CloseOnTerminationSignals(QWidget& window);

#endif
