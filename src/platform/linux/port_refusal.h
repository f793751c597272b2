#ifndef PORT_REFUSAL_H
#define PORT_REFUSAL_H

#include <QString>

// Why a port could not be opened, in the words the command line prints: "permission denied",
// "in use by another program" (with its holder, when known), "not a terminal", else the system's
// text. Empty for a port that is simply not there any more (the link of a converter that is
// rebooting): that is no news.
QString PortRefusalReason(int error, const QString& holder = QString());

#endif
