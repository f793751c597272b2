#ifndef DISCOVERY_H
#define DISCOVERY_H

#include <functional>
#include <vector>

#include <QList>
#include <QString>

class CCmdEngine;
class CSerialIF;

// What one port showed in a discovery pass.
struct CPortProbe
{
    int port = -1;
    int openError = 0;  // the system's reason when the port could not be opened
    QString holder;  // who holds it, when another program does ("minicom (PID 4242)")
    bool converter = false;
    bool abandoned = false;  // still in its probe at the pass's deadline: taken as not answering
    QString name;  // as the module reports it; empty when unnamed or unread
    QString serial;  // empty when it could not be read
    bool serialRead = false;
};

// A port that answered as a converter in a discovery pass.
struct CDiscoveredModule
{
    int port = -1;
    QString name;  // empty when the module has none
    QString serial;  // empty when it could not be read
    bool serialRead = false;
};

// A pass ends when every probe has: at the latest, for a port that has not answered the protocol
// version, one read time-out and a margin after the start; a port that answered as a converter
// gets this much more for its name and serial number (two more read time-outs). A probe still
// running then is left to end on its own and its port counts as not answering, so no port, and
// no driver, holds a pass longer.
constexpr int kProbeAnswerDeadlineMs = 600;
constexpr int kProbeConverterExtraMs = 1000;

// Opens the port on link, probes it with the protocol version, name and serial number commands
// (only name and serial number when takeAsConverter: a connection the engine holds answers for
// the port) and closes it again.
CPortProbe ProbePort(CSerialIF& link, int port, bool takeAsConverter);

// One pass over every serial port of the link, in port order. Where the link can make further
// links, every port is probed on a link of its own at the same time, within the deadlines above,
// so that a pass costs its slowest port and not the sum of them all; otherwise one port after
// the other, asking stop, when given, before each. A silent port costs a read time-out.
std::vector<CPortProbe> ProbePorts(CSerialIF& serial, bool takeAsConverter,
                                   const std::function<bool()>& stop = nullptr);

// The converters of a pass. The engine is only asked whether it holds a connection; its state
// stays as it is. refused, when given, receives the ports that could not be opened.
QList<CDiscoveredModule> DiscoverConverters(CCmdEngine& engine, CSerialIF& serial,
                                            const std::function<bool()>& stop = nullptr,
                                            std::vector<CPortProbe>* refused = nullptr);

#endif
