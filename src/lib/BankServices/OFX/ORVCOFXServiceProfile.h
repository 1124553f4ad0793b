#pragma once
// A server's OFX profile (PROFRS): its sign-on realms and its message sets by kind and version.

#include "BankServices/ORVBankServicesExport.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>

// Kinds of message sets.
enum ORVCOFXMessageSetKind : qint32 {
    ORVCOFXMessageSetKindSignon = 1,
    ORVCOFXMessageSetKindSignup = 2,
    ORVCOFXMessageSetKindBank = 3,
    ORVCOFXMessageSetKindCreditCard = 4,
    ORVCOFXMessageSetKindInvestment = 5,
    ORVCOFXMessageSetKindInterbankTransfer = 6,
    ORVCOFXMessageSetKindWireTransfer = 7,
    ORVCOFXMessageSetKindBillPayment = 8,
};

// SYNCMODE of a message set.
enum ORVCOFXSynchronizationMode : qint32 {
    ORVCOFXSynchronizationModeNone = 0,
    ORVCOFXSynchronizationModeFull = 1,
    ORVCOFXSynchronizationModeLite = 2,
};

class ORVCOFXMessageSetVersion {
public:
    qint32 kind = 0;
    qint32 version = 0;
    bool supportsPaymentsByBillingAddress = false; // PMTBYADDR
    qint32 withdrawalOffsetDays = -1; // DAYSWITH; -1 when the server gave none
    qint32 checkPaymentRequiredDays = 0; // DFLTDAYSTOPAY
    bool supportsUserAddedPayees = false; // CANADDPAYEE
    qint32 synchronizationMode = ORVCOFXSynchronizationModeNone;
    // The profile's SIGNUP AVAILACCTS: the server answers account-information requests.
    bool supportsAccountInformation = false;
};
using ORVCOFXMessageSetVersionRef = std::shared_ptr<const ORVCOFXMessageSetVersion>;

class ORVCOFXSignonRealm {
public:
    QString name; // SIGNONREALM
    bool requiresClientUID = false; // CLIENTUIDREQ
};
using ORVCOFXSignonRealmRef = std::shared_ptr<const ORVCOFXSignonRealm>;

class ORVCOFXServiceProfile;
using ORVCOFXServiceProfileRef = std::shared_ptr<const ORVCOFXServiceProfile>;

class ORV_BANK_SERVICES_EXPORT ORVCOFXServiceProfile {
public:
    // In document order; callers use the last.
    const QList<ORVCOFXSignonRealmRef>& signonRealms() const { return m_signonRealms; }
    // The message set of the kind and version, or none.
    ORVCOFXMessageSetVersionRef messageSetForKind(qint32 kind, qint32 version) const;

    // The profile of an OFX answer holding PROFRS (its transaction status already checked); none
    // with the reader's error when the answer does not read or holds no profile.
    static ORVCOFXServiceProfileRef profileFromResponseData(const QByteArray& data, orv::Error* error = nullptr);

private:
    QList<ORVCOFXSignonRealmRef> m_signonRealms;
    QHash<quint64, ORVCOFXMessageSetVersionRef> m_messageSets;
};
