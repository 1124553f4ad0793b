#pragma once
// How the report pages write: the report frame's Save, the loan report's what-if amount and the
// transaction report's edits, through the page's write access (ORVPageWriteAccess: the document's
// write bracket, or the calculation environment only for a page with no document). Either way the
// caller gets the commit's error in words, null on success. Main thread.
#include "Shell/Public/ORVPageWriteAccess.h"

#include "platform/Decimal.h"
#include "platform/Error.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingReportDefinition;
using ORVCAccountingReportDefinitionRef = std::shared_ptr<ORVCAccountingReportDefinition>;
class ORVCalculationEnvironment;
class ORVDocument;

class ORVReportPageWrites {
public:
    // `document` is the page's document (null outside a document's window), `environment` its
    // calculation environment.
    ORVReportPageWrites(ORVDocument* document, ORVCalculationEnvironment* environment);

    // Whether there is anything to write to.
    bool canWrite() const;

    // A context for an edit committed later with `commit`; null (with the reason) when none.
    std::shared_ptr<ORVCAccountingContext> makeWritingContext(orv::Error* error = nullptr) const;
    [[nodiscard]] orv::Error commit(const std::shared_ptr<ORVCAccountingContext>& context, const QString& actionName) const;

    // Saves the definition as a report of the document (a new one, or the saved one it is the state
    // of). `saved` is the stored definition, null when the insert gave no report (nothing written).
    [[nodiscard]] orv::Error saveReportDefinition(const ORVCAccountingReportDefinitionRef& definition,
                                                  ORVCAccountingReportDefinitionRef* saved) const;

    // Stores the typed amount (in the report currency, none to clear it) as the extra principal of
    // the loan behind the account, converted into the loan's currency. `stored` is false when nothing
    // was stored: the account has no loan information, or the amount cannot be converted (never at a
    // rate of 1).
    [[nodiscard]] orv::Error storeExtraPrincipal(const QString& accountID, const std::optional<orv::Decimal>& amount,
                                                 const QString& reportCurrencyID, bool* stored) const;

private:
    // Runs `work` in a writing context and commits it when it answers true; `work` answering false
    // changes nothing and answers no error.
    orv::Error writeIfChanged(const std::function<bool(ORVCAccountingContext& context)>& work, const QString& actionName) const;

    ORVPageWriteAccess m_access;
};
