#include "Foundation/Network/NSProcessInfo_ORVFNSProcessInfo_Device.h"

#include <QFileInfo>
#include <QNetworkInterface>

namespace {

// The six address bytes as hexadecimal text, or null when the address is not a usable one.
QString addressDigits(const QString& hardwareAddress)
{
    const QStringList parts = hardwareAddress.split(QLatin1Char(':'));
    if (parts.size() != 6)
        return {};
    QString digits;
    for (const QString& part : parts) {
        bool ok = false;
        const uint byte = part.toUInt(&ok, 16);
        if (!ok || part.size() != 2 || byte > 0xFF)
            return {};
        digits += QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0'));
    }
    return digits == QLatin1String("000000000000") ? QString() : digits;
}

} // namespace

QString orvfDeviceIdentifierFromInterfaces(const QList<ORVFNetworkInterfaceCandidate>& interfaces)
{
    QString identifier;
    int bestIndex = 0;
    for (const auto& candidate : interfaces) {
        if (!candidate.ethernetClass || !candidate.physical)
            continue;
        const QString digits = addressDigits(candidate.hardwareAddress);
        if (digits.isNull())
            continue;
        if (identifier.isNull() || candidate.index < bestIndex) {
            identifier = digits;
            bestIndex = candidate.index;
        }
    }
    return identifier;
}

QString orvfDeviceIdentifier()
{
    QList<ORVFNetworkInterfaceCandidate> candidates;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        ORVFNetworkInterfaceCandidate candidate;
        candidate.name = interface.name();
        candidate.index = interface.index();
        candidate.ethernetClass = interface.type() == QNetworkInterface::Ethernet || interface.type() == QNetworkInterface::Wifi;
        candidate.physical = QFileInfo::exists(QStringLiteral("/sys/class/net/%1/device").arg(interface.name()));
        candidate.hardwareAddress = interface.hardwareAddress();
        candidates.append(candidate);
    }
    return orvfDeviceIdentifierFromInterfaces(candidates);
}
