#pragma once
// The bank-service response schema and the item and account sub-parsers it names. Each
// sub-parser takes over its element with a schema relative to that element and a new model
// object as the element's value.

#include "BankServices/ORVBankServicesExport.h"
#include "ServiceAccount/ServiceResponse/ORVCServiceResponseParser.h"

// The error domain of content-service and catalogue failures (the code is the answer's status).
inline const QString ORVCBankServiceErrorDomain = QStringLiteral("ORVCBankServiceErrorDomain");

// The 75 entries of the bank-service answers: element path → class name.
ORV_BANK_SERVICES_TESTS_EXPORT ORVCServiceResponseSchema bankServiceResponseSchema();
// A new parser holding that schema.
ORV_BANK_SERVICES_TESTS_EXPORT std::unique_ptr<ORVCServiceResponseParser> bankServiceResponseParser();
// Registers the response objects, money values and handlers that the schemas name (once).
ORV_BANK_SERVICES_TESTS_EXPORT void ORVCRegisterBankServiceResponseClasses();

// A sub-parser: its own schema, and a new model object as the root of its element.
class ORVCBankServiceModelParser : public ORVCServiceResponseParser {
public:
    ORVCBankServiceModelParser(const ORVCServiceResponseSchema& schema, std::function<orv::ObjectRef()> makeModel);
    void beginParsing(ORVCXMLEventParser& parser, const QString& elementName, const QVariant& state) override;

private:
    std::function<orv::ObjectRef()> m_makeModel;
};

class ORVCContentServiceParser : public ORVCBankServiceModelParser {
public:
    ORVCContentServiceParser();
    static ORVCServiceResponseSchema contentServiceSchema();
};

class ORVCContentServiceItemParser : public ORVCBankServiceModelParser {
public:
    ORVCContentServiceItemParser();
    static ORVCServiceResponseSchema contentServiceItemSchema();
    // Every account of the item learns the item's id before the item is handed on.
    void endParsing(ORVCXMLEventParser& parser, const QString& elementName) override;
};

class ORV_BANK_SERVICES_TESTS_EXPORT ORVCBankAccountParser : public ORVCBankServiceModelParser {
public:
    ORVCBankAccountParser();
    static ORVCServiceResponseSchema bankAccountSchema();
};

class ORVCCreditCardAccountParser : public ORVCBankServiceModelParser {
public:
    ORVCCreditCardAccountParser();
    static ORVCServiceResponseSchema creditCardAccountSchema();
};

class ORVCLoanAccountParser : public ORVCBankServiceModelParser {
public:
    ORVCLoanAccountParser();
    static ORVCServiceResponseSchema loanAccountSchema();
};

class ORVCInvestmentAccountParser : public ORVCBankServiceModelParser {
public:
    ORVCInvestmentAccountParser();
    static ORVCServiceResponseSchema investmentAccountSchema();
};
