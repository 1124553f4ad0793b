/*
 * Turns a context's accounts into editable rows and writes the edited rows back. wrappers makes
 * the rows, classChoices supplies what a row may be set to, and apply compares each row's chosen
 * class with its original one to find the work. Both sides take the permitted classes from the
 * same subtype table, so a choice offered by classChoices also passes the check in apply.
 */
#include "DocumentSetup/Presenters/ORVDocumentAccountClasses.h"

#include "Shell/Public/ORVDocumentAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBaseClassTables.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"

#include <QCollator>
#include <QCoreApplication>

#include <algorithm>

namespace {

// Gives false in each case, so a caller can report and leave in one return statement; a null error
// just drops the wording.
bool documentAccountClassesFail(const orv::Error& cause, orv::Error* error)
{
    if (error)
        *error = ORVDocumentAccess::worded(cause);
    return false;
}

} // namespace

QList<ORVPrimaryAccountWrapper> ORVDocumentAccountClasses::wrappers(ORVCAccountingContext& context)
{
    QList<ORVPrimaryAccountWrapper> rows;
    for (const auto& account : context.orderedActiveSourceAccounts()) {
        if (!account || account->hidden())
            continue;
        // Chosen and original class start out equal, which is how apply recognises a row the user
        // never touched.
        rows.append({account->name(), quint64(account->accountSubType()), quint64(account->accountClass()),
                     quint64(account->accountClass()), account->uniqueId()});
    }
    // Numeric mode puts "Savings 2" before "Savings 10". Names that differ only in case compare
    // equal, and the stable sort leaves those in the context's order.
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(rows.begin(), rows.end(), [&](const ORVPrimaryAccountWrapper& a, const ORVPrimaryAccountWrapper& b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return rows;
}

QList<std::pair<quint64, QString>> ORVDocumentAccountClasses::classChoices(quint64 accountSubType)
{
    QList<std::pair<quint64, QString>> choices;
    // A class without a display name is still offered, with its number as the text.
    for (const ORVCAccountClass code : ORVCAccountingAccountBaseClassTables::accountClassesForSubType(ORVCAccountSubType(accountSubType)))
        choices.append(
            {quint64(code), ORVCAccountingAccountBaseClassTables::displayableNameForAccountClass(code).value_or(QString::number(code))});
    return choices;
}

bool ORVDocumentAccountClasses::apply(ORVCAccountingContext& context, const QList<ORVPrimaryAccountWrapper>& rows, orv::Error* error)
{
    // The pointers refer into the caller's rows, which stay unchanged for the whole call.
    // Collecting first means that no account is touched until every changed row has passed its
    // checks.
    QList<std::pair<std::shared_ptr<ORVCAccountingPrimaryAccount>, const ORVPrimaryAccountWrapper*>> changes;
    for (const ORVPrimaryAccountWrapper& row : rows) {
        if (row.accountClass == row.originalAccountClass)
            continue;
        const auto account = context.primaryAccountForId(row.accountID);
        const QList<ORVCAccountClass> allowed =
            ORVCAccountingAccountBaseClassTables::accountClassesForSubType(ORVCAccountSubType(row.accountSubType));
        // An account that has vanished since the rows were made is refused with the same message
        // as a class outside the subtype.
        if (!account || !allowed.contains(ORVCAccountClass(row.accountClass)))
            return documentAccountClassesFail(
                orv::Error::make(QStringLiteral("ORVAccountModelErrorsDomain"), 1036,
                                 QCoreApplication::translate("ORVDocumentAccountClasses",
                                                             "The class of \u201c%1\u201d cannot be changed to that kind of account.")
                                     .arg(row.name)),
                error);
        changes.append({account, &row});
    }
    if (changes.isEmpty())
        return true;
    // With three changes and the third refused, index is 2, so rows 0 and 1 are set back and the
    // refused one is left out. The refusal, not the outcome of setting back, is what the caller
    // gets.
    for (qsizetype index = 0; index < changes.size(); ++index) {
        orv::Error refusal;
        if (changes[index].first->changeAccountClassTo(ORVCAccountClass(changes[index].second->accountClass), &refusal))
            continue;
        // Nothing of this run stays: the rows changed so far go back to their loaded classes.
        for (qsizetype back = 0; back < index; ++back)
            (void)changes[back].first->changeAccountClassTo(ORVCAccountClass(changes[back].second->originalAccountClass));
        return documentAccountClassesFail(refusal, error);
    }
    orv::Error failure;
    if (!context.commitChangesAndWait(&failure))
        return documentAccountClassesFail(failure, error);
    return true;
}
