#pragma once
// One login of the user at one content service, with its refresh state and its accounts; and
// the other small response objects of the content service's answers.

#include "BankServices/Accounts/ORVCContentServiceAccount.h"
#include "BankServices/ORVBankServicesExport.h"

class ORV_BANK_SERVICES_EXPORT ORVCContentServiceRefreshInfo : public ORVCServiceResponseObject {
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

class ORV_BANK_SERVICES_EXPORT ORVCContentServiceItem : public ORVCServiceResponseObject {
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

class ORV_BANK_SERVICES_TESTS_EXPORT ORVCTransactionCategory : public ORVCServiceResponseObject {
public:
    QString className() const override { return QStringLiteral("ORVCTransactionCategory"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
};

class ORV_BANK_SERVICES_EXPORT ORVCTransactionSearchResult : public ORVCServiceResponseObject {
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

// Holding types by the service's type strings.
enum ORVCInvestmentHoldingType : qint32 {
    ORVCInvestmentHoldingTypeUnknown = 0,
    ORVCInvestmentHoldingTypeStock = 1,
    ORVCInvestmentHoldingTypeMutualFund = 2,
    ORVCInvestmentHoldingTypeBond = 3,
    ORVCInvestmentHoldingTypeCD = 4,
    ORVCInvestmentHoldingTypeOption = 5,
    ORVCInvestmentHoldingTypeMoneyMarketFund = 6,
    ORVCInvestmentHoldingTypeOther = 7,
    ORVCInvestmentHoldingTypeRemic = 8,
    ORVCInvestmentHoldingTypeFuture = 9,
    ORVCInvestmentHoldingTypeCommodity = 10,
    ORVCInvestmentHoldingTypeCurrency = 11,
    ORVCInvestmentHoldingTypeUnitInvestmentTrust = 12,
    ORVCInvestmentHoldingTypeEmployeeStockOption = 13,
    ORVCInvestmentHoldingTypeInsuranceAnnuity = 14,
};

// One position of an investment account as the service reports it.
class ORV_BANK_SERVICES_EXPORT ORVCInvestmentHolding : public ORVCServiceResponseObject {
public:
    // From the type string ("holdingType", exactly as the service spells it); 0 for any other.
    ORVCInvestmentHoldingType type() const;
    static ORVCInvestmentHoldingType typeForString(const QString& text);
    QString symbol() const;
    // The service's description of the security.
    QString detail() const;
    std::optional<orv::Decimal> quantity() const;
    ORVCMoneyValueRef price() const;
    ORVCMoneyValueRef value() const;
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
