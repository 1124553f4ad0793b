#pragma once
// Three small operations on the user's items at the content service, each its whole work in
// `performOperation` with the base's request and token handling; none asks its delegate anything
// but the token.
// - Retrieve: the items of the given ids, or every item (with their accounts when asked).
// - Remove: the given items, plus the never-refreshed ones (remove-orphans) or every item
//   (remove-all); a refused removal answers an empty set, never a partial one.
// - Update: new login credentials for one item, then a forced refresh with them that stops at a
//   multi-factor question for the caller to answer (`mfaInfo`).

#include "BankServices/Forms/ORVCLoginField.h"
#include "BankServices/Requests/ORVCServiceRequest_Data.h"
#include "Finance/DirectAccess/ORVSDirectAccessOperation.h"
#include "Finance/ORVFinanceExport.h"

#include <QSet>

#include <optional>

class ORV_FINANCE_TESTS_EXPORT ORVSDirectAccessRetrieveItemsOperation : public ORVSDirectAccessOperation {
public:
    // An empty id set asks for every item.
    ORVSDirectAccessRetrieveItemsOperation(const QSet<qint64>& itemIDs, const QUrl& serviceURL, const QString& version);
    QString className() const override { return QStringLiteral("ORVSDirectAccessRetrieveItemsOperation"); }

    // The items, or none (cancelled, or the call failed: then with its error).
    std::optional<ORVCContentServiceItemList> resultingContentServiceItems(orv::Error* error) const;

    bool includeAccounts() const { return m_includeAccounts; }
    void setIncludeAccounts(bool include) { m_includeAccounts = include; }
    const QSet<qint64>& itemIDs() const { return m_itemIDs; }

protected:
    std::any performOperation(orv::Error* error) override;

private:
    const QSet<qint64> m_itemIDs;
    bool m_includeAccounts = false;
};

class ORV_FINANCE_EXPORT ORVSDirectAccessRemoveItemsOperation : public ORVSDirectAccessOperation {
public:
    ORVSDirectAccessRemoveItemsOperation(const QSet<qint64>& itemIDs, const QUrl& serviceURL, const QString& version);
    QString className() const override { return QStringLiteral("ORVSDirectAccessRemoveItemsOperation"); }

    // The ids removed (empty when nothing was or the service refused), or none when cancelled.
    std::optional<QSet<qint64>> resultingItemsRemoved(orv::Error* error) const;

    // Also every item that was added but never refreshed (refresh status 801, 414 or 417).
    bool removeOrphans() const { return m_removeOrphans; }
    void setRemoveOrphans(bool remove) { m_removeOrphans = remove; }
    // Every item of the service account (remove-orphans then changes nothing).
    bool removeAllItems() const { return m_removeAllItems; }
    void setRemoveAllItems(bool remove) { m_removeAllItems = remove; }
    const QSet<qint64>& itemIDs() const { return m_itemIDs; }

protected:
    std::any performOperation(orv::Error* error) override;

private:
    const QSet<qint64> m_itemIDs;
    bool m_removeOrphans = false;
    bool m_removeAllItems = false;
};

class ORV_FINANCE_TESTS_EXPORT ORVSDirectAccessUpdateItemOperation : public ORVSDirectAccessOperation {
public:
    ORVSDirectAccessUpdateItemOperation(qint64 itemID, const ORVCLoginFieldList& credentials, const QUrl& serviceURL,
                                        const QString& version);
    QString className() const override { return QStringLiteral("ORVSDirectAccessUpdateItemOperation"); }

    // Whether the service took the new credentials, with the operation's error.
    bool resultingCredentialsChanged(orv::Error* error) const;

    bool requiresMFA() const { return m_requiresMFA; }
    void setRequiresMFA(bool mfa) { m_requiresMFA = mfa; }
    // The multi-factor question the refresh stopped at, for the caller to answer.
    const std::shared_ptr<ORVCMfaRefreshInfo>& mfaInfo() const { return m_mfaInfo; }
    qint64 itemID() const { return m_itemID; }
    const ORVCLoginFieldList& credentials() const { return m_credentials; }

protected:
    std::any performOperation(orv::Error* error) override;

private:
    bool m_requiresMFA = false;
    std::shared_ptr<ORVCMfaRefreshInfo> m_mfaInfo;
    const qint64 m_itemID;
    const ORVCLoginFieldList m_credentials;
};
