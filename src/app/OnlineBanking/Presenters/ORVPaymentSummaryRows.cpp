#include "OnlineBanking/Presenters/ORVPaymentSummaryRows.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Payment/ORVCAccountingPaymentContextExtension.h"
#include "Finance/Payments/ORVCAccountingOFXPayment_ORVSPayment.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "platform/format/DateFormatter.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoredValueFetch.h"

#include <QCollator>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <numeric>

namespace {

// How long a canceled payment stays on the page, in whole days either side of now.
constexpr qint64 paymentSummaryCanceledDaysListed = 7;

// What the page shows of one payment, read from the store's columns or, where the context holds
// unsaved changes, from the payment itself. Its service, payee and paying account are ids: the
// read looks each of them up once, however many payments name it.
struct PaymentSummaryValues {
    QString paymentId;
    orv::ManagedObjectID service, payee, payer;
    qint64 status = 0;
    std::optional<orv::Date> statusDate, dueDate;
    std::optional<orv::Decimal> amount;
    QString currencyCode, checkNumber, memo;
};

// The payment's stored columns in the order the store is asked for them. The service and the
// status come first: they decide whether the payment is listed before the rest is decoded.
enum PaymentSummaryColumn : int {
    ServiceColumn,
    StatusColumn,
    StatusDateColumn,
    PaymentIdColumn,
    PayeeColumn,
    PayerColumn,
    DueDateColumn,
    AmountColumn,
    CurrencyCodeColumn,
    CheckNumberColumn,
    MemoColumn
};

const QStringList& paymentSummaryStoredKeys()
{
    static const QStringList keys{QStringLiteral("pPaymentService"),
                                  QStringLiteral("pStatus"),
                                  QStringLiteral("pStatusDate"),
                                  QStringLiteral("pPaymentId"),
                                  QStringLiteral("pPayee"),
                                  QStringLiteral("pPayerBankAccount"),
                                  QStringLiteral("pDueDate"),
                                  QStringLiteral("pTransactionAmount"),
                                  QStringLiteral("pCurrencyCode"),
                                  QStringLiteral("pCheckNumber"),
                                  QStringLiteral("pMemo")};
    return keys;
}

// The payment's status as its accessor reads it (a 32-bit number; none is 0).
qint64 paymentSummaryStatus(const QVariant& stored)
{
    return qint32(stored.isValid() ? stored.toLongLong() : 0);
}

template <typename Value>
std::optional<Value> paymentSummaryOptional(const QVariant& stored)
{
    return stored.isValid() ? std::optional(stored.value<Value>()) : std::nullopt;
}

orv::ManagedObjectID paymentSummaryObjectID(const std::shared_ptr<orv::ManagedObject>& object)
{
    return object ? object->objectID() : orv::ManagedObjectID();
}

PaymentSummaryValues paymentSummaryValues(const ORVCAccountingOFXPayment& payment)
{
    PaymentSummaryValues values;
    values.paymentId = payment.paymentId();
    values.service = paymentSummaryObjectID(payment.paymentService());
    values.payee = paymentSummaryObjectID(payment.payee());
    values.payer = paymentSummaryObjectID(payment.payerBankAccount());
    values.status = payment.status();
    values.statusDate = payment.statusDate();
    values.dueDate = payment.dueDate();
    values.amount = payment.transactionAmount();
    values.currencyCode = payment.currencyCode();
    values.checkNumber = payment.checkNumber();
    values.memo = payment.memo();
    return values;
}

// Which payments one read lists: those of active services, and cancellations of the last week.
// A cancellation is kept while fewer than eight whole days lie between it and now, either way:
// the two dates eight days from now bound that window, found once instead of a calendar
// difference for every cancelled payment.
class PaymentSummaryListing {
public:
    PaymentSummaryListing(const orv::Calendar& calendar, orv::Date now, const QList<ORVCAccountingOFXPaymentServiceRef>& services)
        : m_windowStart(calendar.dateByAddingUnit(orv::CalendarUnitDay, -(paymentSummaryCanceledDaysListed + 1), now)),
          m_windowEnd(calendar.dateByAddingUnit(orv::CalendarUnitDay, paymentSummaryCanceledDaysListed + 1, now))
    {
        for (const auto& service : services)
            if (service && service->serviceActive())
                m_activeServices.insert(service->objectID());
    }

    bool supportsPayments() const { return !m_activeServices.isEmpty(); }

    bool isListed(const orv::ManagedObjectID& service, qint64 status, const std::optional<orv::Date>& statusDate) const
    {
        if (service.isNull() || !m_activeServices.contains(service))
            return false;
        if (status != ORVCAccountingOFXPayment::Canceled)
            return true;
        // Without a status date the cancellation's age is unknown: it is not kept on the page.
        return statusDate && m_windowStart && m_windowEnd && *m_windowStart < *statusDate && *statusDate < *m_windowEnd;
    }

private:
    std::optional<orv::Date> m_windowStart, m_windowEnd;
    QSet<orv::ManagedObjectID> m_activeServices;
};

// The texts of one read, each made once however many rows share it: the services' names, each
// payee's name and address, each paying account's name and currency, and the date and amount
// texts. The objects they come from are looked up by id in the context and held while the read
// lasts (the context keeps its objects only weakly).
class PaymentSummaryTexts {
public:
    PaymentSummaryTexts(ORVCAccountingContext& context, const QList<ORVCAccountingOFXPaymentServiceRef>& services) : m_context(context)
    {
        m_dates.setDateStyle(orv::DateFormatter::Style::Short);
        m_dates.setTimeStyle(orv::DateFormatter::Style::None);
        for (const auto& service : services)
            if (service)
                m_serviceNames.insert(service->objectID(), service->name());
    }

    // Loads the payees (with their payees and address information) and the paying accounts the
    // payments name, one read per relationship rather than a fault for each.
    void loadRelatedObjects(const QList<PaymentSummaryValues>& payments)
    {
        QList<orv::ManagedObjectID> payees, payers;
        QSet<orv::ManagedObjectID> seen;
        const auto note = [&seen](const orv::ManagedObjectID& id, QList<orv::ManagedObjectID>& ids) {
            if (!id.isNull() && !seen.contains(id)) {
                seen.insert(id);
                ids.append(id);
            }
        };
        for (const auto& payment : payments) {
            note(payment.payee, payees);
            note(payment.payer, payers);
        }
        auto& objects = *m_context.managedObjectContext();
        const auto payeeObjects = objects.objectsWithIDs(payees);
        m_held = payeeObjects + objects.objectsWithIDs(payers);
        m_held += objects.prefetchRelationships(payeeObjects, {QStringLiteral("pPayee.pPayeeInfo")});
    }

    ORVPaymentSummaryRow row(PaymentSummaryValues&& values)
    {
        ORVPaymentSummaryRow row;
        row.paymentId = std::move(values.paymentId);
        row.serviceName = m_serviceNames.value(values.service);
        if (!values.payee.isNull()) {
            const Payee& read = payee(values.payee);
            row.payeeName = read.name;
            row.payeeAddress1 = read.address1;
            row.payeeAddress2 = read.address2;
        }
        const Account* paying = values.payer.isNull() ? nullptr : &account(values.payer);
        row.accountName = paying ? paying->name : QString();
        row.dueDate = values.dueDate;
        row.dueDateText = dueDate(values.dueDate);
        row.amount = values.amount;
        row.amountText = amount(values.amount, values.currencyCode, paying);
        row.status = values.status;
        row.statusText = statusText(values.status);
        row.checkNumber = std::move(values.checkNumber);
        row.memo = std::move(values.memo);
        return row;
    }

private:
    struct Payee {
        QString name, address1, address2;
    };
    // The paying account's name and the formatter of its currency (for payments without a
    // currency code of their own).
    struct Account {
        QString name;
        std::shared_ptr<ORVFNumberFormatter> formatter;
    };

    const Payee& payee(const orv::ManagedObjectID& id)
    {
        auto found = m_payees.constFind(id);
        if (found == m_payees.cend()) {
            Payee read;
            if (const auto payee = heldObject<ORVCAccountingOFXPayee>(id)) {
                read.name = payee->name();
                if (const auto info = payee->payeeInfo()) {
                    read.address1 = info->street1();
                    read.address2 = orvPaymentPayeeAddressLine2(info->city(), info->state(), info->postalCode());
                }
            }
            found = m_payees.insert(id, read);
        }
        return found.value();
    }

    const Account& account(const orv::ManagedObjectID& id)
    {
        auto found = m_accounts.constFind(id);
        if (found == m_accounts.cend()) {
            Account read;
            const auto paying = heldObject<ORVCAccountingOFXPaymentAccountInfo>(id);
            if (const auto account = paying ? paying->primaryAccount() : nullptr) {
                read.name = account->name();
                const auto currency = account->currency();
                const auto info = currency ? currency->currencyInfo() : nullptr;
                read.formatter = info ? info->formatter() : nullptr;
            }
            found = m_accounts.insert(id, read);
        }
        return found.value();
    }

    template <typename T>
    std::shared_ptr<T> heldObject(const orv::ManagedObjectID& id)
    {
        auto object = m_context.managedObjectContext()->objectWithID(id);
        auto typed = std::dynamic_pointer_cast<T>(object);
        if (typed)
            m_held.append(std::move(object));
        return typed;
    }

    QString dueDate(const std::optional<orv::Date>& date)
    {
        if (!date)
            return {};
        auto found = m_dateTexts.constFind(*date);
        if (found == m_dateTexts.cend())
            found = m_dateTexts.insert(*date, m_dates.stringFromDate(*date));
        return found.value();
    }

    // In the payment's own currency (looked up without creating it: a display never adds a
    // currency to the document), or the paying account's when the payment names none.
    QString amount(const std::optional<orv::Decimal>& amount, const QString& code, const Account* paying)
    {
        if (!amount)
            return {};
        const ORVFNumberFormatter* formatter = code.isEmpty() ? (paying ? paying->formatter.get() : nullptr) : currencyFormatter(code);
        if (!formatter)
            return {};
        auto& texts = m_amountTexts[formatter];
        auto text = texts.constFind(*amount);
        if (text == texts.cend())
            text = texts.insert(*amount, formatter->stringFromNumber(*amount));
        return text.value();
    }

    const ORVFNumberFormatter* currencyFormatter(const QString& code)
    {
        auto found = m_formatters.constFind(code);
        if (found == m_formatters.cend()) {
            const auto currency = m_context.currencyForCurrencyCode(code, false);
            const auto info = currency ? currency->currencyInfo() : ORVCAccountingCurrencyInfo::currencyForCode(code);
            found = m_formatters.insert(code, info ? info->formatter() : nullptr);
        }
        return found.value().get();
    }

    QString statusText(qint64 status)
    {
        auto found = m_statusTexts.constFind(status);
        if (found == m_statusTexts.cend())
            found = m_statusTexts.insert(status, orvsPaymentStatusText(status));
        return found.value();
    }

    ORVCAccountingContext& m_context;
    orv::DateFormatter m_dates;
    QList<orv::ManagedObjectRef> m_held;
    QHash<orv::ManagedObjectID, QString> m_serviceNames;
    QHash<orv::ManagedObjectID, Payee> m_payees;
    QHash<orv::ManagedObjectID, Account> m_accounts;
    QHash<QString, std::shared_ptr<ORVFNumberFormatter>> m_formatters;
    QHash<orv::Date, QString> m_dateTexts;
    QHash<const ORVFNumberFormatter*, QHash<orv::Decimal, QString>> m_amountTexts;
    QHash<qint64, QString> m_statusTexts;
};

// The listed payments' values straight from the store's columns, without making a payment object
// for each: only the service and status of a payment that is not listed are decoded.
// NotAnswerable where the store alone cannot answer (unsaved changes): the caller reads objects.
orv::StoredValueFetch::Status paymentSummaryStoredValues(ORVCAccountingContext& context, const PaymentSummaryListing& listing,
                                                         QList<PaymentSummaryValues>& listed)
{
    QList<PaymentSummaryValues> read;
    const auto visit = [&](const orv::StoredValueRow& row) {
        const orv::ManagedObjectID service = row.value(ServiceColumn).value<orv::ManagedObjectID>();
        const qint64 status = paymentSummaryStatus(row.value(StatusColumn));
        const auto statusDate = paymentSummaryOptional<orv::Date>(row.value(StatusDateColumn));
        if (!listing.isListed(service, status, statusDate))
            return;
        PaymentSummaryValues values;
        values.paymentId = row.value(PaymentIdColumn).toString();
        values.service = service;
        values.payee = row.value(PayeeColumn).value<orv::ManagedObjectID>();
        values.payer = row.value(PayerColumn).value<orv::ManagedObjectID>();
        values.status = status;
        values.statusDate = statusDate;
        values.dueDate = paymentSummaryOptional<orv::Date>(row.value(DueDateColumn));
        values.amount = paymentSummaryOptional<orv::Decimal>(row.value(AmountColumn));
        values.currencyCode = row.value(CurrencyCodeColumn).toString();
        values.checkNumber = row.value(CheckNumberColumn).toString();
        values.memo = row.value(MemoColumn).toString();
        read.append(std::move(values));
    };
    orv::Error error;
    const orv::FetchRequest request(ORVCAccountingOFXPayment::EntityName);
    const auto visited = orv::visitStoredValues(*context.managedObjectContext(), request, paymentSummaryStoredKeys(), visit, &error);
    if (visited.status == orv::StoredValueFetch::Status::Failed)
        ORVFLog("Could not read the payments for the Payments page: %1", error.debugDescription());
    if (visited.status == orv::StoredValueFetch::Status::Answered)
        listed = std::move(read);
    return visited.status;
}

// The same from the payment objects, which see the context's unsaved changes.
QList<PaymentSummaryValues> paymentSummaryObjectValues(const ORVCAccountingPaymentContextExtension& payments,
                                                       const PaymentSummaryListing& listing)
{
    QList<PaymentSummaryValues> listed;
    for (const auto& payment : payments.OFXPayments()) {
        if (!payment)
            continue;
        PaymentSummaryValues values = paymentSummaryValues(*payment);
        if (listing.isListed(values.service, values.status, values.statusDate))
            listed.append(std::move(values));
    }
    return listed;
}

template <typename Value>
int paymentSummaryCompareOptional(const std::optional<Value>& a, const std::optional<Value>& b)
{
    if (!a || !b)
        return int(bool(a)) - int(bool(b)); // a missing value first
    return *a < *b ? -1 : (*b < *a ? 1 : 0);
}

int paymentSummaryCompareText(const QCollator& collator, const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return int(!a.isEmpty()) - int(!b.isEmpty());
    return collator.compare(a, b);
}

int paymentSummaryCompare(const QCollator& collator, ORVPaymentSortKey key, const ORVPaymentSummaryRow& a, const ORVPaymentSummaryRow& b)
{
    switch (key) {
    case ORVPaymentSortKey::Payee:
        return paymentSummaryCompareText(collator, a.payeeName, b.payeeName);
    case ORVPaymentSortKey::Account:
        return paymentSummaryCompareText(collator, a.accountName, b.accountName);
    case ORVPaymentSortKey::DueDate:
        return paymentSummaryCompareOptional(a.dueDate, b.dueDate);
    case ORVPaymentSortKey::Amount:
        return paymentSummaryCompareOptional(a.amount, b.amount);
    case ORVPaymentSortKey::Status:
        return a.status < b.status ? -1 : (a.status > b.status ? 1 : 0);
    }
    return 0;
}

// Puts the row at order[i] into place i for every place, each row moved once along its cycle;
// `order` is used up (a place done is marked -1).
void paymentSummaryMoveIntoPlaces(QList<ORVPaymentSummaryRow>& rows, QList<qsizetype>& order)
{
    for (qsizetype start = 0; start < order.size(); ++start) {
        if (order.at(start) < 0)
            continue;
        ORVPaymentSummaryRow held = std::move(rows[start]);
        qsizetype place = start;
        while (true) {
            const qsizetype from = order.at(place);
            order[place] = -1;
            if (from == start) {
                rows[place] = std::move(held);
                break;
            }
            rows[place] = std::move(rows[from]);
            place = from;
        }
    }
}

} // namespace

QString orvPaymentPayeeAddressLine2(const QString& city, const QString& state, const QString& postalCode)
{
    if (city.isEmpty() || state.isEmpty() || postalCode.isEmpty())
        return {};
    return QStringLiteral("%1, %2 %3").arg(city, state, postalCode);
}

ORVPaymentSummaryRows::ORVPaymentSummaryRows(ORVDocumentAccess access, Clock now) : m_access(std::move(access)), m_now(std::move(now)) {}

bool ORVPaymentSummaryRows::refresh()
{
    m_rows.clear();
    m_supportsPayments = false;
    const orv::Date now = m_now();
    const bool read = m_access.read([&](ORVCAccountingContext& context) { m_rows = readRows(context, now, &m_supportsPayments); });
    sortRows(m_rows, m_sortDescriptors);
    return read;
}

const ORVPaymentSummaryRow* ORVPaymentSummaryRows::rowForPaymentId(const QString& paymentId) const
{
    const auto found =
        std::find_if(m_rows.cbegin(), m_rows.cend(), [&](const ORVPaymentSummaryRow& row) { return row.paymentId == paymentId; });
    return found == m_rows.cend() ? nullptr : &*found;
}

void ORVPaymentSummaryRows::toggleSort(ORVPaymentSortKey key)
{
    m_sortDescriptors = toggledSortDescriptors(m_sortDescriptors, ORVPaymentSortDescriptor{key, true});
    sortRows(m_rows, m_sortDescriptors);
}

QList<ORVPaymentSortDescriptor> ORVPaymentSummaryRows::toggledSortDescriptors(const QList<ORVPaymentSortDescriptor>& current,
                                                                              const ORVPaymentSortDescriptor& added)
{
    QList<ORVPaymentSortDescriptor> toggled = current;
    if (toggled.isEmpty())
        return {added};
    if (toggled.first().key == added.key) {
        for (auto& descriptor : toggled)
            descriptor = descriptor.reversed();
        return toggled;
    }
    const auto existing =
        std::find_if(toggled.begin(), toggled.end(), [&](const ORVPaymentSortDescriptor& d) { return d.key == added.key; });
    if (existing == toggled.end()) {
        const bool sameDirection = added.ascending == toggled.first().ascending;
        toggled.prepend(sameDirection ? added : added.reversed());
        return toggled;
    }
    const ORVPaymentSortDescriptor moved = *existing;
    toggled.erase(existing);
    toggled.prepend(moved);
    return toggled;
}

void ORVPaymentSummaryRows::sortRows(QList<ORVPaymentSummaryRow>& rows, const QList<ORVPaymentSortDescriptor>& descriptors)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The rows' places are sorted, then the rows are moved into their places along the cycles of
    // that order, in the list itself: a row holds a dozen texts, which a sort of the rows would
    // move at every step, and a second list of them would be a large allocation at every refresh.
    QList<qsizetype> order(rows.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        for (const auto& descriptor : descriptors) {
            const int compared = paymentSummaryCompare(collator, descriptor.key, rows.at(a), rows.at(b));
            if (compared != 0)
                return descriptor.ascending ? compared < 0 : compared > 0;
        }
        return false;
    });
    paymentSummaryMoveIntoPlaces(rows, order);
}

QList<ORVPaymentSummaryRow> ORVPaymentSummaryRows::readRows(ORVCAccountingContext& context, orv::Date now, bool* supportsPayments)
{
    QList<ORVPaymentSummaryRow> rows;
    if (supportsPayments)
        *supportsPayments = false;
    const auto payments = paymentContextExtension(context);
    if (!payments)
        return rows;
    const auto services = payments->OFXPaymentServices();
    const PaymentSummaryListing listing(context.contextCalendar(), now, services);
    if (supportsPayments)
        *supportsPayments = listing.supportsPayments();
    QList<PaymentSummaryValues> listed;
    switch (paymentSummaryStoredValues(context, listing, listed)) {
    case orv::StoredValueFetch::Status::Answered:
        break;
    case orv::StoredValueFetch::Status::Failed:
        return rows;
    case orv::StoredValueFetch::Status::NotAnswerable:
        listed = paymentSummaryObjectValues(*payments, listing);
        break;
    }
    PaymentSummaryTexts texts(context, services);
    texts.loadRelatedObjects(listed);
    rows.reserve(listed.size());
    for (auto& values : listed)
        rows.append(texts.row(std::move(values)));
    return rows;
}
