#pragma once
// Reads an OFX file's bytes into a parsed OFX answer (the operation's result) and offers one
// import spec per statement of the answer, each bound to its paired account or describing a new
// account (ORVCAccountingOFXImporter::importAccountSpecForOFXStatement). Nothing is written to
// the model.

#include "Accounting/Core/Engine/ORVCAccountingCalculationOperation.h"
#include "Accounting/Import/ORVCAccountingImportAccountSpec.h"
#include "Accounting/ORVAccountingExport.h"
#include "BankServices/OFX/ORVCOFXServiceResponse.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>

#include <mutex>
#include <optional>

class ORVFProgressItem;

Q_DECLARE_METATYPE(ORVCOFXServiceResponseRef)

class ORV_ACCOUNTING_EXPORT ORVCAccountingOFXParsingOperation : public ORVCAccountingCalculationOperation {
public:
    // The context becomes the operation's parent context (none: the queue gives one).
    ORVCAccountingOFXParsingOperation(const QByteArray& data, const std::shared_ptr<ORVCAccountingContext>& accountingContext);

    // The parsed answer, or null with the operation's error.
    ORVCOFXServiceResponseRef parsedOFXServiceResponse(orv::Error* error) const;

    // One spec per statement, in the answer's order; none until the operation ran, and none when
    // the answer holds no statement responses at all (a sign-on failure, an account list).
    std::optional<QList<ORVCAccountingImportAccountSpecRef>> accountSpecs() const;
    void setAccountSpecs(const std::optional<QList<ORVCAccountingImportAccountSpecRef>>& specs);
    // Kept for the caller; the parse does not advance it.
    std::shared_ptr<ORVFProgressItem> progressItem() const { return m_progressItem; }
    void setProgressItem(const std::shared_ptr<ORVFProgressItem>& item) { m_progressItem = item; }
    const QByteArray& data() const { return m_data; }
    void setData(const QByteArray& data) { m_data = data; }

protected:
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    mutable std::mutex m_specsMutex;
    std::optional<QList<ORVCAccountingImportAccountSpecRef>> m_accountSpecs;
    std::shared_ptr<ORVFProgressItem> m_progressItem;
    QByteArray m_data;
};
