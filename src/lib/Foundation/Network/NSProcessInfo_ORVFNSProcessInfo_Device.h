#pragma once
// The machine identifier sent with every service request: the hardware address of the
// primary Ethernet-class interface as 12 lower-case hexadecimal digits.

#include "Foundation/ORVFoundationExport.h"

#include <QList>
#include <QString>

// What the identifier is chosen from, one entry per network interface.
struct ORVFNetworkInterfaceCandidate {
    QString name;
    int index = 0; // the system's interface index
    bool ethernetClass = false; // wired Ethernet or Wi-Fi
    bool physical = false; // backed by a device, not a bridge, tunnel or virtual pair
    QString hardwareAddress; // "aa:bb:cc:dd:ee:ff"
};

// The primary interface is the physical Ethernet-class interface with a non-zero 6-byte
// address and the lowest interface index (the one the system brought up first, which stays
// the same across restarts). Null when there is none.
ORV_FOUNDATION_TESTS_EXPORT QString orvfDeviceIdentifierFromInterfaces(const QList<ORVFNetworkInterfaceCandidate>& interfaces);

// The identifier of this machine, from its current interfaces; null without a primary interface.
ORV_FOUNDATION_EXPORT QString orvfDeviceIdentifier();
