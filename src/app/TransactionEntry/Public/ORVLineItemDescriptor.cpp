/*
 * Turns a register line item, with its whole transaction, into a tree of descriptors that can be
 * archived, put on a pasteboard and turned back into records. makeWithLineItem builds the tree by
 * calling make downwards; archivedData and descriptorFromArchivedData carry it through a keyed
 * archive. On the way back, resolveLineItemInContext finds the original by id, while
 * duplicateLineItemInAccount inserts a new transaction, using the resolve methods to find or
 * create the currency, type and security and to match accounts. Descriptors hold ids and values,
 * not records, so a tree doesn't depend on the context it was made from.
 */
#include "TransactionEntry/Public/ORVLineItemDescriptor.h"

#include "Shell/Public/ORVApplicationLogCategory.h"
#include "TransactionEntry/Public/ORVLineItemTabularRows.h"

#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Import/ORVCAccountingContext_CategoryDescriptor.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QDateTime>

namespace {

// Class names the decoders below hand to the unarchiver as the kinds accepted for a key. They are
// Foundation's own class names, so the spelling matters.
const QString kLineItemDescriptorString = QStringLiteral("NSString");
const QString kLineItemDescriptorNumber = QStringLiteral("NSNumber");
const QString kLineItemDescriptorDecimal = QStringLiteral("NSDecimalNumber");
const QString kLineItemDescriptorDate = QStringLiteral("NSDate");
const QString kLineItemDescriptorArray = QStringLiteral("NSArray");

// Empty values are archived as the null reference.
void lineItemDescriptorEncodeString(orv::KeyedArchiver& coder, const QString& value, const QString& key)
{
    // Null and empty strings both take this path, and reading the null reference back gives an
    // empty string, so the two can't be told apart after a round trip.
    coder.encodeObject(value.isEmpty() ? QVariant() : QVariant(value), key);
}

// Unlike a string, a decimal keeps the difference between missing and zero: no value is written as
// the null reference, 0 as a decimal of its own, and lineItemDescriptorDecodeDecimal returns
// nothing for the first.
void lineItemDescriptorEncodeDecimal(orv::KeyedArchiver& coder, const std::optional<orv::Decimal>& value, const QString& key)
{
    coder.encodeObject(value ? QVariant::fromValue(*value) : QVariant(), key);
}

QString lineItemDescriptorDecodeString(orv::KeyedUnarchiver& coder, const QString& key)
{
    // An invalid variant turns into an empty string here, so the decoders need no test of their
    // own for a missing text.
    return coder.decodeObjectOfClasses(key, {kLineItemDescriptorString}).toString();
}

std::optional<orv::Decimal> lineItemDescriptorDecodeDecimal(orv::KeyedUnarchiver& coder, const QString& key)
{
    const QVariant value = coder.decodeObjectOfClasses(key, {kLineItemDescriptorDecimal, kLineItemDescriptorNumber});
    // The exact type test is there because canConvert can also be true for a type that merely
    // converts to a decimal. Such values go on to the text path below, where an integer 12 is read
    // as "12".
    if (value.canConvert<orv::Decimal>() && value.userType() == qMetaTypeId<orv::Decimal>())
        return value.value<orv::Decimal>();
    if (!value.isValid())
        return std::nullopt;
    // A plain number where a decimal was written by another client.
    return orv::Decimal::fromString(value.toString());
}

// A descriptor object of one of our classes (none for nil or another kind).
template <typename Descriptor>
std::shared_ptr<Descriptor> lineItemDescriptorDecodeObject(orv::KeyedUnarchiver& coder, const QString& key, const QString& className)
{
    // The class name must be the one registered for Descriptor in descriptorFromArchivedData. The
    // callers keep a null result as a missing part and don't treat it as an error.
    const QVariant value = coder.decodeObjectOfClasses(key, {className});
    return std::dynamic_pointer_cast<Descriptor>(value.value<orv::CodingRef>());
}

// Wraps a finished descriptor as orv::CodingRef, because the readers ask the variant for exactly
// that type. A variant holding a shared pointer to the concrete class would give them a null
// reference.
template <typename Descriptor>
QVariant lineItemDescriptorAnswer(const std::shared_ptr<Descriptor>& descriptor)
{
    return QVariant::fromValue(orv::CodingRef(descriptor));
}

} // namespace

// ---- Data store ----

std::shared_ptr<ORVDataStoreDescriptor> ORVDataStoreDescriptor::make(const ORVCAccountingContext*)
{
    // Nothing identifies the document: the descriptor matches wherever it is resolved.
    return std::make_shared<ORVDataStoreDescriptor>();
}

// Both arguments are ignored, so the store test in resolveLineItemInContext passes for any context
// and the line item's id decides.
bool ORVDataStoreDescriptor::matchesDataStoreOfAccountingContext(const ORVCAccountingContext&, bool) const
{
    return true;
}

void ORVDataStoreDescriptor::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    // make fills neither field, so a descriptor built there writes two null references. decode
    // still takes over whatever values an archive holds.
    lineItemDescriptorEncodeString(coder, syncDocumentID, QStringLiteral("syncDocumentID"));
    lineItemDescriptorEncodeString(coder, persistentStoreIdentifier, QStringLiteral("persistentStoreIdentifier"));
}

QVariant ORVDataStoreDescriptor::decode(orv::KeyedUnarchiver& coder)
{
    auto descriptor = std::make_shared<ORVDataStoreDescriptor>();
    descriptor->syncDocumentID = lineItemDescriptorDecodeString(coder, QStringLiteral("syncDocumentID"));
    descriptor->persistentStoreIdentifier = lineItemDescriptorDecodeString(coder, QStringLiteral("persistentStoreIdentifier"));
    return lineItemDescriptorAnswer(descriptor);
}

// ---- Currency ----

std::shared_ptr<ORVCurrencyInternalDescriptor> ORVCurrencyInternalDescriptor::make(const std::shared_ptr<ORVCAccountingCurrency>& currency)
{
    // The id is what resolveCurrencyInContext looks for first. A currency without one gets no
    // descriptor, and the parent descriptor stores null in its place.
    if (!currency || currency->uniqueID().isEmpty())
        return nullptr;
    auto descriptor = std::make_shared<ORVCurrencyInternalDescriptor>();
    descriptor->uniqueID = currency->uniqueID();
    descriptor->code = currency->code();
    descriptor->name = currency->name();
    descriptor->symbol = currency->symbol();
    return descriptor;
}

// Looks for the archived id, then for the currency code, and inserts a new currency as the last
// resort. With createIfNeeded false it returns null once the lookups have failed.
std::shared_ptr<ORVCAccountingCurrency>
ORVCurrencyInternalDescriptor::resolveCurrencyInContext(ORVCAccountingContext& context, bool substituteCodeMatch, bool createIfNeeded) const
{
    if (auto currency = context.currencyForId(uniqueID))
        return currency;
    // createIfNeeded is passed on, so for a code such as EUR the context may supply a new currency
    // here, before the insertion below is reached.
    if (substituteCodeMatch && !code.isEmpty())
        if (auto currency = context.currencyForCurrencyCode(code, createIfNeeded))
            return currency;
    if (!createIfNeeded)
        return nullptr;
    orv::Error error;
    // The new currency is given the archived id, so that a later resolve of the same descriptor
    // can match it by id. On failure null goes back to the caller, and
    // insertNewLineItemWithDescriptor then gives up before it inserts a transaction.
    auto currency = context.insertNewCurrency(code, name, true, symbol, uniqueID, &error);
    if (!currency)
        qCWarning(orvApplicationLog, "Could not insert currency type with code %s, name %s, symbol %s\nError %s", qPrintable(code),
                  qPrintable(name), qPrintable(symbol), qPrintable(error.localizedDescription()));
    return currency;
}

void ORVCurrencyInternalDescriptor::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    // A key needs the same spelling here and in decode, since values are found by key and not by
    // position. The same goes for the other encode and decode pairs below.
    lineItemDescriptorEncodeString(coder, uniqueID, QStringLiteral("uniqueID"));
    lineItemDescriptorEncodeString(coder, code, QStringLiteral("code"));
    lineItemDescriptorEncodeString(coder, name, QStringLiteral("name"));
    lineItemDescriptorEncodeString(coder, symbol, QStringLiteral("symbol"));
}

QVariant ORVCurrencyInternalDescriptor::decode(orv::KeyedUnarchiver& coder)
{
    auto descriptor = std::make_shared<ORVCurrencyInternalDescriptor>();
    descriptor->uniqueID = lineItemDescriptorDecodeString(coder, QStringLiteral("uniqueID"));
    descriptor->code = lineItemDescriptorDecodeString(coder, QStringLiteral("code"));
    descriptor->name = lineItemDescriptorDecodeString(coder, QStringLiteral("name"));
    descriptor->symbol = lineItemDescriptorDecodeString(coder, QStringLiteral("symbol"));
    return lineItemDescriptorAnswer(descriptor);
}

// ---- Account ----

std::shared_ptr<ORVAccountInternalDescriptor> ORVAccountInternalDescriptor::make(const std::shared_ptr<ORVCAccountingAccountBase>& account)
{
    // The class and the liability flag are copied along with the names because
    // resolveAccountInContext uses them to refuse an account that merely shares a name.
    if (!account || account->uniqueID().isEmpty())
        return nullptr;
    auto descriptor = std::make_shared<ORVAccountInternalDescriptor>();
    descriptor->currencyDescriptor = ORVCurrencyInternalDescriptor::make(account->currency());
    descriptor->uniqueID = account->uniqueID();
    descriptor->name = account->name();
    descriptor->fullName = account->fullName();
    descriptor->liability = account->liability();
    descriptor->accountClass = quint64(account->accountClass());
    return descriptor;
}

// Unlike a currency or a security, an account is matched but not created here. After the id, and
// if matchByName is set, the name is tried within the kind that the archived class belongs to.
// Null means that nothing acceptable was found; updateLineItem then sets the line's account to
// null.
std::shared_ptr<ORVCAccountingAccountBase> ORVAccountInternalDescriptor::resolveAccountInContext(ORVCAccountingContext& context,
                                                                                                 bool matchByName, bool) const
{
    if (auto account = context.accountBaseForId(uniqueID))
        return account;
    // Without an archived class there is no telling which kind of account to search, so the id was
    // the one chance of a match.
    if (!matchByName || !accountClass)
        return nullptr;
    const auto descriptorClass = ORVCAccountClass(*accountClass);
    switch (ORVCAccountingAccountBase::accountKindForClass(descriptorClass)) {
    case ORVCAccountKindCategory: {
        // A category with the right full name but the other liability value is passed over, so
        // that an expense doesn't land in an income category of the same name. The search by
        // descriptors comes next.
        if (auto category = context.categoryForFullName(fullName); category && category->liability() == liability)
            return category;
        // Restricted to expense categories (2) for an expense, to income ones (1) otherwise.
        return findCategoryForDescriptors(context, makeCategoryDescriptorsFromCategoryFullName(fullName), false, liability ? 2 : 1);
    }
    case ORVCAccountKindBalanceSheet: {
        // One account is looked up by its name and then tested. If its class isn't compatible with
        // the archived one, the search ends with null and the line isn't put into an account of an
        // unlike class.
        auto account = context.primaryAccountForName(name);
        if (account && ORVCAccountingAccountBase::compatibleAccountClasses(descriptorClass, true, true).contains(account->accountClass()))
            return account;
        return nullptr;
    }
    default:
        return nullptr;
    }
}

void ORVAccountInternalDescriptor::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    coder.encodeObject(currencyDescriptor ? QVariant::fromValue(orv::CodingRef(currencyDescriptor)) : QVariant(),
                       QStringLiteral("currencyDescriptor"));
    lineItemDescriptorEncodeString(coder, uniqueID, QStringLiteral("uniqueID"));
    lineItemDescriptorEncodeString(coder, name, QStringLiteral("name"));
    lineItemDescriptorEncodeString(coder, fullName, QStringLiteral("fullName"));
    coder.encodeBool(liability, QStringLiteral("liability"));
    // A missing class is written as the null reference, not as 0. decode then leaves the optional
    // empty, and resolveAccountInContext makes no attempt to match by name.
    coder.encodeObject(accountClass ? QVariant(qint64(*accountClass)) : QVariant(), QStringLiteral("accountClass"));
}

QVariant ORVAccountInternalDescriptor::decode(orv::KeyedUnarchiver& coder)
{
    auto descriptor = std::make_shared<ORVAccountInternalDescriptor>();
    descriptor->currencyDescriptor = lineItemDescriptorDecodeObject<ORVCurrencyInternalDescriptor>(
        coder, QStringLiteral("currencyDescriptor"), QStringLiteral("ORVCurrencyInternalDescriptor"));
    descriptor->uniqueID = lineItemDescriptorDecodeString(coder, QStringLiteral("uniqueID"));
    descriptor->name = lineItemDescriptorDecodeString(coder, QStringLiteral("name"));
    descriptor->fullName = lineItemDescriptorDecodeString(coder, QStringLiteral("fullName"));
    descriptor->liability = coder.decodeBool(QStringLiteral("liability"));
    // Read as an object so that a missing class can be told from a class of 0, which a plain
    // integer could not show.
    if (const QVariant accountClass = coder.decodeObjectOfClasses(QStringLiteral("accountClass"), {kLineItemDescriptorNumber});
        accountClass.isValid())
        descriptor->accountClass = accountClass.toULongLong();
    return lineItemDescriptorAnswer(descriptor);
}

// ---- Security ----

std::shared_ptr<ORVSecurityInternalDescriptor> ORVSecurityInternalDescriptor::make(const std::shared_ptr<ORVCAccountingSecurity>& security)
{
    // The id, name, symbol and CUSIP serve to find the security again. The note, sizes, types and
    // flags play no part in that; they are copied for the case where resolveSecurityWithCurrency
    // has to create it.
    if (!security || security->uniqueID().isEmpty())
        return nullptr;
    auto descriptor = std::make_shared<ORVSecurityInternalDescriptor>();
    descriptor->currencyDescriptor = ORVCurrencyInternalDescriptor::make(security->currency());
    descriptor->uniqueID = security->uniqueID();
    descriptor->name = security->name();
    descriptor->symbol = security->symbol();
    descriptor->cusip = security->cusip();
    descriptor->note = security->note();
    descriptor->contractSize = security->contractSize();
    descriptor->parValue = security->parValue();
    descriptor->securityType = security->securityType();
    descriptor->securityRiskType = security->securityRiskType();
    descriptor->tradesInPence = security->tradesInPence();
    descriptor->excludeFromQuoteUpdates = security->excludeFromQuoteUpdates();
    return descriptor;
}

// Tries the id, then name, symbol and CUSIP, then creation, and hands back a security just when it
// is held in the currency passed in. updateSecurityLineItem passes the currency of the line's
// account, so that account decides, not the currency archived with the security.
std::shared_ptr<ORVCAccountingSecurity>
ORVSecurityInternalDescriptor::resolveSecurityWithCurrency(const std::shared_ptr<ORVCAccountingCurrency>& currency,
                                                           ORVCAccountingContext& context, bool substituteMatch, bool createIfNeeded) const
{
    // Currencies are compared by id, not by pointer. A null security, a security without a
    // currency and a null currency argument all give null.
    const auto inCurrency = [&currency](const ORVCAccountingSecurityRef& security) -> ORVCAccountingSecurityRef {
        const auto held = security ? security->currency() : nullptr;
        return held && currency && held->uniqueID() == currency->uniqueID() ? security : nullptr;
    };
    // Found by unique id in another currency: not used, and nothing else is sought.
    if (const auto security = securityForId(context, uniqueID))
        return inCurrency(security);
    if (substituteMatch) {
        // The three fields are tried together first. A match is final: if it fails the currency
        // test the method returns null, without trying single fields or creating a security.
        if (auto security = findSecurityWithName(context, name, symbol, cusip, currency, false))
            return inCurrency(security);
        // Then one field at a time, with the CUSIP first, as an identifier says more than a name
        // that several securities may share. With an empty CUSIP, symbol "ABC" and name "Abc
        // Fund", the first round is skipped, the second searches for ABC as the symbol with the
        // other two empty, and the third searches for the name alone.
        const QList<std::pair<const QString*, int>> alone = {{&cusip, 0}, {&symbol, 1}, {&name, 2}};
        for (const auto& [field, which] : alone) {
            // An empty field would lead to a search with all three texts empty, which says nothing
            // about the security wanted.
            if (field->isEmpty())
                continue;
            auto security = findSecurityWithName(context, which == 2 ? *field : QString(), which == 1 ? *field : QString(),
                                                 which == 0 ? *field : QString(), currency, false);
            if (security)
                return inCurrency(security);
        }
    }
    // A new security is inserted with a currency, so a null one ends the method here even when
    // creation is wanted.
    if (!createIfNeeded || !currency)
        return nullptr;
    orv::Error error;
    // Inserted under the archived id, so that further lines with the same security can find it in
    // the first step above and don't add another.
    auto security = insertNewSecurity(context, name, symbol, cusip, currency, true, uniqueID, &error);
    if (!security) {
        qCWarning(orvApplicationLog, "Could not insert security %s (%s): %s", qPrintable(name), qPrintable(symbol),
                  qPrintable(error.localizedDescription()));
        return nullptr;
    }
    // The security exists from here on, so a setter that fails is no reason to return null. Its
    // error is dropped and the remaining fields are still set.
    orv::Error ignored;
    (void)security->setNote(note, &ignored);
    (void)security->setSecurityType(securityType, &ignored);
    (void)security->setContractSize(contractSize, &ignored);
    (void)security->setParValue(parValue, &ignored);
    (void)security->setSecurityRiskType(securityRiskType, &ignored);
    (void)security->setTradesInPence(tradesInPence, &ignored);
    (void)security->setExcludeFromQuoteUpdates(excludeFromQuoteUpdates, &ignored);
    return inCurrency(security);
}

void ORVSecurityInternalDescriptor::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    coder.encodeObject(currencyDescriptor ? QVariant::fromValue(orv::CodingRef(currencyDescriptor)) : QVariant(),
                       QStringLiteral("currencyDescriptor"));
    lineItemDescriptorEncodeString(coder, uniqueID, QStringLiteral("uniqueID"));
    lineItemDescriptorEncodeString(coder, name, QStringLiteral("name"));
    lineItemDescriptorEncodeString(coder, symbol, QStringLiteral("symbol"));
    lineItemDescriptorEncodeString(coder, cusip, QStringLiteral("cusip"));
    lineItemDescriptorEncodeString(coder, note, QStringLiteral("note"));
    lineItemDescriptorEncodeDecimal(coder, contractSize, QStringLiteral("contractSize"));
    lineItemDescriptorEncodeDecimal(coder, parValue, QStringLiteral("parValue"));
    // The two types are plain integers without a missing state, unlike the account class, so they
    // go through encodeInteger and decodeInteger.
    coder.encodeInteger(securityType, QStringLiteral("securityType"));
    coder.encodeInteger(securityRiskType, QStringLiteral("securityRiskType"));
    coder.encodeBool(tradesInPence, QStringLiteral("tradesInPence"));
    coder.encodeBool(excludeFromQuoteUpdates, QStringLiteral("excludeFromQuoteUpdates"));
}

QVariant ORVSecurityInternalDescriptor::decode(orv::KeyedUnarchiver& coder)
{
    auto descriptor = std::make_shared<ORVSecurityInternalDescriptor>();
    descriptor->currencyDescriptor = lineItemDescriptorDecodeObject<ORVCurrencyInternalDescriptor>(
        coder, QStringLiteral("currencyDescriptor"), QStringLiteral("ORVCurrencyInternalDescriptor"));
    descriptor->uniqueID = lineItemDescriptorDecodeString(coder, QStringLiteral("uniqueID"));
    descriptor->name = lineItemDescriptorDecodeString(coder, QStringLiteral("name"));
    descriptor->symbol = lineItemDescriptorDecodeString(coder, QStringLiteral("symbol"));
    descriptor->cusip = lineItemDescriptorDecodeString(coder, QStringLiteral("cusip"));
    descriptor->note = lineItemDescriptorDecodeString(coder, QStringLiteral("note"));
    descriptor->contractSize = lineItemDescriptorDecodeDecimal(coder, QStringLiteral("contractSize"));
    descriptor->parValue = lineItemDescriptorDecodeDecimal(coder, QStringLiteral("parValue"));
    descriptor->securityType = coder.decodeInteger(QStringLiteral("securityType"));
    descriptor->securityRiskType = coder.decodeInteger(QStringLiteral("securityRiskType"));
    descriptor->tradesInPence = coder.decodeBool(QStringLiteral("tradesInPence"));
    descriptor->excludeFromQuoteUpdates = coder.decodeBool(QStringLiteral("excludeFromQuoteUpdates"));
    return lineItemDescriptorAnswer(descriptor);
}

// ---- Transaction type ----

std::shared_ptr<ORVTransactionTypeInternalDescriptor>
ORVTransactionTypeInternalDescriptor::make(const std::shared_ptr<ORVCAccountingTransactionType>& type)
{
    // The base type is kept beside the id because the name match in
    // resolveTransactionTypeInContext works within it, and because a newly inserted type is given
    // it.
    if (!type || type->uniqueID().isEmpty())
        return nullptr;
    auto descriptor = std::make_shared<ORVTransactionTypeInternalDescriptor>();
    descriptor->uniqueID = type->uniqueID();
    descriptor->baseType = type->baseType();
    descriptor->name = type->name();
    descriptor->shortName = type->shortName();
    return descriptor;
}

// Follows the same steps as a currency: the id, then the base type with the name, then insertion
// under the archived id. A null result doesn't stop a paste, as insertNewLineItemWithDescriptor
// then picks a type from the sign of the amount.
std::shared_ptr<ORVCAccountingTransactionType>
ORVTransactionTypeInternalDescriptor::resolveTransactionTypeInContext(ORVCAccountingContext& context, bool substituteNameMatch,
                                                                      bool createIfNeeded) const
{
    // The cast makes an object of another class under this id count as no match, and the search
    // goes on.
    if (auto type = std::dynamic_pointer_cast<ORVCAccountingTransactionType>(context.transactionTypeForID(uniqueID)))
        return type;
    if (substituteNameMatch)
        if (auto type = transactionTypeForBaseType(context, baseType, name))
            return type;
    if (!createIfNeeded)
        return nullptr;
    auto type = insertNewTransactionTypeWithBaseType(context, baseType, name, shortName, true, uniqueID);
    if (!type)
        qCWarning(orvApplicationLog, "Could not insert transaction type with base %lld, name %s, short name %s",
                  static_cast<long long>(baseType), qPrintable(name), qPrintable(shortName));
    return type;
}

void ORVTransactionTypeInternalDescriptor::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    lineItemDescriptorEncodeString(coder, uniqueID, QStringLiteral("uniqueID"));
    coder.encodeInteger(baseType, QStringLiteral("baseType"));
    lineItemDescriptorEncodeString(coder, name, QStringLiteral("name"));
    lineItemDescriptorEncodeString(coder, shortName, QStringLiteral("shortName"));
}

QVariant ORVTransactionTypeInternalDescriptor::decode(orv::KeyedUnarchiver& coder)
{
    auto descriptor = std::make_shared<ORVTransactionTypeInternalDescriptor>();
    descriptor->uniqueID = lineItemDescriptorDecodeString(coder, QStringLiteral("uniqueID"));
    descriptor->baseType = coder.decodeInteger(QStringLiteral("baseType"));
    descriptor->name = lineItemDescriptorDecodeString(coder, QStringLiteral("name"));
    descriptor->shortName = lineItemDescriptorDecodeString(coder, QStringLiteral("shortName"));
    return lineItemDescriptorAnswer(descriptor);
}

// ---- Security line item ----

std::shared_ptr<ORVSecurityLineItemInternalDescriptor>
ORVSecurityLineItemInternalDescriptor::make(const std::shared_ptr<ORVCAccountingSecurityLineItem>& item)
{
    // No id is required here, unlike for a currency, account or security, since this part is
    // reached through its line item. incomeCategoryLineItemID is the id of a line as archived;
    // updateLineItem looks it up in the map from archived ids to new lines.
    if (!item)
        return nullptr;
    auto descriptor = std::make_shared<ORVSecurityLineItemInternalDescriptor>();
    descriptor->securityDescriptor = ORVSecurityInternalDescriptor::make(item->security());
    descriptor->incomeCategoryLineItemID = item->incomeCategoryLineItemID();
    descriptor->distributionType = item->distributionType();
    descriptor->amount = item->amountValue();
    descriptor->shares = item->shares();
    descriptor->pricePerShare = item->pricePerShare();
    descriptor->priceMultiplier = item->priceMultiplier();
    descriptor->commission = item->commission();
    descriptor->income = item->income();
    return descriptor;
}

// Fills an existing security line item from the archived values. The line must already belong to
// an account, since that account's currency decides which security is acceptable. Without a
// context or a currency, nothing is changed.
void ORVSecurityLineItemInternalDescriptor::updateSecurityLineItem(
    ORVCAccountingSecurityLineItem& item, const std::shared_ptr<ORVCAccountingLineItem>& incomeCategoryLineItem) const
{
    const auto lineItem = item.lineItem();
    const auto account = lineItem ? lineItem->account() : nullptr;
    const auto currency = account ? account->currency() : nullptr;
    const auto context = accountingContext(item);
    if (!context || !currency)
        return;
    // Substitutes and creation are both allowed, so null comes from a missing descriptor, a
    // security in another currency or a failed insertion. Null is still passed to setSecurity, and
    // the amounts below are written all the same.
    const auto security = securityDescriptor ? securityDescriptor->resolveSecurityWithCurrency(currency, *context, true, true) : nullptr;
    item.setSecurity(security);
    item.setIncomeCategoryLineItem(incomeCategoryLineItem);
    item.setDistributionType(distributionType);
    item.setAmount(amount);
    item.setShares(shares);
    item.setPricePerShare(pricePerShare);
    item.setPriceMultiplier(priceMultiplier);
    item.setCommission(commission);
    item.setIncome(income);
}

void ORVSecurityLineItemInternalDescriptor::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    coder.encodeObject(securityDescriptor ? QVariant::fromValue(orv::CodingRef(securityDescriptor)) : QVariant(),
                       QStringLiteral("securityDescriptor"));
    lineItemDescriptorEncodeString(coder, incomeCategoryLineItemID, QStringLiteral("incomeCategoryLineItemID"));
    coder.encodeInteger(distributionType, QStringLiteral("distributionType"));
    lineItemDescriptorEncodeDecimal(coder, amount, QStringLiteral("amount"));
    lineItemDescriptorEncodeDecimal(coder, shares, QStringLiteral("shares"));
    lineItemDescriptorEncodeDecimal(coder, pricePerShare, QStringLiteral("pricePerShare"));
    lineItemDescriptorEncodeDecimal(coder, priceMultiplier, QStringLiteral("priceMultiplier"));
    lineItemDescriptorEncodeDecimal(coder, commission, QStringLiteral("commission"));
    lineItemDescriptorEncodeDecimal(coder, income, QStringLiteral("income"));
}

QVariant ORVSecurityLineItemInternalDescriptor::decode(orv::KeyedUnarchiver& coder)
{
    auto descriptor = std::make_shared<ORVSecurityLineItemInternalDescriptor>();
    descriptor->securityDescriptor = lineItemDescriptorDecodeObject<ORVSecurityInternalDescriptor>(
        coder, QStringLiteral("securityDescriptor"), QStringLiteral("ORVSecurityInternalDescriptor"));
    descriptor->incomeCategoryLineItemID = lineItemDescriptorDecodeString(coder, QStringLiteral("incomeCategoryLineItemID"));
    descriptor->distributionType = coder.decodeInteger(QStringLiteral("distributionType"));
    descriptor->amount = lineItemDescriptorDecodeDecimal(coder, QStringLiteral("amount"));
    descriptor->shares = lineItemDescriptorDecodeDecimal(coder, QStringLiteral("shares"));
    descriptor->pricePerShare = lineItemDescriptorDecodeDecimal(coder, QStringLiteral("pricePerShare"));
    descriptor->priceMultiplier = lineItemDescriptorDecodeDecimal(coder, QStringLiteral("priceMultiplier"));
    descriptor->commission = lineItemDescriptorDecodeDecimal(coder, QStringLiteral("commission"));
    descriptor->income = lineItemDescriptorDecodeDecimal(coder, QStringLiteral("income"));
    return lineItemDescriptorAnswer(descriptor);
}

// ---- Line item ----

std::shared_ptr<ORVLineItemInternalDescriptor> ORVLineItemInternalDescriptor::make(const std::shared_ptr<ORVCAccountingLineItem>& lineItem)
{
    // A line without an id gets no descriptor and so is left out of its transaction's list.
    // insertNewLineItemWithDescriptor keys its map by this id, so a descriptor made here has one.
    if (!lineItem || lineItem->uniqueID().isEmpty())
        return nullptr;
    auto descriptor = std::make_shared<ORVLineItemInternalDescriptor>();
    descriptor->uniqueID = lineItem->uniqueID();
    descriptor->accountAmount = lineItem->accountAmount();
    descriptor->transactionAmount = lineItem->transactionAmount();
    descriptor->memo = lineItem->memo();
    // tagNames stays unset for a line without tags. If there are tags but none has a name, it
    // becomes an empty list. updateLineItem treats both alike, while the archive keeps them apart.
    if (const QList<orv::ManagedObjectRef> tags = lineItem->orderedTagsByName(); !tags.isEmpty()) {
        QStringList names;
        for (const orv::ManagedObjectRef& object : tags)
            if (const auto tag = std::dynamic_pointer_cast<ORVCAccountingTag>(object); tag && !tag->name().isEmpty())
                names << tag->name();
        descriptor->tagNames = names;
    }
    descriptor->accountDescriptor = ORVAccountInternalDescriptor::make(lineItem->account());
    // For a line that reports no security data the descriptor stays null, and updateLineItem then
    // skips its security step.
    if (lineItem->hasSecurityData())
        descriptor->securityLineItemDescriptor = ORVSecurityLineItemInternalDescriptor::make(
            std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->securityLineItem()));
    return descriptor;
}

// Writes the archived values into a line of a transaction. The line must not be null, and the map
// must already hold all lines of the transaction, since the income line is looked up in it. Setter
// errors are dropped, so a line can end up partly filled but doesn't hold up the others.
void ORVLineItemInternalDescriptor::updateLineItem(const std::shared_ptr<ORVCAccountingLineItem>& lineItem, bool includeAccount,
                                                   const LineItemMap& lineItemMap) const
{
    const auto context = accountingContext(*lineItem);
    if (!context)
        return;
    orv::Error ignored;
    // Set before the security step below, which reads the account back from the line. Matching by
    // name is allowed because another context may hold the same account under another id.
    // includeAccount is false for the line the transaction was inserted with, whose account is the
    // target and not the archived one.
    if (includeAccount)
        lineItem->setAccount(accountDescriptor ? accountDescriptor->resolveAccountInContext(*context, true, false) : nullptr);
    // Where the rate may vary, both amounts are handed over, say 100 for the transaction and 90
    // for the account. Otherwise just the 90 is set.
    if (lineItem->canVaryExchangeRate())
        (void)lineItem->setTransactionAmount(transactionAmount, std::nullopt, accountAmount, &ignored);
    else
        (void)lineItem->setAccountAmount(accountAmount, &ignored);
    const auto transaction = lineItem->transaction();
    const auto type = transaction ? transaction->transactionType() : nullptr;
    const auto account = lineItem->account();
    // All of these must hold: the type calls for a security, the account takes security lines and
    // the archive has a security part. An investment line put into an account that takes none
    // therefore loses its shares and price but keeps its amount and memo.
    if (type && type->securityRequired() && account && account->supportsSecurityLineItems() && securityLineItemDescriptor) {
        if (const auto item = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->findSecurityLineItemCreate(true)))
            securityLineItemDescriptor->updateSecurityLineItem(*item,
                                                               lineItemMap.value(securityLineItemDescriptor->incomeCategoryLineItemID));
    }
    (void)lineItem->setMemo(memo, &ignored);
    // Tags are added and none is removed. An unset list acts as an empty one, and a name for which
    // the context returns no tag is passed over.
    for (const QString& tagName : tagNames.value_or(QStringList()))
        if (const auto tag = tagForName(*context, tagName, true, &ignored))
            (void)lineItem->addTag(tag, &ignored);
}

void ORVLineItemInternalDescriptor::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    coder.encodeObject(accountDescriptor ? QVariant::fromValue(orv::CodingRef(accountDescriptor)) : QVariant(),
                       QStringLiteral("accountDescriptor"));
    coder.encodeObject(securityLineItemDescriptor ? QVariant::fromValue(orv::CodingRef(securityLineItemDescriptor)) : QVariant(),
                       QStringLiteral("securityLineItemDescriptor"));
    lineItemDescriptorEncodeString(coder, uniqueID, QStringLiteral("uniqueID"));
    lineItemDescriptorEncodeDecimal(coder, accountAmount, QStringLiteral("accountAmount"));
    lineItemDescriptorEncodeDecimal(coder, transactionAmount, QStringLiteral("transactionAmount"));
    lineItemDescriptorEncodeString(coder, memo, QStringLiteral("memo"));
    // The names are copied one by one into a variant list, so that the archive gets an array of
    // separate strings. An unset tagNames is written as the null reference, an empty one as an
    // empty array.
    QVariantList names;
    for (const QString& name : tagNames.value_or(QStringList()))
        names << name;
    coder.encodeObject(tagNames ? QVariant(names) : QVariant(), QStringLiteral("tagNames"));
}

QVariant ORVLineItemInternalDescriptor::decode(orv::KeyedUnarchiver& coder)
{
    auto descriptor = std::make_shared<ORVLineItemInternalDescriptor>();
    descriptor->accountDescriptor = lineItemDescriptorDecodeObject<ORVAccountInternalDescriptor>(
        coder, QStringLiteral("accountDescriptor"), QStringLiteral("ORVAccountInternalDescriptor"));
    descriptor->securityLineItemDescriptor = lineItemDescriptorDecodeObject<ORVSecurityLineItemInternalDescriptor>(
        coder, QStringLiteral("securityLineItemDescriptor"), QStringLiteral("ORVSecurityLineItemInternalDescriptor"));
    descriptor->uniqueID = lineItemDescriptorDecodeString(coder, QStringLiteral("uniqueID"));
    descriptor->accountAmount = lineItemDescriptorDecodeDecimal(coder, QStringLiteral("accountAmount"));
    descriptor->transactionAmount = lineItemDescriptorDecodeDecimal(coder, QStringLiteral("transactionAmount"));
    descriptor->memo = lineItemDescriptorDecodeString(coder, QStringLiteral("memo"));
    // The value is an array of strings, so both classes are named as accepted. An invalid variant
    // leaves tagNames unset, which matches what encodeWithCoder wrote.
    if (const QVariant names =
            coder.decodeObjectOfClasses(QStringLiteral("tagNames"), {kLineItemDescriptorArray, kLineItemDescriptorString});
        names.isValid())
        descriptor->tagNames = names.toStringList();
    return lineItemDescriptorAnswer(descriptor);
}

// ---- Transaction ----

std::shared_ptr<ORVTransactionInternalDescriptor>
ORVTransactionInternalDescriptor::make(const std::shared_ptr<ORVCAccountingTransaction>& transaction)
{
    // As with the other records, no id means no descriptor. makeWithLineItem then returns a root
    // without a transaction, which can be neither resolved nor duplicated.
    if (!transaction || transaction->uniqueID().isEmpty())
        return nullptr;
    auto descriptor = std::make_shared<ORVTransactionInternalDescriptor>();
    descriptor->currencyDescriptor = ORVCurrencyInternalDescriptor::make(transaction->currency());
    descriptor->transactionTypeDescriptor = ORVTransactionTypeInternalDescriptor::make(transaction->transactionType());
    descriptor->uniqueID = transaction->uniqueID();
    descriptor->date = transaction->date();
    descriptor->title = transaction->title();
    descriptor->note = transaction->note();
    descriptor->adjustment = transaction->adjustment();
    // The order of the lines is kept, because insertNewLineItemWithDescriptor later pairs them in
    // this order with the lines of a new transaction. Lines for which make returns null are left
    // out.
    for (const auto& lineItem : transaction->orderedLineItems())
        if (auto lineItemDescriptor = ORVLineItemInternalDescriptor::make(lineItem))
            descriptor->lineItems << lineItemDescriptor;
    return descriptor;
}

// Builds a new transaction in the account and returns its line there. It settles type and
// currency, inserts a transaction with the amount of the lead line, pairs the other archived lines
// with new ones and then fills them all. lineItemDescriptor is the lead and must be one of the
// objects in lineItems. Null comes back without an account, descriptor, context, currency or type,
// or when the insertion fails.
std::shared_ptr<ORVCAccountingLineItem>
ORVTransactionInternalDescriptor::insertNewLineItemWithDescriptor(const std::shared_ptr<ORVLineItemInternalDescriptor>& lineItemDescriptor,
                                                                  const std::shared_ptr<ORVCAccountingAccountBase>& account) const
{
    if (!account || !lineItemDescriptor)
        return nullptr;
    const auto context = accountingContext(*account);
    if (!context)
        return nullptr;
    // Type and currency may both be created in the target context. A missing type is made good
    // below, a missing currency is not.
    auto type = transactionTypeDescriptor ? transactionTypeDescriptor->resolveTransactionTypeInContext(*context, true, true) : nullptr;
    const auto currency = currencyDescriptor ? currencyDescriptor->resolveCurrencyInContext(*context, true, true) : nullptr;
    const QList<quint64> validBaseTypes = ORVCAccountingAccountBase::validTransactionBaseTypesForAccountClass(account->accountClass());
    // The target account can be of another class than the source, and then the archived type may
    // not be valid for it. The substitute follows the sign of the lead amount: 25 gives base type
    // 1, while -25, 0 or a missing amount gives 2.
    if (!type || !validBaseTypes.contains(quint64(type->baseType()))) {
        const bool positive = lineItemDescriptor->accountAmount && lineItemDescriptor->accountAmount->sign() > 0;
        type = transactionTypeForBaseType(*context, positive ? 1 : 2);
    }
    if (!currency || !type)
        return nullptr;
    orv::Error ignored;
    // The date and the lead amount go in with the insertion; currency, note, title and adjustment
    // follow once there is a transaction to set them on.
    const auto lineItem = insertNewTransactionOfType(*account, type, date, lineItemDescriptor->accountAmount, &ignored);
    const auto transaction = lineItem ? lineItem->transaction() : nullptr;
    if (!transaction)
        return nullptr;

    // The inserted transaction may already have further lines. These are used up from the front
    // before new ones are added: with one sibling and two other archived lines, the first takes
    // the sibling and the second gets a new line. With two siblings and one other line, one
    // sibling is left over.
    QList<std::shared_ptr<ORVCAccountingLineItem>> siblings = lineItem->orderedSiblingLineItems();
    ORVLineItemInternalDescriptor::LineItemMap map;
    // Keyed by the archived id and not by that of the new line, because incomeCategoryLineItemID
    // refers to lines by their archived ids.
    map.insert(lineItemDescriptor->uniqueID, lineItem);
    // No return lies between this call and endEditing, which keeps the two paired. A check added
    // in between must not leave early.
    transaction->beginEditing();
    (void)transaction->setCurrency(currency, &ignored);
    (void)transaction->setNote(note, &ignored);
    (void)transaction->setTitle(title, &ignored);
    (void)transaction->setAdjustment(adjustment, &ignored);
    QList<std::pair<std::shared_ptr<ORVLineItemInternalDescriptor>, std::shared_ptr<ORVCAccountingLineItem>>> others;
    for (const auto& element : lineItems) {
        // Compared by pointer, not by id. An equal copy of the lead would not be recognised and
        // would add its line a second time.
        if (element == lineItemDescriptor)
            continue;
        auto target = siblings.isEmpty() ? transaction->insertNewLineItem() : siblings.takeFirst();
        map.insert(element->uniqueID, target);
        others.append({element, target});
    }
    // takeFirst removed the lines that were reused, so what is left has no archived counterpart
    // and would stay in the copy as an extra line.
    for (const auto& surplus : siblings)
        (void)transaction->deleteLineItem(surplus, &ignored);
    // Filling waits until the map is complete, because a security line may refer to an income line
    // that comes later in the list. The lead line stays in the target account, while the others
    // resolve their own.
    lineItemDescriptor->updateLineItem(lineItem, false, map);
    for (const auto& [element, target] : others)
        element->updateLineItem(target, true, map);
    transaction->endEditing();
    return lineItem;
}

void ORVTransactionInternalDescriptor::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    coder.encodeObject(currencyDescriptor ? QVariant::fromValue(orv::CodingRef(currencyDescriptor)) : QVariant(),
                       QStringLiteral("currencyDescriptor"));
    coder.encodeObject(transactionTypeDescriptor ? QVariant::fromValue(orv::CodingRef(transactionTypeDescriptor)) : QVariant(),
                       QStringLiteral("transactionTypeDescriptor"));
    lineItemDescriptorEncodeString(coder, uniqueID, QStringLiteral("uniqueID"));
    coder.encodeObject(date ? QVariant::fromValue(*date) : QVariant(), QStringLiteral("date"));
    lineItemDescriptorEncodeString(coder, title, QStringLiteral("title"));
    lineItemDescriptorEncodeString(coder, note, QStringLiteral("note"));
    coder.encodeBool(adjustment, QStringLiteral("adjustment"));
    // The lines are wrapped as references like the single descriptors, since decode asks each
    // element for an orv::CodingRef.
    QVariantList elements;
    for (const auto& element : lineItems)
        elements << QVariant::fromValue(orv::CodingRef(element));
    coder.encodeObject(elements, QStringLiteral("lineItems"));
}

QVariant ORVTransactionInternalDescriptor::decode(orv::KeyedUnarchiver& coder)
{
    auto descriptor = std::make_shared<ORVTransactionInternalDescriptor>();
    descriptor->currencyDescriptor = lineItemDescriptorDecodeObject<ORVCurrencyInternalDescriptor>(
        coder, QStringLiteral("currencyDescriptor"), QStringLiteral("ORVCurrencyInternalDescriptor"));
    descriptor->transactionTypeDescriptor = lineItemDescriptorDecodeObject<ORVTransactionTypeInternalDescriptor>(
        coder, QStringLiteral("transactionTypeDescriptor"), QStringLiteral("ORVTransactionTypeInternalDescriptor"));
    descriptor->uniqueID = lineItemDescriptorDecodeString(coder, QStringLiteral("uniqueID"));
    // A missing date leaves the optional empty. insertNewLineItemWithDescriptor hands it on in
    // that state.
    if (const QVariant date = coder.decodeObjectOfClasses(QStringLiteral("date"), {kLineItemDescriptorDate}); date.isValid())
        descriptor->date = orv::Date::fromQDateTime(date.toDateTime());
    descriptor->title = lineItemDescriptorDecodeString(coder, QStringLiteral("title"));
    descriptor->note = lineItemDescriptorDecodeString(coder, QStringLiteral("note"));
    descriptor->adjustment = coder.decodeBool(QStringLiteral("adjustment"));
    const QVariant elements = coder.decodeObjectOfClasses(QStringLiteral("lineItems"),
                                                          {kLineItemDescriptorArray, QStringLiteral("ORVLineItemInternalDescriptor")});
    for (const QVariant& element : elements.toList()) {
        auto lineItem = std::dynamic_pointer_cast<ORVLineItemInternalDescriptor>(element.value<orv::CodingRef>());
        // Stricter than for the single parts, where a wrong kind becomes null: one bad element
        // fails the whole archive, so that a transaction isn't read with a line silently missing.
        // descriptorFromArchivedData sees the failure and returns null.
        if (!lineItem) {
            coder.failWithError(QStringLiteral("a transaction's line items hold something else"));
            return {};
        }
        descriptor->lineItems << lineItem;
    }
    return lineItemDescriptorAnswer(descriptor);
}

// ---- The root ----

QString ORVLineItemDescriptor::lineItemDescriptorUTType()
{
    // The key under which pasteboardItemForLineItem stores the archive and
    // lineItemDescriptorForPasteboardItem looks for it. With a changed text, items copied before
    // the change are no longer recognised.
    return QStringLiteral("com.orvworks.tallora.line-item-data");
}

QString ORVLineItemDescriptor::plainTextType()
{
    return QStringLiteral("text/plain");
}

QString ORVLineItemDescriptor::tabSeparatedTextType()
{
    return QStringLiteral("text/tab-separated-values");
}

QStringList ORVLineItemDescriptor::draggedTypes()
{
    // Of these types, the last alone can be turned back into a descriptor by
    // lineItemDescriptorForPasteboardItem; the two text types carry readable rows.
    return {plainTextType(), tabSeparatedTextType(), lineItemDescriptorUTType()};
}

std::shared_ptr<ORVLineItemDescriptor> ORVLineItemDescriptor::makeWithLineItem(const std::shared_ptr<ORVCAccountingLineItem>& lineItem)
{
    // A line outside any transaction gives null, as both the copy and the duplicate work on the
    // whole transaction.
    const auto transaction = lineItem ? lineItem->transaction() : nullptr;
    if (!transaction)
        return nullptr;
    auto descriptor = std::make_shared<ORVLineItemDescriptor>();
    const auto context = accountingContext(*lineItem);
    descriptor->dataStoreDescriptor = ORVDataStoreDescriptor::make(context.get());
    descriptor->transactionDescriptor = ORVTransactionInternalDescriptor::make(transaction);
    // internalDescriptor is set to the very object in the transaction's list and not to a second
    // descriptor of the same line. insertNewLineItemWithDescriptor needs this, since it recognises
    // the lead line by pointer. If no element has the line's id, internalDescriptor stays null.
    if (descriptor->transactionDescriptor)
        for (const auto& element : descriptor->transactionDescriptor->lineItems)
            if (element->uniqueID == lineItem->uniqueID()) {
                descriptor->internalDescriptor = element;
                break;
            }
    return descriptor;
}

QByteArray ORVLineItemDescriptor::archivedData() const
{
    // The descriptor is held by whoever called; the archive needs it as a shared reference.
    const auto copy = std::make_shared<ORVLineItemDescriptor>(*this);
    // The copy is shallow: the nested descriptors are shared with this object, so the link between
    // internalDescriptor and the transaction's list is kept.
    orv::Error error;
    const QByteArray data =
        orv::KeyedArchiver::archivedData(QVariant::fromValue(orv::CodingRef(copy)), orv::PropertyListFormat::Binary, &error);
    // The empty data is returned as it is. pasteboardItemForLineItem still stores it beside the
    // text, and descriptorFromArchivedData answers it with null.
    if (data.isEmpty())
        qCWarning(orvApplicationLog, "A line item could not be archived: %s", qPrintable(error.localizedDescription()));
    return data;
}

std::optional<ORVMPasteboardItem> ORVLineItemDescriptor::pasteboardItemForLineItem(const std::shared_ptr<ORVCAccountingLineItem>& lineItem)
{
    const auto descriptor = makeWithLineItem(lineItem);
    if (!descriptor)
        return std::nullopt;
    ORVMPasteboardItem item;
    item.insert(lineItemDescriptorUTType(), descriptor->archivedData());
    // The text holds the line as tab-separated columns, and the same bytes serve both text types.
    // If the writer has no text, both entries are empty but still present.
    ORVFTabularDataWriter writer(ORVFTabularDelimiterTab);
    ORVLineItemTabularRows::writeLineItems({lineItem}, false, writer);
    const QByteArray text = writer.string().value_or(QString()).toUtf8();
    item.insert(plainTextType(), text);
    item.insert(tabSeparatedTextType(), text);
    return item;
}

std::shared_ptr<ORVLineItemDescriptor> ORVLineItemDescriptor::descriptorFromArchivedData(const QByteArray& data)
{
    // Checked before anything is parsed, so an oversized archive costs no decoding work.
    if (data.isEmpty() || data.size() > maximumArchiveSize)
        return nullptr;
    orv::KeyedUnarchiver unarchiver;
    // Each class that can occur in the tree is registered with its decode function. The names must
    // match those the decoders ask for, so a new descriptor class needs a line here as well as an
    // encode and decode pair.
    unarchiver.registerClass(QStringLiteral("ORVLineItemDescriptor"), &ORVLineItemDescriptor::decode);
    unarchiver.registerClass(QStringLiteral("ORVDataStoreDescriptor"), &ORVDataStoreDescriptor::decode);
    unarchiver.registerClass(QStringLiteral("ORVCurrencyInternalDescriptor"), &ORVCurrencyInternalDescriptor::decode);
    unarchiver.registerClass(QStringLiteral("ORVAccountInternalDescriptor"), &ORVAccountInternalDescriptor::decode);
    unarchiver.registerClass(QStringLiteral("ORVSecurityInternalDescriptor"), &ORVSecurityInternalDescriptor::decode);
    unarchiver.registerClass(QStringLiteral("ORVTransactionTypeInternalDescriptor"), &ORVTransactionTypeInternalDescriptor::decode);
    unarchiver.registerClass(QStringLiteral("ORVTransactionInternalDescriptor"), &ORVTransactionInternalDescriptor::decode);
    unarchiver.registerClass(QStringLiteral("ORVLineItemInternalDescriptor"), &ORVLineItemInternalDescriptor::decode);
    unarchiver.registerClass(QStringLiteral("ORVSecurityLineItemInternalDescriptor"), &ORVSecurityLineItemInternalDescriptor::decode);
    orv::Error error;
    const QVariant root = unarchiver.decodeRootObject(data, {QStringLiteral("ORVLineItemDescriptor")}, &error);
    // A failure anywhere in the tree, such as a wrong element among the line items, discards the
    // whole result and not just the part concerned.
    if (unarchiver.hasFailed())
        return nullptr;
    return std::dynamic_pointer_cast<ORVLineItemDescriptor>(root.value<orv::CodingRef>());
}

std::shared_ptr<ORVLineItemDescriptor> ORVLineItemDescriptor::lineItemDescriptorForPasteboardItem(const ORVMPasteboardItem& item)
{
    // An item without this type, for instance plain text from elsewhere, gives null without any
    // decoding.
    const auto found = item.constFind(lineItemDescriptorUTType());
    return found == item.constEnd() ? nullptr : descriptorFromArchivedData(*found);
}

QString ORVLineItemDescriptor::simpleDescriptionForLineItem(const ORVCAccountingLineItem& lineItem)
{
    // Built on the first call and reused by later ones; the date style is short and the time is
    // left out.
    static const ORVFDateFormatter shortDates = [] {
        ORVFDateFormatter formatter;
        formatter.setDateStyle(orv::DateFormatter::Style::Short);
        formatter.setTimeStyle(orv::DateFormatter::Style::None);
        return formatter;
    }();
    const auto transaction = lineItem.transaction();
    const auto account = lineItem.account();
    const auto currency = account ? account->currency() : nullptr;
    const auto info = currency ? currency->currencyInfo() : nullptr;
    // The chain stops at the first missing link, and without a formatter the amount falls back to
    // its plain decimal text. A missing amount gives an empty text, not a zero.
    const auto formatter = info ? info->formatter() : nullptr;
    const std::optional<orv::Decimal> amount = lineItem.transactionAmount();
    const QString date = transaction && transaction->date() ? shortDates.stringFromDate(*transaction->date()) : QString();
    const QString amountText = amount ? (formatter ? formatter->stringFromNumber(*amount) : amount->toString()) : QString();
    // The two blanks stay even when a part is empty, so a line without an amount ends in a blank.
    // All three texts are filled in by one call, which keeps a title containing "%3" from being
    // taken for a placeholder.
    return QStringLiteral("%1 %2 %3").arg(date, transaction ? transaction->title() : QString(), amountText);
}

std::optional<orv::Date> ORVLineItemDescriptor::transactionDate() const
{
    // No value can mean two things: there is no transaction descriptor, or the transaction has no
    // date.
    return transactionDescriptor ? transactionDescriptor->date : std::nullopt;
}

std::shared_ptr<ORVCAccountingLineItem> ORVLineItemDescriptor::resolveLineItemInContext(ORVCAccountingContext& context, bool) const
{
    // Looks for the original line by id and tries no substitute, unlike the resolve methods for
    // accounts and currencies. The context isn't changed to make up for a line that isn't found.
    if (!internalDescriptor || (dataStoreDescriptor && !dataStoreDescriptor->matchesDataStoreOfAccountingContext(context, false)))
        return nullptr;
    return lineItemForId(context, internalDescriptor->uniqueID);
}

// Makes a copy in the given account and leaves the original alone, so it also works when
// resolveLineItemInContext finds nothing. Both the transaction and the lead line must be present
// in the descriptor; null otherwise.
std::shared_ptr<ORVCAccountingLineItem>
ORVLineItemDescriptor::duplicateLineItemInAccount(const std::shared_ptr<ORVCAccountingAccountBase>& account) const
{
    if (!account || !transactionDescriptor || !internalDescriptor)
        return nullptr;
    return transactionDescriptor->insertNewLineItemWithDescriptor(internalDescriptor, account);
}

void ORVLineItemDescriptor::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    coder.encodeObject(dataStoreDescriptor ? QVariant::fromValue(orv::CodingRef(dataStoreDescriptor)) : QVariant(),
                       QStringLiteral("dataStoreDescriptor"));
    coder.encodeObject(transactionDescriptor ? QVariant::fromValue(orv::CodingRef(transactionDescriptor)) : QVariant(),
                       QStringLiteral("transactionDescriptor"));
    // This is the object already written within the transaction's lines. The decoded reference has
    // to lead to that same object again, because insertNewLineItemWithDescriptor compares
    // pointers.
    coder.encodeObject(internalDescriptor ? QVariant::fromValue(orv::CodingRef(internalDescriptor)) : QVariant(),
                       QStringLiteral("internalDescriptor"));
}

QVariant ORVLineItemDescriptor::decode(orv::KeyedUnarchiver& coder)
{
    auto descriptor = std::make_shared<ORVLineItemDescriptor>();
    // A missing or wrong part becomes null without failing the archive. The methods that use these
    // members therefore test them first: resolving needs internalDescriptor, duplicating needs the
    // transaction as well.
    descriptor->dataStoreDescriptor = lineItemDescriptorDecodeObject<ORVDataStoreDescriptor>(coder, QStringLiteral("dataStoreDescriptor"),
                                                                                             QStringLiteral("ORVDataStoreDescriptor"));
    descriptor->transactionDescriptor = lineItemDescriptorDecodeObject<ORVTransactionInternalDescriptor>(
        coder, QStringLiteral("transactionDescriptor"), QStringLiteral("ORVTransactionInternalDescriptor"));
    descriptor->internalDescriptor = lineItemDescriptorDecodeObject<ORVLineItemInternalDescriptor>(
        coder, QStringLiteral("internalDescriptor"), QStringLiteral("ORVLineItemInternalDescriptor"));
    return lineItemDescriptorAnswer(descriptor);
}
