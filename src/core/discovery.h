#ifndef DISCOVERY_H
#define DISCOVERY_H

#include <functional>

#include <QList>
#include <QString>

class CCmdEngine;
class CSerialIF;

// A port that answered as a converter in a discovery pass.
struct CDiscoveredModule
{
    int port = -1;
    QString name;  // empty when the module has none
    QString serial;  // empty when it could not be read
    bool serialRead = false;
};

// One pass over every serial port of the link: which of them answer as converters, with their
// names and serial numbers. Each port is opened and closed again; a silent one costs a read
// time-out. stop, when given, is asked before each port.
QList<CDiscoveredModule> DiscoverConverters(CCmdEngine& engine, CSerialIF& serial,
                                            const std::function<bool()>& stop = nullptr);

#endif
