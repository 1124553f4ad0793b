/*
 * Maps the stored keys of a primary account to slots that continue those of the account base, and
 * provides its setters, its masked description and its fetches. The setters for plain values hand
 * the work to setStampedValueAt, while those for the currency and the organization compare, store
 * and stamp by themselves. The fetches ask for this entity without its subentities or search by
 * name, and narrow the result with primaryAccountCast. A failed fetch reads as an empty one.
 */
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingModelPredicates.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingOrganization.h"

namespace {

using Primary = ORVCAccountingPrimaryAccount;
// Slot numbers start where ORVCAccountingAccountBase stops, and the rows must keep the order of
// the enum. The two relationships are stored under the names of their accessors, without the
// leading p, and so list no second name.
constexpr ORVCAccountingStoredKey primaryAccountKeys[] = {
    {Primary::ThresholdBalanceSlot, u"pThresholdBalance", orv::BoundKeyKind::Decimal, u"thresholdBalance"},
    {Primary::InterestRateSlot, u"pInterestRate", orv::BoundKeyKind::Decimal, u"interestRate"},
    {Primary::BankAccountNumberSlot, u"pBankAccountNumber", orv::BoundKeyKind::String, u"bankAccountNumber"},
    {Primary::BankRoutingNumberSlot, u"pBankRoutingNumber", orv::BoundKeyKind::String, u"bankRoutingNumber"},
    {Primary::CurrencySlot, u"currency", orv::BoundKeyKind::ToOne, nullptr},
    {Primary::OrganizationSlot, u"organization", orv::BoundKeyKind::ToOne, nullptr},
};
static_assert(orvcStoredKeysFollowSlots(primaryAccountKeys, ORVCAccountingAccountBase::SlotCount, Primary::SlotCount));

// Nothing becomes a null value, which differs from zero: a threshold of 0 is stored as 0.
QVariant primaryAccountOptionalDecimal(const std::optional<orv::Decimal>& value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

// Null objects and those of another class drop out; the rest keep the order of the fetch.
QList<std::shared_ptr<ORVCAccountingPrimaryAccount>> primaryAccountCast(const QList<orv::ManagedObjectRef>& objects)
{
    QList<std::shared_ptr<ORVCAccountingPrimaryAccount>> accounts;
    for (const orv::ManagedObjectRef& object : objects)
        if (auto account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(object))
            accounts.append(std::move(account));
    return accounts;
}

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingPrimaryAccount::classEntityKeys()
{
    // Passing the base class's keys joins both tables, so the inherited slots are covered as well.
    static const ORVCAccountingEntityKeys keys(&ORVCAccountingAccountBase::classEntityKeys(), primaryAccountKeys);
    return keys;
}

std::shared_ptr<ORVCAccountingCurrency> ORVCAccountingPrimaryAccount::currency() const
{
    return objectAt<ORVCAccountingCurrency>(CurrencySlot);
}

// The header only forward-declares the organization class, so the typed lookup sits here, where
// its full definition is included.
std::shared_ptr<ORVCAccountingOrganization> ORVCAccountingPrimaryAccount::organization() const
{
    return objectAt<ORVCAccountingOrganization>(OrganizationSlot);
}

bool ORVCAccountingPrimaryAccount::setThresholdBalance(const std::optional<orv::Decimal>& balance, orv::Error* error)
{
    return setStampedValueAt(ThresholdBalanceSlot, primaryAccountOptionalDecimal(balance), error);
}

bool ORVCAccountingPrimaryAccount::setInterestRate(const std::optional<orv::Decimal>& rate, orv::Error* error)
{
    return setStampedValueAt(InterestRateSlot, primaryAccountOptionalDecimal(rate), error);
}

bool ORVCAccountingPrimaryAccount::setBankAccountNumber(const QString& number, orv::Error* error)
{
    return setStampedValueAt(BankAccountNumberSlot, number.isNull() ? QVariant() : QVariant(number), error);
}

bool ORVCAccountingPrimaryAccount::setBankRoutingNumber(const QString& number, orv::Error* error)
{
    return setStampedValueAt(BankRoutingNumberSlot, number.isNull() ? QVariant() : QVariant(number), error);
}

bool ORVCAccountingPrimaryAccount::setCurrency(const std::shared_ptr<ORVCAccountingCurrency>& currency, orv::Error* error)
{
    // Compares object identity, with null equal to null: setting the same currency again succeeds
    // without a write or a new modification date. The accessor needs this-> because the parameter
    // has the same name.
    if (currency.get() == this->currency().get())
        return true;
    if (!setObjectAt(CurrencySlot, currency, error))
        return false;
    markAsModified();
    return true;
}

bool ORVCAccountingPrimaryAccount::setOrganization(const std::shared_ptr<ORVCAccountingOrganization>& organization, orv::Error* error)
{
    if (organization.get() == this->organization().get())
        return true;
    // The stamp comes after the write, so a refused organization leaves the modification date
    // alone.
    if (!setObjectAt(OrganizationSlot, organization, error))
        return false;
    markAsModified();
    return true;
}

QString ORVCAccountingPrimaryAccount::maskedBankNumber(const QString& number)
{
    // Ten characters give six bullets and the last four. Four characters give four bullets, since
    // showing the last four would show the whole number; an empty number stays empty.
    const qsizetype shown = number.size() > 4 ? 4 : 0;
    return QString(number.size() - shown, QChar(0x2022)) + number.right(shown);
}

QString ORVCAccountingPrimaryAccount::debugDescription() const
{
    // The three calls fill the markers in ascending order: %1 to %3, then %4, then %5 and %6. The
    // class goes in alone because the form with several arguments takes strings only.
    return QStringLiteral("<%1 %2 \"%3\" class %4 account number %5 routing number %6>")
        .arg(className(), uniqueId(), fullName())
        .arg(qulonglong(accountClass()))
        .arg(maskedBankNumber(bankAccountNumber()), maskedBankNumber(bankRoutingNumber()));
}

QList<std::shared_ptr<ORVCAccountingPrimaryAccount>>
ORVCAccountingPrimaryAccount::orderedSourceAccountsLimitToActive(bool active, orv::ManagedObjectContext& context)
{
    orv::FetchRequest request(EntityName);
    request.setIncludesSubentities(false);
    // An account whose hidden flag was never set holds nil, which a test for NO alone would not
    // match, so both count as active.
    if (active)
        request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("((pHidden = NO) || (pHidden = nil))")));
    request.setSortDescriptors({orv::SortDescriptor(QStringLiteral("pName"), true)});
    return primaryAccountCast(orvcExecuteFetchRequest(context, request).value_or(QList<orv::ManagedObjectRef>()));
}

QList<std::shared_ptr<ORVCAccountingPrimaryAccount>> ORVCAccountingPrimaryAccount::allSourceAccounts(orv::ManagedObjectContext& context)
{
    orv::FetchRequest request(EntityName);
    // Kept the same as in orderedSourceAccountsLimitToActive, so that both methods speak of the
    // same set of accounts.
    request.setIncludesSubentities(false);
    return primaryAccountCast(orvcExecuteFetchRequest(context, request).value_or(QList<orv::ManagedObjectRef>()));
}

std::shared_ptr<ORVCAccountingPrimaryAccount> ORVCAccountingPrimaryAccount::primaryAccountForName(const QString& name,
                                                                                                  orv::ManagedObjectContext& context)
{
    // No fetch limit is set, because it could cut off the last match, which is the one returned.
    // Without a sort descriptor the store's order decides which match is last.
    orv::FetchRequest request(EntityName);
    request.setPredicate(orvcFoldedEqualsPredicate(QStringLiteral("pName"), name));
    const auto found = primaryAccountCast(orvcExecuteFetchRequest(context, request).value_or(QList<orv::ManagedObjectRef>()));
    return found.isEmpty() ? nullptr : found.last();
}
