#pragma once
// Connects the user's login at one institution to the content service. From a catalogue site (given,
// or fetched by its id) it takes the content services of the site's direct-access sources of the
// wanted kinds, or it is given the content services; grouped by site, it asks its delegate once per
// site for the login values, adds one item per content service with them, makes the service
// refresh each new item (multi-factor questions reach the delegate through the base's refresh) or
// fetches an item the service already had, and answers one result per item.
//
// A login the institution rejects (402) asks the same site again with the rejection's error, for
// the services not added yet; a form without fields asks again; a declined site moves on to the
// next one. A new item whose refresh keeps answering a multi-factor credential status is refreshed
// at most three times in a row while the user is asked nothing; its result is then made from that
// status. A status 414 (no accounts with these values) gives no result. When the operation fails
// or is cancelled, the items it created are removed again (kept with preservesInvalidItem when it
// was not cancelled) and it answers no results.

#include "Accounting/Import/ORVCAccountingImportAccountSpec.h"
#include "Finance/DirectAccess/ORVSDirectAccessOperation.h"
#include "Finance/ORVFinanceExport.h"

#include <QSet>
#include <QStringList>

#include <optional>

class ORVCAccountingContext;
class ORVSDirectAccessAddItemsOperation;

// One item the operation added or found.
class ORV_FINANCE_EXPORT ORVSDirectAccessAddItemsOperationResult {
public:
    // The service made a new item (its add answered 801) and it is kept.
    bool created = false;
    // The item after its refresh, with its accounts; null when a created item was removed again.
    std::shared_ptr<ORVCContentServiceItem> contentServiceItem;
    std::optional<qint64> contentServiceID;
    // The error of the refresh status for which a new item was removed again.
    orv::Error refreshError;

    // One import account per account of the item (the direct-access importer's import account builder), in account
    // order. Call on the context's queue.
    QList<ORVCAccountingImportAccountSpecRef> accountSpecsInContext(ORVCAccountingContext& context) const;
};

using ORVSDirectAccessAddItemsOperationResultRef = std::shared_ptr<ORVSDirectAccessAddItemsOperationResult>;

class ORVSDirectAccessAddItemsOperationDelegate : public ORVSDirectAccessOperationDelegate {
public:
    // Around the adding of each content service.
    virtual bool answersServiceNotices() const { return false; }
    virtual void directAccessAddOperationWillProcessService(ORVSDirectAccessAddItemsOperation&, const ORVCContentServiceRef&,
                                                            const ORVCBankServicesSiteDataRef&)
    {
    }
    virtual void directAccessAddOperationDidProcessService(ORVSDirectAccessAddItemsOperation&, const ORVCContentServiceRef&,
                                                           const ORVCBankServicesSiteDataRef&)
    {
    }
};

class ORV_FINANCE_EXPORT ORVSDirectAccessAddItemsOperation : public ORVSDirectAccessOperation {
public:
    // Source kinds of the catalogue: "BANK", "CREDITCARD", "INVESTMENT", "LOAN", "MORTGAGE"; none:
    // every source.
    static std::shared_ptr<ORVSDirectAccessAddItemsOperation> makeWithSiteData(const ORVCBankServicesSiteDataRef& siteData,
                                                                               const std::optional<QStringList>& sourceTypes,
                                                                               const QUrl& serviceURL, const QString& version);
    static std::shared_ptr<ORVSDirectAccessAddItemsOperation>
    makeWithSiteID(const QString& siteID, const std::optional<QStringList>& sourceTypes, const QUrl& serviceURL, const QString& version);
    static std::shared_ptr<ORVSDirectAccessAddItemsOperation> makeWithContentServices(const QList<ORVCContentServiceRef>& services,
                                                                                      const QUrl& serviceURL, const QString& version);

    ORVSDirectAccessAddItemsOperation(const QUrl& serviceURL, const QString& version);

    QString className() const override { return QStringLiteral("ORVSDirectAccessAddItemsOperation"); }

    // The results, or none (nothing done, failed or cancelled) with the error.
    std::optional<QList<ORVSDirectAccessAddItemsOperationResultRef>> resultingContentServiceItems(orv::Error* error = nullptr) const;

    bool preservesInvalidItem() const { return m_preservesInvalidItem; }
    void setPreservesInvalidItem(bool on) { m_preservesInvalidItem = on; }
    const ORVCBankServicesSiteDataRef& siteData() const { return m_siteData; }
    const QString& siteID() const { return m_siteID; }
    const QList<ORVCContentServiceRef>& contentServices() const { return m_contentServices; }
    const std::optional<QSet<QString>>& sourceTypes() const { return m_sourceTypes; }
    std::shared_ptr<ORVSDirectAccessAddItemsOperationDelegate> addItemsDelegate() const { return m_addItemsDelegate.lock(); }
    void setDelegate(const std::shared_ptr<ORVSDirectAccessAddItemsOperationDelegate>& delegate);

protected:
    std::any performOperation(orv::Error* error) override;

private:
    // The service loop of one site's credential round; false ends the round (credentials cleared).
    void addServices(QList<ORVCContentServiceRef>& remaining, const ORVCBankServicesSiteDataRef& site, ORVCLoginFieldList& credentials,
                     bool& declined, orv::Error& previousError, orv::Error& error,
                     QList<ORVSDirectAccessAddItemsOperationResultRef>& results);
    void removeItems(const QList<qint64>& itemIds);

    bool m_preservesInvalidItem = false;
    ORVCBankServicesSiteDataRef m_siteData;
    QString m_siteID;
    QList<ORVCContentServiceRef> m_contentServices;
    std::optional<QSet<QString>> m_sourceTypes;
    std::weak_ptr<ORVSDirectAccessAddItemsOperationDelegate> m_addItemsDelegate;
};
