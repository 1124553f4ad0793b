#pragma once
// The data-store extension that brings the securities model into a document: the price
// histories and daily prices ("ORVCAccountingSecuritiesDataModel", version 1, store file
// "securities.sql"), which name their security by its unique ID. Securities themselves live in
// the core model. Every accounting context gets a securities context extension.

#include "Accounting/Core/Contexts/ORVCAccountingModelExtension.h"
#include "Accounting/ORVAccountingExport.h"
#include "platform/store/StoreConstants.h"

inline const QString ORVCAccountingSecuritiesExtensionId = QStringLiteral("ORVCAccountingSecuritiesExtensionId");
inline constexpr qint64 ORVCAccountingSecuritiesExtensionVersion = 1;

class ORV_ACCOUNTING_EXPORT ORVCAccountingSecuritiesExtension : public ORVCAccountingModelExtension {
public:
    ORVCAccountingSecuritiesExtension();

    std::optional<qint64> extensionVersion() const override { return ORVCAccountingSecuritiesExtensionVersion; }
    QString modelFileName() const override { return QStringLiteral("ORVCAccountingSecuritiesDataModel"); }
    QString storeFileName() const override { return QStringLiteral("securities.sql"); }
    QString configurationName() const override { return QStringLiteral("securities"); }
    QString bundlePath() const override { return QStringLiteral(":/ORVAccounting/Investments/Prices"); }
};
