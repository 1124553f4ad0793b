#include "OnlineBanking/Presenters/ORVPaymentSummaryRows.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Payment/ORVCAccountingPaymentContextExtension.h"
#include "Finance/Payments/ORVCAccountingOFXPayment_ORVSPayment.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "platform/format/DateFormatter.h"

#include <QHash>

#include <QCollator>

#include <algorithm>
#include <cstdlib>

namespace {

// How long a canceled payment stays on the page, in whole days either side of now.
constexpr qint64 paymentSummaryCanceledDaysListed = 7;

// Which payments one read lists: those of active services, and cancellations of the last week.
// Ten thousand payments share a few services, so each service's state is read once per read. A
// cancellation is kept while fewer than eight whole days lie between it and now, either way: the
// two dates eight days from now bound that window, found once instead of a calendar difference
// for every cancelled payment.
class PaymentSummaryListing {
public:
    PaymentSummaryListing(const orv::Calendar& calendar, orv::Date now)
        : m_windowStart(calendar.dateByAddingUnit(orv::CalendarUnitDay, -(paymentSummaryCanceledDaysListed + 1), now)),
          m_windowEnd(calendar.dateByAddingUnit(orv::CalendarUnitDay, paymentSummaryCanceledDaysListed + 1, now))
    {
    }

    bool isListed(const ORVCAccountingOFXPayment& payment)
    {
        const auto service = payment.paymentService();
        if (!service || !serviceIsActive(service))
            return false;
        if (payment.status() != ORVCAccountingOFXPayment::Canceled)
            return true;
        // Without a status date the cancellation's age is unknown: it is not kept on the page.
        const auto statusDate = payment.statusDate();
        return statusDate && m_windowStart && m_windowEnd && *m_windowStart < *statusDate && *statusDate < *m_windowEnd;
    }

private:
    bool serviceIsActive(const std::shared_ptr<ORVCAccountingOFXPaymentService>& service)
    {
        auto found = m_serviceActive.constFind(service.get());
        if (found == m_serviceActive.cend())
            found = m_serviceActive.insert(service.get(), {service, service->serviceActive()});
        return found.value().second;
    }

    std::optional<orv::Date> m_windowStart, m_windowEnd;
    // Each entry holds its service, so that no other object takes its address while the read lasts.
    QHash<const void*, std::pair<std::shared_ptr<const void>, bool>> m_serviceActive;
};

// The formatters of one read, made once for all its rows: the short date, and the amount
// formatter of each currency code (looked up without creating the currency, as the payment
// library's amount text does).
class PaymentSummaryTexts {
public:
    explicit PaymentSummaryTexts(ORVCAccountingContext& context) : m_context(context)
    {
        m_dates.setDateStyle(orv::DateFormatter::Style::Short);
        m_dates.setTimeStyle(orv::DateFormatter::Style::None);
    }
    // Many payments fall on the same dates and amounts: each text is made once.
    QString dueDate(const ORVCAccountingOFXPayment& payment)
    {
        const auto date = payment.dueDate();
        if (!date)
            return {};
        const double key = date->timeIntervalSinceReferenceDate();
        auto found = m_dateTexts.constFind(key);
        if (found == m_dateTexts.cend())
            found = m_dateTexts.insert(key, m_dates.stringFromDate(*date));
        return found.value();
    }
    QString amount(const ORVCAccountingOFXPayment& payment)
    {
        const QString code = payment.currencyCode();
        const auto amount = payment.transactionAmount();
        if (!amount || code.isEmpty())
            return transactionAmountStringValue(payment);
        auto found = m_formatters.constFind(code);
        if (found == m_formatters.cend()) {
            const auto currency = m_context.currencyForCurrencyCode(code, false);
            const auto info = currency ? currency->currencyInfo() : ORVCAccountingCurrencyInfo::currencyForCode(code);
            found = m_formatters.insert(code, info ? info->formatter() : nullptr);
        }
        if (!found.value())
            return {};
        const QString key = code + QLatin1Char(' ') + amount->toString();
        auto text = m_amountTexts.constFind(key);
        if (text == m_amountTexts.cend())
            text = m_amountTexts.insert(key, found.value()->stringFromNumber(*amount));
        return text.value();
    }

    // The paying account's name, looked up once per payment account.
    QString accountName(const ORVCAccountingOFXPayment& payment)
    {
        const auto paying = payment.payerBankAccount();
        if (!paying)
            return {};
        auto found = m_accountNames.constFind(paying.get());
        if (found == m_accountNames.cend()) {
            const auto account = paying->primaryAccount();
            found = m_accountNames.insert(paying.get(), {paying, account ? account->name() : QString()});
        }
        return found.value().second;
    }

    // The payee's name and address lines, read once per payee.
    // (Each entry holds its object, so that no other object takes its address while the read lasts.)
    struct Payee {
        std::shared_ptr<const void> held;
        QString name, address1, address2;
    };
    const Payee& payee(const std::shared_ptr<ORVCAccountingOFXPayee>& payee)
    {
        auto found = m_payees.constFind(payee.get());
        if (found == m_payees.cend()) {
            Payee read{payee, payee->name(), {}, {}};
            if (const auto info = payee->payeeInfo()) {
                read.address1 = info->street1();
                read.address2 = orvPaymentPayeeAddressLine2(info->city(), info->state(), info->postalCode());
            }
            found = m_payees.insert(payee.get(), read);
        }
        return found.value();
    }

    QString serviceName(const std::shared_ptr<ORVCAccountingOFXPaymentService>& service)
    {
        auto found = m_serviceNames.constFind(service.get());
        if (found == m_serviceNames.cend())
            found = m_serviceNames.insert(service.get(), {service, service->name()});
        return found.value().second;
    }

private:
    ORVCAccountingContext& m_context;
    orv::DateFormatter m_dates;
    QHash<const void*, std::pair<std::shared_ptr<const void>, QString>> m_serviceNames;
    QHash<const void*, std::pair<std::shared_ptr<const void>, QString>> m_accountNames;
    QHash<const void*, Payee> m_payees;
    QHash<QString, std::shared_ptr<ORVFNumberFormatter>> m_formatters;
    QHash<double, QString> m_dateTexts;
    QHash<QString, QString> m_amountTexts;
};

ORVPaymentSummaryRow paymentSummaryRow(const ORVCAccountingOFXPayment& payment, PaymentSummaryTexts& texts)
{
    ORVPaymentSummaryRow row;
    row.paymentId = payment.paymentId();
    if (const auto service = payment.paymentService())
        row.serviceName = texts.serviceName(service);
    if (const auto payee = payment.payee()) {
        const auto& read = texts.payee(payee);
        row.payeeName = read.name;
        row.payeeAddress1 = read.address1;
        row.payeeAddress2 = read.address2;
    }
    row.accountName = texts.accountName(payment);
    row.dueDate = payment.dueDate();
    row.dueDateText = texts.dueDate(payment);
    row.amount = payment.transactionAmount();
    row.amountText = texts.amount(payment);
    row.status = payment.status();
    row.statusText = statusStringValue(payment);
    row.checkNumber = payment.checkNumber();
    row.memo = payment.memo();
    return row;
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
    std::stable_sort(rows.begin(), rows.end(), [&](const ORVPaymentSummaryRow& a, const ORVPaymentSummaryRow& b) {
        for (const auto& descriptor : descriptors) {
            const int order = paymentSummaryCompare(collator, descriptor.key, a, b);
            if (order != 0)
                return descriptor.ascending ? order < 0 : order > 0;
        }
        return false;
    });
}

QList<ORVPaymentSummaryRow> ORVPaymentSummaryRows::readRows(ORVCAccountingContext& context, orv::Date now, bool* supportsPayments)
{
    QList<ORVPaymentSummaryRow> rows;
    const auto payments = paymentContextExtension(context);
    if (!payments) {
        if (supportsPayments)
            *supportsPayments = false;
        return rows;
    }
    if (supportsPayments) {
        const auto services = payments->OFXPaymentServices();
        *supportsPayments =
            std::any_of(services.cbegin(), services.cend(), [](const auto& service) { return service && service->serviceActive(); });
    }
    PaymentSummaryListing listing(context.contextCalendar(), now);
    PaymentSummaryTexts texts(context);
    for (const auto& payment : payments->OFXPayments()) {
        if (payment && listing.isListed(*payment))
            rows.append(paymentSummaryRow(*payment, texts));
    }
    return rows;
}
