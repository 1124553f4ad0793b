#pragma once
// The group data-store extension ("ORVCAccountingGroupDataModel", version 1, store file
// "group.sql"), with the registry that turns a member type into a factory finding the member, and
// the per-context group service: lookups, root groups, deletion, moves, and the clean-up that
// takes a deleted account, budget or report out of every group before it goes.

#include "Accounting/Core/Contexts/ORVCAccountingContextExtension.h"
#include "Accounting/Core/Contexts/ORVCAccountingModelExtension.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroup.h"
#include "Accounting/ORVAccountingExport.h"

#include <QHash>

#include <mutex>

inline const QString ORVCAccountingGroupExtensionId = QStringLiteral("ORVCAccountingGroupExtensionId");
inline constexpr qint64 ORVCAccountingGroupExtensionVersion = 1;

// What context extensions implement to take part in a group's deletion.
class ORVCAccountingGroupDeletionObserver {
public:
    virtual ~ORVCAccountingGroupDeletionObserver() = default;
    [[nodiscard]] virtual bool shouldDeleteGroupWithID(const QString& /*uniqueID*/, orv::Error* /*error*/) { return true; }
    virtual void willDeleteGroupWithID(const QString& /*uniqueID*/) {}
    virtual void didDeleteGroupWithID(const QString& /*uniqueID*/) {}
};

// What the group service asks of the budget and report services of a context.
class ORVCAccountingBudgetLookup {
public:
    virtual ~ORVCAccountingBudgetLookup() = default;
    virtual orv::ManagedObjectRef budgetForId(const QString& uniqueID) = 0;
};
class ORVCAccountingReportLookup {
public:
    virtual ~ORVCAccountingReportLookup() = default;
    virtual orv::ManagedObjectRef reportForID(const QString& uniqueID) = 0;
};

class ORV_ACCOUNTING_EXPORT ORVCAccountingGroupExtension : public ORVCAccountingModelExtension {
public:
    using Factory = std::function<orv::ManagedObjectRef(ORVCAccountingContext& context, const QString& itemType, const QString& itemID)>;

    // Finds the members of one type for many ids at once: by id, each what the type's factory
    // answers for it (ids it finds nothing for are absent).
    using BatchFactory = std::function<QHash<QString, orv::ManagedObjectRef>(ORVCAccountingContext& context, const QString& itemType,
                                                                             const QStringList& itemIDs)>;

    // Registers the factories of groups, primary accounts, budgets and reports.
    ORVCAccountingGroupExtension();

    std::optional<qint64> extensionVersion() const override { return ORVCAccountingGroupExtensionVersion; }
    QString modelFileName() const override { return QStringLiteral("ORVCAccountingGroupDataModel"); }
    QString storeFileName() const override { return QStringLiteral("group.sql"); }
    QString configurationName() const override { return QStringLiteral("group"); }
    QString bundlePath() const override { return QStringLiteral(":/ORVAccounting/Core/Model/Groups"); }

    // Replaces the factory of the type and its batch factory (none unless given); an empty
    // factory removes both.
    void registerGroupableItemType(const QString& itemType, const Factory& factory, const BatchFactory& batchFactory = {});
    Factory factoryForItemType(const QString& itemType) const;
    // Empty for a type whose members are found one at a time.
    BatchFactory batchFactoryForItemType(const QString& itemType) const;

private:
    mutable std::mutex m_mutex;
    QHash<QString, Factory> m_groupableItemFactories;
    QHash<QString, BatchFactory> m_groupableItemBatchFactories;
};

class ORV_ACCOUNTING_EXPORT ORVCAccountingGroupContextExtension : public ORVCAccountingContextExtension {
public:
    using ORVCAccountingContextExtension::ORVCAccountingContextExtension;

    QList<ORVCAccountingGroupRef> orderedTopLevelGroups();
    ORVCAccountingGroupRef groupForID(const QString& uniqueID);
    [[nodiscard]] ORVCAccountingGroupRef insertNewGroupWithID(const QString& uniqueID, const QString& name, orv::Error* error = nullptr);
    [[nodiscard]] ORVCAccountingGroupRef topLevelAccountsGroupCreate(bool create, orv::Error* error = nullptr);
    [[nodiscard]] ORVCAccountingGroupRef topLevelBudgetsGroupCreate(bool create, orv::Error* error = nullptr);
    [[nodiscard]] ORVCAccountingGroupRef topLevelReportsGroupCreate(bool create, orv::Error* error = nullptr);

    // Asks the other extensions first; a refusal changes nothing. The members stay.
    [[nodiscard]] bool deleteGroup(const ORVCAccountingGroupRef& group, orv::Error* error = nullptr);
    // Every group, at any depth, that names the object.
    QList<ORVCAccountingGroupRef> groupsContainingObject(const orv::ManagedObject& object);
    // Moves into the target at the index; a group always leaves its own parent, whatever source
    // is given.
    bool moveObject(const orv::ManagedObjectRef& object, const ORVCAccountingGroupRef& source, const ORVCAccountingGroupRef& target,
                    quint64 index);
    void removeObjectFromAllGroups(const orv::ManagedObjectRef& object);

    // Before an account, budget or report goes, it leaves every group.
    void willDeletePrimaryAccountWithId(const QString& uniqueId) override;
    void willDeleteBudgetWithId(const QString& uniqueId);
    void willDeleteReportWithId(const QString& uniqueId);
};

// The group service of the context, or null when its data store has no group extension.
ORV_ACCOUNTING_EXPORT std::shared_ptr<ORVCAccountingGroupContextExtension> orvcGroupContextExtension(const ORVCAccountingContext& context);
