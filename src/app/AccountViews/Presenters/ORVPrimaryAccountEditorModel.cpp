/*
 * Holds the pending state of one account editor and writes it back through the accounting context
 * it was given. The class, organisation name and web site wait in member fields until save, while
 * the threshold balance, interest rate and bank numbers go to the account object as soon as they
 * are set. Almost everything starts from primaryAccount, which caches its lookup, and without an
 * account the getters answer empty values and the setters that write to it refuse. Connection
 * details come from a reader shared by all editors, and they decide which numbers are shown and
 * whether they can be edited. Save stages class and organisation in a fixed order and ends in one
 * commit.
 */
#include "AccountViews/Presenters/ORVPrimaryAccountEditorModel.h"

#include "AccountViews/Presenters/ORVAccountAmounts.h"

#include "Shell/Public/ORVDocumentAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextDeletions.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBaseClassTables.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingOrganization.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Import/ORVCAccountingImportBankServiceAccountInfo.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanAccountInfo.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"

#include <QObject>
#include <QRegularExpression>

namespace {

// One reader for the whole program, created on first use, so it can be installed at any point of
// start-up. Until setConnectionInfoReader is called it is an empty function, which connectionInfo
// tests before calling.
ORVPrimaryAccountEditorModel::ConnectionInfoReader& accountEditorConnectionReader()
{
    static ORVPrimaryAccountEditorModel::ConnectionInfoReader reader;
    return reader;
}

bool accountEditorInvalidWebSite(orv::Error* error)
{
    return orv::setError(
        error,
        orv::Error(QStringLiteral("NSCocoaErrorDomain"), ORVPrimaryAccountEditorInvalidWebSiteCode,
                   {{orv::NSLocalizedDescriptionKey, QObject::tr("The website entered couldn't be recognized.")},
                    {orv::NSLocalizedRecoverySuggestionErrorKey, QObject::tr("Please correct any errors in the Website field.")}}));
}

} // namespace

void ORVPrimaryAccountEditorModel::setConnectionInfoReader(ConnectionInfoReader reader)
{
    // Editors that already exist see the new reader too, since connectionInfo fetches it again on
    // each call.
    accountEditorConnectionReader() = std::move(reader);
}

std::optional<ORVPrimaryAccountConnectionInfo> ORVPrimaryAccountEditorModel::readStoredConnectionInfo(ORVCAccountingContext& context,
                                                                                                      const QString& accountID)
{
    const auto extension = importContextExtension(context);
    // An empty account ID is never looked up: it counts as having no connection, just as a context
    // without the import extension does.
    const auto info = extension && !accountID.isEmpty() ? extension->importBankServiceInfoForPrimaryAccountID(accountID) : nullptr;
    if (!info)
        return std::nullopt;
    return ORVPrimaryAccountConnectionInfo{info->connectionType(), info->OFXAccountNumber(), info->OFXRoutingNumber()};
}

// Copies the account's class and organisation into the fields the editor changes, so later edits
// leave the account alone until save. When the account is not found, the class stays 0 and both
// texts stay empty. The lookup made here is the one primaryAccount remembers.
ORVPrimaryAccountEditorModel::ORVPrimaryAccountEditorModel(std::shared_ptr<ORVCAccountingContext> context, QString accountID)
    : m_context(std::move(context)), m_accountID(std::move(accountID))
{
    if (const auto account = primaryAccount()) {
        m_accountClass = account->accountClass();
        if (const auto organization = account->organization()) {
            m_organizationName = organization->name();
            const auto site = organization->homeSiteURL();
            m_organizationURLString = site ? site->toString() : QString();
        }
    }
}

std::shared_ptr<ORVCAccountingPrimaryAccount> ORVPrimaryAccountEditorModel::primaryAccount()
{
    if (!m_looked && m_context) {
        // The flag is set before the lookup and apart from its result, so an account that was not
        // found is not searched for again. A null m_account therefore means either no context or
        // no such account.
        m_looked = true;
        m_account = m_context->primaryAccountForId(m_accountID);
    }
    return m_account;
}

std::shared_ptr<ORVFNumberFormatter> ORVPrimaryAccountEditorModel::amountFormatter()
{
    return orvAccountAmountFormatter(primaryAccount().get());
}

QList<ORVPrimaryAccountEditorModel::ClassChoice> ORVPrimaryAccountEditorModel::accountClasses()
{
    QList<ClassChoice> choices;
    const auto account = primaryAccount();
    if (!account)
        return choices;
    // A class that has no displayable name is still offered, with its code number as its text, so
    // the list always covers the whole subtype.
    for (const ORVCAccountClass code : ORVCAccountingAccountBaseClassTables::accountClassesForSubType(account->accountSubType()))
        choices.append({code, ORVCAccountingAccountBaseClassTables::displayableNameForAccountClass(code).value_or(QString::number(code))});
    return choices;
}

// Checks the code against the same list the pop-up is filled from. Without an account that list is
// empty, so each choice is refused and m_accountClass keeps its value.
bool ORVPrimaryAccountEditorModel::chooseAccountClass(quint64 accountClass)
{
    for (const ClassChoice& choice : accountClasses())
        if (choice.accountClass == accountClass) {
            m_accountClass = accountClass;
            return true;
        }
    return false;
}

bool ORVPrimaryAccountEditorModel::setOrganizationURLString(const QString& text, orv::Error* error)
{
    // Validation works on a copy and may rewrite it, so the field receives the completed address,
    // not the typed text, and a refusal leaves the previous address in place.
    QString checked = text;
    if (!validateOrganizationURLString(&checked, error))
        return false;
    m_organizationURLString = checked;
    return true;
}

bool ORVPrimaryAccountEditorModel::validateOrganizationURLString(QString* text, orv::Error* error)
{
    QString site = text->trimmed();
    if (site.isEmpty()) {
        *text = QString();
        return true;
    }
    // A scheme is letters before a colon that is not a port ("bank.example:8080" has none).
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?!\\d+(/|$))"));
    if (!scheme.match(site).hasMatch())
        site = QStringLiteral("http://%1").arg(site);
    if (!site.contains(u'.'))
        site += QStringLiteral(".com");
    // Only a web address is taken: the page's web-site command opens what is stored.
    const QUrl url(site, QUrl::StrictMode);
    const QString kind = url.scheme().toLower();
    if (!url.isValid() || (kind != QStringLiteral("http") && kind != QStringLiteral("https")) || url.host().isEmpty()
        || site.contains(u' '))
        return accountEditorInvalidWebSite(error);
    *text = site;
    return true;
}

// Asks the reader anew on each call and caches nothing, so a connection made while the editor is
// open shows up at the next question. No reader or no context gives the same answer as an
// unconnected account.
std::optional<ORVPrimaryAccountConnectionInfo> ORVPrimaryAccountEditorModel::connectionInfo()
{
    const auto& reader = accountEditorConnectionReader();
    return reader && m_context ? reader(*m_context, m_accountID) : std::nullopt;
}

bool ORVPrimaryAccountEditorModel::isBankAccount()
{
    const auto account = primaryAccount();
    return account && account->accountSubType() == ORVCAccountSubTypeCashAndBank;
}

bool ORVPrimaryAccountEditorModel::isLoanAccount()
{
    const auto account = primaryAccount();
    return account && account->accountSubType() == ORVCAccountSubTypeLoan;
}

// Connection type 2 is the direct download whose numbers belong to the bank. This test is what
// makes bankNumbersEditable answer false.
bool ORVPrimaryAccountEditorModel::isOFXAccount()
{
    const auto info = connectionInfo();
    return info && info->connectionType == 2;
}

QString ORVPrimaryAccountEditorModel::thresholdBalanceLabel()
{
    const auto account = primaryAccount();
    // The indexes 0 and 1 follow the order of thresholdBalanceLabels, so the two must change
    // together. A missing account gets the minimum balance label.
    return thresholdBalanceLabels().value(account && account->accountSubType() == ORVCAccountSubTypeRevolvingDebt ? 1 : 0);
}

QStringList ORVPrimaryAccountEditorModel::thresholdBalanceLabels()
{
    return {QStringLiteral("Minimum Balance:"), QStringLiteral("Credit Limit:")};
}

QString ORVPrimaryAccountEditorModel::connectionTypeString()
{
    const auto info = connectionInfo();
    if (!info)
        return QString();
    // Type 1 picks the first text and every other type the second. The indexes depend on the order
    // in connectionTypeStrings.
    return connectionTypeStrings().value(info->connectionType == 1 ? 0 : 1);
}

QStringList ORVPrimaryAccountEditorModel::connectionTypeStrings()
{
    return {QObject::tr("Direct Access"), QObject::tr("Direct Download (OFX)")};
}

QStringList ORVPrimaryAccountEditorModel::connectionButtonTitles()
{
    return {QObject::tr("Check Status..."), QObject::tr("Set Up Online Connection...")};
}

QString ORVPrimaryAccountEditorModel::connectionButtonTitle()
{
    if (connectionInfo())
        return connectionButtonTitles().value(0);
    // An account a bank can keep (not a property or other asset) is offered its connection.
    const auto account = primaryAccount();
    // A missing account is given the subtype None, which is not among the connectable ones, so it
    // ends with an empty title like a property does.
    const auto subType = account ? account->accountSubType() : ORVCAccountSubTypeNone;
    const bool connectable = subType == ORVCAccountSubTypeCashAndBank || subType == ORVCAccountSubTypeInvestment
        || subType == ORVCAccountSubTypeLoan || subType == ORVCAccountSubTypeRevolvingDebt;
    return connectable ? connectionButtonTitles().value(1) : QString();
}

std::optional<orv::Decimal> ORVPrimaryAccountEditorModel::thresholdBalance()
{
    const auto account = primaryAccount();
    return account ? account->thresholdBalance() : std::nullopt;
}

// Reaches the account object at once instead of waiting in a field, but the context is committed
// only by save. A missing account answers false without filling in the error.
bool ORVPrimaryAccountEditorModel::setThresholdBalance(const std::optional<orv::Decimal>& balance, orv::Error* error)
{
    const auto account = primaryAccount();
    return account && account->setThresholdBalance(balance, error);
}

std::optional<orv::Decimal> ORVPrimaryAccountEditorModel::interestRate()
{
    const auto account = primaryAccount();
    if (!account)
        return std::nullopt;
    // A loan's rate is kept in its loan information, not on the account, so the account's own rate
    // is never shown for a loan. An error from the lookup is dropped and the rate is then simply
    // absent.
    if (isLoanAccount()) {
        const auto loans = m_context ? loanContextExtension(*m_context) : nullptr;
        orv::Error ignored;
        const auto info = loans ? loans->findLoanAccountInfo(m_accountID, QString(), false, &ignored) : nullptr;
        return info ? info->interestRate() : std::nullopt;
    }
    return account->interestRate();
}

bool ORVPrimaryAccountEditorModel::interestRateEditable()
{
    return primaryAccount() && !isLoanAccount();
}

bool ORVPrimaryAccountEditorModel::setInterestRate(const std::optional<orv::Decimal>& rate, orv::Error* error)
{
    const auto account = primaryAccount();
    if (!account)
        return false;
    // The order of the test matters: for a loan the left side is already true, so the account's
    // setter is not reached and the caller can go on as if the value had been taken.
    return !interestRateEditable() || account->setInterestRate(rate, error);
}

QString ORVPrimaryAccountEditorModel::accountNumber()
{
    // For a direct download the connection's number is the answer even when it is empty; the
    // account's own number is not used in its place. routingNumber follows the same rule.
    if (const auto info = connectionInfo(); info && info->connectionType == 2)
        return info->OFXAccountNumber;
    const auto account = primaryAccount();
    return account ? account->bankAccountNumber() : QString();
}

QString ORVPrimaryAccountEditorModel::routingNumber()
{
    if (const auto info = connectionInfo(); info && info->connectionType == 2)
        return info->OFXRoutingNumber;
    const auto account = primaryAccount();
    return account ? account->bankRoutingNumber() : QString();
}

bool ORVPrimaryAccountEditorModel::bankNumbersEditable()
{
    return primaryAccount() && !isOFXAccount();
}

bool ORVPrimaryAccountEditorModel::setAccountNumber(const QString& number, orv::Error* error)
{
    const auto account = primaryAccount();
    if (!account)
        return false;
    // Three cases count as success: numbers that are not editable, a number equal to the present
    // one, and a write that worked. The comparison keeps an untouched field from staging a change.
    return !bankNumbersEditable() || account->bankAccountNumber() == number || account->setBankAccountNumber(number, error);
}

bool ORVPrimaryAccountEditorModel::setRoutingNumber(const QString& number, orv::Error* error)
{
    const auto account = primaryAccount();
    if (!account)
        return false;
    return !bankNumbersEditable() || account->bankRoutingNumber() == number || account->setBankRoutingNumber(number, error);
}

// Collects the failure in a local error first, so that whichever step failed, its error passes
// through the document's wording before the caller sees it.
bool ORVPrimaryAccountEditorModel::save(orv::Error* error)
{
    orv::Error failure;
    if (stageAndCommit(&failure))
        return true;
    return orv::setError(error, ORVDocumentAccess::worded(failure));
}

bool ORVPrimaryAccountEditorModel::stageAndCommit(orv::Error* error)
{
    const auto account = primaryAccount();
    if (!account || !m_context)
        return orv::setError(error,
                             orv::Error(QStringLiteral("NSCocoaErrorDomain"), 4,
                                        {{orv::NSLocalizedDescriptionKey, QObject::tr("The account is not in this document.")}}));
    ORVCAccountingContext& context = *m_context;
    // A read-only document takes no edit: refused in the write path's words before anything is
    // staged.
    if (context.readonly())
        return orv::setError(error, ORVDocumentAccess::refusal());
    // An unchanged class is not put to the model at all. A change the model refuses ends the save
    // here, before any organisation is looked up or inserted.
    if (m_accountClass != account->accountClass() && !account->changeAccountClassTo(ORVCAccountClass(m_accountClass), error))
        return false;
    std::optional<QUrl> url;
    if (!m_organizationURLString.isEmpty())
        url = QUrl(m_organizationURLString);
    QString name = m_organizationName.trimmed();
    if (name.isEmpty() && url) {
        name = url->host().isEmpty() ? url->toString() : url->host();
        if (name.startsWith(QStringLiteral("www.")))
            name = name.mid(4);
    }
    std::shared_ptr<ORVCAccountingOrganization> organization;
    if (!name.isEmpty()) {
        // A changed name never renames the present organisation. One with the new name is reused
        // if the context has it, otherwise a new one is inserted.
        organization = context.organizationForName(name);
        if (!organization) {
            organization = context.insertNewOrganization(name, url, error);
            if (!organization)
                return false;
        }
        // A reused organisation takes the editor's web site, and an empty field removes the one it
        // had. Other accounts that share the organisation see the same change.
        if (organization->homeSiteURL() != url && !organization->setHomeSiteURL(url, error))
            return false;
    }
    std::shared_ptr<ORVCAccountingOrganization> unused;
    const auto current = account->organization();
    // Whether the old organisation falls out of use must be found before the account is moved,
    // while it is still in that organisation's list. Only an organisation whose single account is
    // this one is marked for deletion.
    if (current && current != organization) {
        const QList<orv::ManagedObjectRef> accounts = current->accounts();
        if (accounts.size() == 1 && accounts.first() == account)
            unused = current;
        else if (accounts.size() == 1)
            ORVFLog("Unexpected! This account's organization is in use by only one account, but not this account.");
    }
    if (account->organization() != organization && !account->setOrganization(organization, error))
        return false;
    // Deleted only after the account has let go of it. A failed deletion is logged and does not
    // stop the save, since the leftover organisation does not affect the account's own values.
    if (unused) {
        orv::Error failure;
        if (!orvcDeleteOrganization(context, unused, &failure))
            ORVFLog("Error removing unused organization: %1, error: %2", unused->name(), failure.localizedDescription());
    }
    orv::Error failure;
    // Class, organisation and deletion reach the store together in this one commit.
    if (context.commitChanges(&failure))
        return true;
    return orv::setError(error, ORVDocumentAccess::worded(failure));
}
