#include "Accounting/Investments/Loans/ORVCAccountingLoanAccountInfo.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingModelValues.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/PropertyList.h"
#include "platform/predicate/Predicate.h"
#include "platform/store/ManagedObjectContext.h"

namespace {

using loanInfoSlots = ORVCAccountingLoanAccountInfo;
constexpr ORVCAccountingStoredKey loanInfoKeys[] = {
    {loanInfoSlots::AccountIDSlot, u"pAccountId", orv::BoundKeyKind::String, u"accountingAccountID"},
    {loanInfoSlots::UniqueIDSlot, u"pUniqueID", orv::BoundKeyKind::String, u"uniqueID"},
    {loanInfoSlots::CreationTimeSlot, u"pCreationTime", orv::BoundKeyKind::Date, u"creationTime"},
    {loanInfoSlots::ModificationDateSlot, u"pModificationDate", orv::BoundKeyKind::Date, u"modificationDate"},
    {loanInfoSlots::VariableRateLoanSlot, u"pVariableRateLoan", orv::BoundKeyKind::Boolean, u"variableRateLoan"},
    {loanInfoSlots::InterestOnlyLoanSlot, u"pInterestOnlyLoan", orv::BoundKeyKind::Boolean, u"interestOnlyLoan"},
    {loanInfoSlots::BalloonLoanSlot, u"pBalloonLoan", orv::BoundKeyKind::Boolean, u"balloonLoan"},
    {loanInfoSlots::InterestRoundingModeSlot, u"pInterestRoundingMode", orv::BoundKeyKind::Integer, nullptr},
    {loanInfoSlots::InterestRateSlot, u"pInterestRate", orv::BoundKeyKind::Decimal, u"interestRate"},
    {loanInfoSlots::PrincipalAndInterestAmountSlot, u"pPrincipalAndInterestAmount", orv::BoundKeyKind::Decimal,
     u"principalAndInterestAmount"},
    {loanInfoSlots::ExtraPrincipalAmountSlot, u"pExtraPrincipalAmount", orv::BoundKeyKind::Decimal, u"extraPrincipalAmount"},
    {loanInfoSlots::DateRecurrenceRuleSlot, u"pDateRecurrenceRule", orv::BoundKeyKind::Binary, nullptr},
    {loanInfoSlots::NumberOfPaymentsForPayoffSlot, u"pNumberOfPaymentsForPayoff", orv::BoundKeyKind::Integer, u"numberOfPaymentsForPayoff"},
    {loanInfoSlots::NumberOfCompoundingPeriodsPerYearSlot, u"pNumberOfCompoundingPeriodsPerYear", orv::BoundKeyKind::Integer,
     u"numberOfCompoundingPeriodsPerYear"},
    {loanInfoSlots::ReferenceDateSlot, u"pReferenceDate", orv::BoundKeyKind::Date, u"referenceDate"},
    {loanInfoSlots::FeeDetailsSlot, u"pFeeDetails", orv::BoundKeyKind::Binary, nullptr},
    {loanInfoSlots::InterestCategoryIDSlot, u"pInterestCategoryId", orv::BoundKeyKind::String, u"interestCategoryID"},
    {loanInfoSlots::InterestAndFeesRecurringTransactionIDSlot, u"pInterestAndFeesRecurringTransactionID", orv::BoundKeyKind::String,
     u"interestAndFeesRecurringTransactionID"},
    {loanInfoSlots::PaymentAccountIDSlot, u"pPaymentAccountID", orv::BoundKeyKind::String, u"paymentAccountID"},
    {loanInfoSlots::PaymentRecurringTransactionIDSlot, u"pPaymentRecurringTransactionID", orv::BoundKeyKind::String,
     u"paymentRecurringTransactionID"},
    {loanInfoSlots::EscrowAmountSlot, u"pEscrowAmount", orv::BoundKeyKind::Decimal, u"escrowAmount"},
};
static_assert(orvcStoredKeysFollowSlots(loanInfoKeys, ORVCAccountingManagedObject::SlotCount, loanInfoSlots::SlotCount));

constexpr ORVCAccountingDependentKey loanInfoDependentKeys[] = {
    {u"minimumPaymentAmount", u"pPrincipalAndInterestAmount"},
    {u"minimumPaymentAmount", u"pEscrowAmount"},
    {u"nextPaymentDate", u"pReferenceDate"},
    {u"totalNumberOfPayments", u"pNumberOfPaymentsForPayoff"},
    {u"paymentInterval", u"pDateRecurrenceRule"},
    {u"feeDetails", u"pFeeDetails"},
    {u"interestRoundingMode", u"pInterestRoundingMode"},
};

const QString loanInfoRuleClass = QStringLiteral("ORVFDateRecurrenceRule");

QVariant loanInfoText(const QString& text)
{
    return text.isNull() ? QVariant() : QVariant(text);
}

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingLoanAccountInfo::classEntityKeys()
{
    static const ORVCAccountingEntityKeys keys(nullptr, loanInfoKeys, loanInfoDependentKeys);
    return keys;
}

const ORVCAccountingStampSlots& ORVCAccountingLoanAccountInfo::stampSlots() const
{
    static constexpr ORVCAccountingStampSlots trio{
        .uniqueID = UniqueIDSlot,
        .creationTime = CreationTimeSlot,
        .modificationDate = ModificationDateSlot,
        .newModificationDate = ORVCAccountingStampSlots::NewModificationDate::CreationTimeWhenNew,
    };
    return trio;
}

ORVCAccountingLoanAccountInfoRef ORVCAccountingLoanAccountInfo::loanAccountInfoForID(const QString& accountID,
                                                                                     orv::ManagedObjectContext& context)
{
    orv::FetchRequest request(EntityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pAccountId == %@"), {accountID}));
    orv::Error error;
    const auto objects = orvcExecuteFetchRequest(context, request, &error);
    const bool fetched = objects.has_value();
    ORVFSoftAssert(fetched, "Unexpected error fetching loan account info: %1", error.debugDescription());
    if (!objects || objects->isEmpty())
        return nullptr;
    return std::dynamic_pointer_cast<ORVCAccountingLoanAccountInfo>(objects->last());
}

ORVCAccountingLoanAccountInfoRef
ORVCAccountingLoanAccountInfo::insertNewLoanAccountInfo(const QString& accountID, const QString& uniqueID,
                                                        const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error)
{
    auto info = std::dynamic_pointer_cast<ORVCAccountingLoanAccountInfo>(
        ORVCAccountingManagedObject::insertNewObjectForEntityForName(EntityName, context, error));
    if (!info)
        return nullptr;
    bool made = info->setAccountingAccountID(accountID, error);
    if (made && !uniqueID.isEmpty())
        made = info->setStoredValueAt(UniqueIDSlot, uniqueID, error);
    if (!made) {
        context->deleteObject(info);
        return nullptr;
    }
    return info;
}

bool ORVCAccountingLoanAccountInfo::setAccountingAccountID(const QString& accountID, orv::Error* error)
{
    return setStoredValueAt(AccountIDSlot, loanInfoText(accountID), error);
}

bool ORVCAccountingLoanAccountInfo::setVariableRateLoan(bool value, orv::Error* error)
{
    return setStampedValueAt(VariableRateLoanSlot, value, error);
}

bool ORVCAccountingLoanAccountInfo::setInterestOnlyLoan(bool value, orv::Error* error)
{
    return setStampedValueAt(InterestOnlyLoanSlot, value, error);
}

bool ORVCAccountingLoanAccountInfo::setBalloonLoan(bool value, orv::Error* error)
{
    return setStampedValueAt(BalloonLoanSlot, value, error);
}

quint64 ORVCAccountingLoanAccountInfo::interestRoundingMode() const
{
    const std::optional<qint64> stored = integerAt(InterestRoundingModeSlot);
    return stored && *stored > 0 ? quint64(*stored) : 0;
}

bool ORVCAccountingLoanAccountInfo::setInterestRoundingMode(quint64 mode, orv::Error* error)
{
    return setStoredValueAt(InterestRoundingModeSlot, qint64(mode), error);
}

bool ORVCAccountingLoanAccountInfo::setInterestRate(const ORVFAmount& rate, orv::Error* error)
{
    return setStampedValueAt(InterestRateSlot, orvcVariant(rate), error);
}

bool ORVCAccountingLoanAccountInfo::setPrincipalAndInterestAmount(const ORVFAmount& amount, orv::Error* error)
{
    return setStampedValueAt(PrincipalAndInterestAmountSlot, orvcVariant(amount), error);
}

bool ORVCAccountingLoanAccountInfo::setExtraPrincipalAmount(const ORVFAmount& amount, orv::Error* error)
{
    return setStampedValueAt(ExtraPrincipalAmountSlot, orvcVariant(amount), error);
}

bool ORVCAccountingLoanAccountInfo::setEscrowAmount(const ORVFAmount& amount, orv::Error* error)
{
    return setStoredValueAt(EscrowAmountSlot, orvcVariant(amount), error);
}

ORVFAmount ORVCAccountingLoanAccountInfo::minimumPaymentAmount() const
{
    const ORVFAmount escrow = escrowAmount();
    return escrow ? orvfDecimalNumberByAdding(principalAndInterestAmount(), escrow) : principalAndInterestAmount();
}

bool ORVCAccountingLoanAccountInfo::setMinimumPaymentAmount(const ORVFAmount& amount, orv::Error* error)
{
    const ORVFAmount escrow = escrowAmount();
    return setPrincipalAndInterestAmount(escrow ? orvfDecimalNumberBySubtracting(amount, escrow) : amount, error);
}

std::optional<ORVFDateRecurrenceRule> ORVCAccountingLoanAccountInfo::paymentInterval() const
{
    const QByteArray data = dataAt(DateRecurrenceRuleSlot);
    if (data.isEmpty())
        return std::nullopt;
    orv::KeyedUnarchiver unarchiver;
    ORVFDateRecurrenceRule::registerArchivedClasses(unarchiver);
    orv::Error failure;
    const QVariant decoded = unarchiver.decodeRootObject(data, {loanInfoRuleClass}, &failure);
    const auto rule = std::dynamic_pointer_cast<ORVFDateRecurrenceRule>(decoded.value<orv::CodingRef>());
    if (!rule) {
        ORVFLog("Could not read the payment interval of the loan %1: %2", uniqueID(), failure.debugDescription());
        return std::nullopt;
    }
    return *rule;
}

bool ORVCAccountingLoanAccountInfo::setPaymentInterval(const std::optional<ORVFDateRecurrenceRule>& rule, orv::Error* error)
{
    QByteArray data;
    if (rule) {
        const orv::CodingRef coding = std::make_shared<ORVFDateRecurrenceRule>(*rule);
        data = orv::KeyedArchiver::archivedData(QVariant::fromValue(coding), orv::PropertyListFormat::Binary, error);
        if (data.isEmpty())
            return false;
    }
    return setStampedValueAt(DateRecurrenceRuleSlot, data.isEmpty() ? QVariant() : QVariant(data), error);
}

bool ORVCAccountingLoanAccountInfo::setNumberOfPaymentsForPayoff(std::optional<qint64> count, orv::Error* error)
{
    return setStampedValueAt(NumberOfPaymentsForPayoffSlot, orvcVariant(count), error);
}

quint64 ORVCAccountingLoanAccountInfo::totalNumberOfPayments() const
{
    const std::optional<qint64> stored = numberOfPaymentsForPayoff();
    return stored && *stored > 0 ? quint64(*stored) : 0;
}

bool ORVCAccountingLoanAccountInfo::setTotalNumberOfPayments(quint64 count, orv::Error* error)
{
    return setStoredValueAt(NumberOfPaymentsForPayoffSlot, qint64(count), error);
}

bool ORVCAccountingLoanAccountInfo::setNumberOfCompoundingPeriodsPerYear(std::optional<qint64> count, orv::Error* error)
{
    return setStampedValueAt(NumberOfCompoundingPeriodsPerYearSlot, orvcVariant(count), error);
}

bool ORVCAccountingLoanAccountInfo::setReferenceDate(const std::optional<orv::Date>& date, orv::Error* error)
{
    return setStampedValueAt(ReferenceDateSlot, orvcVariant(date), error);
}

bool ORVCAccountingLoanAccountInfo::setNextPaymentDate(const std::optional<orv::Date>& date, orv::Error* error)
{
    return setStoredValueAt(ReferenceDateSlot, orvcVariant(date), error);
}

QByteArray ORVCAccountingLoanAccountInfo::archivedFees(const ORVCAccountingLoanFeeList& fees, orv::Error* error)
{
    QVariantList entries;
    for (const ORVCAccountingLoanFee& fee : fees) {
        QVariantMap entry;
        if (!fee.categoryID.isNull())
            entry.insert(QStringLiteral("categoryID"), fee.categoryID);
        // As text, so that every decimal keeps its exact digits.
        if (fee.amount)
            entry.insert(QStringLiteral("amount"), fee.amount->toString());
        entries.append(entry);
    }
    return orv::PropertyList::toData(entries, orv::PropertyListFormat::Binary, error);
}

std::optional<ORVCAccountingLoanFeeList> ORVCAccountingLoanAccountInfo::unarchivedFees(const QByteArray& data, orv::Error* error)
{
    const QVariant read = orv::PropertyList::fromData(data, nullptr, error);
    if (read.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    ORVCAccountingLoanFeeList fees;
    for (const QVariant& item : read.toList()) {
        if (item.typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        const QVariantMap entry = item.toMap();
        ORVCAccountingLoanFee fee;
        const QVariant category = entry.value(QStringLiteral("categoryID"));
        if (category.typeId() == QMetaType::QString)
            fee.categoryID = category.toString();
        const QVariant amount = entry.value(QStringLiteral("amount"));
        if (amount.typeId() == QMetaType::QString)
            fee.amount = orvfDecimalNumberWithString(amount.toString());
        fees.append(fee);
    }
    return fees;
}

ORVCAccountingLoanFeeList ORVCAccountingLoanAccountInfo::feeDetails() const
{
    const QByteArray data = dataAt(FeeDetailsSlot);
    if (data.isEmpty())
        return {};
    orv::Error failure;
    const std::optional<ORVCAccountingLoanFeeList> fees = unarchivedFees(data, &failure);
    if (!fees)
        ORVFLog("Could not read the fees of the loan %1: %2", uniqueID(), failure.debugDescription());
    return fees.value_or(ORVCAccountingLoanFeeList());
}

bool ORVCAccountingLoanAccountInfo::setFeeDetails(const ORVCAccountingLoanFeeList& fees, orv::Error* error)
{
    const QByteArray data = archivedFees(fees, error);
    if (data.isEmpty())
        return false;
    return setStampedValueAt(FeeDetailsSlot, data, error);
}

bool ORVCAccountingLoanAccountInfo::setInterestCategoryID(const QString& id, orv::Error* error)
{
    return setStampedValueAt(InterestCategoryIDSlot, loanInfoText(id), error);
}

bool ORVCAccountingLoanAccountInfo::setInterestAndFeesRecurringTransactionID(const QString& id, orv::Error* error)
{
    return setStampedValueAt(InterestAndFeesRecurringTransactionIDSlot, loanInfoText(id), error);
}

bool ORVCAccountingLoanAccountInfo::setPaymentAccountID(const QString& id, orv::Error* error)
{
    return setStampedValueAt(PaymentAccountIDSlot, loanInfoText(id), error);
}

bool ORVCAccountingLoanAccountInfo::setPaymentRecurringTransactionID(const QString& id, orv::Error* error)
{
    return setStampedValueAt(PaymentRecurringTransactionIDSlot, loanInfoText(id), error);
}

QVariant ORVCAccountingLoanAccountInfo::valueForKey(const QString& key) const
{
    if (key == u"minimumPaymentAmount")
        return orvcVariant(minimumPaymentAmount());
    if (key == u"nextPaymentDate")
        return orvcVariant(nextPaymentDate());
    if (key == u"totalNumberOfPayments")
        return totalNumberOfPayments();
    if (key == u"interestRoundingMode")
        return interestRoundingMode();
    return ORVCAccountingLoanRecord::valueForKey(key);
}
