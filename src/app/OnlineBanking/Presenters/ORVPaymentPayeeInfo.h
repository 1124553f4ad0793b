#pragma once
// The model side of the payee's address screen and of the payee name field: the address the
// screen starts from (one typed earlier in this assistant for the same payee, else the bank's,
// else an empty one), the United States states with their postal codes, filling the address from
// a payee, and the document's payees (or one service's) matched by name ignoring case, accents
// and width. Main thread, in the session's main-queue context.
#include "OnlineBanking/Public/ORVPaymentSessionData.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class ORVCAccountingContext;
class ORVCAccountingOFXPayee;
class ORVCOFXPayeeAddress;

namespace ORVPaymentPayeeInfo {

using PayeeRef = std::shared_ptr<ORVCAccountingOFXPayee>;

// The fifty states and the District of Columbia: English name -> two-letter code.
const QMap<QString, QString>& stateAbbreviationMap();
// The name of the code (exact), or empty.
QString selectedStateForAbbreviation(const QString& code);
// The code of the name that equals the text ignoring case, or empty.
QString stateCodeForName(const QString& text);
// What a typed state text becomes before it is stored: a name stays as typed; a code (any case)
// becomes its name; anything else stays.
QString validatedStateText(const QString& text);
// The names beginning with the text ignoring case (all for an empty text), sorted.
QStringList stateCompletions(const QString& text);

// The selected record and the address it starts from (stored on the record and, when new, in the
// session's addresses).
ORVPaymentSessionRecordRef loadRecordAddress(ORVMAssistantSession& session);
// The listed payee the record names, or none.
PayeeRef selectedPayee(ORVMAssistantSession& session, const ORVPaymentSessionRecord& record);
// The record's address as texts (the state as its code); empty without an address.
struct Address {
    QString recipient;
    QString street1;
    QString street2;
    QString street3;
    QString city;
    QString state;
    QString postalCode;
    QString phone;
};
Address addressOf(const ORVPaymentSessionRecord& record);
// Stores the texts in the record's address (made when it has none).
void storeAddress(ORVPaymentSessionRecord& record, const Address& address);
// The full name of the record address's state code (exact), or empty.
QString selectedState(const ORVPaymentSessionRecord& record);
// Stores the code of the name the text equals ignoring case; none otherwise.
void setSelectedState(ORVPaymentSessionRecord& record, const QString& text);
// Copies the payee's name, streets, city, postal code, phone and (when it is a known code) state
// into the record's address.
void autoFillWithPayee(ORVMAssistantSession& session, ORVPaymentSessionRecord& record, const PayeeRef& payee);
// Street 1, city, state, postal code and phone are all filled (the recipient is not needed).
bool canContinue(const ORVPaymentSessionRecord& record);

// A payee as a chosen object of a field controller (nothing for none), and back.
QVariant payeeAsVariant(const PayeeRef& payee);
PayeeRef payeeFromVariant(const QVariant& object);

// A text folded for matching: case, accents and width ignored.
QString foldedForMatching(const QString& text);

// The payees a name field offers, by name.
class PayeeNames {
public:
    void setAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context);
    std::shared_ptr<ORVCAccountingContext> accountingContext() const { return m_context.lock(); }
    // Only that service's payees (the list already built stays).
    void setPaymentServiceID(const QString& serviceID) { m_serviceID = serviceID; }
    const QString& paymentServiceID() const { return m_serviceID; }

    QStringList orderedPayeeNames();
    PayeeRef payeeForName(const QString& text);
    QStringList payeeNamesForPartialWord(const QString& text);

private:
    struct Entry {
        QString name;
        QString folded;
        PayeeRef payee;
    };
    const QList<Entry>& orderedPayees();

    std::weak_ptr<ORVCAccountingContext> m_context;
    QString m_serviceID;
    QList<Entry> m_payees;
    bool m_built = false;
};

} // namespace ORVPaymentPayeeInfo
