#pragma once
// The preparation of a new document before it is first saved: the start of its fiscal year, its
// default categories and its first currency, written in a context of its own and stored by one
// commit, so that a failure stores nothing.
//
// A document that already holds data (pulled from the sync service, or upgraded) keeps what it
// has: categories go only into a document without top-level categories, a currency only into one
// without currencies, and the fiscal year start only when the document stores none or the user
// chose one on the category screen (the record's 1 January default never overwrites a stored one).
// Main thread only.
#include "DocumentSetup/Presenters/ORVDocumentCategoryLists.h"

#include "platform/Error.h"

#include <QString>

#include <functional>
#include <memory>

class ORVCAccountingCurrencyInfo;
class ORVDocument;
class ORVDocumentConfiguration;

class ORVDocumentPreparation {
public:
    // The currency to start a document without currencies with; the configuration's by default.
    using CurrencyChoice = std::function<std::shared_ptr<ORVCAccountingCurrencyInfo>(const ORVDocumentConfiguration&)>;

    // The error of a document that would start without a currency.
    static const QString errorDomain; // "ORVDocumentSetupErrorDomain"
    static constexpr qint64 noCurrencyErrorCode = 1;
    static constexpr qint64 noReportsErrorCode = 2; // the standard reports were not made
    static constexpr qint64 noLoansErrorCode = 3; // the document keeps no loans to link
    static QString noCurrencyMessage(); // "Choose the currency of the new document."

    ORVDocumentPreparation();
    ORVDocumentPreparation(ORVDocumentCategoryLists lists, CurrencyChoice currencyChoice);

    // Yes when the document was prepared and stored; no with the error in words.
    [[nodiscard]] bool prepareDocument(ORVDocument& document, const ORVDocumentConfiguration& configuration,
                                       orv::Error* error = nullptr) const;

private:
    ORVDocumentCategoryLists m_lists;
    CurrencyChoice m_currencyChoice;
};
