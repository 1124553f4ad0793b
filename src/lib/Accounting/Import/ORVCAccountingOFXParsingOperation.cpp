/*
 * The parse runs in performOperationWithAccountingContext: the bytes go through the standard OFX
 * parser, the specs are stored, and the response is returned as the operation's result.
 * parsedOFXServiceResponse later unwraps that result, while accountSpecs hands out a copy of the
 * list. Writer and readers of the specs share m_specsMutex, so they may be on different threads.
 */
#include "Accounting/Import/ORVCAccountingOFXParsingOperation.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Import/ORVCAccountingOFXImporter.h"

ORVCAccountingOFXParsingOperation::ORVCAccountingOFXParsingOperation(const QByteArray& data,
                                                                     const std::shared_ptr<ORVCAccountingContext>& accountingContext)
    : m_data(data)
{
    if (accountingContext)
        setParentContext(accountingContext);
}

ORVCOFXServiceResponseRef ORVCAccountingOFXParsingOperation::parsedOFXServiceResponse(orv::Error* error) const
{
    const QVariant result = operationResult();
    // A failed parse returns an empty QVariant, whose meta type does not match, so the response is
    // null and the error gets copied out.
    const ORVCOFXServiceResponseRef response =
        result.metaType() == QMetaType::fromType<ORVCOFXServiceResponseRef>() ? result.value<ORVCOFXServiceResponseRef>() : nullptr;
    if (!response && error)
        *error = operationError();
    return response;
}

std::optional<QList<ORVCAccountingImportAccountSpecRef>> ORVCAccountingOFXParsingOperation::accountSpecs() const
{
    std::lock_guard lock(m_specsMutex);
    return m_accountSpecs;
}

void ORVCAccountingOFXParsingOperation::setAccountSpecs(const std::optional<QList<ORVCAccountingImportAccountSpecRef>>& specs)
{
    std::lock_guard lock(m_specsMutex);
    m_accountSpecs = specs;
}

QVariant ORVCAccountingOFXParsingOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                                  orv::Error* error)
{
    const ORVCOFXServiceResponseRef response = ORVCOFXServiceResponse::standardOFXParser().processOFX(m_data, error);
    if (!response)
        return QVariant();
    if (!response->statementTransactionResponses().isEmpty() && context) {
        QList<ORVCAccountingImportAccountSpecRef> specs;
        // A response without a statement, or a statement that yields no spec, is skipped.
        // Positions in the two lists therefore need not agree: three responses, one without a
        // statement, give at most two specs.
        for (const auto& statementResponse : response->statementTransactionResponses())
            if (const ORVCOFXStatementRef statement = statementResponse->statement())
                if (auto spec = ORVCAccountingOFXImporter::importAccountSpecForOFXStatement(statement, *context))
                    specs.append(std::move(spec));
        // Set once with the finished list, so a reader never sees a half-filled one. An empty list
        // here differs from nullopt: there were responses, but none gave a spec.
        setAccountSpecs(specs);
    }
    return QVariant::fromValue(response);
}
