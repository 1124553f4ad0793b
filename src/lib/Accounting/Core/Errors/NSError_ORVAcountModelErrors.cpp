/*
 * Builds the error values shown to the user when a change to the accounting model is refused. Each
 * maker picks the wording for its subject, fills names into looked-up texts, and passes code,
 * texts and ids to makeError, which assembles the user information. Nothing is validated here and
 * no state is kept: the caller has already found the problem and chooses the maker. Subjects and
 * securities come as pointers that may be null, which yields more general wording or empty names
 * instead of a failure.
 */
#include "Accounting/Core/Errors/NSError_ORVAcountModelErrors.h"

#include "Accounting/Core/Errors/ORVAccountModelErrors.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// Texts are looked up with the English text as the key; without a translation the English
// text itself serves.
QString localized(const char* english)
{
    // Since the English literal is the key, rewording one in this code detaches it from its
    // translations until they are updated too.
    return QCoreApplication::translate("text", english);
}

// Fills the "%@" slots of a looked-up text in order. Inserted values are never scanned again,
// so a name that holds "%@" stays as it is.
QString filled(const QString& format, const QStringList& values)
{
    QString result;
    qsizetype from = 0;
    for (const QString& value : values) {
        // Example: the format Invalid %@ name "%@" with the values account and A%@B. The first
        // slot is at 8, so the search goes on from 10; the second is at 17, and the rest is taken
        // from 19. The answer is Invalid account name "A%@B". Surplus values are dropped and
        // surplus slots stay visible. Slots have no numbers, so a translation must keep them in
        // the order of the English text.
        const qsizetype slot = format.indexOf(QLatin1String("%@"), from);
        if (slot < 0)
            break;
        result += format.mid(from, slot - from);
        result += value;
        from = slot + 2;
    }
    result += format.mid(from);
    return result;
}

// A null subject is worded as an account.
QString kindWord(const ORVAccountModelErrorSubject* subject)
{
    return subject && subject->isCategory() ? localized("category") : localized("account");
}

QString pluralKindWord(const ORVAccountModelErrorSubject* subject)
{
    return subject && subject->isCategory() ? localized("categories") : localized("accounts");
}

// Used where names must be unique across the whole model. For an account, or a null subject, the
// text therefore speaks of both kinds, while for a category it names categories only.
QString pluralKindWordOfAll(const ORVAccountModelErrorSubject* subject)
{
    return subject && subject->isCategory() ? localized("categories") : localized("accounts and categories");
}

// A null string means that the error has no such text; makers write {} for it. Null and empty
// differ here: an empty string that is not null would still be inserted.
struct Texts {
    QString description;
    QString reason;
    QString recovery;
};

// The texts are added after the ids, so a text would replace an id stored under the same key.
// Leaving out a null text, instead of inserting an empty one, lets readers of the error tell that
// there is none.
orv::Error makeError(qint64 code, const Texts& texts, QVariantMap idKeys = {})
{
    QVariantMap userInfo = std::move(idKeys);
    if (!texts.description.isNull())
        userInfo.insert(orv::NSLocalizedDescriptionKey, texts.description);
    if (!texts.reason.isNull())
        userInfo.insert(orv::NSLocalizedFailureReasonErrorKey, texts.reason);
    if (!texts.recovery.isNull())
        userInfo.insert(orv::NSLocalizedRecoverySuggestionErrorKey, texts.recovery);
    return orv::Error(kORVAccountModelErrorsDomain, code, userInfo);
}

// Without a subject the key is left out altogether, so a reader must allow for its absence.
void addId(QVariantMap& keys, const QString& key, const ORVAccountModelErrorSubject* subject)
{
    if (subject)
        keys.insert(key, subject->uniqueId);
}

} // namespace

// The kind word describes the account being moved, not the parent. For an account named Cash the
// recovery text reads: The account "Cash" cannot be made a child of itself. Null arguments give
// empty names between the quotes.
orv::Error orvMakeErrorInvaidParentAccount(const ORVAccountModelErrorSubject* parent, const ORVAccountModelErrorSubject* account)
{
    const QString accountName = account ? account->name : QString();
    const QString parentName = parent ? parent->name : QString();
    QVariantMap keys;
    addId(keys, kORVAccountModelErrorsParentAccountKey, parent);
    addId(keys, kORVAccountModelErrorsAccountKey, account);
    return makeError(ORVAccountModelErrorInvalidParent,
                     {filled(localized("Invalid parent %@ \"%@\""), {kindWord(account), parentName}),
                      filled(localized("\"%@\" cannot be a child of itself"), {accountName}),
                      filled(localized("The %@ \"%@\" cannot be made a child of itself."), {kindWord(account), accountName})},
                     keys);
}

orv::Error orvMakeErrorNonUniqueAccountName(const QString& name, const ORVAccountModelErrorSubject* account, bool global)
{
    // Without an account the wording covers both kinds. With `global` set the recovery text then
    // reads: All accounts and categories must have unique names.  Please rename this account or
    // category to be unique.
    const QString kind = account ? kindWord(account) : localized("account or category");
    const QString recovery = global
        ? filled(localized("All %@ must have unique names.  Please rename this %@ to be unique."), {pluralKindWordOfAll(account), kind})
        : filled(localized("The name you entered matches the name of an existing %@.  Please rename this %@ to be unique."), {kind, kind});
    QVariantMap keys;
    addId(keys, kORVAccountModelErrorsAccountKey, account);
    return makeError(ORVAccountModelErrorNameNotUnique, {filled(localized("Invalid %@ name \"%@\""), {kind, name}), {}, recovery}, keys);
}

// The recovery text names the colon as the only cause, so this maker fits only names refused for
// containing one.
orv::Error orvMakeErrorInvalidAccountName(const QString& name, const ORVAccountModelErrorSubject* account)
{
    QVariantMap keys;
    addId(keys, kORVAccountModelErrorsAccountKey, account);
    return makeError(ORVAccountModelErrorInvalidName,
                     {filled(localized("Invalid %@ name \"%@\""), {kindWord(account), name}),
                      {},
                      filled(localized("Names of %@ can not contain colons (:). Please use a name that does not contain a colon."),
                             {pluralKindWord(account)})},
                     keys);
}

// Has the same code as the colon error above, so code that must tell the two apart cannot do so by
// the code alone.
orv::Error orvMakeErrorEmptyAccountName(const QString& /*name*/, const ORVAccountModelErrorSubject* account)
{
    QVariantMap keys;
    addId(keys, kORVAccountModelErrorsAccountKey, account);
    return makeError(
        ORVAccountModelErrorInvalidName,
        {filled(localized("Empty %@ name"), {kindWord(account)}),
         {},
         filled(localized("All %@ must have a name. Please enter a name for this %@."), {pluralKindWord(account), kindWord(account)})},
        keys);
}

orv::Error orvMakeErrorNilDateForTransaction(const ORVAccountModelErrorSubject* transaction)
{
    QVariantMap keys;
    addId(keys, kORVAccountModelErrorsAccountKey, transaction);
    return makeError(ORVAccountModelErrorInvalidName,
                     {filled(localized("Empty %@ date"), {localized("transaction")}),
                      {},
                      filled(localized("All %@ must have a date. Please enter a date for this %@."),
                             {localized("transactions"), localized("transaction")})},
                     keys);
}

orv::Error orvMakeErrorMissingSecurityForTransactionType(const QString& transactionTypeName)
{
    return makeError(ORVAccountModelErrorSecurityNotAllowed,
                     {filled(localized("%@ transaction types must have a security."), {transactionTypeName}), {}, {}});
}

orv::Error orvMakeErrorSecurityAccountMismatch(const ORVAccountModelErrorSecurity* /*security*/, const ORVAccountModelErrorSubject* account)
{
    // Only a primary account is named by its class. Other kinds, and a null account, are worded as
    // Category.
    const bool primary = account && account->kind == ORVAccountModelErrorSubject::Kind::PrimaryAccount;
    const QString kind = primary ? account->accountClassDisplayName : QStringLiteral("Category");
    return makeError(ORVAccountModelErrorSecurityNotAllowed,
                     {filled(localized("%@ accounts can not trade securities in Tallora."), {kind}), {}, {}});
}

orv::Error orvMakeErrorSecurityTransactionTypeMismatch(const ORVAccountModelErrorSecurity* /*security*/, const QString& transactionTypeName)
{
    return makeError(ORVAccountModelErrorSecurityNotAllowed,
                     {filled(localized("%@ transaction types can not have a security."), {transactionTypeName}), {}, {}});
}

orv::Error orvMakeErrorSecurityCurrencyMismatch(const ORVAccountModelErrorSecurity* security, const QString& currencyName)
{
    QString symbol;
    QString ownCurrency;
    if (security) {
        // The symbol is preferred and the name stands in when it is empty. For a security without
        // a symbol, named Fund A and traded in Dollar, on an account that needs Euro, the text
        // ends: must be traded in the currency Euro, Fund A is traded in the currency Dollar.
        symbol = security->symbol.isEmpty() ? security->name : security->symbol;
        ownCurrency = security->currencyName;
    }
    return makeError(ORVAccountModelErrorCurrencyMismatch,
                     {filled(localized("Securities for this account must be traded in the currency %@, %@ is traded in the currency %@."),
                             {currencyName, symbol, ownCurrency}),
                      {},
                      {}});
}

// A null security leaves nothing between the quotes; the recovery text does not depend on it.
orv::Error orvMakeErrorCannotDeleteSecurity(const ORVAccountModelErrorSecurity* security)
{
    return makeError(ORVAccountModelErrorSecurityInUse,
                     {filled(localized("Cannot delete security \"%@\""), {security ? security->displayNameLong : QString()}),
                      {},
                      localized("This security is in use by one or more transactions. Delete any transactions using this "
                                "security and try again.")});
}

orv::Error orvMakeErrorInvalidSecuritySymbol(const QString* symbol, const ORVAccountModelErrorSecurity* security)
{
    QVariantMap keys;
    if (security)
        keys.insert(kORVAccountModelErrorsSecurityKey, security->uniqueId);
    // A null pointer means that no symbol was given at all. An empty string counts as a symbol, so
    // it gets the "Invalid" wording with nothing after it. The recovery text is the same for both.
    const QString description = symbol ? filled(localized("Invalid security symbol %@"), {*symbol}) : localized("Missing security symbol");
    return makeError(ORVAccountModelErrorInvalidSecuritySymbol,
                     {description,
                      {},
                      filled(localized("All %@ must have a unique symbol. Please enter a different symbol for this %@."),
                             {localized("securities"), localized("security")})},
                     keys);
}

namespace {

// Handles the reasons listed here; other values get a general sentence without advice on what to
// delete. A new reason needs its own case to say which objects hold the currency.
QString currencyDeletionRecovery(qint64 reason)
{
    switch (reason) {
    case ORVAccountModelErrorCurrencyUsedByAccounts:
        return localized("This currency is in use by one or more accounts. Delete any accounts using this currency and "
                         "try again.");
    case ORVAccountModelErrorCurrencyUsedByTransactions:
        return localized("This currency is in use by one or more transactions. Delete any transactions using this "
                         "currency and try again.");
    case ORVAccountModelErrorCurrencyUsedBySecurities:
        return localized("This currency is in use by one or more securities. Delete any securities using this currency "
                         "and try again.");
    case ORVAccountModelErrorCurrencyUsedByBudgets:
        return localized("This currency is in use by one or more budgets. Delete any budgets using this currency and "
                         "try again.");
    case ORVAccountModelErrorCurrencyUsedByTemplates:
        return localized("This currency is in use by one or more transaction templates. Delete any transaction "
                         "templates using this currency and try again.");
    default:
        return localized("This currency is still in use.");
    }
}

} // namespace

orv::Error orvMakeErrorCannotDeleteCurrency(const QString& currencyName, qint64 reason)
{
    // The reason itself becomes the error's code, so callers can tell from the code what still
    // uses the currency. It is passed on unchecked, even when the recovery text falls back to the
    // general one.
    return makeError(reason, {filled(localized("Cannot delete currency \"%@\""), {currencyName}), {}, currencyDeletionRecovery(reason)});
}

orv::Error orvMakeErrorInvalidPasswordForPackageAtURL(const QUrl& documentURL)
{
    // The text shows a local path, not the URL. QUrl::toLocalFile answers an empty string for a
    // URL that is not a local file, and the sentence then has a gap where the path belongs.
    return makeError(ORVAccountModelErrorInvalidPassword,
                     {localized("Invalid Password"),
                      filled(localized("The password for the file at %@ is invalid"), {documentURL.toLocalFile()}),
                      localized("Try re-entering your password.")});
}

orv::Error orvMakeErrorNonUniqueTagName(const QString& name)
{
    return makeError(ORVAccountModelErrorTagNameNotUnique,
                     {filled(localized("Invalid tag name \"%@\""), {name}),
                      {},
                      localized("All tag names must be unique. Please provide a unique name.")});
}

// The description is the same as for a duplicate tag name; the code and the recovery text tell the
// two cases apart.
orv::Error orvMakeErrorInvalidTagName(const QString& name)
{
    return makeError(ORVAccountModelErrorInvalidTagName,
                     {filled(localized("Invalid tag name \"%@\""), {name}),
                      {},
                      localized("This name contains one or more invalid characters. Please provide a valid name.")});
}

// `key` is put into the reason text as it is, without translation, and is not stored separately in
// the user information.
orv::Error orvMakeErrorNotANumber(const QString& key)
{
    return makeError(ORVAccountModelErrorNotANumber,
                     {localized("The value is not a number."), filled(localized("The value for \"%@\" is not a number."), {key}),
                      localized("Please enter a number.")});
}
