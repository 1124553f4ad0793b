#pragma once
// The client identity an OFX sign-on names: APPID and APPVER, with a name for people. Some banks
// accept only certain clients, so the identity a connection presents can be chosen.

#include "BankServices/ORVBankServicesExport.h"

#include <QString>

#include <memory>

class ORVCOFXServiceRequestClient;
using ORVCOFXServiceRequestClientRef = std::shared_ptr<const ORVCOFXServiceRequestClient>;

// Settings that override the program's own identity (descriptor 0).
inline const QString ORVCOFXClientApplicationIdDefault = QStringLiteral("ORVCOFXClientApplicationId");
inline const QString ORVCOFXClientApplicationVersionDefault = QStringLiteral("ORVCOFXClientApplicationVersion");

// The descriptor of the program's own identity.
inline constexpr qint64 ORVCOFXServiceRequestClientOwnDescriptor = 0;

class ORV_BANK_SERVICES_EXPORT ORVCOFXServiceRequestClient {
public:
    ORVCOFXServiceRequestClient(const QString& name, const QString& identifier, const QString& version);

    const QString& name() const { return m_name; }
    const QString& identifier() const { return m_identifier; } // APPID
    const QString& version() const { return m_version; } // APPVER

    // Descriptor 0: the program's own current identity (its name; APPID and APPVER from the
    // settings above when set, else the program's name and its version as four digits, major
    // and minor). Unknown descriptors answer none.
    static ORVCOFXServiceRequestClientRef serviceRequestClientForDescriptor(qint64 descriptor);
    // The identity a catalogue entry prefers: a name, APPID and APPVER; none without APPID.
    static ORVCOFXServiceRequestClientRef serviceRequestClientWithName(const QString& name, const QString& identifier,
                                                                       const QString& version);

private:
    QString m_name;
    QString m_identifier;
    QString m_version;
};
