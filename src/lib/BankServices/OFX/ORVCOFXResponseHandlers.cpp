#include "BankServices/OFX/ORVCOFXResponseHandlers.h"

#include "BankServices/OFX/ORVCOFXValues.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

namespace {

using namespace ORVCOFXValues;

orv::Error ofxHandlerError(ORVFXMLParser* parser, const QString& description)
{
    QString where;
    if (parser && parser->parser())
        where = QStringLiteral(" (line %1, column %2)").arg(parser->parser()->lineNumber()).arg(parser->parser()->columnNumber());
    return orv::Error::make(NSXMLParserErrorDomain, ORVFXMLParserInternalError, description + where);
}

// A status from the leaves of an aggregate handler.
template <typename Lookup>
ORVCOFXStatus ofxStatus(const Lookup& lookup, const QString& prefix)
{
    ORVCOFXStatus status;
    const QString code = lookup(prefix + QStringLiteral("STATUS/CODE"));
    if (!code.isNull()) {
        bool ok = false;
        const qint64 number = code.toLongLong(&ok);
        if (ok)
            status.code = number;
    }
    status.severity = lookup(prefix + QStringLiteral("STATUS/SEVERITY"));
    status.message = lookup(prefix + QStringLiteral("STATUS/MESSAGE"));
    return status;
}

// STMTTRN: a bank transaction, handed to the enclosing statement.
class OFXBankTransactionHandler : public ORVCOFXAggregateHandler {
public:
    using ORVCOFXAggregateHandler::ORVCOFXAggregateHandler;

protected:
    orv::Error finish() override
    {
        auto transaction = std::make_shared<ORVCOFXBankTransaction>();
        transaction->setType(ORVCOFXCodes::bankTransactionType(value(QStringLiteral("TRNTYPE"))));
        transaction->setTransactionDate(date(value(QStringLiteral("DTPOSTED"))));
        transaction->setTransactionAmount(decimal(value(QStringLiteral("TRNAMT"))));
        transaction->setIdentifier(value(QStringLiteral("FITID")));
        transaction->setCorrectedIdentifier(value(QStringLiteral("CORRECTFITID")));
        transaction->setCorrectingAction(ORVCOFXCodes::correctingAction(value(QStringLiteral("CORRECTACTION"))));
        transaction->setServerIdentifier(value(QStringLiteral("SRVRTID")));
        transaction->setCheckNumber(leadingInteger(value(QStringLiteral("CHECKNUM"))));
        QString payee = value(QStringLiteral("NAME"));
        if (payee.isNull())
            payee = value(QStringLiteral("PAYEE/NAME"));
        transaction->setPayee(payee);
        transaction->setDetail(value(QStringLiteral("MEMO")));
        transaction->setTransactionCurrency(value(QStringLiteral("CURRENCY/CURSYM")));
        if (ORVCOFXAggregateHandler* statement = enclosingHandler())
            statement->addTransaction(transaction);
        return {};
    }
};

// One of the twenty investment transaction elements.
class OFXInvestmentTransactionHandler : public ORVCOFXAggregateHandler {
public:
    using ORVCOFXAggregateHandler::ORVCOFXAggregateHandler;

protected:
    // Buys and sells keep their common part in INVBUY or INVSELL.
    QString field(const QString& name) const
    {
        QString found = value(name);
        if (found.isNull())
            found = value(QStringLiteral("INVBUY/") + name);
        if (found.isNull())
            found = value(QStringLiteral("INVSELL/") + name);
        return found;
    }
    std::optional<orv::Decimal> number(const char* name) const { return decimal(field(QLatin1StringView(name))); }

    orv::Error finish() override
    {
        auto transaction = std::make_shared<ORVCOFXInvestmentTransaction>();
        const qint32 type = ORVCOFXCodes::investmentTransactionType(elementName());
        transaction->setType(type);
        transaction->setIdentifier(field(QStringLiteral("INVTRAN/FITID")));
        transaction->setTransactionDate(date(field(QStringLiteral("INVTRAN/DTTRADE"))));
        transaction->setDetail(field(QStringLiteral("INVTRAN/MEMO")));
        transaction->setTransactionCurrency(field(QStringLiteral("CURRENCY/CURSYM")));
        std::optional<orv::Decimal> total = number("TOTAL");
        const bool moneyOut = type == ORVCOFXInvestmentTransactionTypeInvestmentExpense
                              || type == ORVCOFXInvestmentTransactionTypeMarginInterest;
        if (moneyOut && total && total->sign() > 0)
            total = total->negated();
        transaction->setTransactionAmount(total);
        transaction->setBuyType(ORVCOFXCodes::buyType(field(QStringLiteral("BUYTYPE"))));
        transaction->setSellType(ORVCOFXCodes::sellType(field(QStringLiteral("SELLTYPE"))));
        transaction->setOptionBuyType(ORVCOFXCodes::optionBuyType(field(QStringLiteral("OPTBUYTYPE"))));
        transaction->setOptionSellType(ORVCOFXCodes::optionSellType(field(QStringLiteral("OPTSELLTYPE"))));
        transaction->setIncomeType(ORVCOFXCodes::incomeType(field(QStringLiteral("INCOMETYPE"))));
        transaction->setSellReason(ORVCOFXCodes::sellReason(field(QStringLiteral("SELLREASON"))));
        transaction->setOptionActionType(ORVCOFXCodes::optionActionType(field(QStringLiteral("OPTACTION"))));
        transaction->setUnits(number("UNITS"));
        const std::optional<orv::Decimal> unitPrice = number("UNITPRICE");
        transaction->setUnitPrice(unitPrice);
        if (unitPrice)
            transaction->setAdjustedUnitPrice(*unitPrice + number("MARKUP").value_or(orv::Decimal()) - number("MARKDOWN").value_or(orv::Decimal()));
        std::optional<orv::Decimal> expenses;
        for (const char* part : {"COMMISSION", "FEES", "TAXES", "LOAD"}) {
            if (const std::optional<orv::Decimal> amount = number(part))
                expenses = expenses.value_or(orv::Decimal()) + *amount;
        }
        transaction->setExpenses(expenses);
        transaction->setSplitNewUnits(number("NEWUNITS"));
        transaction->setSplitOldUnits(number("OLDUNITS"));
        builder().requestSecurity(transaction, field(QStringLiteral("SECID/UNIQUEID")), field(QStringLiteral("SECID/UNIQUEIDTYPE")));
        if (ORVCOFXAggregateHandler* statement = enclosingHandler())
            statement->addTransaction(transaction);
        return {};
    }
};

// POSSTOCK, POSMF, POSOPT, POSDEBT or POSOTHER.
class OFXPositionHandler : public ORVCOFXAggregateHandler {
public:
    using ORVCOFXAggregateHandler::ORVCOFXAggregateHandler;

protected:
    orv::Error finish() override
    {
        auto position = std::make_shared<ORVCOFXInvestmentPosition>();
        position->setPositionType(ORVCOFXCodes::positionType(elementName()));
        position->setUnits(decimal(value(QStringLiteral("INVPOS/UNITS"))));
        position->setUnitPrice(decimal(value(QStringLiteral("INVPOS/UNITPRICE"))));
        position->setMarketValue(decimal(value(QStringLiteral("INVPOS/MKTVAL"))));
        position->setUnitPriceDate(date(value(QStringLiteral("INVPOS/DTPRICEASOF"))));
        builder().requestSecurity(position, value(QStringLiteral("INVPOS/SECID/UNIQUEID")),
                                  value(QStringLiteral("INVPOS/SECID/UNIQUEIDTYPE")));
        if (ORVCOFXAggregateHandler* statement = enclosingHandler())
            statement->addPosition(position);
        return {};
    }
};

// STOCKINFO, MFINFO, OPTINFO, DEBTINFO or OTHERINFO of the security list.
class OFXSecurityHandler : public ORVCOFXAggregateHandler {
public:
    using ORVCOFXAggregateHandler::ORVCOFXAggregateHandler;

protected:
    orv::Error finish() override
    {
        auto security = std::make_shared<ORVCOFXInvestmentSecurity>();
        security->setSecurityType(ORVCOFXCodes::securityType(elementName()));
        const QString uniqueId = value(QStringLiteral("SECINFO/SECID/UNIQUEID"));
        const QString uniqueIdType = value(QStringLiteral("SECINFO/SECID/UNIQUEIDTYPE"));
        security->setSecurityId(uniqueId);
        security->setSecurityIdType(ORVCOFXCodes::uniqueIdType(uniqueIdType));
        security->setSecurityName(value(QStringLiteral("SECINFO/SECNAME")));
        security->setSecuritySymbol(value(QStringLiteral("SECINFO/TICKER")));
        security->setSharesPerContract(decimal(value(QStringLiteral("SHPERCTRCT"))));
        security->setDebtParValue(decimal(value(QStringLiteral("PARVALUE"))));
        builder().addSecurity(ORVCOFXResponseBuilder::securityKey(uniqueId, uniqueIdType), security);
        return {};
    }
};

// STMTTRNRS, CCSTMTTRNRS or INVSTMTTRNRS with its statement.
class OFXStatementResponseHandler : public ORVCOFXAggregateHandler {
public:
    using ORVCOFXAggregateHandler::ORVCOFXAggregateHandler;

    void addTransaction(const ORVCOFXTransactionRef& transaction) override { m_transactions.append(transaction); }
    void addPosition(const ORVCOFXInvestmentPositionRef& position) override { m_positions.append(position); }

protected:
    ORVFXMLParserFragmentHandlerRef childHandlerForElementName(const QString& name) override
    {
        if (name == u"STMTTRN")
            return std::make_shared<OFXBankTransactionHandler>(builder());
        if (elementName() != u"INVSTMTTRNRS")
            return nullptr;
        if (ORVCOFXCodes::investmentTransactionType(name) != 0)
            return std::make_shared<OFXInvestmentTransactionHandler>(builder());
        if (ORVCOFXCodes::positionType(name) != 0)
            return std::make_shared<OFXPositionHandler>(builder());
        return nullptr;
    }

    orv::Error finish() override
    {
        auto response = std::make_shared<ORVCOFXStatementTransactionResponse>();
        response->setTransactionId(value(QStringLiteral("TRNUID")));
        response->setStatus(ofxStatus([this](const QString& path) { return value(path); }, QString()));
        response->setStatement(makeStatement());
        builder().response()->addStatementTransactionResponse(response);
        return {};
    }

private:
    ORVCOFXStatementRef makeStatement() const
    {
        if (elementName() == u"STMTTRNRS") {
            if (!hasChild(QStringLiteral("STMTRS")))
                return nullptr;
            auto statement = std::make_shared<ORVCOFXBankStatement>();
            const QString prefix = QStringLiteral("STMTRS/");
            auto info = std::make_shared<ORVCOFXBankAccountInfo>();
            info->setAccountNumber(value(prefix + QStringLiteral("BANKACCTFROM/ACCTID")));
            info->setRoutingNumber(value(prefix + QStringLiteral("BANKACCTFROM/BANKID")));
            info->setBranchId(value(prefix + QStringLiteral("BANKACCTFROM/BRANCHID")));
            info->setAccountKey(value(prefix + QStringLiteral("BANKACCTFROM/ACCTKEY")));
            info->setAccountType(ORVCOFXBankAccountInfo::bankAccountTypeFromString(value(prefix + QStringLiteral("BANKACCTFROM/ACCTTYPE"))));
            statement->setBankAccountInfo(info);
            statement->setAccountNumber(info->accountNumber());
            statement->setLedgerBalance(decimal(value(prefix + QStringLiteral("LEDGERBAL/BALAMT"))));
            statement->setAvailableBalance(decimal(value(prefix + QStringLiteral("AVAILBAL/BALAMT"))));
            fillCommon(*statement, prefix, QStringLiteral("BANKTRANLIST/DTEND"));
            return statement;
        }
        if (elementName() == u"CCSTMTTRNRS") {
            if (!hasChild(QStringLiteral("CCSTMTRS")))
                return nullptr;
            auto statement = std::make_shared<ORVCOFXCreditCardStatement>();
            const QString prefix = QStringLiteral("CCSTMTRS/");
            statement->setAccountNumber(value(prefix + QStringLiteral("CCACCTFROM/ACCTID")));
            statement->setLedgerBalance(decimal(value(prefix + QStringLiteral("LEDGERBAL/BALAMT"))));
            statement->setAvailableBalance(decimal(value(prefix + QStringLiteral("AVAILBAL/BALAMT"))));
            fillCommon(*statement, prefix, QStringLiteral("BANKTRANLIST/DTEND"));
            return statement;
        }
        if (!hasChild(QStringLiteral("INVSTMTRS")))
            return nullptr;
        auto statement = std::make_shared<ORVCOFXInvestmentStatement>();
        const QString prefix = QStringLiteral("INVSTMTRS/");
        statement->setAccountNumber(value(prefix + QStringLiteral("INVACCTFROM/ACCTID")));
        statement->setBrokerId(value(prefix + QStringLiteral("INVACCTFROM/BROKERID")));
        statement->setCashBalance(decimal(value(prefix + QStringLiteral("INVBAL/AVAILCASH"))));
        statement->setPositions(m_positions);
        fillCommon(*statement, prefix, QStringLiteral("INVTRANLIST/DTEND"));
        return statement;
    }

    void fillCommon(ORVCOFXStatement& statement, const QString& prefix, const QString& endDatePath) const
    {
        statement.setCurrencyCode(value(prefix + QStringLiteral("CURDEF")));
        statement.setEndDate(date(value(prefix + endDatePath)));
        statement.setTransactions(m_transactions);
    }

    QList<ORVCOFXTransactionRef> m_transactions;
    QList<ORVCOFXInvestmentPositionRef> m_positions;
};

// ACCTINFO: one entry of the account list, with an account for each service it describes.
class OFXAccountInfoHandler : public ORVCOFXAggregateHandler {
public:
    using ORVCOFXAggregateHandler::ORVCOFXAggregateHandler;

protected:
    orv::Error finish() override
    {
        const QString name = value(QStringLiteral("DESC"));
        const ORVCOFXServiceResponseRef& response = builder().response();
        if (hasChild(QStringLiteral("BANKACCTINFO"))) {
            const QString from = QStringLiteral("BANKACCTINFO/BANKACCTFROM/");
            auto account = std::make_shared<ORVCOFXBankAccount>();
            account->setAccountName(name);
            account->setAccountNumber(value(from + QStringLiteral("ACCTID")));
            account->setRoutingNumber(value(from + QStringLiteral("BANKID")));
            account->setBranchId(value(from + QStringLiteral("BRANCHID")));
            account->setAccountKey(value(from + QStringLiteral("ACCTKEY")));
            const QString type = value(from + QStringLiteral("ACCTTYPE"));
            account->setAccountType(ORVCOFXBankAccountInfo::bankAccountTypeFromString(type));
            account->setAccountTypeString(type);
            account->setStatus(ORVCOFXCodes::serviceStatus(value(QStringLiteral("BANKACCTINFO/SVCSTATUS"))));
            response->addAccount(account);
        }
        if (hasChild(QStringLiteral("CCACCTINFO"))) {
            const QString from = QStringLiteral("CCACCTINFO/CCACCTFROM/");
            auto account = std::make_shared<ORVCOFXCreditCardAccount>();
            account->setAccountName(name);
            account->setAccountNumber(value(from + QStringLiteral("ACCTID")));
            account->setAccountKey(value(from + QStringLiteral("ACCTKEY")));
            account->setStatus(ORVCOFXCodes::serviceStatus(value(QStringLiteral("CCACCTINFO/SVCSTATUS"))));
            response->addAccount(account);
        }
        if (hasChild(QStringLiteral("INVACCTINFO"))) {
            const QString from = QStringLiteral("INVACCTINFO/INVACCTFROM/");
            auto account = std::make_shared<ORVCOFXInvestmentAccount>();
            account->setAccountName(name);
            account->setAccountNumber(value(from + QStringLiteral("ACCTID")));
            account->setBrokerId(value(from + QStringLiteral("BROKERID")));
            const bool normal = value(QStringLiteral("INVACCTINFO/USPRODUCTTYPE")).compare(u"NORMAL", Qt::CaseInsensitive) == 0;
            account->setInvestmentType(normal ? ORVCOFXInvestmentAccountTypeNormal : 0);
            static const QStringList holdingTypes{QStringLiteral("INDIVIDUAL"), QStringLiteral("JOINT"), QStringLiteral("TRUST"),
                                                  QStringLiteral("CORPORATE")};
            account->setHoldingType(qint32(holdingTypes.indexOf(value(QStringLiteral("INVACCTINFO/INVACCTTYPE")).toUpper()) + 1));
            account->setStatus(ORVCOFXCodes::serviceStatus(value(QStringLiteral("INVACCTINFO/SVCSTATUS"))));
            response->addAccount(account);
        }
        if (hasChild(QStringLiteral("LOANACCTINFO"))) {
            const QString from = QStringLiteral("LOANACCTINFO/LOANACCTFROM/");
            auto account = std::make_shared<ORVCOFXLoanAccount>();
            account->setAccountName(name);
            account->setAccountNumber(value(from + QStringLiteral("ACCTID")));
            account->setLoanType(value(from + QStringLiteral("LOANACCTTYPE")));
            account->setStatus(ORVCOFXCodes::serviceStatus(value(QStringLiteral("LOANACCTINFO/SVCSTATUS"))));
            response->addAccount(account);
        }
        if (hasChild(QStringLiteral("BPACCTINFO"))) {
            const QString from = QStringLiteral("BPACCTINFO/BANKACCTFROM/");
            builder().addBillPayStatus(value(from + QStringLiteral("BANKID")), value(from + QStringLiteral("ACCTID")),
                                       ORVCOFXCodes::serviceStatus(value(QStringLiteral("BPACCTINFO/SVCSTATUS"))));
        }
        return {};
    }
};

// OFX: the sign-on, the password-change answer and the handlers of every part read.
class OFXRootHandler : public ORVCOFXAggregateHandler {
public:
    using ORVCOFXAggregateHandler::ORVCOFXAggregateHandler;

    orv::Error startElement(const QString& elementName, const ORVFXMLAttributes& attributes) override
    {
        if (!m_checkedRoot) {
            m_checkedRoot = true;
            if (elementName != u"OFX")
                return ofxHandlerError(parser(), QCoreApplication::translate("text", "The document is not an OFX answer: its root element is %1.")
                                                     .arg(elementName));
        }
        return ORVCOFXAggregateHandler::startElement(elementName, attributes);
    }

protected:
    ORVFXMLParserFragmentHandlerRef childHandlerForElementName(const QString& name) override
    {
        if (name == u"STMTTRNRS" || name == u"CCSTMTTRNRS" || name == u"INVSTMTTRNRS")
            return std::make_shared<OFXStatementResponseHandler>(builder());
        if (name == u"ACCTINFO")
            return std::make_shared<OFXAccountInfoHandler>(builder());
        if (ORVCOFXCodes::securityType(name) != 0)
            return std::make_shared<OFXSecurityHandler>(builder());
        return nullptr;
    }

    orv::Error finish() override
    {
        const ORVCOFXServiceResponseRef& response = builder().response();
        const auto lookup = [this](const QString& path) { return value(path); };
        const QString signon = QStringLiteral("SIGNONMSGSRSV1/SONRS/");
        response->setSignonStatus(ofxStatus(lookup, signon));
        response->setServerDate(date(value(signon + QStringLiteral("DTSERVER"))));
        response->setInstitutionOrg(value(signon + QStringLiteral("FI/ORG")));
        response->setInstitutionId(value(signon + QStringLiteral("FI/FID")));
        const QString passwordChange = QStringLiteral("SIGNONMSGSRSV1/PINCHTRNRS/");
        const ORVCOFXStatus passwordStatus = ofxStatus(lookup, passwordChange);
        const QString passwordTransaction = value(passwordChange + QStringLiteral("TRNUID"));
        if (!passwordTransaction.isNull() || passwordStatus.code || !passwordStatus.severity.isNull()) {
            auto answer = std::make_shared<ORVCOFXTransactionResponse>();
            answer->setTransactionId(passwordTransaction);
            answer->setStatus(passwordStatus);
            response->setPasswordChangeResponse(answer);
        }
        builder().setRootFinished();
        return {};
    }

private:
    bool m_checkedRoot = false;
};

} // namespace

// ---------------------------------------------------------------------------------------------

ORVFXMLParserFragmentHandlerRef ORVCOFXAggregateHandler::subFragmentHandlerForElementName(const QString& elementName)
{
    if (ORVFXMLParserFragmentHandlerRef child = childHandlerForElementName(elementName))
        return child;
    // Elements below this one stay with this handler.
    return std::static_pointer_cast<ORVFXMLParserFragmentHandler>(shared_from_this());
}

void ORVCOFXAggregateHandler::beginFragmentWithParent(const ORVFXMLParserFragmentHandlerRef& parent, ORVFXMLParser* parser)
{
    // The handler stays on the parser's stack for each element below its own; only the first
    // entry sets its parent.
    if (m_nesting++ == 0)
        ORVFXMLParserFragmentHandlerBase::beginFragmentWithParent(parent, parser);
}

void ORVCOFXAggregateHandler::endFragment()
{
    if (--m_nesting == 0)
        ORVFXMLParserFragmentHandlerBase::endFragment();
}

orv::Error ORVCOFXAggregateHandler::willStartSubElement(const QString&)
{
    // A child aggregate with a handler of its own starts: the open element is no leaf.
    m_leafOpen = false;
    return {};
}

orv::Error ORVCOFXAggregateHandler::startElement(const QString& elementName, const ORVFXMLAttributes&)
{
    if (parser() && parser()->fragmentHandlerStack().size() > ORVCOFXMaximumElementNesting)
        return ofxHandlerError(parser(), QCoreApplication::translate("text", "The OFX document nests elements more than %1 levels deep.")
                                             .arg(ORVCOFXMaximumElementNesting));
    if (!m_started) {
        m_started = true;
        m_elementName = elementName;
    } else {
        m_path.append(elementName);
        if (m_path.size() == 1)
            m_children.insert(elementName);
    }
    m_text.clear();
    m_leafOpen = true;
    return {};
}

orv::Error ORVCOFXAggregateHandler::endElement(const QString&)
{
    if (m_path.isEmpty())
        return finish();
    if (m_leafOpen) {
        const QString leaf = ORVCOFXValues::text(m_text);
        if (!leaf.isNull())
            m_values.insert(m_path.join(QLatin1Char('/')), leaf);
    }
    m_path.removeLast();
    m_text.clear();
    m_leafOpen = false;
    return {};
}

orv::Error ORVCOFXAggregateHandler::foundCharacters(const QString& text)
{
    if (m_leafOpen)
        m_text.append(text);
    return {};
}

ORVCOFXAggregateHandler* ORVCOFXAggregateHandler::enclosingHandler() const
{
    return dynamic_cast<ORVCOFXAggregateHandler*>(parent().get());
}

// ---------------------------------------------------------------------------------------------

ORVCOFXResponseBuilder::ORVCOFXResponseBuilder() : m_response(std::make_shared<ORVCOFXServiceResponse>()) {}

ORVFXMLParserFragmentHandlerRef ORVCOFXResponseBuilder::makeRootHandler() { return std::make_shared<OFXRootHandler>(*this); }

QString ORVCOFXResponseBuilder::securityKey(const QString& uniqueId, const QString& uniqueIdType)
{
    return uniqueIdType.trimmed().toUpper() + QLatin1Char('\n') + uniqueId.trimmed();
}

void ORVCOFXResponseBuilder::addSecurity(const QString& key, const ORVCOFXInvestmentSecurityRef& security)
{
    m_securityList.append(security);
    if (!security->securityId().isNull() && !m_securities.contains(key))
        m_securities.insert(key, security);
}

void ORVCOFXResponseBuilder::requestSecurity(const ORVCOFXInvestmentTransactionRef& transaction, const QString& uniqueId,
                                             const QString& uniqueIdType)
{
    if (!uniqueId.isNull())
        m_securityRequests.append({transaction, nullptr, uniqueId, uniqueIdType});
}

void ORVCOFXResponseBuilder::requestSecurity(const ORVCOFXInvestmentPositionRef& position, const QString& uniqueId,
                                             const QString& uniqueIdType)
{
    if (!uniqueId.isNull())
        m_securityRequests.append({nullptr, position, uniqueId, uniqueIdType});
}

void ORVCOFXResponseBuilder::addBillPayStatus(const QString& routingNumber, const QString& accountNumber, qint32 status)
{
    m_billPayStatuses.append({routingNumber, accountNumber, status});
}

ORVCOFXInvestmentSecurityRef ORVCOFXResponseBuilder::securityFor(const SecurityRequest& request)
{
    const QString key = securityKey(request.uniqueId, request.uniqueIdType);
    if (const ORVCOFXInvestmentSecurityRef known = m_securities.value(key))
        return known;
    // Named but not described in the security list: the identity is all the answer tells.
    auto security = std::make_shared<ORVCOFXInvestmentSecurity>();
    security->setSecurityId(request.uniqueId);
    security->setSecurityIdType(ORVCOFXCodes::uniqueIdType(request.uniqueIdType));
    m_securities.insert(key, security);
    return security;
}

void ORVCOFXResponseBuilder::finishDocument()
{
    m_response->setSecurities(m_securityList);
    for (const SecurityRequest& request : std::as_const(m_securityRequests)) {
        const ORVCOFXInvestmentSecurityRef security = securityFor(request);
        if (request.transaction)
            request.transaction->setSecurity(security);
        if (request.position)
            request.position->setSecurity(security);
    }
    for (const BillPayStatus& billPay : std::as_const(m_billPayStatuses)) {
        for (const ORVCOFXAccountRef& account : m_response->accounts()) {
            auto* bank = dynamic_cast<ORVCOFXBankAccount*>(account.get());
            if (!bank || bank->accountNumber().isNull() || bank->accountNumber() != billPay.accountNumber)
                continue;
            if (!billPay.routingNumber.isNull() && !bank->routingNumber().isNull() && bank->routingNumber() != billPay.routingNumber)
                continue;
            bank->setBillPayStatus(billPay.status);
        }
    }
}

ORVFXMLParserFragmentHandlerRef ORVCOFXResponseXMLParser::fragmentHandlerForElementName(const QString&)
{
    return m_builder.makeRootHandler();
}
