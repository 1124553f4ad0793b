// The transaction editor's security fields: values of the primary line item's security line item,
// the distribution type, several values at once with the most-recently-edited rule, and the cache
// that keeps security data across a change to a cash type and back.

#include "Accounting/Templates/Editors/ORVCAccountingTransactionEditor.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingSecurityLineItemData.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Templates/Editors/ORVCAccountingSecurityValues.h"

namespace {

using Amount = ORVCAccountingTransactionEditor::Amount;

// Lets a getter report a stored zero as no value, so that zero and missing look the same to
// callers.
Amount securityFieldsNilWhenZero(const Amount& amount)
{
    return amount && !amount->isZero() ? amount : std::nullopt;
}

// Nil stays nil, so clearing a field through a negating setter still clears it.
Amount securityFieldsNegated(const Amount& amount)
{
    return amount ? Amount(amount->negated()) : std::nullopt;
}

// Nil becomes an invalid variant, and the setters below pass that on when a field is cleared.
QVariant securityFieldsVariant(const Amount& amount)
{
    return amount ? QVariant::fromValue(*amount) : QVariant();
}

const QString securityFieldsCacheSecurity = QStringLiteral("secuirty"); // spelled as the cache knows it
const QString securityFieldsCacheShares = QStringLiteral("shares");
const QString securityFieldsCachePrice = QStringLiteral("price");
const QString securityFieldsCacheMultiplier = QStringLiteral("priceMultiplier");
const QString securityFieldsCacheCommission = QStringLiteral("commission");

// A key that was not cached yields nil, which keeps it apart from a cached zero.
Amount securityFieldsCached(const QVariantMap& cache, const QString& key)
{
    const QVariant value = cache.value(key);
    return value.isValid() ? Amount(value.value<orv::Decimal>()) : std::nullopt;
}

// The trade's price becomes the day's close in the security's price history (source 0, the
// user's own); when that day holds the latest price, the security is marked changed.
void securityFieldsRecordPriceInHistory(ORVCAccountingContext& context, const QString& securityID, const orv::Decimal& close,
                                        const orv::Date& date)
{
    const auto securities = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(context);
    const auto history = securities ? securities->findSecurityPriceItemForId(securityID, true) : nullptr;
    if (!history)
        return;
    const ORVCAccountingPriceValue none;
    // Just the close is supplied, with the empty value passed in the other price places.
    history->setSecurityPrice(0, none, ORVCAccountingPriceValue(ORVFAmount(close)), none, none, none, none, none, date);
    // The comparison is made after the write, so a price just recorded for the newest day counts
    // as the latest. A trade dated 3 March in a history that runs to 10 March leaves the security
    // unmarked.
    const auto latest = history->orderedSecurityPricesForDates({orv::Date::now()}, false);
    if (!latest.isEmpty() && latest.last() && history->securityPriceForDate(date, true) == latest.last())
        if (const auto security = securityForId(context, securityID))
            security->markSecurityDirtyBecauseOfPriceChange();
}

// One recorder shared by the whole process. It is created on first use with the history-writing
// function and returned by reference, so that the setter below can replace it.
ORVCAccountingSecurityPriceRecorder& securityFieldsPriceRecorder()
{
    static ORVCAccountingSecurityPriceRecorder recorder = securityFieldsRecordPriceInHistory;
    return recorder;
}

} // namespace

void orvcSetSecurityPriceRecorder(const ORVCAccountingSecurityPriceRecorder& recorder)
{
    // An empty recorder puts the default back, so the shared one is not left empty by this call.
    securityFieldsPriceRecorder() = recorder ? recorder : securityFieldsRecordPriceInHistory;
}

// Passes the trade's price per share to the recorder under the transaction's date. It returns
// silently when a needed part is missing, and nothing is written to the transaction itself.
void ORVCAccountingTransactionEditor::updateSecurityPriceHistory()
{
    const auto& recorder = securityFieldsPriceRecorder();
    const auto transaction = this->transaction();
    const auto type = transactionType();
    if (!recorder || !transaction || !transaction->date() || !type || !m_accountingContext)
        return;
    const qint64 base = type->baseType();
    // One of the three groups is enough: exchanging securities, moving a position or earning
    // security income. Other transaction types leave the price history untouched.
    if (!ORVCAccountingBaseTypeFlags::securityExchangeTransactionType(base) && !ORVCAccountingBaseTypeFlags::movesSecurityPosition(base)
        && !ORVCAccountingBaseTypeFlags::securityIncomeTransactionType(base))
        return;
    const auto item = m_primaryAccountLineItem->securityLineItem();
    const Amount price = orvcReadSecurityAmount(item, QStringLiteral("pricePerShare"));
    const auto security = orv::objectFromVariant(orvcReadSecurityValue(item, QStringLiteral("security")));
    const QString securityID = security ? security->valueForKey(QStringLiteral("uniqueID")).toString() : QString();
    // A price of zero or below is not recorded, nor is one whose security has no unique id to file
    // it under.
    if (!item || !price || price->sign() <= 0 || securityID.isEmpty())
        return;
    recorder(*m_accountingContext, securityID, *price, *transaction->date());
}

// The setters go through here because they need an item to write to. The getters ask for the
// existing item instead, so that reading a field does not create one.
orv::ManagedObjectRef ORVCAccountingTransactionEditor::findOrCreateSecurityLineItem()
{
    return m_primaryAccountLineItem ? m_primaryAccountLineItem->findSecurityLineItemCreate(true) : nullptr;
}

orv::ObjectRef ORVCAccountingTransactionEditor::security() const
{
    return orv::objectFromVariant(orvcReadSecurityValue(m_primaryAccountLineItem ? m_primaryAccountLineItem->securityLineItem() : nullptr,
                                                        QStringLiteral("security")));
}

// Changing the security also changes the price multiplier, so the share values are written again
// after it.
void ORVCAccountingTransactionEditor::setSecurity(const orv::ObjectRef& security)
{
    const auto item = findOrCreateSecurityLineItem();
    orvcWriteSecurityValue(item, orv::variantFromObject(security), QStringLiteral("security"));
    const QVariant multiplier = security ? security->valueForKey(QStringLiteral("perSharePriceMultipler")) : QVariant();
    // The present amount is read back and handed in with the new multiplier, while shares, price
    // and commission go in as nil. A security without a multiplier, or no security, passes nil for
    // that as well.
    orvcWriteSecurityShares(item, std::nullopt, std::nullopt,
                            multiplier.isValid() ? Amount(multiplier.value<orv::Decimal>()) : std::nullopt, std::nullopt,
                            orvcReadSecurityAmount(item, QStringLiteral("amount")));
}

// Gives the shares with their stored sign; signAdjustedSecurityShares is the variant that turns
// them.
Amount ORVCAccountingTransactionEditor::securityShares() const
{
    return securityFieldsNilWhenZero(orvcReadSecurityAmount(
        m_primaryAccountLineItem ? m_primaryAccountLineItem->securityLineItem() : nullptr, QStringLiteral("shares")));
}

// A value entered by hand also clears the cached security data, so that a later return to
// distribution type 3 does not put older values over it. The price, commission and amount setters
// do the same.
void ORVCAccountingTransactionEditor::setSecurityShares(const Amount& shares)
{
    orvcWriteSecurityValue(findOrCreateSecurityLineItem(), securityFieldsVariant(shares), QStringLiteral("shares"));
    clearCachedSecuirtyInfo();
}

// Where the editor negates shares, a stored -10 reads as 10. No shares stay nil rather than
// becoming zero.
Amount ORVCAccountingTransactionEditor::signAdjustedSecurityShares() const
{
    return securityFieldsNilWhenZero(negateSecuirtyShares() ? securityFieldsNegated(securityShares()) : securityShares());
}

// The inverse of the getter: where shares are negated, entering 10 stores -10.
void ORVCAccountingTransactionEditor::setSignAdjustedSecurityShares(const Amount& shares)
{
    setSecurityShares(negateSecuirtyShares() ? securityFieldsNegated(shares) : shares);
}

Amount ORVCAccountingTransactionEditor::securityPricePerShare() const
{
    return securityFieldsNilWhenZero(orvcReadSecurityAmount(
        m_primaryAccountLineItem ? m_primaryAccountLineItem->securityLineItem() : nullptr, QStringLiteral("pricePerShare")));
}

void ORVCAccountingTransactionEditor::setSecurityPricePerShare(const Amount& price)
{
    orvcWriteSecurityValue(findOrCreateSecurityLineItem(), securityFieldsVariant(price), QStringLiteral("pricePerShare"));
    clearCachedSecuirtyInfo();
}

Amount ORVCAccountingTransactionEditor::securityDisplayPricePerShare() const
{
    return securityFieldsNilWhenZero(orvcReadSecurityAmount(
        m_primaryAccountLineItem ? m_primaryAccountLineItem->securityLineItem() : nullptr, QStringLiteral("displayPricePerShare")));
}

void ORVCAccountingTransactionEditor::setSecurityDisplayPricePerShare(const Amount& price)
{
    orvcWriteSecurityValue(findOrCreateSecurityLineItem(), securityFieldsVariant(price), QStringLiteral("displayPricePerShare"));
    clearCachedSecuirtyInfo();
}

// The commission is stored with the opposite sign to the one shown, so a stored -9.95 reads as
// 9.95.
Amount ORVCAccountingTransactionEditor::securityCommission() const
{
    return securityFieldsNilWhenZero(securityFieldsNegated(orvcReadSecurityAmount(
        m_primaryAccountLineItem ? m_primaryAccountLineItem->securityLineItem() : nullptr, QStringLiteral("commission"))));
}

// Turns the sign back before storing, so an entered 9.95 is written as -9.95.
void ORVCAccountingTransactionEditor::setSecurityCommission(const Amount& commission)
{
    orvcWriteSecurityValue(findOrCreateSecurityLineItem(), securityFieldsVariant(securityFieldsNegated(commission)),
                           QStringLiteral("commission"));
    clearCachedSecuirtyInfo();
}

Amount ORVCAccountingTransactionEditor::securityIncome() const
{
    return securityFieldsNilWhenZero(orvcReadSecurityAmount(
        m_primaryAccountLineItem ? m_primaryAccountLineItem->securityLineItem() : nullptr, QStringLiteral("income")));
}

Amount ORVCAccountingTransactionEditor::securityAmount() const
{
    return securityFieldsNilWhenZero(orvcReadSecurityAmount(
        m_primaryAccountLineItem ? m_primaryAccountLineItem->securityLineItem() : nullptr, QStringLiteral("amount")));
}

void ORVCAccountingTransactionEditor::setSecurityAmount(const Amount& amount)
{
    orvcWriteSecurityValue(findOrCreateSecurityLineItem(), securityFieldsVariant(amount), QStringLiteral("amount"));
    clearCachedSecuirtyInfo();
}

// Unlike the other getters this one does not answer nil: a missing amount comes back as a default
// decimal.
Amount ORVCAccountingTransactionEditor::signAdjustedSecurityAmount() const
{
    const orv::Decimal amount = securityAmount().value_or(orv::Decimal());
    return negateAmounts() ? amount.negated() : amount;
}

void ORVCAccountingTransactionEditor::setSignAdjustedSecurityAmount(const Amount& amount)
{
    setSecurityAmount(negateAmounts() ? securityFieldsNegated(amount) : amount);
}

// Together with securityExpenseAmount this splits one signed amount over two fields. An amount of
// 25 shows here and -25 gives nil.
Amount ORVCAccountingTransactionEditor::securityIncomeAmount() const
{
    const Amount amount = securityAmount();
    return amount && amount->sign() < 0 ? std::nullopt : amount;
}

// The other half of the split: -25 shows as 25, while a positive or missing amount gives nil, so
// the two fields are not filled at the same time.
Amount ORVCAccountingTransactionEditor::securityExpenseAmount() const
{
    const Amount amount = securityAmount();
    return amount && amount->sign() < 0 ? Amount(amount->negated()) : std::nullopt;
}

// An expense of 25 is stored as an amount of -25, and nil clears the amount.
void ORVCAccountingTransactionEditor::setSecurityExpenseAmount(const Amount& amount)
{
    setSecurityAmount(securityFieldsNegated(amount));
}

// Asks the typed security data first and falls back to reading by key. Without a usable value the
// fallback gives 0.
qint64 ORVCAccountingTransactionEditor::securityDistributionType() const
{
    const auto data = m_primaryAccountLineItem ? orvcSecurityData(m_primaryAccountLineItem->securityLineItem()) : nullptr;
    if (data)
        return data->distributionType();
    return orvcReadSecurityValue(m_primaryAccountLineItem ? m_primaryAccountLineItem->securityLineItem() : nullptr,
                                 QStringLiteral("distributionType"))
        .toLongLong();
}

// Changes the distribution type and reshapes the split to suit it. Types 1 and 3 keep no siblings
// but the income category line, while type 2 needs at least one ordinary sibling.
void ORVCAccountingTransactionEditor::setSecurityDistributionType(qint64 type)
{
    const auto transaction = this->transaction();
    if (!transaction)
        return;
    const qint64 current = securityDistributionType();
    // Setting the current type again must leave everything as it is, since the branches below
    // would otherwise delete or add lines.
    if (type == current)
        return;
    // Leaving type 3 saves its security values, and this has to happen before anything is written
    // to the item. Changes between other types leave the cache as it was, so going from 3 to 1 to
    // 2 and back to 3 still finds the values.
    if (current == 3)
        cacheSecuirtyInfoForSecuirtyLineItem(m_primaryAccountLineItem->securityLineItem());
    transaction->beginEditing();
    const auto item = findOrCreateSecurityLineItem();
    orvcWriteSecurityValue(item, QVariant(type), QStringLiteral("distributionType"));
    // The income category line is spared because its own editor manages it. Without such an editor
    // the reference is null and no sibling is spared.
    const auto deleteSiblings = [&] {
        const LineItemRef income =
            m_securityIncomeCategoryLineItemEditor ? m_securityIncomeCategoryLineItemEditor->accountingLineItem() : nullptr;
        for (const auto& sibling : m_primaryAccountLineItem->orderedSiblingLineItems())
            if (sibling != income)
                (void)transaction->deleteLineItem(sibling, nullptr); // a refused deletion leaves the split
    };
    if (type == 1) {
        deleteSiblings();
    } else if (type == 3) {
        restoreSecuirtyInfoToSecuirtyLineItem(item);
        deleteSiblings();
    } else if (type == 2) {
        // The income category line takes one place when its editor exists, so two siblings are
        // needed then and one otherwise. Siblings already present are counted and kept.
        const qsizetype needed = m_securityIncomeCategoryLineItemEditor ? 2 : 1;
        while (m_primaryAccountLineItem->orderedSiblingLineItems().size() < needed)
            if (!transaction->insertNewLineItem())
                break;
    }
    transaction->endEditingWithFixupLineItem(m_primaryAccountLineItem);
    // The sibling lines may have changed above, so the editors are matched to them once the edit
    // has ended.
    followSiblingLineItems();
}

// Writes several security values in one go. When no more than one is given, a second field is
// pinned to its stored value, chosen by fieldToFixForEditedSecurityField, and the rest are passed
// as nil.
void ORVCAccountingTransactionEditor::setShares(const Amount& shares, const Amount& price, const Amount& commission, const Amount& amount)
{
    const auto item = findOrCreateSecurityLineItem();
    Amount pinnedShares = shares;
    Amount pinnedPrice = price;
    Amount pinnedCommission = commission;
    const int given = int(shares.has_value()) + int(price.has_value()) + int(commission.has_value()) + int(amount.has_value());
    // With two or more values given, the caller has already settled what stays fixed, so nothing
    // is pinned.
    if (given <= 1) {
        ORVCAccountingSecurityEditorField edited = ORVCAccountingSecurityEditorFieldNone;
        if (amount)
            edited = ORVCAccountingSecurityEditorFieldAmount;
        else if (commission)
            edited = ORVCAccountingSecurityEditorFieldCommission;
        else if (shares)
            edited = ORVCAccountingSecurityEditorFieldShares;
        else if (price)
            edited = ORVCAccountingSecurityEditorFieldPricePerShare;
        // If 10 shares are entered, the field to fix is the price and the stored price is 20, then
        // 10 and 20 are passed on and commission and amount stay nil. A choice of amount or none
        // pins nothing.
        switch (fieldToFixForEditedSecurityField(edited)) {
        case ORVCAccountingSecurityEditorFieldShares:
            pinnedShares = orvcReadSecurityAmount(item, QStringLiteral("shares"));
            break;
        case ORVCAccountingSecurityEditorFieldPricePerShare:
            pinnedPrice = orvcReadSecurityAmount(item, QStringLiteral("pricePerShare"));
            break;
        case ORVCAccountingSecurityEditorFieldCommission:
            pinnedCommission = orvcReadSecurityAmount(item, QStringLiteral("commission"));
            break;
        default:
            break;
        }
    }
    // The commission goes through with its stored sign, both when given and when pinned. Callers
    // must therefore pass it negated compared with what setSecurityCommission takes.
    orvcWriteSecurityShares(item, pinnedShares, pinnedPrice, std::nullopt, pinnedCommission, amount);
}

// Replaces the whole cache. Missing values are left out rather than stored as invalid, so nothing
// of an earlier item lingers and an item without values gives an empty cache.
void ORVCAccountingTransactionEditor::cacheSecuirtyInfoForSecuirtyLineItem(const orv::ManagedObjectRef& securityLineItem)
{
    QVariantMap cache;
    const auto keep = [&](const QString& cacheKey, const QVariant& value) {
        if (value.isValid())
            cache.insert(cacheKey, value);
    };
    keep(securityFieldsCacheSecurity, orvcReadSecurityValue(securityLineItem, QStringLiteral("security")));
    keep(securityFieldsCacheShares, orvcReadSecurityValue(securityLineItem, QStringLiteral("shares")));
    keep(securityFieldsCachePrice, orvcReadSecurityValue(securityLineItem, QStringLiteral("pricePerShare")));
    keep(securityFieldsCacheMultiplier, orvcReadSecurityValue(securityLineItem, QStringLiteral("priceMultiplier")));
    keep(securityFieldsCacheCommission, orvcReadSecurityValue(securityLineItem, QStringLiteral("commission")));
    m_securityInfoCache = cache;
}

// An empty cache leaves the item untouched. The cache is not emptied afterwards, so the same
// values can be restored again.
void ORVCAccountingTransactionEditor::restoreSecuirtyInfoToSecuirtyLineItem(const orv::ManagedObjectRef& securityLineItem)
{
    if (m_securityInfoCache.isEmpty() || !securityLineItem)
        return;
    orvcWriteSecurityValue(securityLineItem, m_securityInfoCache.value(securityFieldsCacheSecurity), QStringLiteral("security"));
    // The amount is not among the cached values, so it is passed as nil beside the four that are.
    orvcWriteSecurityShares(securityLineItem, securityFieldsCached(m_securityInfoCache, securityFieldsCacheShares),
                            securityFieldsCached(m_securityInfoCache, securityFieldsCachePrice),
                            securityFieldsCached(m_securityInfoCache, securityFieldsCacheMultiplier),
                            securityFieldsCached(m_securityInfoCache, securityFieldsCacheCommission), std::nullopt);
}
