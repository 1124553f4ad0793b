/*
 * Supplies the payee address step of a payment: it loads, edits and checks the address held by the
 * session record, translates between state names and their codes, and finds payees by name.
 * loadRecordAddress gives the record an address to work on, taken from the session, the bank's
 * payee or left blank, and the functions that change the state or fill from a payee need it to
 * exist. The address stores the state as a two-letter code while the screen works with full names,
 * so selectedState and setSelectedState convert on the way out and in. PayeeNames keeps a list of
 * payees with folded names, built on first use and dropped when its context changes, for
 * completion and lookup.
 */
#include "OnlineBanking/Presenters/ORVPaymentPayeeInfo.h"

#include "Shell/Public/ORVAssistantSessionData.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Payment/ORVCAccountingPaymentContextExtension.h"
#include "BankServices/OFX/ORVCOFXPayment.h"
#include "Finance/Payments/ORVCAccountingOFXPayment_ORVSPayment.h"
#include "platform/KeyValueCoding.h"

#include <algorithm>

namespace {

template <typename Work>
void payeeInfoPerform(ORVMAssistantSession& session, Work&& work)
{
    // Waits for the work, so results captured by reference are ready on return. Without a context
    // nothing runs, and callers fall back on the value they started with.
    const auto context = orvSessionAccountingContext(session);
    if (context)
        context->performBlockAndWait([&] { work(*context); });
}

// Matches on the list id, not the name, so it finds a payee only after an id was stored in the
// record. Must run inside the context's work.
ORVPaymentPayeeInfo::PayeeRef payeeInfoSelectedPayee(ORVCAccountingContext& context, const ORVPaymentSessionRecord& record)
{
    if (record.payeeListId.isEmpty() || !record.paymentLineItem)
        return nullptr;
    const auto extension = paymentContextExtension(context);
    const auto account = record.paymentLineItem->account();
    const auto info = extension && account ? extension->paymentAccountInfoForPrimaryAccountId(account->uniqueId()) : nullptr;
    const auto service = info ? info->paymentService() : nullptr;
    // An empty list takes the place of a missing service, so the loop does not run and the answer
    // is null.
    for (const auto& payee : service ? service->payees() : QList<ORVCAccountingOFXPayeeRef>())
        if (payee->payeeListId() == record.payeeListId)
            return payee;
    return nullptr;
}

} // namespace

namespace ORVPaymentPayeeInfo {

// Holds the fifty states and the District of Columbia; any other region counts as unknown in the
// lookups below. The reference stays valid for the life of the program.
const QMap<QString, QString>& stateAbbreviationMap()
{
    // Made once; a function-local static is thread-safe.
    static const QMap<QString, QString> states = {
        {QStringLiteral("Alabama"), QStringLiteral("AL")},
        {QStringLiteral("Alaska"), QStringLiteral("AK")},
        {QStringLiteral("Arizona"), QStringLiteral("AZ")},
        {QStringLiteral("Arkansas"), QStringLiteral("AR")},
        {QStringLiteral("California"), QStringLiteral("CA")},
        {QStringLiteral("Colorado"), QStringLiteral("CO")},
        {QStringLiteral("Connecticut"), QStringLiteral("CT")},
        {QStringLiteral("Delaware"), QStringLiteral("DE")},
        {QStringLiteral("District of Columbia"), QStringLiteral("DC")},
        {QStringLiteral("Florida"), QStringLiteral("FL")},
        {QStringLiteral("Georgia"), QStringLiteral("GA")},
        {QStringLiteral("Hawaii"), QStringLiteral("HI")},
        {QStringLiteral("Idaho"), QStringLiteral("ID")},
        {QStringLiteral("Illinois"), QStringLiteral("IL")},
        {QStringLiteral("Indiana"), QStringLiteral("IN")},
        {QStringLiteral("Iowa"), QStringLiteral("IA")},
        {QStringLiteral("Kansas"), QStringLiteral("KS")},
        {QStringLiteral("Kentucky"), QStringLiteral("KY")},
        {QStringLiteral("Louisiana"), QStringLiteral("LA")},
        {QStringLiteral("Maine"), QStringLiteral("ME")},
        {QStringLiteral("Maryland"), QStringLiteral("MD")},
        {QStringLiteral("Massachusetts"), QStringLiteral("MA")},
        {QStringLiteral("Michigan"), QStringLiteral("MI")},
        {QStringLiteral("Minnesota"), QStringLiteral("MN")},
        {QStringLiteral("Mississippi"), QStringLiteral("MS")},
        {QStringLiteral("Missouri"), QStringLiteral("MO")},
        {QStringLiteral("Montana"), QStringLiteral("MT")},
        {QStringLiteral("Nebraska"), QStringLiteral("NE")},
        {QStringLiteral("Nevada"), QStringLiteral("NV")},
        {QStringLiteral("New Hampshire"), QStringLiteral("NH")},
        {QStringLiteral("New Jersey"), QStringLiteral("NJ")},
        {QStringLiteral("New Mexico"), QStringLiteral("NM")},
        {QStringLiteral("New York"), QStringLiteral("NY")},
        {QStringLiteral("North Carolina"), QStringLiteral("NC")},
        {QStringLiteral("North Dakota"), QStringLiteral("ND")},
        {QStringLiteral("Ohio"), QStringLiteral("OH")},
        {QStringLiteral("Oklahoma"), QStringLiteral("OK")},
        {QStringLiteral("Oregon"), QStringLiteral("OR")},
        {QStringLiteral("Pennsylvania"), QStringLiteral("PA")},
        {QStringLiteral("Rhode Island"), QStringLiteral("RI")},
        {QStringLiteral("South Carolina"), QStringLiteral("SC")},
        {QStringLiteral("South Dakota"), QStringLiteral("SD")},
        {QStringLiteral("Tennessee"), QStringLiteral("TN")},
        {QStringLiteral("Texas"), QStringLiteral("TX")},
        {QStringLiteral("Utah"), QStringLiteral("UT")},
        {QStringLiteral("Vermont"), QStringLiteral("VT")},
        {QStringLiteral("Virginia"), QStringLiteral("VA")},
        {QStringLiteral("Washington"), QStringLiteral("WA")},
        {QStringLiteral("West Virginia"), QStringLiteral("WV")},
        {QStringLiteral("Wisconsin"), QStringLiteral("WI")},
        {QStringLiteral("Wyoming"), QStringLiteral("WY")},
    };
    return states;
}

// Searches the table by value and expects the code in upper case: "CA" gives "California", "ca"
// gives nothing. Callers with typed text must raise it first.
QString selectedStateForAbbreviation(const QString& code)
{
    const auto& states = stateAbbreviationMap();
    for (auto it = states.constBegin(); it != states.constEnd(); ++it)
        if (it.value() == code)
            return it.key();
    return {};
}

// Takes full names only, in any case: "new york" gives "NY", but "NY" gives an empty code. Text
// that may be a code has to go through validatedStateText before it comes here.
QString stateCodeForName(const QString& text)
{
    const auto& states = stateAbbreviationMap();
    for (auto it = states.constBegin(); it != states.constEnd(); ++it)
        if (QString::compare(it.key(), text, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

// Turns a typed code into the state's name and leaves other text as it is. "tx" becomes "TX" and
// then "Texas"; "texas" is already a name and keeps its lower case; "Ontario" comes back
// unchanged.
QString validatedStateText(const QString& text)
{
    if (text.isEmpty() || !stateCodeForName(text).isEmpty())
        return text;
    const QString name = selectedStateForAbbreviation(text.toUpper());
    return name.isEmpty() ? text : name;
}

QStringList stateCompletions(const QString& text)
{
    QStringList names;
    // Matches the start of the whole name, so "new" offers New Hampshire, New Jersey, New Mexico
    // and New York. Empty text offers the full list.
    for (const QString& name : stateAbbreviationMap().keys())
        if (text.isEmpty() || name.startsWith(text, Qt::CaseInsensitive))
            names.append(name);
    std::sort(names.begin(), names.end());
    return names;
}

ORVPaymentSessionRecordRef loadRecordAddress(ORVMAssistantSession& session)
{
    ORVPaymentSessionData data(session);
    const ORVPaymentSessionRecordRef record = data.selectedPaymentSessionRecord();
    // An address that is already there is left alone, so entered text survives a return to the
    // screen. The answer is null when no record is selected.
    if (!record || record->payeeAddress)
        return record;
    payeeInfoPerform(session, [&](ORVCAccountingContext& context) {
        const auto payee = payeeInfoSelectedPayee(context, *record);
        const auto info = payee ? payee->payeeInfo() : nullptr;
        if (info) {
            // An address the session already holds under the payee's name goes before the bank's.
            // It came from the session, so it is not added again.
            if (const auto typed = data.payeeAddressForRecipient(info->name())) {
                record->payeeAddress = typed;
                return;
            }
            record->payeeAddress = payeeAddress(*info);
        } else {
            // Without a payee the record gets a blank address, so that the fields have something
            // to write to.
            record->payeeAddress = std::make_shared<ORVCOFXPayeeAddress>();
        }
        // Reached only for an address made here, whether filled from the bank or blank.
        data.addPaymentSessionPayeeAddress(record->payeeAddress);
    });
    return record;
}

PayeeRef selectedPayee(ORVMAssistantSession& session, const ORVPaymentSessionRecord& record)
{
    PayeeRef payee;
    payeeInfoPerform(session, [&](ORVCAccountingContext& context) { payee = payeeInfoSelectedPayee(context, record); });
    return payee;
}

// A record without an address reads as empty texts. The values are matched to the fields of
// Address by position, and since they are all strings, a changed order would still compile and put
// texts in the wrong fields.
Address addressOf(const ORVPaymentSessionRecord& record)
{
    const ORVCOFXPayeeAddress* address = record.payeeAddress.get();
    if (!address)
        return {};
    return {address->recipient(), address->street1(), address->street2(),    address->street3(),
            address->city(),      address->state(),   address->postalCode(), address->phone()};
}

// Replaces the whole address, so an empty text clears its field. The state is stored as given and
// must be a code, because selectedState looks it up as one.
void storeAddress(ORVPaymentSessionRecord& record, const Address& texts)
{
    if (!record.payeeAddress)
        record.payeeAddress = std::make_shared<ORVCOFXPayeeAddress>();
    ORVCOFXPayeeAddress& address = *record.payeeAddress;
    address.setRecipient(texts.recipient);
    address.setStreet1(texts.street1);
    address.setStreet2(texts.street2);
    address.setStreet3(texts.street3);
    address.setCity(texts.city);
    address.setState(texts.state);
    address.setPostalCode(texts.postalCode);
    address.setPhone(texts.phone);
}

// Empty when there is no address or the stored code is not in the table.
QString selectedState(const ORVPaymentSessionRecord& record)
{
    return record.payeeAddress ? selectedStateForAbbreviation(record.payeeAddress->state()) : QString();
}

void setSelectedState(ORVPaymentSessionRecord& record, const QString& text)
{
    // A text that is not a full state name clears the stored state, and canContinue then answers
    // false.
    if (record.payeeAddress)
        record.payeeAddress->setState(stateCodeForName(text));
}

void autoFillWithPayee(ORVMAssistantSession& session, ORVPaymentSessionRecord& record, const PayeeRef& payee)
{
    // Needs an address to fill and does not make one; loadRecordAddress does that.
    if (!payee || !record.payeeAddress)
        return;
    ORVCOFXPayeeAddress& address = *record.payeeAddress;
    payeeInfoPerform(session, [&](ORVCAccountingContext&) {
        const auto info = payee->payeeInfo();
        if (!info)
            return;
        // From here on the payee's details replace what was typed, including empty ones. Without
        // payee info the function has already left and the address is untouched.
        address.setRecipient(info->name());
        address.setStreet1(info->street1());
        address.setStreet2(info->street2());
        address.setStreet3(info->street3());
        address.setCity(info->city());
        address.setPostalCode(info->postalCode());
        address.setPhone(info->phone());
        // A code outside the table leaves the state empty.
        address.setState(selectedStateForAbbreviation(info->state()).isEmpty() ? QString() : info->state());
    });
}

// The recipient and the second and third street lines may be empty; the other fields must have
// text. Only presence is tested, not the form of a postal code or phone number.
bool canContinue(const ORVPaymentSessionRecord& record)
{
    const ORVCOFXPayeeAddress* address = record.payeeAddress.get();
    return address && !address->street1().isEmpty() && !address->city().isEmpty() && !address->state().isEmpty()
        && !address->postalCode().isEmpty() && !address->phone().isEmpty();
}

// No payee gives an invalid variant rather than one that holds a null object.
QVariant payeeAsVariant(const PayeeRef& payee)
{
    return payee ? orv::variantFromObject(payee) : QVariant();
}

// The way back from payeeAsVariant; an object of another type gives null.
PayeeRef payeeFromVariant(const QVariant& object)
{
    return std::dynamic_pointer_cast<ORVCAccountingOFXPayee>(orv::objectFromVariant(object));
}

QString foldedForMatching(const QString& text)
{
    // Compatibility decomposition folds full and half widths; the marks it splits off are dropped.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    // Leaves out the marks that decomposition split from their letters: an accented "É" becomes
    // "E" plus an accent, the accent is dropped and case folding makes it "e". Both sides of a
    // comparison must be folded, or such names no longer match.
    for (const QChar character : decomposed)
        if (character.category() != QChar::Mark_NonSpacing && character.category() != QChar::Mark_Enclosing
            && character.category() != QChar::Mark_SpacingCombining)
            folded.append(character);
    return folded.toCaseFolded();
}

void PayeeNames::setAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context)
{
    // Setting the same context again keeps the list already built.
    if (context == m_context.lock())
        return;
    m_context = context;
    // The entries belong to the old context's payees, so they go together with the flag; the next
    // call to orderedPayees builds the list anew.
    m_payees.clear();
    m_built = false;
}

const QList<PayeeNames::Entry>& PayeeNames::orderedPayees()
{
    if (m_built)
        return m_payees;
    // Set before the work, so an empty result for want of a context or extension is remembered
    // too. Only setAccountingContext with another context starts a new build. The returned
    // reference points at the member list and changes with it.
    m_built = true;
    const auto context = m_context.lock();
    if (!context)
        return m_payees;
    context->performBlockAndWait([&] {
        const auto extension = paymentContextExtension(*context);
        if (!extension)
            return;
        QList<ORVCAccountingOFXPayeeRef> payees;
        // Without a service id the payees come from the extension as a whole, otherwise from that
        // one service. An id that finds no service gives an empty list.
        if (m_serviceID.isEmpty()) {
            payees = extension->OFXPayees();
        } else if (const auto service = extension->paymentServiceForId(m_serviceID)) {
            payees = service->payees();
        }
        // The folded name is worked out once here, so a lookup folds only the typed text. A payee
        // without info is kept under an empty name.
        for (const auto& payee : payees) {
            const auto info = payee->payeeInfo();
            const QString name = info ? info->name() : QString();
            m_payees.append({name, foldedForMatching(name), payee});
        }
    });
    // Payees with equal names keep the order they were read in, which fixes which of them
    // payeeForName returns. The comparison is by character value, so "Zeta" comes before "acme".
    std::stable_sort(m_payees.begin(), m_payees.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return m_payees;
}

// In the same order as orderedPayees, with repeated and empty names kept, so an index here fits
// the same entry there.
QStringList PayeeNames::orderedPayeeNames()
{
    QStringList names;
    for (const Entry& entry : orderedPayees())
        names.append(entry.name);
    return names;
}

PayeeRef PayeeNames::payeeForName(const QString& text)
{
    // Empty text must stop here, or it would match a payee that has no name.
    if (text.isEmpty())
        return nullptr;
    // Whole names are compared in folded form, so "credit union" finds "Crédit Union". The first
    // entry wins among equals.
    const QString folded = foldedForMatching(text);
    for (const Entry& entry : orderedPayees())
        if (entry.folded == folded)
            return entry.payee;
    return nullptr;
}

QStringList PayeeNames::payeeNamesForPartialWord(const QString& text)
{
    const QString folded = foldedForMatching(text);
    QStringList names;
    // Compares with the start of the full name, not of each word: "acm" offers "Acme Power", "pow"
    // does not. Text that folds to nothing offers the whole list.
    for (const Entry& entry : orderedPayees())
        if (folded.isEmpty() || entry.folded.startsWith(folded))
            names.append(entry.name);
    return names;
}

} // namespace ORVPaymentPayeeInfo
