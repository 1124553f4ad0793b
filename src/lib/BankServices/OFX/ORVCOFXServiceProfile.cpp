/*
 * Reads a bank's profile answer into sign-on realms and message-set versions that callers look up
 * by kind and version. The answer is first made into readable XML, then streamed once while a path
 * of open elements decides which set or realm a leaf belongs to. The collected leaves become
 * profile entries only after the whole document has been read without error, so a broken answer
 * yields no partial profile.
 */
#include "BankServices/OFX/ORVCOFXServiceProfile.h"

#include "BankServices/OFX/ORVCOFXServiceResponse.h"
#include "BankServices/OFX/ORVCOFXValues.h"

#include <QStringList>
#include <QXmlStreamReader>

namespace {

// Packs both numbers into one key, the kind in the upper 32 bits and the version in the lower:
// kind 3 with version 1 gives 12884901889.
quint64 ORVCOFXProfileKey(qint32 kind, qint32 version)
{
    // The casts to quint32 stop sign extension; without them a negative version would overwrite
    // the bits of the kind.
    return (quint64(quint32(kind)) << 32) | quint32(version);
}

// Returns 0 for a name that is no known message set. The parser relies on that to skip such sets,
// so no entry may map to 0.
qint32 ORVCOFXProfileKindOfMessageSet(QStringView name)
{
    static const QHash<QString, qint32> kinds = {
        {QStringLiteral("SIGNONMSGSET"), ORVCOFXMessageSetKindSignon},
        {QStringLiteral("SIGNUPMSGSET"), ORVCOFXMessageSetKindSignup},
        {QStringLiteral("BANKMSGSET"), ORVCOFXMessageSetKindBank},
        {QStringLiteral("CREDITCARDMSGSET"), ORVCOFXMessageSetKindCreditCard},
        {QStringLiteral("INVSTMTMSGSET"), ORVCOFXMessageSetKindInvestment},
        {QStringLiteral("INTERXFERMSGSET"), ORVCOFXMessageSetKindInterbankTransfer},
        {QStringLiteral("WIREXFERMSGSET"), ORVCOFXMessageSetKindWireTransfer},
        {QStringLiteral("BILLPAYMSGSET"), ORVCOFXMessageSetKindBillPayment},
    };
    return kinds.value(name.toString(), 0);
}

bool ORVCOFXProfileYes(const QString& value)
{
    return ORVCOFXValues::text(value).compare(u"Y", Qt::CaseInsensitive) == 0;
}

// Leaves of one message-set version, by their path below it ("MSGSETCORE/SYNCMODE").
struct ORVCOFXProfileMessageSetLeaves {
    qint32 kind = 0;
    qint32 version = 0;
    QHash<QString, QString> values;
};

} // namespace

// Needs an exact match of both numbers; there is no fallback to another version, and a missing
// pair gives an empty reference.
ORVCOFXMessageSetVersionRef ORVCOFXServiceProfile::messageSetForKind(qint32 kind, qint32 version) const
{
    return m_messageSets.value(ORVCOFXProfileKey(kind, version));
}

// Returns an empty reference on failure; `error` may be null. A document with PROFRS but no sets
// or realms still gives a profile, an empty one.
ORVCOFXServiceProfileRef ORVCOFXServiceProfile::profileFromResponseData(const QByteArray& data, orv::Error* error)
{
    const auto xml = ORVCOFXServiceResponse::readableOFXXML(data, error);
    if (!xml)
        return nullptr;

    // Paths of open elements from the root; message sets sit at
    // .../PROFRS/MSGSETLIST/<KIND>MSGSET/<KIND>MSGSETV<n>, realms at .../PROFRS/SIGNONINFOLIST/SIGNONINFO.
    QXmlStreamReader reader(*xml);
    QStringList path;
    QString text;
    bool sawProfile = false;
    QList<ORVCOFXProfileMessageSetLeaves> sets;
    QList<QHash<QString, QString>> realms;
    // Path length at which the open set's own element sits, or -1 outside a set; realmDepth does
    // the same for realms.
    qsizetype setDepth = -1;
    qsizetype realmDepth = -1;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QString name = reader.name().toString();
            // value() gives an empty string for an index out of range, so the root element and its
            // children need no special case.
            const QString parent = path.value(path.size() - 1);
            const QString grandparent = path.value(path.size() - 2);
            if (name == u"PROFRS")
                sawProfile = true;
            if (setDepth < 0 && grandparent == u"MSGSETLIST" && ORVCOFXProfileKindOfMessageSet(parent) != 0
                && name.startsWith(parent + u'V')) {
                bool ok = false;
                // The version is what follows the "V": BANKMSGSETV1 under BANKMSGSET gives 1. A
                // suffix that is no number leaves the set out.
                const int version = name.mid(parent.size() + 1).toInt(&ok);
                if (ok) {
                    sets.append({ORVCOFXProfileKindOfMessageSet(parent), version, {}});
                    // One more than the current length, because the element is appended only
                    // below. With six elements open the depth is 7, and a leaf at length 9 is
                    // stored under its last two names, such as MSGSETCORE/SYNCMODE.
                    setDepth = path.size() + 1;
                }
            }
            if (realmDepth < 0 && name == u"SIGNONINFO" && parent == u"SIGNONINFOLIST") {
                realms.append(QHash<QString, QString>());
                realmDepth = path.size() + 1;
            }
            path.append(name);
            text.clear();
            break;
        }
        case QXmlStreamReader::Characters:
            // The reader may deliver one text in several pieces, so they are joined until the end
            // tag.
            text += reader.text();
            break;
        case QXmlStreamReader::EndElement: {
            const QString value = ORVCOFXValues::text(text);
            // Must run before the path is shortened, as the key includes the element just ending.
            // The set's own element is excluded by the strict comparison.
            if (setDepth >= 0 && path.size() > setDepth && !value.isNull())
                sets.last().values.insert(path.mid(setDepth).join(u'/'), value);
            if (realmDepth >= 0 && path.size() > realmDepth && !value.isNull())
                realms.last().insert(path.mid(realmDepth).join(u'/'), value);
            if (path.size() == setDepth)
                setDepth = -1;
            if (path.size() == realmDepth)
                realmDepth = -1;
            path.removeLast();
            text.clear();
            break;
        }
        default:
            break;
        }
    }
    // The loop also ends on a parse error, so this check has to come before anything collected is
    // used.
    if (reader.hasError()) {
        if (error)
            *error = orv::Error::make(
                orv::NSCocoaErrorDomain, orv::NSFileReadCorruptFileError,
                QStringLiteral("The bank's profile could not be read (line %1): %2").arg(reader.lineNumber()).arg(reader.errorString()));
        return nullptr;
    }
    if (!sawProfile) {
        if (error)
            *error = orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileReadCorruptFileError,
                                      QStringLiteral("The bank's answer holds no profile."));
        return nullptr;
    }

    auto profile = std::make_shared<ORVCOFXServiceProfile>();
    for (const auto& realm : realms) {
        auto entry = std::make_shared<ORVCOFXSignonRealm>();
        entry->name = realm.value(QStringLiteral("SIGNONREALM"));
        entry->requiresClientUID = ORVCOFXProfileYes(realm.value(QStringLiteral("CLIENTUIDREQ")));
        profile->m_signonRealms.append(entry);
    }
    // The answer in a sign-up set applies to every entry, and that set may come last, so it is
    // gathered in a pass of its own.
    bool availableAccounts = false;
    for (const auto& set : sets)
        if (set.kind == ORVCOFXMessageSetKindSignup && ORVCOFXProfileYes(set.values.value(QStringLiteral("AVAILACCTS"))))
            availableAccounts = true;
    for (const auto& set : sets) {
        auto entry = std::make_shared<ORVCOFXMessageSetVersion>();
        entry->kind = set.kind;
        entry->version = set.version;
        entry->supportsPaymentsByBillingAddress = ORVCOFXProfileYes(set.values.value(QStringLiteral("PMTBYADDR")));
        const auto daysWith = ORVCOFXValues::decimal(set.values.value(QStringLiteral("DAYSWITH")));
        // Without a number the field keeps its initial value; a fraction is cut off, so 2.9
        // becomes 2.
        if (daysWith)
            entry->withdrawalOffsetDays = qint32(daysWith->toDouble());
        const auto daysToPay = ORVCOFXValues::decimal(set.values.value(QStringLiteral("DFLTDAYSTOPAY")));
        if (daysToPay)
            entry->checkPaymentRequiredDays = qint32(daysToPay->toDouble());
        entry->supportsUserAddedPayees = ORVCOFXProfileYes(set.values.value(QStringLiteral("CANADDPAYEE")));
        const QString syncMode = set.values.value(QStringLiteral("MSGSETCORE/SYNCMODE")).toUpper();
        entry->synchronizationMode = syncMode == u"FULL" ? ORVCOFXSynchronizationModeFull
            : syncMode == u"LITE"                        ? ORVCOFXSynchronizationModeLite
                                                         : ORVCOFXSynchronizationModeNone;
        entry->supportsAccountInformation = availableAccounts;
        // If a kind and version occur twice, a lookup finds the later one.
        profile->m_messageSets.insert(ORVCOFXProfileKey(set.kind, set.version), entry);
    }
    return profile;
}
