#pragma once
// One login of the user at one content service, with its refresh state and its accounts; and
// the other small response objects of the content service's answers.

#include "BankServices/Accounts/ORVCContentServiceAccount.h"

class ORVCContentServiceRefreshInfo : public ORVCServiceResponseObject {
public:
    qint64 statusCode() const;
    qint64 contentServiceItemId() const;
    // True for the statuses of an item that was added but never refreshed: 801 (refresh needed
    // after new credentials), 414 (no accounts with those credentials) and 417.
    bool neverRefreshed() const;
    // The institution refused the login (402) or needs another multi-factor answer (506, 509,
    // 518 to 524).
    static bool isCredentialStatusCode(qint64 code);
    // The multi-factor ones among them: 506, 509 and 518 to 524.
    static bool isMFACredentialStatusCode(qint64 code);
    // The text of a refresh status: the fixed texts of 402, 414 and 801, the unexpected-error text
    // of the content service for any other non-zero code, nothing for 0.
    static QString statusTextForCode(qint64 code);
    QString className() const override { return QStringLiteral("ORVCContentServiceRefreshInfo"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
};

class ORVCContentServiceItem : public ORVCServiceResponseObject {
public:
    qint64 identifier() const;
    qint64 contentServiceId() const;
    qint64 status() const;
    std::shared_ptr<ORVCContentServiceRefreshInfo> refreshInfo() const;
    // The accounts of the item ("itemAccounts").
    QList<std::shared_ptr<ORVCContentServiceAccount>> accounts() const;
    QString className() const override { return QStringLiteral("ORVCContentServiceItem"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
};

class ORVCTransactionCategory : public ORVCServiceResponseObject {
public:
    QString className() const override { return QStringLiteral("ORVCTransactionCategory"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
};

class ORVCTransactionSearchResult : public ORVCServiceResponseObject {
public:
    // The id of the search's cached result at the service, for later pages of it.
    QString identifier() const;
    qint64 numberOfHits() const;
    qint64 totalTransactionCount() const;
    // The first page of the result.
    QVariantList transactions() const;
    QString className() const override { return QStringLiteral("ORVCTransactionSearchResult"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
};

class ORVCInvestmentHolding : public ORVCServiceResponseObject {
public:
    QString className() const override { return QStringLiteral("ORVCInvestmentHolding"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
};

class ORVCInvestmentTaxLot : public ORVCServiceResponseObject {
public:
    QString className() const override { return QStringLiteral("ORVCInvestmentTaxLot"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
};
