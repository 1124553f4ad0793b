#pragma once
// One login of the user at one content service, with its refresh state and its accounts; and
// the other small response objects of the content service's answers.

#include "BankServices/Accounts/ORVCContentServiceAccount.h"

class ORVCContentServiceRefreshInfo : public ORVCServiceResponseObject {
public:
    qint64 statusCode() const;
    qint64 contentServiceItemId() const;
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
