#pragma once
// The bill-payment data-store extension ("ORVCAccountingPaymentDataModel", version 2, store file
// "payment.sql"): payment services, payment accounts, payees, payments and payment schedules.
// Every accounting context gets a payment context extension, the door to those records.

#include "Accounting/Core/Contexts/ORVCAccountingModelExtension.h"
#include "Accounting/ORVAccountingExport.h"

inline const QString ORVCAccountingPaymentExtensionId = QStringLiteral("ORVCAccountingPaymentExtensionId");
inline constexpr qint64 ORVCAccountingPaymentExtensionVersion = 2;

class ORV_ACCOUNTING_EXPORT ORVCAccountingPaymentExtension : public ORVCAccountingModelExtension {
public:
    // Registers the payment entity classes, so that the model binds them when it loads.
    ORVCAccountingPaymentExtension();

    std::optional<qint64> extensionVersion() const override { return ORVCAccountingPaymentExtensionVersion; }
    QString modelFileName() const override { return QStringLiteral("ORVCAccountingPaymentDataModel"); }
    QString storeFileName() const override { return QStringLiteral("payment.sql"); }
    QString configurationName() const override { return QStringLiteral("payment"); }
    QString bundlePath() const override { return QStringLiteral(":/ORVAccounting/Payment"); }

    // A store of version 1 carries nothing over: every entity mapping becomes an "add" mapping,
    // so the payment entities open empty (the payment-service sync makes services and payment
    // accounts again). Other versions keep the base class's mapping.
    [[nodiscard]] std::shared_ptr<orv::MappingModel> mappingModelForSourceModelAtURL(const QUrl& baseURL, qint64 sourceVersion,
                                                                                     orv::Error* error = nullptr) const override;
};

using ORVCAccountingPaymentExtensionRef = std::shared_ptr<ORVCAccountingPaymentExtension>;
