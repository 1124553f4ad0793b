#pragma once
// The financial institution that holds accounts (entity "Organization"): a name and a home page.
// It has no unique id or time stamps of its own, so a change to it stamps its accounts instead.

#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/ORVAccountingExport.h"

#include <QUrl>

class ORV_ACCOUNTING_EXPORT ORVCAccountingOrganization : public ORVCAccountingManagedObject {
public:
    inline static const QString EntityName = QStringLiteral("Organization");

    enum Slot : int {
        NameSlot = ORVCAccountingManagedObject::SlotCount,
        HomeSiteSlot,
        AccountsSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    QString name() const { return stringAt(NameSlot); }
    // The home page, or nothing when the stored text is missing or no valid URL.
    std::optional<QUrl> homeSiteURL() const;
    QList<orv::ManagedObjectRef> accounts() const { return objectsAt(AccountsSlot); }
    // Both stamp the modification date of every account of the organization.
    [[nodiscard]] bool setName(const QString& name, orv::Error* error = nullptr);
    [[nodiscard]] bool setHomeSiteURL(const std::optional<QUrl>& url, orv::Error* error = nullptr);

    static QList<std::shared_ptr<ORVCAccountingOrganization>>
    orderedOrganizationsForManagedObjectContext(orv::ManagedObjectContext& context);
    static std::shared_ptr<ORVCAccountingOrganization> organizationForName(const QString& name, orv::ManagedObjectContext& context);
    // A new organization; null for an empty name or one already used (compared without regard
    // to case and diacritics).
    static std::shared_ptr<ORVCAccountingOrganization> insertNewOrganization(const QString& name, const std::optional<QUrl>& homeSiteURL,
                                                                             const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                                             orv::Error* error = nullptr);

private:
    void markAccountsAsModified();
};

using ORVCAccountingOrganizationRef = std::shared_ptr<ORVCAccountingOrganization>;
