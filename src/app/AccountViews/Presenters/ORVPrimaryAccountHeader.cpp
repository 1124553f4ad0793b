/*
 * Copies what the header needs of one account into a plain state value, then answers the page's
 * root, the status image and the status words from that value without touching the context again.
 * The sign-in error is not part of the state: callers pass it in beside it, and it counts only for
 * a direct-access connection. The list of transaction types stands apart, reading the context
 * itself inside a blocking block, while read expects its caller to be on the context's queue
 * already.
 */
#include "AccountViews/Presenters/ORVPrimaryAccountHeader.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBaseClassTables.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingOrganization.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Import/ORVCAccountingImportResult.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"

#include <QCoreApplication>

namespace {

// The first argument is the translation context, so the strings must be filed under that name;
// translate hands back the source text when it finds no translation.
QString primaryAccountHeaderText(const char* text)
{
    return QCoreApplication::translate("ORVPrimaryAccountViewController", text);
}

} // namespace

namespace ORVPrimaryAccountHeader {

ORVPrimaryAccountHeaderState read(ORVCAccountingContext& context, const QString& accountID)
{
    ORVPrimaryAccountHeaderState state;
    // An empty id is never looked up; it ends like an unknown one, with the default state.
    const auto account = accountID.isEmpty() ? nullptr : context.primaryAccountForId(accountID);
    if (!account || account->isDeleted())
        return state;
    state.accountFound = true;
    state.accountClass = account->accountClass();
    state.accountSubType = account->accountSubType();
    state.supportsSecurityLineItems = account->supportsSecurityLineItems();
    state.accountName = account->fullName();
    state.accountNote = account->note();
    if (const auto organization = account->organization()) {
        state.organizationName = organization->name();
        state.organizationSite = organization->homeSiteURL();
    }
    const auto extension = importContextExtension(context);
    // Without the extension or without bank info the import fields keep their defaults. An
    // unconnected account therefore also has result code 0, which is why the status functions test
    // connectedAccount before they take code 0 for a success.
    if (const auto info = extension ? extension->importBankServiceInfoForPrimaryAccountID(accountID) : nullptr) {
        state.connectedAccount = true;
        state.importSessionDate = info->importSessionDate();
        state.lastSuccessfulImportDate = info->lastSuccessfulImportDate();
        const ORVCAccountingImportResult result = info->importSessionResult();
        state.importResult = {result.domain, result.code};
        state.importConnectionType = info->connectionType();
    }
    state.hasStatements = !orderedStatements(*account).isEmpty();
    return state;
}

ORVPrimaryAccountRoot rootFor(const ORVPrimaryAccountHeaderState& state)
{
    // Tested first because the class and sub type of a missing account are just the default zeros
    // and say nothing.
    if (!state.accountFound)
        return ORVPrimaryAccountRoot::AccountMissing;
    // Both halves are needed: another sub type stays on Main whatever its class, and the
    // OtherAsset sub type stays there too as long as the class is plain Asset.
    if (state.accountSubType == ORVCAccountSubTypeOtherAsset && state.accountClass != ORVCAccountClassAsset)
        return ORVPrimaryAccountRoot::AccountClassChanged;
    return ORVPrimaryAccountRoot::Main;
}

bool signInProblemApplies(const ORVPrimaryAccountHeaderState& state, const std::optional<orv::Error>& signInError)
{
    return signInError.has_value() && state.connectedAccount && state.importConnectionType == 1;
}

QString statusImageName(const ORVPrimaryAccountHeaderState& state, const std::optional<orv::Error>& signInError)
{
    // A sign-in problem changes the image only when the last import ended with code 0; a positive
    // import code shows the error image whether or not signing in also failed.
    if (state.connectedAccount && state.importResult.code == 0)
        return signInProblemApplies(state, signInError) ? ORVPrimaryAccountStatusImages::disconnected
                                                        : ORVPrimaryAccountStatusImages::updated;
    if (state.connectedAccount && state.importResult.code > 0)
        return ORVPrimaryAccountStatusImages::error;
    return ORVPrimaryAccountStatusImages::offline;
}

QString connectionStatusDescription(const ORVPrimaryAccountHeaderState& state, const std::optional<orv::Error>& signInError)
{
    if (!state.connectedAccount)
        return primaryAccountHeaderText("Not Connected");
    // The import error goes before the sign-in problem: with code 105 and a sign-in error the line
    // reads "Error 105 updating".
    if (state.importResult.code != 0)
        return primaryAccountHeaderText("Error %1 updating").arg(state.importResult.code);
    if (signInProblemApplies(state, signInError)) {
        // A missing key gives an invalid variant, whose string is empty, so the general sentence
        // below covers both a missing and an empty reason.
        const QString reason = signInError->userInfo().value(orv::NSLocalizedFailureReasonErrorKey).toString();
        return reason.isEmpty() ? primaryAccountHeaderText("Unable to sign in with Tallora ID") : reason;
    }
    // The session's date wins even when a successful import has its own; with neither, the text
    // ends after "Updated: ".
    const std::optional<orv::Date> date = state.importSessionDate ? state.importSessionDate : state.lastSuccessfulImportDate;
    return primaryAccountHeaderText("Updated: %1").arg(date ? statusDateFormatter().stringFromDate(*date) : QString());
}

const ORVFDateFormatter& statusDateFormatter()
{
    // A function-local static is built on the first call, with thread-safe initialisation, and
    // lives until the program ends, so callers may keep the reference.
    static const ORVFDateFormatter formatter = [] {
        ORVFDateFormatter made;
        made.setDateStyle(orv::DateFormatter::Style::Short);
        made.setTimeStyle(orv::DateFormatter::Style::Short);
        made.setDoesRelativeDateFormatting(true);
        return made;
    }();
    return formatter;
}

} // namespace ORVPrimaryAccountHeader

QList<std::pair<QString, QString>> ORVPrimaryAccountHeader::newTransactionTypes(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                                const QString& accountID)
{
    QList<std::pair<QString, QString>> types;
    if (!context || accountID.isEmpty())
        return types;
    // The block writes to the local list by reference, which is sound because the call returns
    // only after the block has run. The return inside it leaves just the block, and the list then
    // goes back empty.
    context->performBlockAndWait([&] {
        const auto account = context->primaryAccountForId(accountID);
        if (!account || account->isDeleted())
            return;
        QList<qint64> baseTypes;
        for (const quint64 base : ORVCAccountingAccountBaseClassTables::validTransactionBaseTypesForAccountClass(account->accountClass()))
            baseTypes.append(qint64(base));
        // Null entries are skipped, so the answer can be shorter than the list looked up.
        for (const auto& type : transactionTypesForBaseTypes(*context, baseTypes))
            if (type)
                types.append({type->uniqueID(), type->name()});
    });
    return types;
}
