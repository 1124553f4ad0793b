#include "BankServices/ContentService/ORVCBankServiceResponseParser.h"

#include "BankServices/ContentService/ORVCContentService.h"
#include "BankServices/ContentService/ORVCContentServiceItem.h"
#include "BankServices/ContentService/ORVCContentServiceNotification.h"
#include "BankServices/Forms/ORVCLoginFormElementHandler.h"
#include "BankServices/Forms/ORVCMfaQAForm.h"
#include "BankServices/Transactions/ORVCContentServiceTransaction.h"
#include "ServiceAccount/ServiceResponse/ORVCServiceResponseClassRegistry.h"

#include <mutex>

namespace {

const QString kArray = QStringLiteral("NSMutableArray");
const QString kDictionary = QStringLiteral("NSMutableDictionary");
const QString kMoney = QStringLiteral("ORVCMoneyValue");

// The transaction entries below one transaction list path.
void addTransactionEntries(ORVCServiceResponseSchema& schema, const QString& list)
{
    schema.insert(list, kArray);
    const QList<QPair<QString, QString>> kinds{{QStringLiteral("bank-transaction"), QStringLiteral("ORVCBankTransaction")},
                                               {QStringLiteral("card-transaction"), QStringLiteral("ORVCCreditCardTransaction")},
                                               {QStringLiteral("loan-transaction"), QStringLiteral("ORVCLoanTransaction")},
                                               {QStringLiteral("investment-transaction"), QStringLiteral("ORVCInvestmentTransaction")}};
    for (const auto& [element, className] : kinds) {
        const QString path = list + u'/' + element;
        schema.insert(path, className);
        schema.insert(path + QStringLiteral("/transaction-amount"), kMoney);
        schema.insert(path + QStringLiteral("/running-balance"), kMoney);
    }
    for (const char* money : {"commission", "orderHandlingFee", "sec-fee", "price"})
        schema.insert(list + QStringLiteral("/investment-transaction/") + QString::fromLatin1(money), kMoney);
}

template <typename T>
void registerResponseObject(const QString& name)
{
    ORVCServiceResponseClassRegistry::registerObjectClass(name, [] { return std::make_shared<T>(); });
}

template <typename T>
void registerHandler(const QString& name)
{
    ORVCServiceResponseClassRegistry::registerHandlerClass(name, [] { return std::make_shared<T>(); });
}

} // namespace

void ORVCRegisterBankServiceResponseClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerResponseObject<ORVCMoneyValue>(kMoney);
        registerResponseObject<ORVCContentService>(QStringLiteral("ORVCContentService"));
        registerResponseObject<ORVCContentServiceItem>(QStringLiteral("ORVCContentServiceItem"));
        registerResponseObject<ORVCContentServiceRefreshInfo>(QStringLiteral("ORVCContentServiceRefreshInfo"));
        registerResponseObject<ORVCTransactionCategory>(QStringLiteral("ORVCTransactionCategory"));
        registerResponseObject<ORVCTransactionSearchResult>(QStringLiteral("ORVCTransactionSearchResult"));
        registerResponseObject<ORVCInvestmentHolding>(QStringLiteral("ORVCInvestmentHolding"));
        registerResponseObject<ORVCInvestmentTaxLot>(QStringLiteral("ORVCInvestmentTaxLot"));
        registerResponseObject<ORVCBankAccount>(QStringLiteral("ORVCBankAccount"));
        registerResponseObject<ORVCCreditCardAccount>(QStringLiteral("ORVCCreditCardAccount"));
        registerResponseObject<ORVCLoanAccount>(QStringLiteral("ORVCLoanAccount"));
        registerResponseObject<ORVCInvestmentAccount>(QStringLiteral("ORVCInvestmentAccount"));
        registerResponseObject<ORVCBankTransaction>(QStringLiteral("ORVCBankTransaction"));
        registerResponseObject<ORVCCreditCardTransaction>(QStringLiteral("ORVCCreditCardTransaction"));
        registerResponseObject<ORVCLoanTransaction>(QStringLiteral("ORVCLoanTransaction"));
        registerResponseObject<ORVCInvestmentTransaction>(QStringLiteral("ORVCInvestmentTransaction"));
        registerResponseObject<ORVCMfaRefreshInfo>(QStringLiteral("ORVCMfaRefreshInfo"));
        registerResponseObject<ORVCMfaImageForm>(QStringLiteral("ORVCMfaImageForm"));
        registerResponseObject<ORVCMfaTokenForm>(QStringLiteral("ORVCMfaTokenForm"));
        registerResponseObject<ORVCMfaQAForm>(QStringLiteral("ORVCMfaQAForm"));
        registerResponseObject<ORVCMfaQAField>(QStringLiteral("ORVCMfaQAField"));
        registerResponseObject<ORVCContentServiceNotification>(QStringLiteral("ORVCContentServiceNotification"));
        registerHandler<ORVCContentServiceParser>(QStringLiteral("ORVCContentServiceParser"));
        registerHandler<ORVCContentServiceItemParser>(QStringLiteral("ORVCContentServiceItemParser"));
        registerHandler<ORVCBankAccountParser>(QStringLiteral("ORVCBankAccountParser"));
        registerHandler<ORVCCreditCardAccountParser>(QStringLiteral("ORVCCreditCardAccountParser"));
        registerHandler<ORVCLoanAccountParser>(QStringLiteral("ORVCLoanAccountParser"));
        registerHandler<ORVCInvestmentAccountParser>(QStringLiteral("ORVCInvestmentAccountParser"));
        registerHandler<ORVCLoginFormElementHandler>(QStringLiteral("ORVCLoginFormElementHandler"));
    });
}

ORVCServiceResponseSchema bankServiceResponseSchema()
{
    const QString result = QStringLiteral("response/result/");
    ORVCServiceResponseSchema schema{
        {QStringLiteral("response"), kDictionary},
        {QStringLiteral("response/status"), kDictionary},
        {QStringLiteral("response/result"), kDictionary},
        {result + QStringLiteral("content-services"), kArray},
        {result + QStringLiteral("content-services/content-service"), QStringLiteral("ORVCContentServiceParser")},
        {result + QStringLiteral("content-service-descriptors"), kArray},
        {result + QStringLiteral("content-service-descriptors/content-service-descriptor"), QStringLiteral("ORVCContentServiceParser")},
        {result + QStringLiteral("content-service-items"), kArray},
        {result + QStringLiteral("content-service-items/content-service-item"), QStringLiteral("ORVCContentServiceItemParser")},
        {result + QStringLiteral("content-service"), QStringLiteral("ORVCContentServiceParser")},
        {result + QStringLiteral("content-service-item"), QStringLiteral("ORVCContentServiceItemParser")},
        {result + QStringLiteral("item-accounts"), kArray},
        {result + QStringLiteral("login-form"), QStringLiteral("ORVCLoginFormElementHandler")},
        {result + QStringLiteral("transaction-categories"), kArray},
        {result + QStringLiteral("transaction-categories/transaction-category"), QStringLiteral("ORVCTransactionCategory")},
        {result + QStringLiteral("refresh-infos"), kArray},
        {result + QStringLiteral("refresh-infos/refresh-info"), QStringLiteral("ORVCContentServiceRefreshInfo")},
        {result + QStringLiteral("refresh-info"), QStringLiteral("ORVCContentServiceRefreshInfo")},
        {result + QStringLiteral("mfa-refresh-info"), QStringLiteral("ORVCMfaRefreshInfo")},
        {result + QStringLiteral("mfa-refresh-info/mfa-image-form"), QStringLiteral("ORVCMfaImageForm")},
        {result + QStringLiteral("mfa-refresh-info/mfa-token-form"), QStringLiteral("ORVCMfaTokenForm")},
        {result + QStringLiteral("mfa-refresh-info/mfa-qa-form"), QStringLiteral("ORVCMfaQAForm")},
        {result + QStringLiteral("mfa-refresh-info/mfa-qa-form/qa-fields"), kArray},
        {result + QStringLiteral("mfa-refresh-info/mfa-qa-form/qa-fields/qa-field"), QStringLiteral("ORVCMfaQAField")},
        {result + QStringLiteral("mfa-refresh-info/mfa-qa-form/qa-fields/qa-field/questions"), kArray},
        {result + QStringLiteral("mfa-refresh-info/mfa-qa-form/qa-fields/qa-field/questions/question"), kDictionary},
        {result + QStringLiteral("mfa-refresh-info/mfa-qa-form/qa-fields/qa-field/questions/question/answer-options"), kArray},
        {result + QStringLiteral("transaction-search-result"), QStringLiteral("ORVCTransactionSearchResult")},
        {result + QStringLiteral("notifications"), kArray},
        {result + QStringLiteral("notifications/notification"), QStringLiteral("ORVCContentServiceNotification")},
        {result + QStringLiteral("notification"), QStringLiteral("ORVCContentServiceNotification")},
        {result + QStringLiteral("notifications/notification/checks"), kArray},
        {result + QStringLiteral("notification/checks"), kArray},
    };
    const QList<QPair<QString, QString>> accounts{{QStringLiteral("bank-account"), QStringLiteral("ORVCBankAccountParser")},
                                                  {QStringLiteral("card-account"), QStringLiteral("ORVCCreditCardAccountParser")},
                                                  {QStringLiteral("loan-account"), QStringLiteral("ORVCLoanAccountParser")},
                                                  {QStringLiteral("investment-account"), QStringLiteral("ORVCInvestmentAccountParser")}};
    for (const auto& [element, parser] : accounts) {
        schema.insert(result + QStringLiteral("item-accounts/") + element, parser);
        schema.insert(result + element, parser);
    }
    addTransactionEntries(schema, result + QStringLiteral("transaction-search-result/transactions"));
    addTransactionEntries(schema, result + QStringLiteral("transactions"));
    return schema;
}

std::unique_ptr<ORVCServiceResponseParser> bankServiceResponseParser()
{
    ORVCRegisterBankServiceResponseClasses();
    auto parser = std::make_unique<ORVCServiceResponseParser>();
    parser->addResponseSchema(bankServiceResponseSchema());
    return parser;
}

ORVCBankServiceModelParser::ORVCBankServiceModelParser(const ORVCServiceResponseSchema& schema, std::function<orv::ObjectRef()> makeModel)
    : ORVCServiceResponseParser(schema), m_makeModel(std::move(makeModel))
{
    ORVCRegisterBankServiceResponseClasses();
}

void ORVCBankServiceModelParser::beginParsing(ORVCXMLEventParser& parser, const QString& elementName, const QVariant&)
{
    ORVCServiceResponseParser::beginParsing(parser, elementName, orv::variantFromObject(m_makeModel()));
}

ORVCContentServiceParser::ORVCContentServiceParser()
    : ORVCBankServiceModelParser(contentServiceSchema(), [] { return std::make_shared<ORVCContentService>(); })
{
}

ORVCServiceResponseSchema ORVCContentServiceParser::contentServiceSchema()
{
    return {{QStringLiteral("content-service/loginForm"), QStringLiteral("ORVCLoginFormElementHandler")},
            {QStringLiteral("content-service/login-form"), QStringLiteral("ORVCLoginFormElementHandler")},
            {QStringLiteral("content-service-descriptor/geographic-regions"), kArray}};
}

ORVCContentServiceItemParser::ORVCContentServiceItemParser()
    : ORVCBankServiceModelParser(contentServiceItemSchema(), [] { return std::make_shared<ORVCContentServiceItem>(); })
{
}

ORVCServiceResponseSchema ORVCContentServiceItemParser::contentServiceItemSchema()
{
    const QString accounts = QStringLiteral("content-service-item/item-accounts");
    return {{QStringLiteral("content-service-item/refresh-info"), QStringLiteral("ORVCContentServiceRefreshInfo")},
            {accounts, kArray},
            {accounts + QStringLiteral("/bank-account"), QStringLiteral("ORVCBankAccountParser")},
            {accounts + QStringLiteral("/card-account"), QStringLiteral("ORVCCreditCardAccountParser")},
            {accounts + QStringLiteral("/loan-account"), QStringLiteral("ORVCLoanAccountParser")},
            {accounts + QStringLiteral("/investment-account"), QStringLiteral("ORVCInvestmentAccountParser")}};
}

void ORVCContentServiceItemParser::endParsing(ORVCXMLEventParser& parser, const QString& elementName)
{
    if (const auto item = std::dynamic_pointer_cast<ORVCContentServiceItem>(orv::objectFromVariant(result()))) {
        const QVariant identifier = item->data().value(QStringLiteral("identifier"));
        for (const auto& account : item->accounts())
            account->data().insert(QStringLiteral("contentServiceItemId"), identifier);
    }
    ORVCBankServiceModelParser::endParsing(parser, elementName);
}

namespace {

// An account's money entries, its transaction list and the money entries of its transactions.
ORVCServiceResponseSchema accountSchema(const QString& account, std::initializer_list<const char*> money, const QString& transaction,
                                        const QString& transactionClass, std::initializer_list<const char*> transactionMoney)
{
    ORVCServiceResponseSchema schema;
    for (const char* element : money)
        schema.insert(account + u'/' + QString::fromLatin1(element), kMoney);
    const QString list = account + QStringLiteral("/transactions");
    schema.insert(list, kArray);
    schema.insert(list + u'/' + transaction, transactionClass);
    for (const char* element : transactionMoney)
        schema.insert(list + u'/' + transaction + u'/' + QString::fromLatin1(element), kMoney);
    return schema;
}

} // namespace

ORVCBankAccountParser::ORVCBankAccountParser()
    : ORVCBankServiceModelParser(bankAccountSchema(), [] { return std::make_shared<ORVCBankAccount>(); })
{
}

ORVCServiceResponseSchema ORVCBankAccountParser::bankAccountSchema()
{
    return accountSchema(QStringLiteral("bank-account"), {"available-balance", "current-balance", "interest-earned-YTD"},
                         QStringLiteral("bank-transaction"), QStringLiteral("ORVCBankTransaction"),
                         {"transaction-amount", "running-balance"});
}

ORVCCreditCardAccountParser::ORVCCreditCardAccountParser()
    : ORVCBankServiceModelParser(creditCardAccountSchema(), [] { return std::make_shared<ORVCCreditCardAccount>(); })
{
}

ORVCServiceResponseSchema ORVCCreditCardAccountParser::creditCardAccountSchema()
{
    return accountSchema(QStringLiteral("card-account"),
                         {"credit-line", "interest-paid-YTD", "available-credit", "current-interest-due", "last-payment-amount",
                          "minimum-amount-due", "total-amount-due", "running-balance"},
                         QStringLiteral("card-transaction"), QStringLiteral("ORVCCreditCardTransaction"),
                         {"transaction-amount", "running-balance"});
}

ORVCLoanAccountParser::ORVCLoanAccountParser()
    : ORVCBankServiceModelParser(loanAccountSchema(), [] { return std::make_shared<ORVCLoanAccount>(); })
{
}

ORVCServiceResponseSchema ORVCLoanAccountParser::loanAccountSchema()
{
    return accountSchema(QStringLiteral("loan-account"),
                         {"principal-balance", "next-payment-amount", "last-payment-amount", "minimum-amount-due", "original-loan-amount"},
                         QStringLiteral("loan-transaction"), QStringLiteral("ORVCLoanTransaction"),
                         {"transaction-amount", "principal-amount", "interest-amount", "running-balance"});
}

ORVCInvestmentAccountParser::ORVCInvestmentAccountParser()
    : ORVCBankServiceModelParser(investmentAccountSchema(), [] { return std::make_shared<ORVCInvestmentAccount>(); })
{
}

ORVCServiceResponseSchema ORVCInvestmentAccountParser::investmentAccountSchema()
{
    ORVCServiceResponseSchema schema =
        accountSchema(QStringLiteral("investment-account"),
                      {"cash-balance", "total-balance", "cma-balance", "funds-available-amount", "money-market-balance"},
                      QStringLiteral("investment-transaction"), QStringLiteral("ORVCInvestmentTransaction"),
                      {"transaction-amount", "commission", "orderHandlingFee", "sec-fee", "price", "running-balance"});
    const QString holdings = QStringLiteral("investment-account/holdings");
    const QString holding = holdings + QStringLiteral("/investment-holding");
    const QString lot = holding + QStringLiteral("/tax-lots/investment-tax-lot");
    schema.insert(holdings, kArray);
    schema.insert(holding, QStringLiteral("ORVCInvestmentHolding"));
    for (const char* money : {"price", "value", "costBasis"})
        schema.insert(holding + u'/' + QString::fromLatin1(money), kMoney);
    schema.insert(holding + QStringLiteral("/tax-lots"), kArray);
    schema.insert(lot, QStringLiteral("ORVCInvestmentTaxLot"));
    schema.insert(lot + QStringLiteral("/commission"), kMoney);
    schema.insert(lot + QStringLiteral("/price"), kMoney);
    return schema;
}
