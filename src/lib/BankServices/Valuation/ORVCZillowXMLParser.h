#pragma once
// Reads the valuation service's answer: its status (text and code) and the estimate most recently
// updated among its results. Elements without a handler are skipped by themselves, so "result"
// and "message" may sit at any depth and a result's fields inside wrapper elements.

#include "BankServices/ORVBankServicesExport.h"
#include "BankServices/Valuation/ORVCZillowPropertyEstimate.h"
#include "Foundation/XML/ORVFXMLParser.h"

class ORV_BANK_SERVICES_TESTS_EXPORT ORVCZillowXMLParser : public ORVFXMLParser {
public:
    ORVCZillowXMLParser();

    ORVCZillowPropertyEstimateRef result() const { return m_result; }
    void setResult(const ORVCZillowPropertyEstimateRef& result) { m_result = result; }
    QString message() const { return m_message; }
    void setMessage(const QString& message) { m_message = message; }
    // The answer's status code; 0 is success.
    qint64 errorCode() const { return m_errorCode; }
    void setErrorCode(qint64 code) { m_errorCode = code; }

    // Keeps the estimate when none is kept, or when it was updated strictly later than the kept
    // one. A dated estimate also replaces a kept one without a date (the dated one is newer
    // information); an undated one never replaces a kept one.
    void consumeResult(const ORVCZillowPropertyEstimateRef& estimate);

protected:
    void didStartDocument() override;
    ORVFXMLParserFragmentHandlerRef fragmentHandlerForElementName(const QString& elementName) override;

private:
    ORVCZillowPropertyEstimateRef m_result;
    QString m_message;
    qint64 m_errorCode = 0;
};
