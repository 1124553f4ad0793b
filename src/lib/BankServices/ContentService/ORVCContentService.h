#pragma once
// An institution's site for one container (bank, card, investment, loan, mortgage), with its
// login form, as the content service describes it.

#include "BankServices/Forms/ORVCLoginForm.h"
#include "BankServices/ORVBankServicesExport.h"

#include <QSet>
#include <QUrl>

inline const QString ORVCBankContainerType = QStringLiteral("bank");
inline const QString ORVCInvestmentContainerType = QStringLiteral("stocks");
inline const QString ORVCLoanContainerType = QStringLiteral("loans");
inline const QString ORVCMortgageContainerType = QStringLiteral("mortgage");
inline const QString ORVCCreditCardContainerType = QStringLiteral("credits");

class ORV_BANK_SERVICES_EXPORT ORVCContentService : public ORVCServiceResponseObject {
public:
    qint64 identifier() const;
    QString name() const;
    QString containerType() const;
    // Stores the canonical container text when `text` names one (any case); otherwise nothing.
    void setContentContainer(const QString& text);
    // "Bank", "Credit Card", "Investment", "Loan", "Mortgage" (localised); null for other types.
    QString containerName() const;
    QUrl homeURL() const;
    QUrl helpURL() const;
    ORVCLoginFormRef loginForm() const;
    bool requiresMfa() const;
    bool beta() const;
    qint64 organizationId() const;
    QString organizationName() const;
    qint64 siteId() const;
    QString siteName() const;
    QSet<QString> countryCodes() const;

    QString className() const override { return QStringLiteral("ORVCContentService"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
};

using ORVCContentServiceRef = std::shared_ptr<ORVCContentService>;
