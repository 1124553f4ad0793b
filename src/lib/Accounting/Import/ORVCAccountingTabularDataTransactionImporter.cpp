/*
 * Feeds the rows of a tabular document to the general transaction importer. An import call builds
 * that importer, names this object as its data source and starts it; the callbacks below then
 * supply the rows and, for a single row, its date, amount, type, texts and category. Rows travel
 * as wrapped objects that the callbacks unwrap. The transaction types are cached for the length of
 * one run. The context is committed here only after the import has succeeded.
 */
#include "Accounting/Import/ORVCAccountingTabularDataTransactionImporter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Import/ORVCAccountingContext_CategoryDescriptor.h"
#include "Accounting/Import/ORVCAccountingTransactionImporter.h"
#include "BankServices/Tabular/ORVCTabularDataDocument.h"
#include "Foundation/Progress/ORVFProgressItem.h"

#include <QCoreApplication>

namespace {

std::shared_ptr<ORVCTabularDataTransaction> tabularImporterRow(const ORVCAccountingImportObject& object)
{
    return object.get<ORVCTabularDataTransaction>();
}

} // namespace

// Reads a leading number and stops at the first other character: " -42a" gives -42. Text that is
// not empty but has no digits, such as "abc", gives 0 rather than nothing.
std::optional<qint64> orvcImportTransactionNumberForText(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    qsizetype position = 0;
    while (position < text.size() && text.at(position).isSpace())
        ++position;
    bool negative = false;
    if (position < text.size() && (text.at(position) == u'-' || text.at(position) == u'+'))
        negative = text.at(position++) == u'-';
    qint64 value = 0;
    for (; position < text.size() && text.at(position) >= u'0' && text.at(position) <= u'9'; ++position) {
        const int digit = text.at(position).unicode() - u'0';
        // Tested before the multiplication, since signed overflow is undefined. With
        // 922337203685477580 read so far, a 7 still fits and gives the largest qint64, while an 8
        // goes to the return, which clamps to the limit on the sign's side and leaves the
        // remaining digits unread.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

QString orvcImportSourceDetails(const QString& payee, const QString& memo)
{
    // The two-argument arg() fills both places in one pass, so a payee that itself contains "%2"
    // is kept as it is. With one text empty the other stands alone, without the dash; with both
    // empty the result is empty.
    if (!payee.isEmpty() && !memo.isEmpty())
        return QStringLiteral("%1 - %2").arg(payee, memo);
    return payee.isEmpty() ? memo : payee;
}

QString ORVCAccountingTabularDataTransactionImporter::lineItemSourceType()
{
    return kORVCAccountingLineItemSourceTabular;
}

void ORVCAccountingTabularDataTransactionImporter::incrementProgressBy(quint64 count)
{
    if (m_progressItem)
        m_progressItem->updateValueByIncrement(double(count));
}

bool ORVCAccountingTabularDataTransactionImporter::importTabularDataTransactionsForImportAccountSpec(
    const SpecRef& spec, const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error)
{
    ORVCAccountingTransactionImporter importer(context);
    // shared_from_this() needs this object to be owned by a shared_ptr already; one on the stack
    // would throw here.
    importer.setDataSource(shared_from_this());
    importer.setSourceType(lineItemSourceType());
    importer.setAutoMatchTransfers(m_autoMatchTransfers);
    importer.setApplyTemplateImportRules(m_applyTemplateImportRules);
    importer.setUseSourceCategories(m_useImportedBankCategories);

    const auto document = spec ? spec->importAccountData().get<ORVCTabularDataDocument>() : nullptr;
    if (m_progressItem) {
        m_progressItem->setIndeterminate(false);
        m_progressItem->updateValue(0, 0, document ? double(document->tabularDataTransactions().size()) : 0);
        m_progressItem->setMessage(QCoreApplication::translate("text", "Importing into %1").arg(spec ? spec->accountName() : QString()));
    }

    orv::Error importError;
    // The cached types come from the context of one run. Clearing before the run keeps types of
    // another context out, and clearing after it drops the references.
    m_typeCache.clear();
    const bool imported = importer.importTransactionsToAccountSpec(spec, true, false, true, &importError);
    // Fetched before the failure return, so the caller can read them after a failed import as
    // well.
    m_unreadableTransactions = importer.unreadableTransactions();
    m_importCounts = importer.importCounts();
    m_typeCache.clear();
    if (!imported) {
        if (error)
            *error = importError;
        return false;
    }
    // The commit decides the result: an import that went through still counts as failed when its
    // changes cannot be committed.
    return context->commitChangesAndWait(error);
}

bool ORVCAccountingTabularDataTransactionImporter::shouldCancelTransactionImporter(Importer&)
{
    // The delegate is held weakly. When none was set, or it has gone, the answer is false and the
    // import runs on.
    const auto delegate = m_delegate.lock();
    return delegate && delegate->shouldCancelTabularDataTransactionImporter(*this);
}

ORVCAccountingTabularDataTransactionImporter::PrimaryAccountRef
ORVCAccountingTabularDataTransactionImporter::findPrimaryAccountForAccountSpec(Importer& importer, const SpecRef& spec)
{
    return spec ? importer.accountingContext()->primaryAccountForId(spec->accountID()) : nullptr;
}

bool ORVCAccountingTabularDataTransactionImporter::didCreatePrimaryAccount(Importer&, const PrimaryAccountRef&, const SpecRef&, orv::Error*)
{
    return true;
}

bool ORVCAccountingTabularDataTransactionImporter::didResolvePrimaryAccount(Importer&, const PrimaryAccountRef&, const SpecRef&,
                                                                            orv::Error*)
{
    return true;
}

ORVCAccountingTabularDataTransactionImporter::Amount
ORVCAccountingTabularDataTransactionImporter::expectedBalanceForAccountSpec(Importer&, const SpecRef&)
{
    return std::nullopt;
}

namespace {

// The columns' headings: the first row when neither its date nor an amount reads.
bool tabularImporterIsHeadingRow(const ORVCTabularDataTransaction& row)
{
    // All three conditions must hold. A first row with a bad date but a readable amount is taken
    // as a transaction, so it can be reported as unreadable instead of vanishing as a heading; a
    // later row is never a heading.
    return row.rowNumber() == 1 && !row.date() && !row.hasReadableAmount();
}

} // namespace

std::optional<ORVCAccountingTabularDataTransactionImporter::ObjectList>
ORVCAccountingTabularDataTransactionImporter::importTransactionsForAccountSpec(Importer&, const SpecRef& spec, bool* moreComing,
                                                                               orv::Error*)
{
    // The rows are handed over in a single batch. The pointer may be null, as
    // allTransactionsForAccountSpec passes it.
    if (moreComing)
        *moreComing = false;
    // A null spec, or one without a tabular document, gives an empty list and not nullopt. Each
    // row is copied into an object of its own, so a wrapped row does not depend on the document's
    // list.
    ObjectList rows;
    if (const auto document = spec ? spec->importAccountData().get<ORVCTabularDataDocument>() : nullptr) {
        rows.reserve(document->tabularDataTransactions().size());
        // The headings are no transaction: they are not handed on (nor counted as skipped).
        for (const ORVCTabularDataTransaction& row : document->tabularDataTransactions())
            if (!tabularImporterIsHeadingRow(row))
                rows.append(ORVCAccountingImportObject::wrap(std::make_shared<ORVCTabularDataTransaction>(row)));
    }
    return rows;
}

std::optional<bool> ORVCAccountingTabularDataTransactionImporter::transactionShouldBeIgnored(Importer&, const Object& transaction)
{
    const auto row = tabularImporterRow(transaction);
    // Only the date decides here: a dated row whose amount does not read passes this test and is
    // named by unreadableTransaction instead.
    return !row || !row->date();
}

std::optional<ORVCAccountingImportUnreadableTransaction>
ORVCAccountingTabularDataTransactionImporter::unreadableTransaction(Importer&, const Object& transaction)
{
    const auto row = tabularImporterRow(transaction);
    if (!row || tabularImporterIsHeadingRow(*row))
        return std::nullopt;
    ORVCAccountingImportUnreadableTransaction unreadable;
    unreadable.transaction = QCoreApplication::translate("text", "row %1").arg(row->rowNumber());
    // The date is tested first and the first hit returns, so a row with both a bad date and a bad
    // amount is reported once, for its date.
    if (!row->date()) {
        unreadable.field = QCoreApplication::translate("text", "date");
        unreadable.text = row->dateText();
        return unreadable;
    }
    if (!row->hasReadableAmount()) {
        unreadable.field = QCoreApplication::translate("text", "amount");
        unreadable.text = row->unreadableAmountText();
        return unreadable;
    }
    return std::nullopt;
}

std::optional<ORVCAccountingTabularDataTransactionImporter::ObjectList>
ORVCAccountingTabularDataTransactionImporter::allTransactionsForAccountSpec(Importer& importer, const SpecRef& spec)
{
    // Null is allowed for both pointers: the flag is tested before it is written and the error is
    // not used. Each call wraps fresh copies, so the same row from two calls is two objects and
    // cannot be matched by pointer.
    return importTransactionsForAccountSpec(importer, spec, nullptr, nullptr);
}

ORVCAccountingTabularDataTransactionImporter::TypeRef
ORVCAccountingTabularDataTransactionImporter::transactionTypeForTransaction(Importer& importer, const Object& transaction, qint64*)
{
    const auto row = tabularImporterRow(transaction);
    // Only an amount below zero makes a withdrawal: -20 picks base type 2, while 20, 0 and a
    // missing amount pick 1.
    const bool withdrawal = row && row->amount() && *row->amount() < orv::Decimal::zero();
    // A reference into the cache, so the assignment below fills the slot for later rows of the
    // same direction. A type deleted since it was cached is looked up again.
    TypeRef& type = m_typeCache[withdrawal ? 2 : 1];
    if (!type || type->isDeleted())
        type = transactionTypeForBaseType(*importer.accountingContext(), withdrawal ? 2 : 1);
    return type;
}

ORVCAccountingTabularDataTransactionImporter::OptionalDate
ORVCAccountingTabularDataTransactionImporter::dateForTransaction(Importer&, const Object& transaction)
{
    const auto row = tabularImporterRow(transaction);
    return row ? row->date() : std::nullopt;
}

ORVCAccountingTabularDataTransactionImporter::Amount
ORVCAccountingTabularDataTransactionImporter::amountForTransaction(Importer&, const Object& transaction)
{
    const auto row = tabularImporterRow(transaction);
    return row ? row->amount() : std::nullopt;
}

ORVCAccountingTabularDataTransactionImporter::CurrencyRef
ORVCAccountingTabularDataTransactionImporter::currencyForTransaction(Importer& importer, const Object&)
{
    // The row is not asked: its amount counts in the currency of the account imported into.
    // Without a primary account the result is null.
    return importer.primaryAccount() ? importer.primaryAccount()->currency() : nullptr;
}

std::optional<qint64> ORVCAccountingTabularDataTransactionImporter::transactionNumberForTransaction(Importer&, const Object& transaction)
{
    const auto row = tabularImporterRow(transaction);
    return row ? orvcImportTransactionNumberForText(row->number()) : std::nullopt;
}

QString ORVCAccountingTabularDataTransactionImporter::titleForTransaction(Importer&, const Object& transaction)
{
    const auto row = tabularImporterRow(transaction);
    return row ? row->payee() : QString();
}

QString ORVCAccountingTabularDataTransactionImporter::noteForTransaction(Importer&, const Object& transaction)
{
    const auto row = tabularImporterRow(transaction);
    return row ? row->memo() : QString();
}

QString ORVCAccountingTabularDataTransactionImporter::sourceIdentifierForTransaction(Importer&, const Object& transaction)
{
    const auto row = tabularImporterRow(transaction);
    return row ? row->sourceId() : QString();
}

QString ORVCAccountingTabularDataTransactionImporter::sourceDetailsForTransaction(Importer&, const Object& transaction)
{
    const auto row = tabularImporterRow(transaction);
    return row ? orvcImportSourceDetails(row->payee(), row->memo()) : QString();
}

QString ORVCAccountingTabularDataTransactionImporter::sourceTitleForTransaction(Importer&, const Object& transaction)
{
    const auto row = tabularImporterRow(transaction);
    return row ? row->payee() : QString();
}

bool ORVCAccountingTabularDataTransactionImporter::transactionHasSecurityInfo(Importer&, const Object&)
{
    // No row is treated as a trade. The security callbacks that follow therefore give null or
    // nullopt, and would have to be filled in together with this one if rows were to carry shares
    // or prices.
    return false;
}

ORVCAccountingTabularDataTransactionImporter::SecurityRef
ORVCAccountingTabularDataTransactionImporter::securityForTransaction(Importer&, const Object&)
{
    return nullptr;
}

ORVCAccountingTabularDataTransactionImporter::Amount
ORVCAccountingTabularDataTransactionImporter::securitySharesForTransaction(Importer&, const Object&)
{
    return std::nullopt;
}

ORVCAccountingTabularDataTransactionImporter::Amount
ORVCAccountingTabularDataTransactionImporter::securityCommissionForTransaction(Importer&, const Object&)
{
    return std::nullopt;
}

ORVCAccountingTabularDataTransactionImporter::Amount
ORVCAccountingTabularDataTransactionImporter::securityPerSharePriceForTransaction(Importer&, const Object&)
{
    return std::nullopt;
}

ORVCAccountingTabularDataTransactionImporter::Amount
ORVCAccountingTabularDataTransactionImporter::securityPerSharePriceMultiplierForTransaction(Importer&, const Object&)
{
    return std::nullopt;
}

ORVCAccountingTabularDataTransactionImporter::Amount
ORVCAccountingTabularDataTransactionImporter::changeInSharesForSplitTransaction(Importer&, const Object&, const Amount&)
{
    return std::nullopt;
}

std::optional<ORVCAccountingTabularDataTransactionImporter::ObjectList>
ORVCAccountingTabularDataTransactionImporter::holdingsForAccountSpec(Importer&, const SpecRef&)
{
    return std::nullopt;
}

ORVCAccountingTabularDataTransactionImporter::SecurityRef ORVCAccountingTabularDataTransactionImporter::securityForHolding(Importer&,
                                                                                                                           const Object&)
{
    return nullptr;
}

ORVCAccountingTabularDataTransactionImporter::Amount ORVCAccountingTabularDataTransactionImporter::securitySharesForHolding(Importer&,
                                                                                                                            const Object&)
{
    return std::nullopt;
}

ORVCAccountingTabularDataTransactionImporter::Amount
ORVCAccountingTabularDataTransactionImporter::securityPerSharePriceForHolding(Importer&, const Object&)
{
    return std::nullopt;
}

ORVCAccountingTabularDataTransactionImporter::OptionalDate
ORVCAccountingTabularDataTransactionImporter::securityPerSharePriceDateForHolding(Importer&, const Object&)
{
    return std::nullopt;
}

void ORVCAccountingTabularDataTransactionImporter::didFinishImportingTransaction(Importer&, const Object&)
{
    incrementProgressBy(1);
}

std::optional<ORVCAccountingTabularDataTransactionImporter::AccountRef>
ORVCAccountingTabularDataTransactionImporter::categoryForTransaction(Importer& importer, const Object& transaction)
{
    const auto row = tabularImporterRow(transaction);
    // The returned optional is set in every case; a null account inside it stands for no category.
    if (!row || row->categoryName().isEmpty())
        return AccountRef();
    // The amount's sign narrows the search: 15 gives 1, -15 and 0 give 2, and a missing amount
    // gives 0, which leaves the search unrestricted.
    const qint32 restriction = !row->amount() ? 0 : *row->amount() > orv::Decimal::zero() ? 1 : 2;
    const QStringList words = row->categoryName().split(u' ');
    ORVCAccountingContext& context = *importer.accountingContext();
    std::shared_ptr<ORVCAccountingCategory> category = findCategoryForDescriptors(context, words, false, restriction);
    // When no category fits the sign, the same words are tried without the restriction. If the
    // first search already ran with 0, a repeat would bring nothing new and is skipped.
    if (!category && restriction != 0)
        category = findCategoryForDescriptors(context, words, false, 0);
    return AccountRef(category);
}
