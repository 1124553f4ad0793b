/*
 * Checks how a device identifier is chosen from a list of network interfaces and written as twelve
 * lower-case hex digits. Lists built with candidate go straight to
 * orvfDeviceIdentifierFromInterfaces, so those results don't depend on the machine. The last test
 * asks the real machine and therefore accepts null as well.
 */
#include "Foundation/Network/NSProcessInfo_ORVFNSProcessInfo_Device.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

ORVFNetworkInterfaceCandidate candidate(const QString& name, int index, const QString& address, bool ethernetClass = true,
                                        bool physical = true)
{
    // The address goes last here, behind the two flags, unlike in the parameter list.
    return {name, index, ethernetClass, physical, address};
}

} // namespace

TEST(ORVFDeviceIdentifier, LowestIndexedPhysicalEthernetClassInterfaceWins)
{
    // docker0 has the lowest index but is virtual, and lo is not of the Ethernet class. That
    // leaves eth0 at 2 and wlan0 at 3, so eth0 wins although it is listed later.
    const QList<ORVFNetworkInterfaceCandidate> interfaces = {
        candidate("lo", 1, "00:00:00:00:00:00", false, false),
        candidate("wlan0", 3, "AA:BB:CC:DD:EE:0F"),
        candidate("eth0", 2, "02:FC:00:00:00:01"),
        candidate("docker0", 0, "12:34:56:78:9a:bc", true, false),
    };
    EXPECT_EQ(orvfDeviceIdentifierFromInterfaces(interfaces), "02fc00000001");
}

TEST(ORVFDeviceIdentifier, DigitsAreLowerCase)
{
    EXPECT_EQ(orvfDeviceIdentifierFromInterfaces({candidate("wlan0", 3, "AA:BB:CC:DD:EE:0F")}), "aabbccddee0f");
}

TEST(ORVFDeviceIdentifier, NoUsableInterfaceGivesNull)
{
    const QList<ORVFNetworkInterfaceCandidate> cases[] = {
        {},
        {candidate("lo", 1, "00:00:00:00:00:00", false, false)},
        {candidate("veth1", 4, "9e:9f:0b:c4:e1:ef", true, false)}, // virtual
        {candidate("eth0", 2, "00:00:00:00:00:00")}, // no address
        {candidate("ib0", 2, "80:00:00:48:fe:80:00:00:00:00:00:00")}, // not a 6-byte address
        {candidate("eth0", 2, "")},
    };
    for (const auto& interfaces : cases)
        EXPECT_TRUE(orvfDeviceIdentifierFromInterfaces(interfaces).isNull());
}

TEST(ORVFDeviceIdentifier, ThisMachineGivesTwelveHexDigitsOrNull)
{
    const QString identifier = orvfDeviceIdentifier();
    if (!identifier.isNull()) {
        EXPECT_TRUE(QRegularExpression("^[0-9a-f]{12}$").match(identifier).hasMatch()) << identifier.toStdString();
    }
    EXPECT_EQ(orvfDeviceIdentifier(), identifier);
}
