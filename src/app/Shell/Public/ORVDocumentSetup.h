#pragma once
// The configuration of a new document, which the setup assistant's steps fill in and the document
// controller starts a new document from; the rest of what the shell and the setup feature share
// is in `ORVDocumentSetupSeam.h`, which includes no model header.
#include "Shell/Public/ORVDocumentSetupSeam.h"

#include "Accounting/Core/DataStore/ORVCAccountingMigrationIssue.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingFiscalBoundary.h"

#include <QMetaType>

#include <memory>
#include <optional>

class ORVCAccountingCurrencyInfo;

// The configuration of a new document: its source origin and the files it is made from, and what
// the setup assistant's steps choose: where it is saved, its default categories, its first
// currency and the start of its fiscal year.
class ORVDocumentConfiguration {
public:
    quint64 sourceOrigin = ORVDocumentSourceOrigin::startFresh;
    // The import files, or the one older document (a value list: copied when set).
    QList<QUrl> sourceURLs;
    // Where the new document is saved without asking; empty: ask with a save panel.
    QUrl destinationURL;
    quint64 categoryType = ORVDocumentCategoryType::notChosen;

    // The first currency. When none was set the locale's currency (USD when the locale names none
    // or names one that is not among the common currencies) is stored and returned, so a new
    // document always has one to start with; the user changes it on the category screen.
    std::shared_ptr<ORVCAccountingCurrencyInfo> currencyInfo() const;
    void setCurrencyInfo(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency) { m_currencyInfo = currency; }
    // The common currency a locale's code gives (the current locale for an empty id), USD when it
    // gives none.
    static std::shared_ptr<ORVCAccountingCurrencyInfo> defaultCurrencyForLocale(const QString& localeId = {});

    // The fiscal year's start; 1 January (stored on first read) when none was chosen.
    ORVCAccountingFiscalBoundary fiscalBoundary() const;
    // A boundary the user chose; preparation stores it over the one a document already has.
    void setFiscalBoundary(const ORVCAccountingFiscalBoundary& boundary);
    bool hasChosenFiscalBoundary() const { return m_fiscalBoundaryChosen; }

private:
    mutable std::shared_ptr<ORVCAccountingCurrencyInfo> m_currencyInfo;
    mutable std::optional<ORVCAccountingFiscalBoundary> m_fiscalBoundary;
    bool m_fiscalBoundaryChosen = false;
};
Q_DECLARE_METATYPE(ORVDocumentConfigurationRef)
