#include "Finance/Payments/ORVCAccountingOFXPayment_ORVSPayment.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

namespace {

QString paymentDisplayShortDate(const std::optional<orv::Date>& date)
{
    return date ? ORVFDateFormatter::localizedStringFromDate(*date, orv::DateFormatter::Style::Short, orv::DateFormatter::Style::None)
                : QString();
}

QString paymentDisplayPayeeName(const ORVCAccountingOFXPayeeRef& payee)
{
    const auto info = payee ? payee->payeeInfo() : nullptr;
    return info ? info->name() : QString();
}

QString paymentDisplayFormat(QString format, const QStringList& values)
{
    // The values go in as they stand: a placeholder inside a name is not filled.
    qsizetype from = 0;
    for (const QString& value : values) {
        const qsizetype at = format.indexOf(QStringLiteral("%@"), from);
        if (at < 0)
            break;
        format.replace(at, 2, value);
        from = at + value.size();
    }
    return format;
}

// Registered when the library loads.
const bool paymentDisplayValuesRegistered = (orvsRegisterPaymentDisplayValues(), true);

} // namespace

// ---- Tables ----

QString orvsPaymentStatusText(qint64 status)
{
    switch (status) {
    case 0:
        return QStringLiteral("None");
    case 1:
        return QStringLiteral("Processing");
    case 2:
        return QStringLiteral("Paid");
    case 3:
        return QStringLiteral("Insufficient Funds");
    case 4:
        return QStringLiteral("Failed");
    case 5:
        return QStringLiteral("Canceled");
    default:
        return {};
    }
}

QString orvsPaymentFrequencyText(qint64 frequency)
{
    switch (frequency) {
    case 0:
        return QStringLiteral("Monthy");
    case 1:
        return QStringLiteral("Weekly");
    case 2:
        return QStringLiteral("Bi-weekly");
    case 3:
        return QStringLiteral("Every four weeks");
    case 4:
        return QStringLiteral("Semi-monthly");
    case 5:
        return QStringLiteral("Bi-monthly");
    case 6:
        return QStringLiteral("Quarterly");
    case 7:
        return QStringLiteral("Semi-annually");
    case 8:
        return QStringLiteral("Annually");
    default:
        return {};
    }
}

// ---- Payments ----

QString paymentDescription(const ORVCAccountingOFXPayment& payment)
{
    return paymentDisplayFormat(QStringLiteral("%@ (DUE: %@, STATUS: %@)"),
                                {paymentDisplayPayeeName(payment.payee()), dueDateStringValue(payment), statusStringValue(payment)});
}

QString statusStringValue(const ORVCAccountingOFXPayment& payment)
{
    return orvsPaymentStatusText(payment.status());
}

QString dueDateStringValue(const ORVCAccountingOFXPayment& payment)
{
    return paymentDisplayShortDate(payment.dueDate());
}

QString transactionAmountStringValue(const ORVCAccountingOFXPayment& payment)
{
    const std::optional<orv::Decimal> amount = payment.transactionAmount();
    if (!amount)
        return {};
    std::shared_ptr<ORVCAccountingCurrencyInfo> info;
    if (!payment.currencyCode().isEmpty()) {
        const auto moc = payment.managedObjectContext();
        const auto context = moc ? ORVCAccountingContext::accountingContextForManagedObjectContext(*moc) : nullptr;
        // Looked up without creating it: a display never adds a currency to the document.
        const auto currency = context ? context->currencyForCurrencyCode(payment.currencyCode(), false) : nullptr;
        info = currency ? currency->currencyInfo() : ORVCAccountingCurrencyInfo::currencyForCode(payment.currencyCode());
    } else {
        const auto payer = payment.payerBankAccount();
        const auto primary = payer ? payer->primaryAccount() : nullptr;
        const auto currency = primary ? primary->currency() : nullptr;
        info = currency ? currency->currencyInfo() : nullptr;
    }
    const auto formatter = info ? info->formatter() : nullptr;
    return formatter ? formatter->stringFromNumber(*amount) : QString();
}

bool canCancel(const ORVCAccountingOFXPayment& payment)
{
    return payment.status() == ORVCAccountingOFXPayment::WillProcess;
}

bool isScheduledPayment(const ORVCAccountingOFXPayment& payment)
{
    return payment.paymentSchedule() != nullptr;
}

QStringList keyPathsForValuesAffectingPaymentDescription()
{
    return {QStringLiteral("dueDate"), QStringLiteral("status")};
}

QStringList keyPathsForValuesAffectingStatusStringValue()
{
    return {QStringLiteral("status")};
}

QStringList keyPathsForValuesAffectingDueDateStringValue()
{
    return {QStringLiteral("dueDate")};
}

QStringList keyPathsForValuesAffectingTransactionAmountStringValue()
{
    return {QStringLiteral("transactionAmount"), QStringLiteral("currencyCode")};
}

QStringList keyPathsForValuesAffectingCanCancel()
{
    return {QStringLiteral("status")};
}

void orvsRegisterPaymentDisplayValues()
{
    const auto text = [](QString (*value)(const ORVCAccountingOFXPayment&)) {
        return [value](const ORVCAccountingOFXPayment& payment) {
            const QString result = value(payment);
            return result.isNull() ? QVariant() : QVariant(result);
        };
    };
    ORVCAccountingOFXPayment::addDerivedKey(QStringLiteral("paymentDescription"), keyPathsForValuesAffectingPaymentDescription(),
                                            text(paymentDescription));
    ORVCAccountingOFXPayment::addDerivedKey(QStringLiteral("statusStringValue"), keyPathsForValuesAffectingStatusStringValue(),
                                            text(statusStringValue));
    ORVCAccountingOFXPayment::addDerivedKey(QStringLiteral("dueDateStringValue"), keyPathsForValuesAffectingDueDateStringValue(),
                                            text(dueDateStringValue));
    ORVCAccountingOFXPayment::addDerivedKey(QStringLiteral("transactionAmountStringValue"),
                                            keyPathsForValuesAffectingTransactionAmountStringValue(), text(transactionAmountStringValue));
    ORVCAccountingOFXPayment::addDerivedKey(QStringLiteral("canCancel"), keyPathsForValuesAffectingCanCancel(),
                                            [](const ORVCAccountingOFXPayment& payment) { return QVariant(canCancel(payment)); });
    ORVCAccountingOFXPayment::addDerivedKey(QStringLiteral("isScheduledPayment"), {},
                                            [](const ORVCAccountingOFXPayment& payment) { return QVariant(isScheduledPayment(payment)); });
}

// ---- Payment schedules ----

QString paymentScheduleDescription(const ORVCAccountingOFXPaymentSchedule& schedule)
{
    return paymentDisplayFormat(QStringLiteral("%@ (START: %@, FREQUENCY: %@)"),
                                {paymentDisplayPayeeName(schedule.payee()), paymentDisplayShortDate(schedule.paymentStartDate()),
                                 paymentFrequencyStringValue(schedule)});
}

QString paymentFrequencyStringValue(const ORVCAccountingOFXPaymentSchedule& schedule)
{
    return orvsPaymentFrequencyText(schedule.paymentFrequency());
}

// ---- Payee infos ----

ORVCOFXPayeeAddressRef payeeAddress(const ORVCAccountingPayeeInfo& info)
{
    auto address = std::make_shared<ORVCOFXPayeeAddress>();
    address->setRecipient(info.name());
    address->setStreet1(info.street1());
    address->setStreet2(info.street2());
    address->setStreet3(info.street3());
    address->setCity(info.city());
    address->setState(info.state());
    address->setPostalCode(info.postalCode());
    address->setCountryCode(info.countryCode());
    address->setPhone(info.phone());
    return address;
}

ORVCOFXBankAccountInfoRef payeeBankAccount(const ORVCAccountingPayeeInfo& info)
{
    if (info.bankAccountId().isEmpty())
        return nullptr;
    auto account = std::make_shared<ORVCOFXBankAccountInfo>();
    account->setAccountNumber(info.bankAccountId());
    account->setRoutingNumber(info.bankRoutingId());
    account->setAccountType(qint32(info.bankAccountType()));
    account->setBranchId(info.bankBranchId());
    account->setAccountKey(info.bankAccountKey());
    return account;
}
