#include "SourceList/Presenters/ORVDocumentSourceListOperation.h"

#include "SourceList/Presenters/ORVSourceListModelObjects.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "SourceList/Public/ORVSourceListPresenterFactories.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingOrganization.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupable.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Reports/Model/ORVCAccountingReport.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "MacOSSupport/Assets/ORVMAssets.h"
#include "platform/format/NumberFormatter.h"

#include <QHash>
#include <QSet>

#include <limits>

namespace {

using NodeType = ORVDocumentSourceListNodeType;
using ContextRef = std::shared_ptr<ORVCAccountingContext>;

template <typename T>
QList<orv::ManagedObjectRef> sourceListOperationObjects(const QList<std::shared_ptr<T>>& objects)
{
    QList<orv::ManagedObjectRef> list;
    list.reserve(objects.size());
    for (const auto& object : objects)
        list.append(object);
    return list;
}

ORVDocumentSourceListNodeRef sourceListOperationSection(const QString& title, const QString& identifier)
{
    auto section =
        ORVDocumentSourceListNode::make(NodeType::Section, ORVDocumentSourceListNode::makeDisplayableItemSectionWithID(identifier));
    section->setTitle(title);
    return section;
}

// Reads the members of the group and of every group inside it a level at a time, each level in
// one read per kind of member, rather than one read a member while the rows are made; members that
// `known` holds (by grouping type and id, just read from the same context) are not read again. The
// groups keep what they read (their arranged members) while the top-level group is held.
void sourceListOperationResolveGroups(const ORVCAccountingGroupRef& topLevel,
                                      const QHash<QString, QHash<QString, orv::ManagedObjectRef>>& known)
{
    QSet<const ORVCAccountingGroup*> seen{topLevel.get()};
    QList<ORVCAccountingGroupRef> level{topLevel};
    while (!level.isEmpty()) {
        ORVCAccountingGroup::resolveArrangedGroupableObjects(level, known);
        QList<ORVCAccountingGroupRef> next;
        for (const auto& group : std::as_const(level)) {
            for (const orv::ManagedObjectRef& member : group->arrangedGroupableObjects()) {
                auto inner = std::dynamic_pointer_cast<ORVCAccountingGroup>(member);
                if (inner && !seen.contains(inner.get())) {
                    seen.insert(inner.get());
                    next.append(std::move(inner));
                }
            }
        }
        level = std::move(next);
    }
}

// Every node of the tree with its item, in the order sourceListNodeForDisplayableItem searches
// them: the nodes of a level, then the levels below each of them in turn.
void sourceListOperationListNodes(const ORVDocumentSourceListNodes& level,
                                  std::vector<std::pair<ORVDisplayableItem, const ORVDocumentSourceListNode*>>& listed)
{
    std::vector<ORVDocumentSourceListNodes> below;
    below.reserve(level.size());
    for (const auto& node : level) {
        if (!node)
            continue;
        listed.emplace_back(node->displayableItem(), node.get());
        below.push_back(node->children());
    }
    for (const ORVDocumentSourceListNodes& children : below) {
        if (!children.empty())
            sourceListOperationListNodes(children, listed);
    }
}

// Each node of the tree takes the values of the previous node of its item, when there is one.
void sourceListOperationCarryValuesOver(const ORVDocumentSourceListNodes& level,
                                        const QHash<ORVDisplayableItem, const ORVDocumentSourceListNode*>& previousByItem)
{
    for (const auto& node : level) {
        if (const ORVDocumentSourceListNodes children = node->children(); !children.empty())
            sourceListOperationCarryValuesOver(children, previousByItem);
        if (const auto found = previousByItem.constFind(node->displayableItem()); found != previousByItem.cend()) {
            const auto [expanded, collapsed] = (*found)->expandedAndCollapsedValues();
            node->setExpandedAndCollapsedValues(expanded, collapsed);
        }
    }
}

} // namespace

// What tells the three grouped sections apart.
struct ORVDocumentSourceListOperation::Grouped {
    QString title;
    QString identifier;
    QStringList supportedChildTypes;
    NodeType kind;
    std::function<ORVCAccountingGroupRef(ORVCAccountingGroupContextExtension&)> topLevelGroup;
    std::function<QList<orv::ManagedObjectRef>(ORVCAccountingContext&)> orphanCandidates;
    // Logged with the object's name for each orphan placed; none for accounts.
    const char* orphanLog = nullptr;
    // The grouping type of the candidates when the groups' members of that type may be taken from
    // them (read once for both); empty when they are not.
    QString candidatesGroupingType;
    // Account groups carry the display currency and their rows keep their values across builds.
    bool accounts = false;
};

ORVDocumentSourceListOperation::ORVDocumentSourceListOperation() : ORVCAccountingOperation(QStringLiteral("ORVDocumentSourceListOperation"))
{
}

QString ORVDocumentSourceListOperation::displayCurrencyID() const
{
    std::lock_guard lock(m_inputsMutex);
    return m_displayCurrencyID;
}

void ORVDocumentSourceListOperation::setDisplayCurrencyID(const QString& currencyID)
{
    std::lock_guard lock(m_inputsMutex);
    m_displayCurrencyID = currencyID;
}

ORVDocumentSourceListNodes ORVDocumentSourceListOperation::sourceListNodes() const
{
    std::lock_guard lock(m_inputsMutex);
    return m_sourceListNodes;
}

void ORVDocumentSourceListOperation::setSourceListNodes(const ORVDocumentSourceListNodes& nodes)
{
    std::lock_guard lock(m_inputsMutex);
    m_sourceListNodes = nodes;
}

quint64 ORVDocumentSourceListOperation::sourceListStyle() const
{
    std::lock_guard lock(m_inputsMutex);
    return m_sourceListStyle;
}

void ORVDocumentSourceListOperation::setSourceListStyle(quint64 style)
{
    std::lock_guard lock(m_inputsMutex);
    m_sourceListStyle = style;
}

std::shared_ptr<const ORVSourceListModelObjects::StoredAccountGroups> ORVDocumentSourceListOperation::storedAccountsSection() const
{
    std::lock_guard lock(m_inputsMutex);
    return m_storedAccountsSection;
}

std::optional<ORVDocumentSourceListNodes> ORVDocumentSourceListOperation::sections() const
{
    const QVariant result = operationResult();
    if (!result.isValid() || !result.canConvert<ORVDocumentSourceListNodes>())
        return std::nullopt;
    return result.value<ORVDocumentSourceListNodes>();
}

QVariant ORVDocumentSourceListOperation::performOperationWithAccountingContext(const ContextRef& context, orv::Error*)
{
    // Every builder runs, each looking at cancellation itself.
    const ORVDocumentSourceListNodeRef built[] = {
        makeOverviewSection(context), makeAccountsSection(context), makeBudgetsSection(context),
        makeReportsSection(context),  makeWebsitesSection(context),
    };
    if (isCancelled())
        return {};
    ORVDocumentSourceListNodes sections;
    for (const auto& section : built) {
        if (section)
            sections.push_back(section);
    }
    return QVariant::fromValue(sections);
}

ORVDocumentSourceListNodeRef ORVDocumentSourceListOperation::makeOverviewSection(const ContextRef& context)
{
    auto section = sourceListOperationSection(QStringLiteral("Overview"), ORVDocumentSourceListOverviewSectionID);
    const qint64 iconKind = ORVDocumentSourceListNode::iconKindForSourceListStyle(sourceListStyle());
    const auto& registry = ORVDisplayableItemPresenterFactory::sharedFactory();
    ORVDocumentSourceListNodes children;
    for (const ORVDisplayableItem& item :
         {ORVSummaryPresenterFactory::makeDisplayableItemForOverviewSummary(),
          ORVCalendarPresenterFactory::makeDisplayableItemForCalendarSummary(),
          ORVWatchListPresenterFactory::makeDisplayableItemForWatchListSummary(),
          ORVPaymentPresenterFactory::makeDisplayableItemForPaymentSummary(), ORVSearchPresenterFactory::makeDisplayableItemForSearch()}) {
        auto node = ORVDocumentSourceListNode::make(NodeType::Overview, item);
        node->setLocked(true);
        node->setImage(registry.iconOfKind(iconKind, item, context));
        node->setTitle(registry.displayNameForDisplayableItem(item, context));
        children.push_back(std::move(node));
    }
    section->setChildren(children);
    return section;
}

ORVDocumentSourceListNodeRef ORVDocumentSourceListOperation::makeAccountsSection(const ContextRef& context)
{
    Grouped accounts;
    accounts.title = QStringLiteral("Accounts");
    accounts.identifier = ORVCAccountingAccountsGroupID;
    accounts.supportedChildTypes = {ORVDisplayableItemAccountType, ORVDisplayableItemAccountGroupType,
                                    ORVDisplayableItemRealEstateAccountType, ORVDisplayableItemAssetAccountType,
                                    ORVDisplayableItemMortgageAccountType};
    accounts.kind = NodeType::Account;
    accounts.topLevelGroup = [](ORVCAccountingGroupContextExtension& groups) { return groups.topLevelAccountsGroupCreate(false); };
    accounts.orphanCandidates = [](ORVCAccountingContext& context) {
        return sourceListOperationObjects(context.orderedActiveSourceAccounts());
    };
    accounts.accounts = true;
    accounts.candidatesGroupingType = ORVCAccountingPrimaryAccountGroupingType;
    return makeGroupedSection(context, accounts);
}

ORVDocumentSourceListNodeRef ORVDocumentSourceListOperation::makeBudgetsSection(const ContextRef& context)
{
    Grouped budgets;
    budgets.title = QStringLiteral("Budgets");
    budgets.identifier = ORVCAccountingBudgetsGroupID;
    budgets.supportedChildTypes = {ORVDisplayableItemBudgetType, ORVDisplayableItemBudgetGroupType};
    budgets.kind = NodeType::Budget;
    budgets.topLevelGroup = [](ORVCAccountingGroupContextExtension& groups) { return groups.topLevelBudgetsGroupCreate(false); };
    budgets.orphanCandidates = [](ORVCAccountingContext& context) {
        const auto extension = budgetContextExtension(context);
        return extension ? sourceListOperationObjects(extension->orderedBudgets()) : QList<orv::ManagedObjectRef>();
    };
    budgets.orphanLog = "Adding orphaned budget to source list: %1";
    return makeGroupedSection(context, budgets);
}

ORVDocumentSourceListNodeRef ORVDocumentSourceListOperation::makeReportsSection(const ContextRef& context)
{
    Grouped reports;
    reports.title = QStringLiteral("Reports");
    reports.identifier = ORVCAccountingReportsGroupID;
    reports.supportedChildTypes = {ORVDisplayableItemReportGroupType, ORVDisplayableItemReportType};
    reports.kind = NodeType::Report;
    reports.topLevelGroup = [](ORVCAccountingGroupContextExtension& groups) { return groups.topLevelReportsGroupCreate(false); };
    reports.orphanCandidates = [](ORVCAccountingContext& context) {
        const auto extension = reportContextExtension(context);
        return extension ? sourceListOperationObjects(extension->orderedReports()) : QList<orv::ManagedObjectRef>();
    };
    reports.orphanLog = "Adding orphaned report to source list: %1";
    return makeGroupedSection(context, reports);
}

ORVDocumentSourceListNodeRef ORVDocumentSourceListOperation::makeGroupedSection(const ContextRef& context, const Grouped& grouped)
{
    auto section = sourceListOperationSection(grouped.title, grouped.identifier);
    section->setSupportedChildTypes(grouped.supportedChildTypes);
    const quint64 style = sourceListStyle();
    const QString currencyID = grouped.accounts ? displayCurrencyID() : QString();
    ORVDocumentSourceListNodes nodes;
    // Group rows of account groups carry the display currency of their totals (one map for all).
    const QVariantMap groupProperties =
        currencyID.isEmpty() ? QVariantMap() : QVariantMap{{ORVSourceListNodeValueCurrencyIDKey, currencyID}};
    const auto groupItemOf = [&](const QString& groupID) {
        ORVDisplayableItem item = ORVDocumentSourceListNode::makeDisplayableItemGroupWithID(groupID, grouped.kind);
        item.setProperties(groupProperties);
        return item;
    };
    const auto finish = [&] {
        section->setChildren(nodes);
        if (grouped.accounts)
            updateValuesForSourceListNodes(nodes);
        return section;
    };

    // Where the store alone answers, the accounts section is made from the stored values of the
    // accounts and groups (no objects); the same rows as from the objects below.
    // The read holds the accounts' values too: the value update that follows takes it over.
    if (grouped.accounts) {
        if (auto read = ORVSourceListModelObjects::readStoredAccountGroups(grouped.identifier, *context,
                                                                           ORVSourceListModelObjects::StoredAccountRead::RowsAndValues)) {
            const auto stored = std::make_shared<const ORVSourceListModelObjects::StoredAccountGroups>(std::move(*read));
            ORVSourceListModelObjects::NodeCache made;
            if (stored->topLevel >= 0) {
                // The section stands for its top-level group (of the section's identifier).
                const ORVDisplayableItem topLevelItem = groupItemOf(grouped.identifier);
                for (const auto& member : stored->members[stored->topLevel]) {
                    if (auto node = ORVSourceListModelObjects::makeNewSourceListNodeForStoredMember(*stored, member, style, topLevelItem,
                                                                                                    context, made))
                        nodes.push_back(std::move(node));
                    if (isCancelled())
                        return nullptr;
                }
            }
            // The active accounts that no group holds follow, in name order: those without rows
            // (every account row is its account's).
            made.placedStoredAccounts.resize(stored->accounts.size(), false);
            QList<qsizetype> unplaced;
            for (qsizetype index = 0; index < stored->accounts.size(); ++index) {
                if (!stored->accounts[index].hidden && !made.placedStoredAccounts[index])
                    unplaced.append(index);
            }
            if (const auto ordered = ORVSourceListModelObjects::orderStoredAccountsByName(*stored, unplaced, *context)) {
                for (const qsizetype index : *ordered) {
                    if (auto node = ORVSourceListModelObjects::makeNewSourceListNodeForStoredAccount(*stored, index, style, context, made))
                        nodes.push_back(std::move(node));
                    if (isCancelled())
                        return nullptr;
                }
                {
                    std::lock_guard lock(m_inputsMutex);
                    m_storedAccountsSection = stored;
                }
                return finish();
            }
            // The store could not order them: the section is made from objects below.
            nodes.clear();
        }
    }

    // What no group holds is looked for among these; read first, so that the groups' members among
    // them are not read a second time.
    const QList<orv::ManagedObjectRef> candidates = grouped.orphanCandidates(*context);
    QHash<QString, QHash<QString, orv::ManagedObjectRef>> known;
    if (!grouped.candidatesGroupingType.isEmpty()) {
        QHash<QString, orv::ManagedObjectRef>& ofType = known[grouped.candidatesGroupingType];
        for (const orv::ManagedObjectRef& object : candidates) {
            const auto key = object ? orvcGroupingKey(*object) : std::nullopt;
            if (key && key->groupingType == grouped.candidatesGroupingType && !ofType.contains(key->groupingID))
                ofType.insert(key->groupingID, object);
        }
    }

    // The groups' contents, as the user arranged them.
    const auto groups = orvcGroupContextExtension(*context);
    const ORVCAccountingGroupRef topLevel = groups ? grouped.topLevelGroup(*groups) : nullptr;
    if (topLevel)
        sourceListOperationResolveGroups(topLevel, known);
    const QList<orv::ManagedObjectRef> arranged = topLevel ? topLevel->arrangedGroupableObjects() : QList<orv::ManagedObjectRef>();
    // Icons and items the rows share, each made once.
    ORVSourceListModelObjects::NodeCache made;
    for (const orv::ManagedObjectRef& object : arranged) {
        ORVDisplayableItem item;
        if (const auto group = std::dynamic_pointer_cast<ORVCAccountingGroup>(object)) {
            item = groupItemOf(group->uniqueID());
        } else {
            item = ORVSourceListModelObjects::displayableItemForObject(made, object);
        }
        if (auto node = ORVSourceListModelObjects::makeNewSourceListNode(object, style, item, context, &made))
            nodes.push_back(std::move(node));
        if (isCancelled())
            return nullptr;
    }

    // What no group holds follows, in the section's own order.
    const QList<ORVDisplayableItem> placedItems = findDisplayableItemsForNodes(nodes);
    const QSet<ORVDisplayableItem> placed(placedItems.cbegin(), placedItems.cend());
    for (const orv::ManagedObjectRef& object : candidates) {
        // The item the object made inside a group, if it made one there.
        const ORVDisplayableItem item = ORVSourceListModelObjects::displayableItemForObject(made, object);
        if (!item.isNull() && !placed.contains(item)) {
            if (auto node = ORVSourceListModelObjects::makeNewSourceListNode(object, style, item, context, &made)) {
                if (grouped.orphanLog)
                    ORVFLog(grouped.orphanLog, node->title());
                nodes.push_back(std::move(node));
            }
        }
        if (isCancelled())
            return nullptr;
    }

    return finish();
}

ORVDocumentSourceListNodeRef ORVDocumentSourceListOperation::makeWebsitesSection(const ContextRef& context)
{
    QIcon image = ORVMAssets::imageNamed(QStringLiteral("item-website"));
    image.setIsMask(true);
    ORVDocumentSourceListNodes nodes;
    for (const auto& organization : context->orderedOrganizations()) {
        const std::optional<QUrl> homeSite = organization->homeSiteURL();
        bool hasVisibleAccount = false;
        for (const orv::ManagedObjectRef& object : organization->accounts()) {
            const auto account = std::dynamic_pointer_cast<ORVCAccountingAccountBase>(object);
            if (account && !account->hidden()) {
                hasVisibleAccount = true;
                break;
            }
        }
        // Only web addresses make rows: home sites arrive from catalogues, imports and sync.
        const auto item =
            homeSite && hasVisibleAccount ? ORVWebItemPresenterFactory::makeDisplayableItemForURL(*homeSite, *homeSite) : std::nullopt;
        if (item) {
            auto node = ORVDocumentSourceListNode::make(NodeType::Website, *item);
            node->setTitle(organization->name());
            node->setSubtitle(homeSite->host());
            node->setImage(image);
            nodes.push_back(std::move(node));
        }
        if (isCancelled())
            return nullptr;
    }
    if (nodes.empty())
        return nullptr;
    auto section = sourceListOperationSection(QStringLiteral("Websites"), ORVDocumentSourceListWebsitesSectionID);
    section->setChildren(nodes);
    return section;
}

QList<ORVDisplayableItem> ORVDocumentSourceListOperation::findDisplayableItemsForNodes(const ORVDocumentSourceListNodes& nodes)
{
    QList<ORVDisplayableItem> items;
    for (const auto& node : nodes) {
        const ORVDisplayableItem item = node->displayableItem();
        items.append(item);
        if (orvDisplayableItemIsGroupType(item))
            items.append(findDisplayableItemsForNodes(node->children()));
    }
    return items;
}

void ORVDocumentSourceListOperation::updateValuesForSourceListNodes(const ORVDocumentSourceListNodes& nodes) const
{
    const ORVDocumentSourceListNodes previous = sourceListNodes();
    if (previous.empty())
        return;
    // The previous tree's nodes by item, looked up once each instead of a search of the whole
    // previous tree a node. Each item keeps the node sourceListNodeForDisplayableItem finds first:
    // the nodes of a level before the levels below them, the levels below in the order of their
    // parents. Items without type or identifier equal no other item and are left out.
    std::vector<std::pair<ORVDisplayableItem, const ORVDocumentSourceListNode*>> ordered;
    sourceListOperationListNodes(previous, ordered);
    QHash<ORVDisplayableItem, const ORVDocumentSourceListNode*> previousByItem;
    previousByItem.reserve(qsizetype(ordered.size()));
    for (const auto& [item, node] : ordered) {
        if (item.isNull() || item.type().isNull() || item.identifier().isNull())
            continue;
        // The first node of an item keeps its place.
        const ORVDocumentSourceListNode*& slot = previousByItem[item];
        if (!slot)
            slot = node;
    }
    sourceListOperationCarryValuesOver(nodes, previousByItem);
}

// ---- Value update and fixup ----

namespace ORVDocumentSourceListOperations {

namespace {

// The accounts and groups of a tree's rows (the only objects with values), and the nodes in the
// order of the visit: depth first, children before their parent, each with its item. Where the
// store alone answers, the accounts section comes as stored values (`stored`) and each row carries
// the place of its account or group there; otherwise, and for a group the section does not reach,
// the rows carry objects read in one batch each rather than one read a row (none for rows without
// values).
struct SourceListValueObjects {
    enum class Kind {
        None,
        Account,
        Group
    };
    struct Visit {
        ORVDocumentSourceListNodeRef node;
        ORVDisplayableItem item;
        Kind kind = Kind::None;
        QString identifier;
        orv::ManagedObjectRef object;
        // The place in `stored` of the row's account or group; -1 for none.
        qsizetype place = -1;
    };
    QList<Visit> visits;
    std::optional<ORVSourceListModelObjects::StoredValuePass> stored;
    QHash<QString, orv::ManagedObjectRef> accounts;
    QHash<QString, orv::ManagedObjectRef> groups;

    SourceListValueObjects(const ORVDocumentSourceListNodes& nodes, ORVCAccountingContext& context,
                           ORVSourceListModelObjects::ValueCache& cache,
                           const std::shared_ptr<const ORVSourceListModelObjects::StoredAccountGroups>& built)
    {
        QStringList accountIDs;
        QStringList groupIDs;
        const std::function<void(const ORVDocumentSourceListNodes&)> collect = [&](const ORVDocumentSourceListNodes& level) {
            for (const auto& node : level) {
                Visit visit;
                visit.node = node;
                visit.item = node->displayableItem();
                if (visit.item.conformsToType(ORVDisplayableItemAccountType)) {
                    visit.kind = Kind::Account;
                    visit.identifier = ORVPrimaryAccountPresenterFactory::primaryAccountIDForDisplayableItem(visit.item);
                    accountIDs.append(visit.identifier);
                } else if (visit.item.conformsToType(ORVDisplayableItemAccountGroupType)) {
                    visit.kind = Kind::Group;
                    visit.identifier = visit.item.identifier();
                    groupIDs.append(visit.identifier);
                }
                collect(node->children());
                visits.append(std::move(visit));
            }
        };
        collect(nodes);
        stored = ORVSourceListModelObjects::readStoredValuePass(cache, context, built);
        if (stored)
            placeVisits(context);
        else
            readObjects(context, cache, accountIDs, groupIDs);
    }

    // The rows' places among the stored values; a group the accounts section does not reach
    // (a row left from an earlier tree) is read as an object.
    void placeVisits(ORVCAccountingContext& context)
    {
        QStringList unreached;
        for (Visit& visit : visits) {
            if (visit.kind == Kind::Account) {
                visit.place = stored->stored().accountPlaces.value(visit.identifier, -1);
            } else if (visit.kind == Kind::Group) {
                visit.place = stored->stored().groupPlaces.value(visit.identifier, -1);
                if (visit.place >= 0 && !stored->stored().reached[visit.place])
                    visit.place = -1;
                if (visit.place < 0)
                    unreached.append(visit.identifier);
            }
        }
        if (unreached.isEmpty())
            return;
        groups = context.managedObjectsForIds(unreached, ORVCAccountingGroup::EntityName);
        for (Visit& visit : visits)
            if (visit.kind == Kind::Group && visit.place < 0)
                visit.object = groups.value(visit.identifier);
    }

    // The rows' objects, and what their values need read ahead.
    void readObjects(ORVCAccountingContext& context, ORVSourceListModelObjects::ValueCache& cache, const QStringList& accountIDs,
                     const QStringList& groupIDs)
    {
        // Read as stored values, the accounts are in the cache (and not in `accounts`).
        const bool storedAccounts = readStoredAccounts(context, cache);
        if (!storedAccounts)
            readAccountObjects(context, cache, accountIDs);
        const QHash<QString, orv::ManagedObjectRef>& accountsByID = storedAccounts ? cache.accountsByID : accounts;
        groups = context.managedObjectsForIds(groupIDs, ORVCAccountingGroup::EntityName);
        for (Visit& visit : visits) {
            if (visit.kind == Kind::Account)
                visit.object = accountsByID.value(visit.identifier);
            else if (visit.kind == Kind::Group)
                visit.object = groups.value(visit.identifier);
        }
        // What the values need (group members, loans, balances) in a few reads for the whole tree.
        ORVSourceListModelObjects::prepareValueCache(cache, accounts.values() + groups.values(), context);
    }

    // Where the store alone answers, every primary account (those of the rows, the groups'
    // hidden members, the loans) comes from one read of the store's values, each as an object
    // left unloaded: the pass takes its unique id, currency and class from the values and asks
    // the object only for its object id (the balances' read). Accounts without a unique id of
    // their own, sharing one, or without a currency the values name, leave the whole pass to the
    // read of objects.
    bool readStoredAccounts(ORVCAccountingContext& context, ORVSourceListModelObjects::ValueCache& cache)
    {
        const auto stored = ORVSourceListModelObjects::readStoredAccounts(context, ORVSourceListModelObjects::StoredAccountRead::Values);
        if (!stored)
            return false;
        const auto& objectContext = context.managedObjectContext();
        cache.accountsByID.reserve(stored->size());
        for (const ORVSourceListModelObjects::StoredAccount& account : *stored) {
            auto object = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(objectContext->objectWithID(account.objectID));
            if (!object)
                continue;
            // An account whose currency the values do not name (none, or one without a unique id
            // of its own) is left to the read of objects too, with everything this read noted.
            const bool readable = !account.uniqueID.isEmpty() && !cache.accountsByID.contains(account.uniqueID)
                && ORVSourceListModelObjects::currencyForObjectID(cache, account.currency, context).currency;
            if (!readable) {
                cache.accountsByID.clear();
                cache.accounts.clear();
                return false;
            }
            ORVSourceListModelObjects::noteStoredAccount(cache, object, account, context);
            cache.accountsByID.insert(account.uniqueID, std::move(object));
        }
        return true;
    }

    void readAccountObjects(ORVCAccountingContext& context, ORVSourceListModelObjects::ValueCache& cache, const QStringList& accountIDs)
    {
        // The rows hold every active account (grouped or not): those come in one read of the
        // active accounts instead of a lookup of each id, the others (hidden loans) by their ids.
        const QSet<QString> wanted(accountIDs.cbegin(), accountIDs.cend());
        for (const auto& account : context.orderedActiveSourceAccounts()) {
            const QString identifier = account->uniqueId();
            if (wanted.contains(identifier) && !accounts.contains(identifier)) {
                accounts.insert(identifier, account);
                ORVSourceListModelObjects::noteAccount(cache, account, identifier);
            }
        }
        QStringList unread;
        for (const QString& identifier : std::as_const(accountIDs))
            if (!accounts.contains(identifier))
                unread.append(identifier);
        unread.removeDuplicates();
        if (!unread.isEmpty())
            accounts.insert(context.managedObjectsForIds(unread, ORVCAccountingPrimaryAccount::EntityName));
    }
};

// The currency a group row's totals are shown in (its item's), held for the pass; none without one.
std::shared_ptr<ORVCAccountingCurrency> sourceListGroupRowCurrency(ORVCAccountingContext& context,
                                                                   const SourceListValueObjects::Visit& visit,
                                                                   ORVSourceListModelObjects::ValueCache& cache)
{
    const QString currencyID = visit.item.property(ORVSourceListNodeValueCurrencyIDKey).toString();
    return currencyID.isEmpty() ? nullptr : ORVSourceListModelObjects::currencyForID(cache, currencyID, context);
}

// A row's values in its currency (that of its account, or of its item for a group); none for a
// row without values or without a currency.
struct SourceListNodeValues {
    std::shared_ptr<ORVCAccountingCurrencyInfo> currency;
    std::optional<orv::Decimal> value;
    std::optional<orv::Decimal> collapsed;
};

std::optional<SourceListNodeValues> sourceListStoredNodeValues(ORVCAccountingContext& context, const SourceListValueObjects::Visit& visit,
                                                               ORVSourceListModelObjects::ValueCache& cache,
                                                               ORVSourceListModelObjects::StoredValuePass& stored)
{
    const bool account = visit.kind == SourceListValueObjects::Kind::Account;
    const auto currency = account ? stored.accounts[visit.place].currency.currency : sourceListGroupRowCurrency(context, visit, cache);
    SourceListNodeValues values{currency ? currency->currencyInfo() : nullptr, {}, {}};
    if (!values.currency)
        return std::nullopt;
    if (account) {
        const auto computed = ORVSourceListModelObjects::storedAccountValues(stored, cache, visit.place, *values.currency, context);
        values.value = computed.value;
        values.collapsed = computed.collapsed;
    } else {
        values.value = ORVSourceListModelObjects::storedGroupValue(stored, cache, visit.place, *values.currency, context);
        values.collapsed = values.value;
    }
    return values;
}

std::optional<SourceListNodeValues> sourceListObjectNodeValues(ORVCAccountingContext& context, const SourceListValueObjects::Visit& visit,
                                                               ORVSourceListModelObjects::ValueCache& cache)
{
    const orv::ManagedObjectRef& object = visit.object;
    std::shared_ptr<ORVCAccountingCurrency> currency;
    if (const auto account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(object))
        currency = ORVSourceListModelObjects::heldCurrencyOfAccount(cache, account);
    else if (std::dynamic_pointer_cast<ORVCAccountingGroup>(object))
        currency = sourceListGroupRowCurrency(context, visit, cache);
    SourceListNodeValues values{currency ? currency->currencyInfo() : nullptr, {}, {}};
    if (!values.currency)
        return std::nullopt;
    values.value = ORVSourceListModelObjects::valueOfSourceListNodeInCurrency(object, *values.currency, context, &cache);
    values.collapsed = ORVSourceListModelObjects::collapsedValueOfSourceListNodeInCurrency(object, *values.currency, context, &cache);
    return values;
}

// One node's values, handed out (its children have had theirs).
void sourceListValueUpdateNode(ORVCAccountingContext& context, const SourceListValueObjects::Visit& visit, const ValueHandler& handler,
                               ORVSourceListModelObjects::ValueCache& cache, ORVSourceListModelObjects::StoredValuePass* stored)
{
    const auto values = stored && visit.place >= 0 ? sourceListStoredNodeValues(context, visit, cache, *stored)
                                                   : sourceListObjectNodeValues(context, visit, cache);
    if (!values)
        return;
    const auto formatter = values->currency->formatter();
    const QString expandedText = values->value ? ORVSourceListModelObjects::formattedValue(cache, formatter, *values->value) : QString();
    const QString collapsedText =
        values->collapsed ? ORVSourceListModelObjects::formattedValue(cache, formatter, *values->collapsed) : QString();
    if (handler)
        handler(visit.node, expandedText, collapsedText);
    else
        visit.node->setExpandedAndCollapsedValues(expandedText, collapsedText);
}

// Every object of the list that no group holds, in the list's order.
QList<orv::ManagedObjectRef> sourceListFixupUngrouped(ORVCAccountingOperation& operation, ORVCAccountingGroup& topLevel,
                                                      const QList<orv::ManagedObjectRef>& objects, bool* cancelled)
{
    QSet<QString> grouped;
    const bool completed = topLevel.enumerateObjectsInGroup([&](const orv::ManagedObjectRef& member, ORVCAccountingGroup&, bool* stop) {
        if (const auto key = member ? orvcGroupingKey(*member) : std::nullopt)
            grouped.insert(key->groupingType + QLatin1Char('/') + key->groupingID);
        if (operation.isCancelled())
            *stop = true;
    });
    *cancelled = !completed || operation.isCancelled();
    QList<orv::ManagedObjectRef> ungrouped;
    for (const auto& object : objects) {
        const auto key = object ? orvcGroupingKey(*object) : std::nullopt;
        if (key && !grouped.contains(key->groupingType + QLatin1Char('/') + key->groupingID))
            ungrouped.append(object);
    }
    return ungrouped;
}

} // namespace

std::shared_ptr<ORVCAccountingOperation>
makeNewValueUpdateOperationForItems(const ORVDocumentSourceListNodes& nodes, ValueHandler handler,
                                    std::shared_ptr<const ORVSourceListModelObjects::StoredAccountGroups> built)
{
    auto operation = ORVCAccountingOperation::accountingOperationWithBlock(
        [nodes, handler, built](ORVCAccountingOperation& operation, const ContextRef& context, orv::Error* error) -> QVariant {
            bool finished = true;
            // Children come first, so each group's total reuses the values its members just got.
            ORVSourceListModelObjects::ValueCache cache;
            SourceListValueObjects objects(nodes, *context, cache, built);
            auto* const stored = objects.stored ? &*objects.stored : nullptr;
            for (const SourceListValueObjects::Visit& visit : objects.visits) {
                // A cancelled update stops before the next node.
                if (operation.isCancelled()) {
                    finished = false;
                    break;
                }
                sourceListValueUpdateNode(*context, visit, handler, cache, stored);
            }
            if (!finished && error)
                *error = orv::Error(orv::NSCocoaErrorDomain, orv::NSUserCancelledError);
            return finished;
        });
    operation->setName(QStringLiteral("SourceListValueUpdateOperation"));
    return operation;
}

std::shared_ptr<ORVCAccountingOperation> makeNewFixupOperation()
{
    auto operation = ORVCAccountingOperation::accountingOperationWithBlock(
        [](ORVCAccountingOperation& operation, const ContextRef& context, orv::Error* error) -> QVariant {
            const auto groups = orvcGroupContextExtension(*context);
            if (!groups)
                return false;
            const auto budgets = budgetContextExtension(*context);
            const auto reports = reportContextExtension(*context);
            struct Section {
                ORVCAccountingGroupRef topLevel;
                QList<orv::ManagedObjectRef> objects;
            };
            const auto accounts = sourceListOperationObjects(context->orderedActiveSourceAccounts());
            const auto budgetObjects = budgets ? sourceListOperationObjects(budgets->orderedBudgets()) : QList<orv::ManagedObjectRef>();
            const auto reportObjects = reports ? sourceListOperationObjects(reports->orderedReports()) : QList<orv::ManagedObjectRef>();
            // A section with nothing to file gets no group made for it, so a document nobody has
            // touched is not marked edited by opening it.
            const Section sections[] = {
                {groups->topLevelAccountsGroupCreate(!accounts.isEmpty()), accounts},
                {groups->topLevelBudgetsGroupCreate(!budgetObjects.isEmpty()), budgetObjects},
                {groups->topLevelReportsGroupCreate(!reportObjects.isEmpty()), reportObjects},
            };
            // Moved past the end of the group: appended.
            constexpr quint64 appendIndex = std::numeric_limits<quint64>::max();
            for (const Section& section : sections) {
                if (!section.topLevel)
                    continue;
                bool cancelled = false;
                const auto ungrouped = sourceListFixupUngrouped(operation, *section.topLevel, section.objects, &cancelled);
                if (cancelled) {
                    context->discardChanges();
                    return {};
                }
                for (const auto& object : ungrouped)
                    groups->moveObject(object, nullptr, section.topLevel, appendIndex);
            }
            const bool changed = context->hasChanges();
            if (changed && !context->commitChangesAndWait(error))
                return {};
            return changed;
        });
    operation->setName(QStringLiteral("SourceListFixupOperation"));
    return operation;
}

} // namespace ORVDocumentSourceListOperations
