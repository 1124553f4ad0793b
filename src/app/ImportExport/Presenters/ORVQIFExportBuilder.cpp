/*
 * Walks the given accounts, categories and securities and hands them to a QIF writer in a fixed
 * order: account list, category list, one transaction list per account, then securities. Each line
 * item goes through writeLineItem, which picks the investment or the bank form by the account's
 * subtype. A transaction between two exported accounts is written once from each side, and
 * mainQIFLineItem decides which side carries the details and which only points at the other. When
 * data is obscured, account names come from a map filled before anything is written. Every step
 * returns false on a failed write, which ends the export.
 */
#include "ImportExport/Presenters/ORVQIFExportBuilder.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBaseClassTables.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Progress/ORVFProgressItem.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>

namespace {

QString qifExportBuilderText(const char* text)
{
    return QCoreApplication::translate("ORVQIFExportBuilder", text);
}

// Null when the line item has no security data, as for plain cash in an investment account, so
// callers test the result before use.
std::shared_ptr<ORVCAccountingSecurityLineItem> qifExportSecurityData(const ORVCAccountingLineItem& lineItem)
{
    return std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem.securityLineItem());
}

QStringList qifExportTagNames(const ORVCAccountingLineItem& lineItem)
{
    QStringList names;
    for (const auto& object : lineItem.orderedTagsByName()) {
        if (const auto tag = std::dynamic_pointer_cast<ORVCAccountingTag>(object))
            names.append(tag->name());
    }
    return names;
}

// A text never set (null) leaves its line out; an empty one still writes it.
std::optional<QString> qifExportOptionalText(const QString& text)
{
    if (text.isNull())
        return std::nullopt;
    return text;
}

// Reconciled (a line item on a statement) is "CR", cleared "Cc", neither no "C" line at all.
qint32 qifExportClearedState(const ORVCAccountingLineItem& lineItem)
{
    switch (lineItem.reconciledState()) {
    case ORVCAccountingLineItem::Reconciled:
        return ORVFQIFClearedStateReconciled;
    case ORVCAccountingLineItem::Cleared:
        return ORVFQIFClearedStateCleared;
    default:
        return ORVFQIFClearedStateNone;
    }
}

std::optional<QString> qifExportReferenceNumber(const ORVCAccountingTransaction& transaction)
{
    // A stored 0 counts as no number, like an unset one: 0 gives no reference, 1043 gives "1043".
    const std::optional<qint64> number = transaction.checkNumber();
    if (!number || *number == 0)
        return std::nullopt;
    return QString::number(*number);
}

// Separates the two ways QIF names another side: a balance sheet account is written as a transfer,
// anything else as a category.
bool qifExportIsBalanceSheet(const ORVCAccountingAccountBase& account)
{
    return account.accountKind() == ORVCAccountKindBalanceSheet;
}

// The account's opening balance: the balance adjustment that is its first line item in register
// order, its other side uncategorised (as the new-account assistant enters it).
bool qifExportIsOpeningBalance(const ORVCAccountingLineItem& lineItem, const ORVCAccountingTransaction& transaction)
{
    // These tests come before the lookup below so that the account's whole ordered list is fetched
    // only for an unsplit adjustment whose other side has no account.
    if (!transaction.adjustment() || transaction.isSplit())
        return false;
    for (const auto& sibling : lineItem.orderedSiblingLineItems())
        if (sibling->account())
            return false;
    const auto account = lineItem.account();
    const auto lineItems = account ? orderedLineItems(*account) : ORVCAccountingLineItemRefs();
    // Compared by address, so the ordered list has to hold the very object the caller passed. A
    // later balance adjustment fails here and is written as an ordinary transaction.
    return !lineItems.isEmpty() && lineItems.first().get() == &lineItem;
}

// The shares held in the account just before the line item (register order).
orv::Decimal qifExportSharesBefore(const ORVCAccountingLineItem& lineItem, const ORVCAccountingSecurityLineItem& data)
{
    orv::Decimal held;
    const auto account = lineItem.account();
    if (!account)
        return held;
    for (const auto& earlier : orderedSecurityLineItemsForSecurity(*account, data.security())) {
        // Stopping before the line item keeps a split's own added shares out of the holding.
        // Earlier entries of +100 and -40 give 60; entries without a share count add nothing.
        if (earlier.get() == &lineItem)
            break;
        if (const auto earlierData = qifExportSecurityData(*earlier)) {
            if (const auto shares = earlierData->shares())
                held = held + *shares;
        }
    }
    return held;
}

// The new shares per ten old a split gives, as QIF readers take a split's quantity back; none
// without a holding before the split.
ORVFAmount qifExportSplitRatio(const ORVCAccountingLineItem& lineItem, const ORVCAccountingSecurityLineItem& data)
{
    const orv::Decimal held = qifExportSharesBefore(lineItem, data);
    // This also keeps a zero holding from reaching the division below as its divisor.
    if (held.sign() <= 0)
        return std::nullopt;
    const orv::Decimal added = data.shares().value_or(orv::Decimal());
    orv::Error error;
    // With 50 held and 50 added, (50 + 50) * 10 / 50 gives 20, a two-for-one split. With 100 held
    // and 50 added it gives 15, three for two; with 100 held and -50 added it gives 5, one for
    // two. A missing share count is taken as zero and gives 10, no change.
    const orv::Decimal ratio = (held + added).multiplyingByPowerOf10(1).dividing(held, nullptr, &error);
    if (error)
        return std::nullopt;
    return ratio;
}

} // namespace

ORVQIFExportBuilder::ORVQIFExportBuilder(QList<AccountRef> accounts, QList<AccountRef> categories, QList<SecurityRef> securities,
                                         std::optional<orv::Date> startDate, std::optional<orv::Date> endDate)
    : m_accounts(std::move(accounts)), m_categories(std::move(categories)), m_securities(std::move(securities)), m_startDate(startDate),
      m_endDate(endDate), m_uniqueIdSource(&orvfGenerateUniqueId)
{
}

// ---- Tables ----

qint32 ORVQIFExportBuilder::qifTypeForAccount(const ORVCAccountingAccountBase& account)
{
    // The result goes both into the account list and into the heading of the account's transaction
    // list, so the two agree. It does not choose the form of the records:
    // accountIsQIFInvestmentType does that from the subtype.
    switch (account.accountClass()) {
    case ORVCAccountClassCash:
        return ORVFQIFAccountTypeCash;
    case ORVCAccountClassRevolvingDebt:
    case ORVCAccountClassCreditCard:
    case ORVCAccountClassLineOfCredit:
    case ORVCAccountClassHomeEquityLineOfCredit:
        return ORVFQIFAccountTypeCreditCard;
    case ORVCAccountClassInvestment:
    case ORVCAccountClassIndividualRetirementAccount:
    case ORVCAccountClassSEP:
    case ORVCAccountClass529:
    case ORVCAccountClassMutualFund:
        return ORVFQIFAccountTypeInvestment;
    case ORVCAccountClass401K:
    case ORVCAccountClass403B:
        return ORVFQIFAccountTypeRetirement;
    case ORVCAccountClassAsset:
    case ORVCAccountClassRealEstate:
    case ORVCAccountClassAutomobile:
    case ORVCAccountClassCollectible:
    case ORVCAccountClassArtwork:
    case ORVCAccountClassCertificateOfDeposit:
    case ORVCAccountClassHealthSavingsAccount:
        return ORVFQIFAccountTypeOtherAsset;
    case ORVCAccountClassLiability:
    case ORVCAccountClassLoan:
    case ORVCAccountClassMortgage:
    case ORVCAccountClassAutoLoan:
        return ORVFQIFAccountTypeOtherLiability;
    default: // checking, savings, money market, student loans and every other class
        return ORVFQIFAccountTypeBank;
    }
}

bool ORVQIFExportBuilder::accountIsQIFInvestmentType(const ORVCAccountingAccountBase& account)
{
    // Tests the subtype, not the class used by the table above. Both mainQIFLineItem and
    // writeLineItem depend on this one answer, so the choice of main side and the record form stay
    // in step.
    return account.accountSubType() == ORVCAccountSubTypeInvestment;
}

qint32 ORVQIFExportBuilder::qifSecurityTypeForSecurity(const ORVCAccountingSecurity& security)
{
    switch (security.securityType()) {
    case 2:
        return ORVFQIFSecurityTypeCD;
    case 3:
        return ORVFQIFSecurityTypeBond;
    case 4:
        return ORVFQIFSecurityTypeMutualFund;
    default: // 1 stock and any other
        return ORVFQIFSecurityTypeStock;
    }
}

qint32 ORVQIFExportBuilder::qifSecurityRiskTypeForSecurity(const ORVCAccountingSecurity&)
{
    // The same risk type is given for each security; nothing about the security is looked at.
    return ORVFQIFSecurityRiskTypeGrowth;
}

// Picks the line item whose account gets the full record of a transaction. The transaction's own
// main line item serves unless it lies in an investment account; then a line item in an ordinary
// account is preferred, so that the investment side becomes a transfer to or from it. The result
// is null when the transaction has no main line item.
ORVQIFExportBuilder::LineItemRef ORVQIFExportBuilder::mainQIFLineItem(const ORVCAccountingTransaction& transaction)
{
    const LineItemRef main = transaction.mainLineItem();
    const auto mainAccount = main ? main->account() : nullptr;
    if (!mainAccount || !accountIsQIFInvestmentType(*mainAccount))
        return main;
    LineItemRef candidate;
    for (const auto& lineItem : transaction.orderedLineItems()) {
        const auto account = lineItem->account();
        // Passed over are line items without an account, those in investment accounts, and those
        // whose account is not a primary one.
        if (!account || accountIsQIFInvestmentType(*account) || !std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(account))
            continue;
        candidate = lineItem;
        // The first account that money leaves wins at once. Otherwise the loop runs on and the
        // last fitting line item is kept: for savings +200 followed by checking +300, checking is
        // chosen. Only the sign matters here, so the conversion to double loses nothing of use.
        if (lineItem->accountAmount().toDouble() < 0)
            return candidate;
    }
    return candidate ? candidate : main;
}

bool ORVQIFExportBuilder::isMainQIFLineItem(const LineItemRef& lineItem, const ORVCAccountingTransaction& transaction)
{
    // The null test matters: without it a null line item would equal the null main of a
    // transaction that has none.
    return lineItem && lineItem == mainQIFLineItem(transaction);
}

// Looks first for value moved to another account (distribution 2), then for value reinvested
// (distribution 3), and only then at the plain base type. The order matters because the same base
// type gives different actions: 301 is DivX when moved, ReinvDiv when reinvested and Div
// otherwise. A result of 0 means a cash record without an investment action.
qint32 ORVQIFExportBuilder::qifInvestmentActionForLineItem(const ORVCAccountingLineItem& lineItem)
{
    const auto transaction = lineItem.transaction();
    const auto type = transaction ? transaction->transactionType() : nullptr;
    const qint64 baseType = type ? type->baseType() : 0;
    const auto data = qifExportSecurityData(lineItem);
    const qint64 distribution = data ? data->distributionType() : 0;
    // Missing security data or an unset share count gives 0, which the two choices below treat
    // like a negative count: +10 shares choose the "in" actions, -10 and 0 the "out" ones.
    const int sharesSign = data ? data->shares().value_or(orv::Decimal()).sign() : 0;
    const qint32 inOrOut = sharesSign > 0 ? ORVFQIFInvestmentActionXIn : ORVFQIFInvestmentActionXOut;
    const qint32 sharesInOrOut = sharesSign > 0 ? ORVFQIFInvestmentActionShrsIn : ORVFQIFInvestmentActionShrsOut;

    // The distribution value counts only if the transaction type permits it; otherwise the line
    // item falls through to the plain table below.
    if (type && type->canTransferSecurityValue() && distribution == 2) {
        switch (baseType) {
        case 100:
            return ORVFQIFInvestmentActionBuyX;
        case 101:
            return ORVFQIFInvestmentActionSellX;
        case 103:
            return ORVFQIFInvestmentActionBuyToCoverX;
        case 104:
            return ORVFQIFInvestmentActionSellShortX;
        case 301:
            return ORVFQIFInvestmentActionDivX;
        case 302:
            return ORVFQIFInvestmentActionCGShortX;
        case 303:
            return ORVFQIFInvestmentActionCGLongX;
        default:
            return inOrOut;
        }
    }
    // Only a dividend has its own reinvestment action here. Other reinvested income is recorded by
    // its effect on the holding: a 303 that adds 2.5 shares becomes ShrsIn.
    if (type && type->canReinvestSecurityValue() && distribution == 3)
        return baseType == 301 ? ORVFQIFInvestmentActionReinvDiv : sharesInOrOut;
    switch (baseType) {
    case 1:
    case 2:
    case 3:
    case 4:
        return 0; // cash
    case 100:
    case 102:
        return ORVFQIFInvestmentActionBuy;
    case 101:
    case 105:
        return ORVFQIFInvestmentActionSell;
    case 103:
        return ORVFQIFInvestmentActionBuyToCover;
    case 104:
        return ORVFQIFInvestmentActionSellShort;
    case 210:
    case 211:
        // A move of no shares is a cash record, so the "out" choice made above for a zero count
        // does not apply here, while case 212 does use it.
        return sharesSign == 0 ? 0 : sharesInOrOut;
    case 212:
        return inOrOut;
    case 250:
        // writeInvestmentLineItem does not get here for a split, since it writes that record
        // before asking for an action.
        return ORVFQIFInvestmentActionStkSplit;
    case 300:
    case 310:
        return ORVFQIFInvestmentActionMiscInc;
    case 301:
        return ORVFQIFInvestmentActionDiv;
    case 302:
        return ORVFQIFInvestmentActionCGShort;
    case 303:
        return ORVFQIFInvestmentActionCGLong;
    case 304: // interest neither moved out nor reinvested
        return ORVFQIFInvestmentActionIntInc;
    default:
        // A line item without a transaction or a transaction type has base type 0 and also ends
        // here: it is logged and treated as cash.
        ORVFLog("Our switch didn't get the transaction type: %1", baseType);
        return 0;
    }
}

// ---- Names ----

void ORVQIFExportBuilder::makeNeutralNames()
{
    // Clearing first means that each run draws a fresh set of names. Only the accounts being
    // exported get one, and otherSideName relies on that to recognise an account outside the
    // export.
    m_obscuredAccountNameMap.clear();
    QSet<QString> taken;
    for (const auto& account : std::as_const(m_accounts)) {
        const QString className = ORVCAccountingAccountBase::displayableNameForAccountClass(account->accountClass()).value_or(QString());
        QString name;
        // Drawn again on a clash: two accounts of one class must not share a name, or the
        // transfers between them could not be told apart.
        for (int attempt = 0; attempt < 64 && (name.isEmpty() || taken.contains(name)); ++attempt)
            name = qifExportBuilderText("%1 %2").arg(className, m_uniqueIdSource().left(3));
        // Reached with a clash only when all 64 draws were taken. Counting up from 2 must end,
        // since the set of taken names is finite; a class named "Checking" would then give
        // "Checking 2", "Checking 3" and so on.
        for (int number = 2; taken.contains(name); ++number)
            name = qifExportBuilderText("%1 %2").arg(className, QString::number(number));
        taken.insert(name);
        m_obscuredAccountNameMap.insert(account->uniqueId(), name);
    }
}

QString ORVQIFExportBuilder::exportedName(const ORVCAccountingAccountBase& account) const
{
    // For accounts of the export only: any other account would get a null name here, where
    // otherSideName returns no value that a caller can test.
    if (m_obscureSensitiveData)
        return m_obscuredAccountNameMap.value(account.uniqueId());
    return account.name();
}

// Without a value when names are obscured and the account has no neutral one, which is the case
// for a category that is not among the exported accounts. Callers then leave the name out instead
// of showing the real one.
std::optional<QString> ORVQIFExportBuilder::otherSideName(const ORVCAccountingAccountBase& account) const
{
    if (!m_obscureSensitiveData)
        return account.fullName();
    const auto found = m_obscuredAccountNameMap.constFind(account.uniqueId());
    if (found == m_obscuredAccountNameMap.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<QString> ORVQIFExportBuilder::transferName(const ORVCAccountingAccountBase& account) const
{
    // The plain name is the text that exportedName puts in the account list, so a transfer can be
    // matched to its account; otherSideName gives the full name instead.
    if (!m_obscureSensitiveData)
        return account.name();
    return otherSideName(account);
}

std::optional<QString> ORVQIFExportBuilder::payee(const ORVCAccountingTransaction& transaction) const
{
    // Written even where the transaction has no title, so the result does not show which ones had
    // a payee. memo() does the same for notes.
    if (m_obscureSensitiveData)
        return qifExportBuilderText("***PAYEE REDACTED***");
    return qifExportOptionalText(transaction.title());
}

std::optional<QString> ORVQIFExportBuilder::memo(const QString& text) const
{
    if (m_obscureSensitiveData)
        return qifExportBuilderText("***REDACTED***");
    return qifExportOptionalText(text);
}

// ---- Progress ----

void ORVQIFExportBuilder::setProgressMessage(const QString& message) const
{
    if (m_progressItem)
        m_progressItem->setMessage(message);
}

void ORVQIFExportBuilder::setProgressValue(double value) const
{
    if (m_progressItem)
        m_progressItem->updateValue(std::clamp(value, 0.0, 1.0), 0.0, 1.0);
}

// ---- The document ----

bool ORVQIFExportBuilder::process(ORVFQIFDataWriter& writer, orv::Error* error)
{
    // Must come before the first list: the account list, the transaction headings and the
    // transfers all look names up in this one map, and names drawn again later would no longer
    // match those already written.
    makeNeutralNames();
    if (m_progressItem)
        m_progressItem->setIndeterminate(false);
    if (!writer.beginWriting(error) || !writeAccountList(m_accounts, writer, error) || !writeCategoryList(m_categories, writer, error))
        return false;
    // Securities count as steps although only accounts advance the bar: three accounts and one
    // security give 0.25, 0.5 and 0.75, leaving the rest for the security list.
    const double steps = double(m_accounts.size() + m_securities.size());
    qsizetype written = 0;
    for (const auto& account : std::as_const(m_accounts)) {
        setProgressMessage(qifExportBuilderText("Exporting account \"%1\"...").arg(account->name()));
        if (!writeAccountTransactions(account, writer, error))
            return false;
        setProgressValue(steps > 0 ? double(++written) / steps : 1.0);
    }
    // Without securities no list is opened at all, whereas the account and category lists are
    // written even when empty.
    if (!m_securities.isEmpty() && !writeSecurityList(writer, error))
        return false;
    return writer.endWriting(error);
}

bool ORVQIFExportBuilder::writeAccountList(const QList<AccountRef>& accounts, ORVFQIFDataWriter& writer, orv::Error* error)
{
    if (!writer.beginAccountList(error))
        return false;
    for (const auto& account : accounts) {
        // The balance after the account's newest transaction.
        const orv::Decimal balance = balanceByDate(*account, orv::Date::distantFuture());
        // The balance takes in transactions outside the export's dates, so it need not equal the
        // sum of the records written for the account.
        if (!writer.writeAccountName(exportedName(*account), qifTypeForAccount(*account), memo(account->note()), balance, std::nullopt,
                                     std::nullopt, error))
            return false;
    }
    return writer.endAccountList(error);
}

bool ORVQIFExportBuilder::writeCategoryList(const QList<AccountRef>& categories, ORVFQIFDataWriter& writer, orv::Error* error)
{
    if (!writer.beginCategoryList(error))
        return false;
    for (const auto& category : categories) {
        const auto asCategory = std::dynamic_pointer_cast<ORVCAccountingCategory>(category);
        // An entry that is not a category object is listed as income, as is any category not
        // marked as an expense.
        const qint32 type = asCategory && asCategory->expense() ? ORVFQIFCategoryTypeExpense : ORVFQIFCategoryTypeIncome;
        if (!writer.writeCategoryName(category->fullName(), type, memo(category->note()), false, std::nullopt, error))
            return false;
    }
    return writer.endCategoryList(error);
}

bool ORVQIFExportBuilder::writeAccountTransactions(const AccountRef& account, ORVFQIFDataWriter& writer, orv::Error* error)
{
    // The register's rows hold the transactions they loaded while the records are written: let go,
    // every transaction would be read again by the prefetch below.
    const std::optional<ORVCAccountingRegisterRows> rows = orderedRegisterRows(*account, {});
    // An account without rows counts as a success and gets no heading. One whose line items all
    // fall outside the dates does get a heading, with no records under it.
    if (!rows || rows->lineItems.isEmpty())
        return true;
    const ORVCAccountingLineItemRefs& lineItems = rows->lineItems;
    // Every record reads its transaction, the transaction's other line items and the tags: read
    // them for the whole account at once rather than one query per line item. Held while writing,
    // the transaction types too: a three-line transaction reads its type to tell whether it is a
    // split, and a type nothing holds is read again for every one of them.
    QList<orv::ManagedObjectRef> held;
    // The list that keeps the objects alive is declared outside this block so that it lasts until
    // the last record is written. Without a context the prefetch is skipped and writing goes on.
    if (const auto context = account->managedObjectContext()) {
        QList<orv::ManagedObjectRef> objects;
        objects.reserve(lineItems.size());
        for (const auto& lineItem : lineItems)
            objects.append(lineItem);
        held = context->prefetchRelationships(
            objects,
            {QStringLiteral("pTransaction.lineItems.pTags"), QStringLiteral("pTransaction.pTransactionType"), QStringLiteral("pTags")});
    }
    if (!writer.beginTransactionListAccountName(exportedName(*account), qifTypeForAccount(*account), error))
        return false;
    for (const auto& lineItem : lineItems) {
        const auto transaction = lineItem->transaction();
        const std::optional<orv::Date> date = transaction ? transaction->date() : std::nullopt;
        // Both bounds are inclusive and a missing one is open: from 1 March to 31 March, records
        // of both those days are written and one of 1 April is not. Undated transactions are left
        // out whatever the bounds.
        if (!date || (m_endDate && *m_endDate < *date) || (m_startDate && *date < *m_startDate))
            continue;
        if (!writeLineItem(lineItem, writer, error))
            return false;
    }
    return writer.endTransactionList(error);
}

bool ORVQIFExportBuilder::writeSecurityList(ORVFQIFDataWriter& writer, orv::Error* error)
{
    if (!writer.beginSecurityList(error))
        return false;
    setProgressMessage(qifExportBuilderText("Exporting securities"));
    for (const auto& security : std::as_const(m_securities)) {
        if (!writer.writeSecurityName(security->name(), security->symbol(), qifSecurityTypeForSecurity(*security),
                                      qifSecurityRiskTypeForSecurity(*security), error))
            return false;
    }
    return writer.endSecurityList(error);
}

// ---- Transaction records ----

bool ORVQIFExportBuilder::writeLineItem(const LineItemRef& lineItem, ORVFQIFDataWriter& writer, orv::Error* error)
{
    const auto transaction = lineItem ? lineItem->transaction() : nullptr;
    const auto account = lineItem ? lineItem->account() : nullptr;
    if (!transaction || !account)
        return true; // nothing to describe: a line item outside a transaction or account
    const bool written = accountIsQIFInvestmentType(*account) ? writeInvestmentLineItem(lineItem, *transaction, writer, error)
                                                              : writeBankLineItem(lineItem, *transaction, writer, error);
    // The end of the record is written here for both forms, so the form methods must leave it
    // open. After a failed write it is skipped.
    return written && writer.endTransaction(error);
}

bool ORVQIFExportBuilder::writeInvestmentLineItem(const LineItemRef& lineItem, const ORVCAccountingTransaction& transaction,
                                                  ORVFQIFDataWriter& writer, orv::Error* error)
{
    const orv::Date date = transaction.date().value_or(orv::Date());
    const qint32 cleared = qifExportClearedState(*lineItem);
    const auto data = qifExportSecurityData(*lineItem);
    const auto type = transaction.transactionType();
    const std::optional<QString> securityName = data && data->security() ? std::optional<QString>(data->security()->name()) : std::nullopt;

    // A split is handled before the rest because its quantity is a ratio, not a number of shares,
    // and it has no price, amount or other side. Without security data or an earlier holding the
    // ratio stays unset.
    if (type && type->baseType() == 250) {
        const ORVFAmount ratio = data ? qifExportSplitRatio(*lineItem, *data) : std::nullopt;
        return writer.writeInvestmentSplitSecurity(securityName, date, ratio, cleared, memo(transaction.note()), error);
    }

    const qint32 action = qifInvestmentActionForLineItem(*lineItem);
    const ORVFAmount price = data ? data->pricePerShare() : std::nullopt;
    // The action carries the direction, so the count loses its sign: a sale stored as -10 shares
    // is written as Sell with 10.
    const ORVFAmount quantity = data && data->shares() ? ORVFAmount(data->shares()->absolute()) : std::nullopt;
    const orv::Decimal commission = data ? data->commission().value_or(orv::Decimal()) : orv::Decimal();
    // Kept with its sign when there is no security data, since a cash record has no action to tell
    // money in from money out. With security data it is replaced below by an absolute amount.
    orv::Decimal amount = lineItem->accountAmount();
    if (data) {
        // Income paid out in cash or moved to another account is the record's amount: moved out,
        // the cash amount left in this account is zero, and readers would book a zero income.
        const std::optional<orv::Decimal> income = data->income();
        const bool paidOut = data->distributionType() == 1 || data->distributionType() == 2;
        // A dividend of 25 moved to another account has income 25 and a remaining amount of 0; the
        // record gets 25. When the income is unset or was reinvested, the data's own amount is
        // used.
        amount = (income && paidOut ? *income : data->amount()).absolute();
    }

    const LineItemRef main = mainQIFLineItem(transaction);
    // This account holds the main side, for example when no ordinary account takes part. The
    // account of the last sibling then serves as the category, and a transaction with no other
    // line item has none.
    if (main == lineItem) {
        const auto siblings = lineItem->orderedSiblingLineItems();
        const auto otherAccount = siblings.isEmpty() ? nullptr : siblings.last()->account();
        const std::optional<QString> category = otherAccount ? std::optional<QString>(otherAccount->fullName()) : std::nullopt;
        return writer.writeInvestmentTransactionType(action, securityName, date, price, quantity, commission, amount, cleared,
                                                     payee(transaction), memo(transaction.note()), category, error);
    }
    const auto mainAccount = main ? main->account() : nullptr;
    const std::optional<QString> transferAccount = mainAccount ? transferName(*mainAccount) : std::nullopt;
    // Without a name to give (an account outside the export, obscured), the record names no
    // transfer at all rather than an empty account "[]".
    if (!transferAccount)
        return writer.writeInvestmentTransactionType(action, securityName, date, price, quantity, commission, amount, cleared,
                                                     payee(transaction), memo(transaction.note()), std::nullopt, error);
    // The main line item is known to exist here, because the transfer name was taken from its
    // account. Its own amount goes along as the transferred sum, next to the amount of the
    // investment record.
    return writer.writeInvestmentTransferType(action, securityName, date, price, quantity, commission, amount, cleared, payee(transaction),
                                              memo(transaction.note()), *transferAccount, main->accountAmount(), error);
}

// Writes one of four shapes: the main side of a split with its items, another side of a split as a
// single transfer, an opening balance, or a plain two-sided record. The split test has to come
// first, since the code after it takes the last sibling as the only other side.
bool ORVQIFExportBuilder::writeBankLineItem(const LineItemRef& lineItem, const ORVCAccountingTransaction& transaction,
                                            ORVFQIFDataWriter& writer, orv::Error* error)
{
    const orv::Decimal amount = lineItem->accountAmount();
    const orv::Date date = transaction.date().value_or(orv::Date());
    const qint32 cleared = qifExportClearedState(*lineItem);
    const std::optional<QString> reference = qifExportReferenceNumber(transaction);
    const std::optional<QString> payeeText = payee(transaction);
    // The transaction's note, else the memo the register's editor keeps on the line item itself
    // (as the tax export reads it): a memo typed for the transaction is never left out.
    const std::optional<QString> memoText =
        memo(transaction.note().isEmpty() && !lineItem->memo().isEmpty() ? lineItem->memo() : transaction.note());

    if (transaction.isSplit()) {
        const LineItemRef main = mainQIFLineItem(transaction);
        // Only the main account lists the items; any other account in the split shows just its own
        // share as a transfer with the main one. For pay of 2000 with 1800 to checking as the main
        // side and 200 to savings, savings gets a transfer of 200 naming checking.
        if (main != lineItem) {
            const auto mainAccount = main ? main->account() : nullptr;
            const std::optional<QString> account = mainAccount ? transferName(*mainAccount) : std::nullopt;
            return writer.writeNonInvestmentTransferAmount(amount, date, cleared, reference, payeeText, memoText, std::nullopt, account,
                                                           qifExportTagNames(*lineItem), error);
        }
        // The head of the split goes first, with the whole amount for this account; the items that
        // follow belong to it.
        if (!writer.writeNonInvestmentSplitTransactionAmount(amount, date, cleared, reference, payeeText, memoText, std::nullopt, error))
            return false;
        for (const auto& other : lineItem->orderedSiblingLineItems()) {
            const auto otherAccount = other->account();
            const std::optional<QString> name = otherAccount ? otherSideName(*otherAccount) : std::nullopt;
            const QStringList tags = qifExportTagNames(*other);
            const std::optional<QString> otherMemo = memo(other->memo());
            bool written = false;
            // Testing the name first also covers a missing account, so the next branch can use the
            // account without a check of its own.
            if (!name) // withheld or absent: an empty "S" line keeps the memo and amount with their split
                written = writer.writeNonInvestmentSplitItemAmount(other->accountAmount(), otherMemo, QStringLiteral(""), tags, error);
            else if (qifExportIsBalanceSheet(*otherAccount))
                written = writer.writeNonInvestmentSplitTransferItemAmount(other->accountAmount(), otherMemo, name, tags, error);
            else
                written = writer.writeNonInvestmentSplitItemAmount(other->accountAmount(), otherMemo, name, tags, error);
            if (!written)
                return false;
        }
        return true;
    }

    // An account's opening balance is QIF's opening-balance record: "Opening Balance", a transfer
    // naming the account itself, which readers take for the account's starting balance rather
    // than a deposit or a withdrawal.
    if (const auto account = lineItem->account(); account && qifExportIsOpeningBalance(*lineItem, transaction))
        return writer.writeNonInvestmentTransferAmount(amount, date, cleared, reference, QStringLiteral("Opening Balance"), memoText,
                                                       std::nullopt, exportedName(*account), qifExportTagNames(*lineItem), error);

    const auto siblings = lineItem->orderedSiblingLineItems();
    const auto other = siblings.isEmpty() ? nullptr : siblings.last();
    const auto otherAccount = other ? other->account() : nullptr;
    const std::optional<QString> name = otherAccount ? otherSideName(*otherAccount) : std::nullopt;
    // The tags are taken from the other side's line item, unlike in the split transfer and the
    // opening balance, which use those of the line item being written.
    const QStringList tags = other ? qifExportTagNames(*other) : QStringList();
    if (otherAccount && qifExportIsBalanceSheet(*otherAccount))
        return writer.writeNonInvestmentTransferAmount(amount, date, cleared, reference, payeeText, memoText, std::nullopt, name, tags,
                                                       error);
    // Reached for a category and also for a transaction with no other account, which is then
    // written without a category name.
    return writer.writeNonInvestmentTransactionAmount(amount, date, cleared, reference, payeeText, memoText, std::nullopt, name, tags,
                                                      error);
}
