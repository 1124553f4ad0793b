#pragma once
// Makes the content service refresh the user's items at their institutions, one after another,
// oldest refresh first, and answers the refreshed items with their refresh information. When an
// institution refuses the stored login (402) the delegate is asked for new login values, which
// replace the item's credentials before the item is refreshed again; multi-factor questions reach
// the delegate through the base's item refresh.
//
// Items are ordered by the last refresh date of the last of their accounts, oldest first, items
// without such a date before all others; the sort is stable, so items of equal (or no) dates keep
// the service's order. An item that keeps answering a multi-factor credential status while the user
// is asked nothing is refreshed at most three times in a row; then it is answered with that status.
// When the lookup of the items' content services fails because one institution is no longer
// supported, the others are looked up one by one; items without a content service are refreshed
// without service and site.
//
// Enqueued on an ORVFOperationQueue it cancels every refresh that queue already holds.

#include "BankServices/Requests/ORVCServiceRequest_Data.h"
#include "Finance/DirectAccess/ORVSDirectAccessOperation.h"
#include "Finance/ORVFinanceExport.h"
#include "Foundation/Threading/ORVFOperationQueueBehaviors.h"

#include <QSet>

#include <optional>

class ORVFProgressItem;
class ORVSDirectAccessRefreshOperation;

// The single-instance id of every refresh.
inline const QString ORVSDirectAccessRefreshOperationSingleInstanceID = QStringLiteral("ORVSDirectAccessRefreshOperation");
// How often in a row an item answering a multi-factor credential status is refreshed while the
// user is asked nothing.
inline constexpr int ORVSDirectAccessMfaCredentialRefreshLimit = 3;

class ORVSDirectAccessRefreshOperationDelegate : public ORVSDirectAccessOperationDelegate {
public:
    // Before an item is refreshed: false skips it (it is neither refreshed nor reported).
    virtual bool answersWillProcessServiceItem() const { return false; }
    virtual bool directAccessRefreshOperationWillProcessServiceItem(ORVSDirectAccessRefreshOperation&,
                                                                    const std::shared_ptr<ORVCContentServiceItem>&,
                                                                    const ORVCBankServicesSiteDataRef&)
    {
        return true;
    }
    // After an item was refreshed (or given up).
    virtual bool answersDidProcessServiceItem() const { return false; }
    virtual void directAccessRefreshOperationDidProcessServiceItem(ORVSDirectAccessRefreshOperation&,
                                                                   const std::shared_ptr<ORVCContentServiceItem>&,
                                                                   const ORVCBankServicesSiteDataRef&)
    {
    }
};

class ORV_FINANCE_EXPORT ORVSDirectAccessRefreshOperation : public ORVSDirectAccessOperation, public ORVFOperationQueueBehaviors {
public:
    // An empty id set refreshes every item of the service account.
    ORVSDirectAccessRefreshOperation(const QSet<qint64>& itemIDs, const QUrl& serviceURL, const QString& version);

    QString enqueuedSingleInstanceID() const override { return ORVSDirectAccessRefreshOperationSingleInstanceID; }
    QString className() const override { return QStringLiteral("ORVSDirectAccessRefreshOperation"); }

    // The refreshed items in the order of refresh, or none (cancelled, or nothing ran yet).
    std::optional<ORVCContentServiceItemList> resultingContentServiceItems(orv::Error* error) const;

    bool forceRefresh() const { return m_forceRefresh; }
    void setForceRefresh(bool force) { m_forceRefresh = force; }
    bool includeAccounts() const { return m_includeAccounts; }
    void setIncludeAccounts(bool include) { m_includeAccounts = include; }
    const std::shared_ptr<ORVFProgressItem>& progress() const { return m_progress; }
    void setProgress(const std::shared_ptr<ORVFProgressItem>& progress) { m_progress = progress; }
    // Seconds to wait for a multi-factor answer; 0 waits without a limit.
    quint64 delegateTimeoutSeconds() const { return m_delegateTimeoutSeconds; }
    void setDelegateTimeoutSeconds(quint64 seconds) { m_delegateTimeoutSeconds = seconds; }
    const QSet<qint64>& itemIDs() const { return m_itemIDs; }
    std::shared_ptr<ORVSDirectAccessRefreshOperationDelegate> refreshDelegate() const { return m_refreshDelegate.lock(); }
    void setDelegate(const std::shared_ptr<ORVSDirectAccessRefreshOperationDelegate>& delegate);

    // Items in refresh order: without a last refresh date first, then oldest first; stable.
    static void sortItemsByLastRefreshDate(ORVCContentServiceItemList& items);

protected:
    std::any performOperation(orv::Error* error) override;

private:
    // The refresh loop of one item; adds what the item ends as to `result`.
    void refreshItemLoop(const std::shared_ptr<ORVCContentServiceItem>& item, const ORVCContentServiceRef& service,
                         const ORVCBankServicesSiteDataRef& site, ORVCContentServiceItemList& result, orv::Error& current);

    const QSet<qint64> m_itemIDs;
    bool m_forceRefresh = false;
    bool m_includeAccounts = false;
    std::shared_ptr<ORVFProgressItem> m_progress;
    quint64 m_delegateTimeoutSeconds = 0;
    std::weak_ptr<ORVSDirectAccessRefreshOperationDelegate> m_refreshDelegate;
};
