/*
 * Repairs an upgraded store in its destination context and extracts the keychain information from
 * the migration manager. The entry point first runs the steps that open their own block on the
 * context's queue: the security line items of a version-4 source, then the undated transactions.
 * The remaining steps run inside one block that the entry point opens, ending with the commit
 * whose result is returned. Most repairs are best effort: they log or pass over what they cannot
 * change and let the upgrade go on. The manager is shared state, supplying the old positions and
 * collecting the issues meant for the user.
 */
#include "DocumentSetup/Migration/ORVTallora5MigrationVerification.h"

#include "DocumentSetup/Migration/ORVCAccountingSecurityLineItem_Version45Migration.h"
#include "DocumentSetup/Migration/ORVDocumentTallora5MigratableSource.h"
#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVPersistedReportSettings.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/NSMigrationManager_ORVCAccountingDataStore.h"
#include "Accounting/Core/DataStore/NSMigrationManager_ORVCAccountingMigrationIssue.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroup.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupable.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportConfigurationFactory.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Model/ORVCAccountingReport.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/migration/MigrationManager.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>
#include <limits>

namespace {

// The translation context is the source class's name, so these texts are looked up together with
// that class's own.
QString verificationText(const char* text)
{
    return QCoreApplication::translate("ORVDocumentTallora5MigratableSource", text);
}

// Issues gather in the list kept with the manager. The callers here use type 1 for dated
// transactions and type 2 for removed reports.
void verificationRecordIssue(orv::MigrationManager& manager, qint64 type, const QString& message)
{
    ORVCAccountingMigrationIssue issue;
    issue.setIssueType(type);
    issue.setMessage(message);
    migrationIssues(manager)->append(issue);
}

QList<std::shared_ptr<ORVCAccountingPrimaryAccount>> verificationInvestmentAccounts(ORVCAccountingContext& context)
{
    QList<std::shared_ptr<ORVCAccountingPrimaryAccount>> accounts;
    for (const auto& account : context.orderedAllSourceAccounts())
        if (account && account->supportsSecurityLineItems())
            accounts.append(account);
    return accounts;
}

// Every security line item of the investment-capable accounts repaired, with one step of
// progress per line item.
void verificationCheckInvestments(orv::MigrationManager& manager, ORVCAccountingContext& context, const ORVFProgressItemRef& progress)
{
    if (progress)
        progress->setMessage(verificationText("Verifying migration..."));
    context.performBlockAndWait([&] {
        // The line items of all accounts are collected before any is repaired, because the
        // progress total must be known first. Accounts with 3 and 5 line items give a total of 8.
        const auto accounts = verificationInvestmentAccounts(context);
        QList<ORVCAccountingLineItemRefs> lineItems;
        qsizetype total = 0;
        for (const auto& account : accounts) {
            lineItems.append(orderedLineItems(*account));
            total += lineItems.last().size();
        }
        if (progress)
            progress->updateValue(0, 0, double(total));
        for (qsizetype index = 0; index < accounts.size(); ++index) {
            if (progress)
                progress->setMessage(verificationText("Verifying investment transactions in \"%1\"...").arg(accounts.at(index)->name()));
            // Both lists were filled in the same loop, so one index addresses an account and its
            // line items.
            for (const auto& lineItem : lineItems.at(index)) {
                // A line item without a security part gives null from the cast and is passed over.
                // 4.0 is the version migrated from, which matches the caller's test for a
                // version-4 source.
                if (const auto item = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->securityLineItem()))
                    migrationIssues(manager)->append(validateAndFixAfterMigrationFromVersion(*item, 4.0));
                // Counted for skipped line items too, otherwise the progress would stop short of
                // the total.
                if (progress)
                    progress->updateValueByIncrement(1);
            }
        }
    });
}

// Undated transactions get the migration's time; their place in the registers changes, so the
// user is told how many.
void verificationDateUndatedTransactions(orv::MigrationManager& manager, ORVCAccountingContext& context, orv::Date now)
{
    qsizetype dated = 0;
    context.performBlockAndWait([&] {
        orv::FetchRequest request(ORVCAccountingTransaction::EntityName);
        request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pDate == nil")));
        const auto undated = orvcExecuteFetchRequest(*context.managedObjectContext(), request);
        // A failed fetch counts as an empty result, so nothing is dated and the upgrade continues.
        for (const orv::ManagedObjectRef& object : undated.value_or(QList<orv::ManagedObjectRef>{})) {
            const auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(object);
            orv::Error failure;
            // Only successful changes are counted, so the number told to the user leaves out
            // transactions that were merely logged as failures.
            if (transaction && transaction->setDate(now, &failure))
                ++dated;
            else if (transaction)
                ORVFLog("An undated transaction of the upgraded document could not be dated: %1", failure.debugDescription());
        }
    });
    if (dated > 0)
        verificationRecordIssue(manager, 1, verificationText("%1 transactions without a date were dated today.").arg(dated));
}

// Saved reports whose definition is written but does not read back are removed, and the user
// is told which.
void verificationRemoveUnreadableReports(orv::MigrationManager& manager, ORVCAccountingContext& context)
{
    const auto reports = reportContextExtension(context);
    if (!reports)
        return;
    const ORVCAccountingReportConfigurationFactory& factory = ORVCAccountingReportConfigurationFactory::sharedFactory();
    // Unreadable reports are collected first and deleted in a second loop, which keeps the
    // deletions out of the walk over the reports.
    QList<ORVCAccountingReportRef> unreadable;
    for (const ORVCAccountingReportRef& report : reports->orderedReports()) {
        const ORVCAccountingReportDefinitionRef definition = report->copyReportDefinition();
        const QVariant data = definition
            ? factory.propertyListDataForRootObject(QVariant::fromValue(ORVCAccountingReportConfigurationRef(definition)))
            : QVariant();
        // A report with no definition, or one that yields no data, is kept. Only data that was
        // written and then fails to read back marks a report for removal.
        if (!data.isValid())
            continue;
        if (!factory.rootObjectForPropertyListData(data).isValid()) {
            ORVFLog("Deleting report that couldn't be configured.");
            unreadable.append(report);
        }
    }
    for (const ORVCAccountingReportRef& report : unreadable) {
        // The issue is recorded before the deletion because its text needs the report's name.
        verificationRecordIssue(manager, 2,
                                verificationText("The report \u201c%1\u201d could not be read and was removed.").arg(report->name()));
        // A failed deletion does not stop the loop; the remaining reports are still handled.
        orv::Error ignored;
        (void)reports->deleteReport(report, &ignored);
    }
}

// The grouping ids of every member of the group and the groups below it.
void verificationCollectMembers(ORVCAccountingGroup& group, QSet<QString>& members)
{
    (void)group.enumerateObjectsInGroup([&](const orv::ManagedObjectRef& member, ORVCAccountingGroup&, bool*) {
        if (const auto key = orvcGroupingKey(*member))
            members.insert(key->groupingID);
    });
}

// Active accounts found in no group go to the end of the top-level accounts group.
void verificationGroupStrayAccounts(ORVCAccountingContext& context, ORVCAccountingGroupContextExtension& groups,
                                    const ORVCAccountingGroupRef& top)
{
    // The ids are gathered once for the whole tree. The set need not grow while accounts are
    // moved, as it is only asked about accounts the loop has yet to reach.
    QSet<QString> members;
    verificationCollectMembers(*top, members);
    // The largest possible index asks for the place after all present members, so strays follow
    // one another in the order of the active accounts.
    for (const auto& account : context.orderedActiveSourceAccounts())
        if (account && !members.contains(account->uniqueID()))
            (void)groups.moveObject(account, nullptr, top, std::numeric_limits<quint64>::max());
}

// Every group of the tree that holds something, the top-level group first.
QList<ORVCAccountingGroupRef> verificationGroupsWithMembers(const ORVCAccountingGroupRef& top)
{
    QList<ORVCAccountingGroupRef> groups;
    QList<ORVCAccountingGroupRef> pending{top};
    // Guards against visiting a group twice, so the walk ends even if a group can be reached by
    // more than one path or contains itself.
    QSet<ORVCAccountingGroup*> seen;
    while (!pending.isEmpty()) {
        // Taking from the front and appending children at the back visits the tree level by level.
        const ORVCAccountingGroupRef group = pending.takeFirst();
        if (!group || seen.contains(group.get()))
            continue;
        seen.insert(group.get());
        // An empty group is left out of the result, as it has no members to order.
        const QList<orv::ManagedObjectRef> members = group->arrangedGroupableObjects();
        if (!members.isEmpty())
            groups.append(group);
        for (const orv::ManagedObjectRef& member : members)
            if (const auto child = std::dynamic_pointer_cast<ORVCAccountingGroup>(member))
                pending.append(child);
    }
    return groups;
}

// Each group's members in the order of their version-5 positions (none counts as 0; equal
// positions keep their order).
void verificationOrderGroups(const orv::MigrationManager& manager, ORVCAccountingContext& context,
                             ORVCAccountingGroupContextExtension& groups, const ORVCAccountingGroupRef& top)
{
    // The manager's user info maps a member's grouping id to its old position.
    const QVariantMap positions = manager.userInfo();
    for (const ORVCAccountingGroupRef& group : verificationGroupsWithMembers(top)) {
        // Ids and positions are copied before anything moves, since the insertions below change
        // the arrangement being read.
        QList<std::pair<QString, qint64>> members;
        for (const orv::ManagedObjectRef& member : group->arrangedGroupableObjects())
            if (const auto key = orvcGroupingKey(*member))
                members.append({key->groupingID, positions.value(key->groupingID).toLongLong()});
        // With members A, B, C and positions A=2, C=0 and none for B, the keys are 2, 0, 0. The
        // result is B, C, A: B and C tie at 0 and keep their order.
        std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        // Inserting from index 0 upwards settles the front of the group first, so each later
        // member goes in behind those already placed.
        for (qsizetype index = 0; index < members.size(); ++index) {
            // A grouping id can belong to an account or to a group, so the account lookup comes
            // first and the group lookup is the fallback. An id that neither resolves is passed
            // over.
            orv::ManagedObjectRef object = context.primaryAccountForId(members.at(index).first);
            if (!object)
                object = groups.groupForID(members.at(index).first);
            if (object)
                (void)group->insertGroupableObject(object, quint64(index));
        }
    }
}

// Every register computed again from its first line item; changed balances are logged.
void verificationRecomputeBalances(ORVCAccountingContext& context)
{
    // A date in the distant future makes the balance cover the whole register.
    const orv::Date end = orv::Date::distantFuture();
    for (const auto& account : context.orderedAllSourceAccounts()) {
        // The old balance must be read before the recalculation is requested, or there would be
        // nothing to compare with. The second read supplies the recomputed value.
        const orv::Decimal before = balanceByDate(*account, end);
        account->setNeedsBalanceRecalcForDate(std::nullopt);
        const orv::Decimal after = balanceByDate(*account, end);
        if (after != before)
            ORVFLog("Account \"%1\" has a new balance of %2, it is more accurate than the old balance %3.", account->name(),
                    after.toString(), before.toString());
    }
}

void verificationGiveTemplatesCurrency(ORVCAccountingContext& context)
{
    const auto currency = ORVAccountingContextUIState::displayCurrency(context);
    const auto templates = templateContextExtension(context);
    // Without a display currency there is nothing to assign, and the templates stay as they are.
    if (!currency || !templates)
        return;
    for (const auto& transactionTemplate : templates->orderedTransactionTemplates()) {
        orv::Error failure;
        // A template that already names a currency is never touched: the setter runs only when the
        // id is empty, and the log line only when the setter fails.
        if (transactionTemplate->currencyID().isEmpty() && !transactionTemplate->setCurrencyID(currency->uniqueId(), &failure))
            ORVFLog("A template of the upgraded document could not get the display currency: %1", failure.debugDescription());
    }
}

// The budget id sits in the persisted report settings, so they are fetched, changed, set again and
// committed as store attributes. Any step that fails leads to the log line at the end and does not
// fail the upgrade.
void verificationRestoreOverviewBudget(ORVCAccountingContext& context, const QString& budgetID)
{
    orv::Error failure;
    const auto settings = ORVAccountingContextUIState::persistedReportSettingsForWriting(context, &failure);
    if (settings) {
        settings->overviewSettings()->setSelectedBudgetID(budgetID);
        if (ORVAccountingContextUIState::setPersistedReportSettings(context, *settings, &failure)
            && context.commitStoreAttributes(&failure))
            return;
    }
    ORVFLog("The overview's budget of the older document could not be kept: %1", failure.debugDescription());
}

} // namespace

QVariantMap orvTallora5MigrationInfo(const orv::MigrationManager& manager)
{
    const QVariantMap objects = manager.userInfo();
    QVariantMap info;
    // The user info holds other entries too, such as the members' positions, so just these two
    // keys are copied, and only with a valid value. The result can be empty.
    for (const QString& key : {ORVTallora4KeychainKeysKey, ORVTallora5DocumentIDKey})
        if (objects.contains(key) && objects.value(key).isValid())
            info.insert(key, objects.value(key));
    return info;
}

bool orvTallora5SourceIsVersion4(const orv::MigrationManager& manager)
{
    const orv::ManagedObjectModelRef& model = manager.sourceModel();
    if (!model)
        return false;
    // Identifiers are compared as numbers, so "4" and "4.0" both match while "4.1" and text that
    // is not a number do not. One matching identifier is enough.
    return std::any_of(model->versionIdentifiers().cbegin(), model->versionIdentifiers().cend(), [](const QString& identifier) {
        bool number = false;
        return identifier.toDouble(&number) == 4.0 && number;
    });
}

bool orvVerifyTallora5Migration(orv::MigrationManager& manager, const ORVFProgressItemRef& progress,
                                const ORVTallora5Verification& verification, orv::Error* error)
{
    const std::shared_ptr<ORVCAccountingContext> context = destinationAccountingContext(manager);
    if (!context)
        return false;
    if (orvTallora5SourceIsVersion4(manager))
        verificationCheckInvestments(manager, *context, progress);
    // Dating comes before the balances are recomputed, because a new date changes a transaction's
    // place in its register.
    verificationDateUndatedTransactions(manager, *context, verification.now);
    if (progress) {
        progress->setMessage(verificationText("Verifying..."));
        progress->setIndeterminate(true);
    }
    bool succeeded = true;
    // The helpers called in this block do not enter the context's queue themselves; they rely on
    // running inside it.
    context->performBlockAndWait([&] {
        verificationRemoveUnreadableReports(manager, *context);
        const auto groups = orvcGroupContextExtension(*context);
        orv::Error failure;
        // Both grouping steps need this group. Without it they are skipped with a log entry, and
        // the later repairs still run.
        const auto top = groups ? groups->topLevelAccountsGroupCreate(true, &failure) : nullptr;
        if (top) {
            // Strays join the top group before the ordering, so they are sorted by their old
            // positions as well and do not simply stay at the end.
            verificationGroupStrayAccounts(*context, *groups, top);
            verificationOrderGroups(manager, *context, *groups, top);
        } else {
            ORVFLog("The upgraded document has no top-level accounts group: %1", failure.debugDescription());
        }
        if (progress)
            progress->setMessage(verificationText("Verifing account balances..."));
        verificationRecomputeBalances(*context);
        if (progress)
            progress->setMessage(verificationText("Verifying transaction templates..."));
        verificationGiveTemplatesCurrency(*context);
        verificationRestoreOverviewBudget(*context, verification.previousOverviewSelectedBudgetID);
        // The observer runs after all the repairs and before the commit, so it sees the changes
        // while they are still pending.
        if (verification.willCommit)
            verification.willCommit(*context);
        // Within the block only this commit decides the result, and its error is the one the
        // caller receives.
        succeeded = context->commitChanges(error);
    });
    return succeeded;
}
