/*
 * Builds an OFX service response from the events of the XML parser. Handlers collect the leaves
 * below their element in a table keyed by path, and read that table when the element ends. What
 * they make goes to the handler around them or into the response held by the shared builder. Links
 * between parts that may come in any order, such as a transaction and its security, are only noted
 * during the parse. finishDocument resolves them and so has to run after the whole document has
 * been read.
 */
#include "BankServices/OFX/ORVCOFXResponseHandlers.h"

#include "BankServices/OFX/ORVCOFXPayment.h"
#include "BankServices/OFX/ORVCOFXValues.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

namespace {

using namespace ORVCOFXValues;

// The domain is the one orvcOFXReadErrorInWords looks into; when the markup itself is well-formed,
// that function finds no fault of its own and returns this error with its words unchanged.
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
    // The prefix is joined as it stands, so it has to be empty or end with a slash.
    const QString code = lookup(prefix + QStringLiteral("STATUS/CODE"));
    if (!code.isNull()) {
        bool ok = false;
        const qint64 number = code.toLongLong(&ok);
        // A CODE that is missing or is not a whole number leaves the code at its default.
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
    // Runs at the end tag of the transaction, when its leaves are all in the table.
    orv::Error finish() override
    {
        auto transaction = std::make_shared<ORVCOFXBankTransaction>();
        transaction->setType(ORVCOFXCodes::bankTransactionType(value(QStringLiteral("TRNTYPE"))));
        // The server's own text of the date, and of the amount below, is kept next to the
        // converted value.
        transaction->setDateText(value(QStringLiteral("DTPOSTED")));
        transaction->setTransactionDate(date(transaction->dateText()));
        transaction->setAmountText(value(QStringLiteral("TRNAMT")));
        transaction->setTransactionAmount(decimal(transaction->amountText()));
        transaction->setIdentifier(value(QStringLiteral("FITID")));
        transaction->setCorrectedIdentifier(value(QStringLiteral("CORRECTFITID")));
        transaction->setCorrectingAction(ORVCOFXCodes::correctingAction(value(QStringLiteral("CORRECTACTION"))));
        transaction->setServerIdentifier(value(QStringLiteral("SRVRTID")));
        transaction->setCheckNumber(leadingInteger(value(QStringLiteral("CHECKNUM"))));
        // The payee comes either as a plain NAME or inside a PAYEE aggregate; the plain one wins
        // when both are there.
        QString payee = value(QStringLiteral("NAME"));
        if (payee.isNull())
            payee = value(QStringLiteral("PAYEE/NAME"));
        transaction->setPayee(payee);
        transaction->setDetail(value(QStringLiteral("MEMO")));
        transaction->setTransactionCurrency(value(QStringLiteral("CURRENCY/CURSYM")));
        // The enclosing handler is the statement answer that created this one. Its end tag comes
        // later, so its finish finds the transaction already in the list.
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
        // The same name works for every kind of transaction: UNITS is looked up directly, then as
        // INVBUY/UNITS, then as INVSELL/UNITS. Longer paths such as SECID/UNIQUEID get the same
        // treatment.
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
        // One handler serves all the investment elements, so the kind is known only from the name
        // of the element it was started with.
        const qint32 type = ORVCOFXCodes::investmentTransactionType(elementName());
        transaction->setType(type);
        transaction->setIdentifier(field(QStringLiteral("INVTRAN/FITID")));
        transaction->setDateText(field(QStringLiteral("INVTRAN/DTTRADE")));
        transaction->setTransactionDate(date(transaction->dateText()));
        transaction->setAmountText(field(QStringLiteral("TOTAL")));
        transaction->setDetail(field(QStringLiteral("INVTRAN/MEMO")));
        transaction->setTransactionCurrency(field(QStringLiteral("CURRENCY/CURSYM")));
        std::optional<orv::Decimal> total = number("TOTAL");
        // Expenses and margin interest take money out of the account, so a positive TOTAL is
        // turned around: 25.00 becomes -25.00, while -25.00 stays. The amount text set above keeps
        // the sign the server sent.
        const bool moneyOut =
            type == ORVCOFXInvestmentTransactionTypeInvestmentExpense || type == ORVCOFXInvestmentTransactionTypeMarginInterest;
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
        // A missing markup or markdown counts as zero: a price of 50.00 with a MARKUP of 0.25
        // gives 50.25. Without a unit price the adjusted price is not set at all.
        if (unitPrice)
            transaction->setAdjustedUnitPrice(*unitPrice + number("MARKUP").value_or(orv::Decimal())
                                              - number("MARKDOWN").value_or(orv::Decimal()));
        // The sum starts unset, so a transaction that names no costs stays apart from one that
        // states a cost of zero. COMMISSION 9.95 and FEES 0.05 give 10.00.
        std::optional<orv::Decimal> expenses;
        for (const char* part : {"COMMISSION", "FEES", "TAXES", "LOAD"}) {
            if (const std::optional<orv::Decimal> amount = number(part))
                expenses = expenses.value_or(orv::Decimal()) + *amount;
        }
        transaction->setExpenses(expenses);
        transaction->setSplitNewUnits(number("NEWUNITS"));
        transaction->setSplitOldUnits(number("OLDUNITS"));
        // Only the identity of the security is known here, as its description may come later in
        // the document; the builder keeps the transaction and sets its security in finishDocument.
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
        // The element name tells the kind of position; the figures lie under INVPOS for all of
        // them.
        position->setPositionType(ORVCOFXCodes::positionType(elementName()));
        position->setUnits(decimal(value(QStringLiteral("INVPOS/UNITS"))));
        position->setUnitPrice(decimal(value(QStringLiteral("INVPOS/UNITPRICE"))));
        position->setMarketValue(decimal(value(QStringLiteral("INVPOS/MKTVAL"))));
        position->setUnitPriceDate(date(value(QStringLiteral("INVPOS/DTPRICEASOF"))));
        // The position is noted under the raw id and type, and securityKey evens them out when the
        // link is made.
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
        // The key is made by the same function that the requests of transactions and positions go
        // through, so differences in blanks or in the case of the type do not keep the two sides
        // apart.
        builder().addSecurity(ORVCOFXResponseBuilder::securityKey(uniqueId, uniqueIdType), security);
        return {};
    }
};

// STMTTRNRS, CCSTMTTRNRS or INVSTMTTRNRS with its statement.
class OFXStatementResponseHandler : public ORVCOFXAggregateHandler {
public:
    using ORVCOFXAggregateHandler::ORVCOFXAggregateHandler;

    // The handlers of the inner elements call this from their finish, before this handler's own
    // finish reads the lists. Document order is kept.
    void addTransaction(const ORVCOFXTransactionRef& transaction) override { m_transactions.append(transaction); }
    void addPosition(const ORVCOFXInvestmentPositionRef& position) override { m_positions.append(position); }

protected:
    ORVFXMLParserFragmentHandlerRef childHandlerForElementName(const QString& name) override
    {
        // This is tested before the kind of answer, so a bank transaction inside an investment
        // statement gets its handler too.
        if (name == u"STMTTRN")
            return std::make_shared<OFXBankTransactionHandler>(builder());
        // Investment transactions and positions are looked for only in an investment answer. Null
        // keeps an element with this handler, so its leaves land in this table.
        if (elementName() != u"INVSTMTTRNRS")
            return nullptr;
        // The code lookups answer 0 for a name they do not know, so they double as the test for
        // the element.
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
        // STATUS lies directly below the answer element, hence the empty prefix.
        response->setStatus(ofxStatus([this](const QString& path) { return value(path); }, QString()));
        // The statement is null when the answer has a status but no statement element; the
        // response is added all the same, so its status and transaction id are not lost.
        response->setStatement(makeStatement());
        builder().response()->addStatementTransactionResponse(response);
        return {};
    }

private:
    // The element name picks the kind of statement and the prefix under which its leaves lie. The
    // lists filled by the inner handlers are copied in, so this may run only once they are
    // complete, which is the case in finish.
    ORVCOFXStatementRef makeStatement() const
    {
        if (elementName() == u"STMTTRNRS") {
            // The presence of the element decides, not its leaves: an empty STMTRS still gives a
            // statement.
            if (!hasChild(QStringLiteral("STMTRS")))
                return nullptr;
            auto statement = std::make_shared<ORVCOFXBankStatement>();
            const QString prefix = QStringLiteral("STMTRS/");
            auto info = std::make_shared<ORVCOFXBankAccountInfo>();
            info->setAccountNumber(value(prefix + QStringLiteral("BANKACCTFROM/ACCTID")));
            info->setRoutingNumber(value(prefix + QStringLiteral("BANKACCTFROM/BANKID")));
            info->setBranchId(value(prefix + QStringLiteral("BANKACCTFROM/BRANCHID")));
            info->setAccountKey(value(prefix + QStringLiteral("BANKACCTFROM/ACCTKEY")));
            info->setAccountType(
                ORVCOFXBankAccountInfo::bankAccountTypeFromString(value(prefix + QStringLiteral("BANKACCTFROM/ACCTTYPE"))));
            statement->setBankAccountInfo(info);
            // The number is set on the statement as well as on its account info, where the routing
            // number and type are.
            statement->setAccountNumber(info->accountNumber());
            statement->setLedgerBalance(decimal(value(prefix + QStringLiteral("LEDGERBAL/BALAMT"))));
            statement->setLedgerBalanceDate(date(value(prefix + QStringLiteral("LEDGERBAL/DTASOF"))));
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
            statement->setLedgerBalanceDate(date(value(prefix + QStringLiteral("LEDGERBAL/DTASOF"))));
            statement->setAvailableBalance(decimal(value(prefix + QStringLiteral("AVAILBAL/BALAMT"))));
            fillCommon(*statement, prefix, QStringLiteral("BANKTRANLIST/DTEND"));
            return statement;
        }
        // childHandlerForElementName of the root creates this handler for three names only, so
        // what is left here is INVSTMTTRNRS.
        if (!hasChild(QStringLiteral("INVSTMTRS")))
            return nullptr;
        auto statement = std::make_shared<ORVCOFXInvestmentStatement>();
        const QString prefix = QStringLiteral("INVSTMTRS/");
        statement->setAccountNumber(value(prefix + QStringLiteral("INVACCTFROM/ACCTID")));
        statement->setBrokerId(value(prefix + QStringLiteral("INVACCTFROM/BROKERID")));
        statement->setCashBalance(decimal(value(prefix + QStringLiteral("INVBAL/AVAILCASH"))));
        // Only investment statements carry positions; the transactions go in through fillCommon,
        // as for the other kinds.
        statement->setPositions(m_positions);
        fillCommon(*statement, prefix, QStringLiteral("INVTRANLIST/DTEND"));
        return statement;
    }

    // endDatePath is relative to the prefix: INVSTMTRS/ and INVTRANLIST/DTEND make
    // INVSTMTRS/INVTRANLIST/DTEND. The path is a parameter because investment statements name
    // their transaction list differently.
    void fillCommon(ORVCOFXStatement& statement, const QString& prefix, const QString& endDatePath) const
    {
        statement.setCurrencyCode(value(prefix + QStringLiteral("CURDEF")));
        statement.setEndDate(date(value(prefix + endDatePath)));
        statement.setTransactions(m_transactions);
    }

    // Filled by the inner handlers while the statement is being read, and handed over in
    // makeStatement.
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
        // The blocks are independent tests rather than a chain, because one entry may describe
        // several services; each account made from it gets the same name.
        if (hasChild(QStringLiteral("BANKACCTINFO"))) {
            const QString from = QStringLiteral("BANKACCTINFO/BANKACCTFROM/");
            auto account = std::make_shared<ORVCOFXBankAccount>();
            account->setAccountName(name);
            account->setAccountNumber(value(from + QStringLiteral("ACCTID")));
            account->setRoutingNumber(value(from + QStringLiteral("BANKID")));
            account->setBranchId(value(from + QStringLiteral("BRANCHID")));
            account->setAccountKey(value(from + QStringLiteral("ACCTKEY")));
            const QString type = value(from + QStringLiteral("ACCTTYPE"));
            // The type is stored as a code and, just below, as the server's own text, which keeps
            // a type the conversion may not know.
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
            // The case of the value does not matter; a missing product type compares unequal, so
            // the investment type becomes 0.
            const bool normal = value(QStringLiteral("INVACCTINFO/USPRODUCTTYPE")).compare(u"NORMAL", Qt::CaseInsensitive) == 0;
            account->setInvestmentType(normal ? ORVCOFXInvestmentAccountTypeNormal : 0);
            static const QStringList holdingTypes{QStringLiteral("INDIVIDUAL"), QStringLiteral("JOINT"), QStringLiteral("TRUST"),
                                                  QStringLiteral("CORPORATE")};
            // The position in the list plus one is the stored type: INDIVIDUAL gives 1 and TRUST
            // gives 3. An unknown or missing type has index -1 and so gives 0. Changing the order
            // of the list changes the stored values.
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
        // Bill payment is a service of a bank account and makes no account of its own. That
        // account may be described in another entry further down, so the status is only noted here
        // and joined by account number in finishDocument.
        if (hasChild(QStringLiteral("BPACCTINFO"))) {
            const QString from = QStringLiteral("BPACCTINFO/BANKACCTFROM/");
            builder().addBillPayStatus(value(from + QStringLiteral("BANKID")), value(from + QStringLiteral("ACCTID")),
                                       ORVCOFXCodes::serviceStatus(value(QStringLiteral("BPACCTINFO/SVCSTATUS"))));
        }
        return {};
    }
};

// PAYEETRNRS, PMTTRNRS, RECPMTTRNRS or PMTMAILTRNRS: one bill-payment transaction with its
// payee, payment or payment model, handed to the enclosing synchronisation answer.
class OFXPaymentTransactionHandler : public ORVCOFXAggregateHandler {
public:
    using ORVCOFXAggregateHandler::ORVCOFXAggregateHandler;

protected:
    orv::Error finish() override
    {
        // The element name picks the kind of response. PMTMAILTRNRS gets the plain one, which
        // carries just the transaction id and the status set below.
        ORVCOFXTransactionResponseRef response;
        if (elementName() == u"PAYEETRNRS")
            response = makePayeeResponse();
        else if (elementName() == u"PMTTRNRS")
            response = makePaymentResponse();
        else if (elementName() == u"RECPMTTRNRS")
            response = makePaymentModelResponse();
        else
            response = std::make_shared<ORVCOFXTransactionResponse>();
        // Set after the choice, so that each kind of response has its id and status even when the
        // server sent no answer element.
        response->setTransactionId(value(QStringLiteral("TRNUID")));
        response->setStatus(ofxStatus([this](const QString& path) { return value(path); }, QString()));
        // The synchronisation answer around this one collects the response in its list and passes
        // it on when it ends itself.
        if (ORVCOFXAggregateHandler* sync = enclosingHandler())
            sync->addTransactionResponse(response);
        return {};
    }

private:
    // The first of the answer elements that is present; null when none is.
    QString presentElement(std::initializer_list<const char*> names) const
    {
        // The order of the names decides if more than one is present. The name found is then the
        // first part of each path read from the answer.
        for (const char* name : names) {
            const QString candidate = QLatin1StringView(name);
            if (hasElement(candidate))
                return candidate;
        }
        return {};
    }

    // Gives a value only for text that is a whole number: 3 is taken, while 3.5 or a missing leaf
    // gives none.
    std::optional<qint64> integer(const QString& path) const
    {
        bool ok = false;
        const qint64 number = value(path).toLongLong(&ok);
        return ok ? std::optional<qint64>(number) : std::nullopt;
    }

    ORVCOFXPayeeAddressRef address(const QString& prefix) const
    {
        // Paths are recorded without a final slash, so PMTRS/PMTINFO/PAYEE/ is cut to
        // PMTRS/PMTINFO/PAYEE for the test. Null says that no address was sent, as opposed to an
        // address with empty fields.
        if (!hasElement(prefix.chopped(1)))
            return nullptr;
        auto address = std::make_shared<ORVCOFXPayeeAddress>();
        address->setRecipient(value(prefix + QStringLiteral("NAME")));
        address->setStreet1(value(prefix + QStringLiteral("ADDR1")));
        address->setStreet2(value(prefix + QStringLiteral("ADDR2")));
        address->setStreet3(value(prefix + QStringLiteral("ADDR3")));
        address->setCity(value(prefix + QStringLiteral("CITY")));
        address->setState(value(prefix + QStringLiteral("STATE")));
        address->setPostalCode(value(prefix + QStringLiteral("POSTALCODE")));
        address->setCountryCode(value(prefix + QStringLiteral("COUNTRY")));
        address->setPhone(value(prefix + QStringLiteral("PHONE")));
        return address;
    }

    ORVCOFXBankAccountInfoRef bankAccount(const QString& prefix) const
    {
        // The prefix has to end with a slash, as for the address: the last character is cut off
        // for the test, whatever it is.
        if (!hasElement(prefix.chopped(1)))
            return nullptr;
        auto account = std::make_shared<ORVCOFXBankAccountInfo>();
        account->setRoutingNumber(value(prefix + QStringLiteral("BANKID")));
        account->setBranchId(value(prefix + QStringLiteral("BRANCHID")));
        account->setAccountNumber(value(prefix + QStringLiteral("ACCTID")));
        account->setAccountType(ORVCOFXBankAccountInfo::bankAccountTypeFromString(value(prefix + QStringLiteral("ACCTTYPE"))));
        account->setAccountKey(value(prefix + QStringLiteral("ACCTKEY")));
        return account;
    }

    ORVCOFXPaymentInfoRef paymentInfo(const QString& answer) const
    {
        const QString prefix = answer + QStringLiteral("/PMTINFO/");
        // The fallbacks in fillScheduled rely on this null to tell that there is no payment info
        // to take ids from.
        if (!hasElement(answer + QStringLiteral("/PMTINFO")))
            return nullptr;
        auto info = std::make_shared<ORVCOFXPaymentInfo>();
        // The payer's account comes from BANKACCTFROM and the payee's from BANKACCTTO; either is
        // null when its element is missing.
        info->setPayerBankAccount(bankAccount(prefix + QStringLiteral("BANKACCTFROM/")));
        info->setTransactionAmount(decimal(value(prefix + QStringLiteral("TRNAMT"))));
        info->setPayeeId(value(prefix + QStringLiteral("PAYEEID")));
        info->setPayeeAddress(address(prefix + QStringLiteral("PAYEE/")));
        info->setPayeeListId(value(prefix + QStringLiteral("PAYEELSTID")));
        info->setPayeeBankAccount(bankAccount(prefix + QStringLiteral("BANKACCTTO/")));
        info->setAccountNumber(value(prefix + QStringLiteral("PAYACCT")));
        info->setPaymentDueDate(date(value(prefix + QStringLiteral("DTDUE"))));
        info->setMemo(value(prefix + QStringLiteral("MEMO")));
        info->setBillerReferenceInfo(value(prefix + QStringLiteral("BILLREFINFO")));
        return info;
    }

    // The standard payee's id, scope, name and days to pay (EXTDPAYEE).
    template <typename Target>
    void fillStandardPayee(Target& target, const QString& answer) const
    {
        // Target may be any type with the four setters used here; payees go through this function
        // directly, payments and payment models through fillScheduled.
        const QString prefix = answer + QStringLiteral("/EXTDPAYEE/");
        target.setPayeeId(value(prefix + QStringLiteral("PAYEEID")));
        target.setPayeeIdScope(ORVCOFXPaymentCodes::payeeIdScope(value(prefix + QStringLiteral("IDSCOPE"))));
        target.setStandardPayeeName(value(prefix + QStringLiteral("NAME")));
        target.setMinimumRequiredProcessingDays(integer(prefix + QStringLiteral("DAYSTOPAY")));
    }

    // What payments and payment models share; the payee's list and ids fall back on PMTINFO's.
    void fillScheduled(ORVCOFXScheduledPaymentBase& target, const QString& answer) const
    {
        // The order matters: the standard payee's id and the payment info have to be set before
        // the fallbacks below look at them.
        fillStandardPayee(target, answer);
        target.setCurrencyCode(value(answer + QStringLiteral("/CURDEF")));
        target.setPaymentInfo(paymentInfo(answer));
        // The list id of the answer itself comes first and the one inside PMTINFO fills in when it
        // is missing.
        QString listId = value(answer + QStringLiteral("/PAYEELSTID"));
        if (listId.isNull() && target.paymentInfo())
            listId = target.paymentInfo()->payeeListId();
        target.setPayeeListId(listId);
        // The id of the standard payee set above wins; the one in PMTINFO is used only when
        // EXTDPAYEE gave none.
        if (target.payeeId().isNull() && target.paymentInfo())
            target.setPayeeId(target.paymentInfo()->payeeId());
    }

    ORVCOFXTransactionResponseRef makePayeeResponse() const
    {
        auto response = std::make_shared<ORVCOFXPayeeTransactionResponse>();
        const QString answer = presentElement({"PAYEERS", "PAYEEMODRS", "PAYEEDELRS"});
        // The response goes back without a payee when there is no answer element, as when the
        // server sends only a status.
        if (answer.isNull())
            return response;
        ORVCOFXPayeeRef payee;
        // The class of the object records what happened to the payee: added, modified or, for the
        // remaining PAYEEDELRS, deleted.
        if (answer == u"PAYEERS")
            payee = std::make_shared<ORVCOFXAddedPayee>();
        else if (answer == u"PAYEEMODRS")
            payee = std::make_shared<ORVCOFXModifiedPayee>();
        else
            payee = std::make_shared<ORVCOFXDeletedPayee>();
        payee->setPayeeListId(value(answer + QStringLiteral("/PAYEELSTID")));
        payee->setPayeeAddress(address(answer + QStringLiteral("/PAYEE/")));
        payee->setPayeeBankAccount(bankAccount(answer + QStringLiteral("/BANKACCTTO/")));
        // PAYACCT may be repeated for one payee, so the whole list is read rather than a single
        // value.
        payee->setAccountNumbers(values(answer + QStringLiteral("/PAYACCT")));
        fillStandardPayee(*payee, answer);
        response->setPayee(payee);
        return response;
    }

    // Works like makePayeeResponse: the answer element selects the class, and without one the
    // response carries no payment. PMTCANCRS is what remains for the last branch.
    ORVCOFXTransactionResponseRef makePaymentResponse() const
    {
        auto response = std::make_shared<ORVCOFXPaymentTransactionResponse>();
        const QString answer = presentElement({"PMTRS", "PMTMODRS", "PMTCANCRS"});
        if (answer.isNull())
            return response;
        ORVCOFXPaymentRef payment;
        if (answer == u"PMTRS")
            payment = std::make_shared<ORVCOFXAddedPayment>();
        else if (answer == u"PMTMODRS")
            payment = std::make_shared<ORVCOFXModifiedPayment>();
        else
            payment = std::make_shared<ORVCOFXCanceledPayment>();
        payment->setPaymentId(value(answer + QStringLiteral("/SRVRTID")));
        fillScheduled(*payment, answer);
        payment->setCheckNumber(value(answer + QStringLiteral("/CHECKNUM")));
        payment->setProcessingStatus(ORVCOFXPaymentCodes::processingStatus(value(answer + QStringLiteral("/PMTPRCSTS/PMTPRCCODE"))));
        payment->setProcessingStatusDate(date(value(answer + QStringLiteral("/PMTPRCSTS/DTPMTPRC"))));
        // RECSRVRTID names the payment model behind the payment. makePaymentModelResponse reads
        // the same element as the model's own id, so the two can be matched.
        payment->setPaymentModelId(value(answer + QStringLiteral("/RECSRVRTID")));
        response->setPayment(payment);
        return response;
    }

    // The answer element selects added, modified or canceled, as for payments. The repetition is
    // read from RECURRINST, the rest through fillScheduled.
    ORVCOFXTransactionResponseRef makePaymentModelResponse() const
    {
        auto response = std::make_shared<ORVCOFXPaymentModelTransactionResponse>();
        const QString answer = presentElement({"RECPMTRS", "RECPMTMODRS", "RECPMTCANCRS"});
        if (answer.isNull())
            return response;
        ORVCOFXPaymentModelRef model;
        if (answer == u"RECPMTRS")
            model = std::make_shared<ORVCOFXAddedPaymentModel>();
        else if (answer == u"RECPMTMODRS")
            model = std::make_shared<ORVCOFXModifiedPaymentModel>();
        else
            model = std::make_shared<ORVCOFXCanceledPaymentModel>();
        model->setPaymentModelId(value(answer + QStringLiteral("/RECSRVRTID")));
        fillScheduled(*model, answer);
        // Without a readable NINSTS the number of payments is passed on as unset rather than as
        // zero.
        model->setTotalPayments(integer(answer + QStringLiteral("/RECURRINST/NINSTS")));
        model->setPaymentFrequency(ORVCOFXPaymentCodes::paymentFrequency(value(answer + QStringLiteral("/RECURRINST/FREQ"))));
        model->setFirstPaymentAmount(decimal(value(answer + QStringLiteral("/INITIALAMT"))));
        model->setFinalPaymentAmount(decimal(value(answer + QStringLiteral("/FINALAMT"))));
        response->setPaymentModel(model);
        return response;
    }
};

// PAYEESYNCRS, PMTSYNCRS, RECPMTSYNCRS or PMTMAILSYNCRS with its token and transactions.
class OFXPaymentSyncHandler : public ORVCOFXAggregateHandler {
public:
    using ORVCOFXAggregateHandler::ORVCOFXAggregateHandler;

    // Called from the finish of the transaction handlers inside this element; the responses wait
    // here because the answer they belong to is created only at its own end tag.
    void addTransactionResponse(const ORVCOFXTransactionResponseRef& response) override { m_transactions.append(response); }

protected:
    ORVFXMLParserFragmentHandlerRef childHandlerForElementName(const QString& name) override
    {
        // Each transaction gets a handler of its own, so its paths start afresh and the leaves of
        // two transactions never share a table.
        if (name == u"PAYEETRNRS" || name == u"PMTTRNRS" || name == u"RECPMTTRNRS" || name == u"PMTMAILTRNRS")
            return std::make_shared<OFXPaymentTransactionHandler>(builder());
        return nullptr;
    }

    orv::Error finish() override
    {
        // The last branch serves PMTMAILSYNCRS, the remaining name for which the root creates this
        // handler.
        ORVCOFXSynchronizedResponseRef response;
        if (elementName() == u"PAYEESYNCRS")
            response = std::make_shared<ORVCOFXPayeeSyncResponse>();
        else if (elementName() == u"PMTSYNCRS")
            response = std::make_shared<ORVCOFXPaymentSyncResponse>();
        else if (elementName() == u"RECPMTSYNCRS")
            response = std::make_shared<ORVCOFXPaymentModelSyncResponse>();
        else
            response = std::make_shared<ORVCOFXPaymentMailSyncResponse>();
        response->setToken(value(QStringLiteral("TOKEN")));
        // The account is optional; when the element is missing, none is set on the response.
        if (hasChild(QStringLiteral("BANKACCTFROM"))) {
            auto account = std::make_shared<ORVCOFXBankAccountInfo>();
            account->setRoutingNumber(value(QStringLiteral("BANKACCTFROM/BANKID")));
            account->setBranchId(value(QStringLiteral("BANKACCTFROM/BRANCHID")));
            account->setAccountNumber(value(QStringLiteral("BANKACCTFROM/ACCTID")));
            account->setAccountType(ORVCOFXBankAccountInfo::bankAccountTypeFromString(value(QStringLiteral("BANKACCTFROM/ACCTTYPE"))));
            account->setAccountKey(value(QStringLiteral("BANKACCTFROM/ACCTKEY")));
            response->setBankAccount(account);
        }
        // The order of the document is kept, since the list was filled as the end tags came.
        for (const ORVCOFXTransactionResponseRef& transaction : std::as_const(m_transactions))
            response->addTransaction(transaction);
        builder().response()->addPaymentSynchronizedResponse(response);
        return {};
    }

private:
    QList<ORVCOFXTransactionResponseRef> m_transactions;
};

// OFX: the sign-on, the password-change answer and the handlers of every part read.
class OFXRootHandler : public ORVCOFXAggregateHandler {
public:
    using ORVCOFXAggregateHandler::ORVCOFXAggregateHandler;

    orv::Error startElement(const QString& elementName, const ORVFXMLAttributes& attributes) override
    {
        // This method runs again for each element below that stays with the root handler, so the
        // name is tested once only. Without the flag the first child, such as SIGNONMSGSRSV1,
        // would be refused as a wrong root.
        if (!m_checkedRoot) {
            m_checkedRoot = true;
            if (elementName != u"OFX")
                return ofxHandlerError(
                    parser(),
                    QCoreApplication::translate("text", "The document is not an OFX answer: its root element is %1.").arg(elementName));
        }
        return ORVCOFXAggregateHandler::startElement(elementName, attributes);
    }

protected:
    // Elements that match none of these names, such as the message sets around the statements,
    // stay with the root. That is why the sign-on leaves are in its table when finish looks for
    // them.
    ORVFXMLParserFragmentHandlerRef childHandlerForElementName(const QString& name) override
    {
        if (name == u"STMTTRNRS" || name == u"CCSTMTTRNRS" || name == u"INVSTMTTRNRS")
            return std::make_shared<OFXStatementResponseHandler>(builder());
        if (name == u"ACCTINFO")
            return std::make_shared<OFXAccountInfoHandler>(builder());
        if (ORVCOFXCodes::securityType(name) != 0)
            return std::make_shared<OFXSecurityHandler>(builder());
        if (name == u"PAYEESYNCRS" || name == u"PMTSYNCRS" || name == u"RECPMTSYNCRS" || name == u"PMTMAILSYNCRS")
            return std::make_shared<OFXPaymentSyncHandler>(builder());
        return nullptr;
    }

    orv::Error finish() override
    {
        const ORVCOFXServiceResponseRef& response = builder().response();
        const auto lookup = [this](const QString& path) { return value(path); };
        // Paths start below OFX, as the handler's own element is not part of them.
        const QString signon = QStringLiteral("SIGNONMSGSRSV1/SONRS/");
        response->setSignonStatus(ofxStatus(lookup, signon));
        response->setServerDate(date(value(signon + QStringLiteral("DTSERVER"))));
        response->setInstitutionOrg(value(signon + QStringLiteral("FI/ORG")));
        response->setInstitutionId(value(signon + QStringLiteral("FI/FID")));
        const QString passwordChange = QStringLiteral("SIGNONMSGSRSV1/PINCHTRNRS/");
        const ORVCOFXStatus passwordStatus = ofxStatus(lookup, passwordChange);
        const QString passwordTransaction = value(passwordChange + QStringLiteral("TRNUID"));
        // An ordinary answer has no password change in it. The response is made only when a
        // transaction id, a code or a severity was found, so its presence tells that the server
        // answered such a request.
        if (!passwordTransaction.isNull() || passwordStatus.code || !passwordStatus.severity.isNull()) {
            auto answer = std::make_shared<ORVCOFXTransactionResponse>();
            answer->setTransactionId(passwordTransaction);
            answer->setStatus(passwordStatus);
            response->setPasswordChangeResponse(answer);
        }
        // The last step, reached only through the end tag of the root; a document that breaks off
        // earlier does not set it.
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
    // A null from the subclass means that the element needs no handler of its own. The handler
    // then returns itself, which needs it to be owned by a shared pointer, as those made with
    // make_shared here are.
    if (ORVFXMLParserFragmentHandlerRef child = childHandlerForElementName(elementName))
        return child;
    // Elements below this one stay with this handler.
    return std::static_pointer_cast<ORVFXMLParserFragmentHandler>(shared_from_this());
}

// A later entry would name this same handler as the parent and so lose the real one, which
// enclosingHandler needs to pass results outwards.
void ORVCOFXAggregateHandler::beginFragmentWithParent(const ORVFXMLParserFragmentHandlerRef& parent, ORVFXMLParser* parser)
{
    // The handler stays on the parser's stack for each element below its own; only the first
    // entry sets its parent.
    if (m_nesting++ == 0)
        ORVFXMLParserFragmentHandlerBase::beginFragmentWithParent(parent, parser);
}

// The counterpart of beginFragmentWithParent: the base class is told of the end only when the
// handler's own element closes and the count is back at 0.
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
    // The parser's stack has an entry for each open element, also for those that share a handler,
    // so its size is the depth. A depth equal to the limit still passes.
    if (parser() && parser()->fragmentHandlerStack().size() > ORVCOFXMaximumElementNesting)
        return ofxHandlerError(parser(),
                               QCoreApplication::translate("text", "The OFX document nests elements more than %1 levels deep.")
                                   .arg(ORVCOFXMaximumElementNesting));
    // The first element is the handler's own. It gives the name but no path part, so that paths
    // are relative to it: LEDGERBAL in a statement answer is STMTRS/LEDGERBAL.
    if (!m_started) {
        m_started = true;
        m_elementName = elementName;
    } else {
        m_path.append(elementName);
        // A path of one part is a direct child, which is what hasChild asks for.
        if (m_path.size() == 1)
            m_children.insert(elementName);
        // Every path is recorded at its start tag, so that hasElement also knows aggregates and
        // empty elements, which leave no value.
        m_elementPaths.insert(m_path.join(QLatin1Char('/')));
    }
    // Drops what was gathered in the element around this one, such as the line break before its
    // first child.
    m_text.clear();
    m_leafOpen = true;
    return {};
}

orv::Error ORVCOFXAggregateHandler::endElement(const QString&)
{
    // An empty path means that the end tag is that of the handler's own element, so the table is
    // complete and the object can be built.
    if (m_path.isEmpty())
        return finish();
    // Only an element without children is still marked as a leaf here. After BALAMT ends the mark
    // is off, so the end of LEDGERBAL around it stores nothing.
    if (m_leafOpen) {
        const QString leaf = ORVCOFXValues::text(m_text);
        if (!leaf.isNull()) {
            const QString path = m_path.join(QLatin1Char('/'));
            // This table answers lookups of a single value; the list below gathers each value of a
            // repeated element in document order.
            m_values.insert(path, leaf);
            m_repeatedValues[path].append(leaf);
        }
    }
    // The path is shortened only after the value is stored, as it is the key. Clearing text and
    // mark makes the handler ignore characters up to the next start tag.
    m_path.removeLast();
    m_text.clear();
    m_leafOpen = false;
    return {};
}

// The parser may deliver the text of one leaf in several pieces, so they are joined here and
// converted at the end tag.
orv::Error ORVCOFXAggregateHandler::foundCharacters(const QString& text)
{
    if (m_leafOpen)
        m_text.append(text);
    return {};
}

// Gives null when there is no parent or when it is not an aggregate handler, so callers test the
// result. The pointer is borrowed and meant for use at once.
ORVCOFXAggregateHandler* ORVCOFXAggregateHandler::enclosingHandler() const
{
    return dynamic_cast<ORVCOFXAggregateHandler*>(parent().get());
}

// ---------------------------------------------------------------------------------------------

ORVCOFXResponseBuilder::ORVCOFXResponseBuilder() : m_response(std::make_shared<ORVCOFXServiceResponse>()) {}

ORVFXMLParserFragmentHandlerRef ORVCOFXResponseBuilder::makeRootHandler()
{
    // The handlers write into this builder, so it has to outlive them.
    return std::make_shared<OFXRootHandler>(*this);
}

QString ORVCOFXResponseBuilder::securityKey(const QString& uniqueId, const QString& uniqueIdType)
{
    // The type is compared without regard to case and the id as written, both without outer
    // blanks: type cusip with id 12345 and type CUSIP with id 12345 followed by a blank give one
    // key. The line break keeps type and id from running together.
    return uniqueIdType.trimmed().toUpper() + QLatin1Char('\n') + uniqueId.trimmed();
}

void ORVCOFXResponseBuilder::addSecurity(const QString& key, const ORVCOFXInvestmentSecurityRef& security)
{
    // The list keeps every security, including repeated ones and those without an id. The map used
    // for linking takes only those with an id, and the first one stays when a key comes twice.
    m_securityList.append(security);
    if (!security->securityId().isNull() && !m_securities.contains(key))
        m_securities.insert(key, security);
}

void ORVCOFXResponseBuilder::requestSecurity(const ORVCOFXInvestmentTransactionRef& transaction, const QString& uniqueId,
                                             const QString& uniqueIdType)
{
    // Without an id there is nothing to look up, so no request is noted and the builder leaves the
    // security of the transaction alone. One of the two pointers in a request is always null.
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
    // Kept until finishDocument, when the accounts of the whole document are known.
    m_billPayStatuses.append({routingNumber, accountNumber, status});
}

ORVCOFXInvestmentSecurityRef ORVCOFXResponseBuilder::securityFor(const SecurityRequest& request)
{
    const QString key = securityKey(request.uniqueId, request.uniqueIdType);
    // A security from the list, or one made here for an earlier request, is shared by all that
    // name it.
    if (const ORVCOFXInvestmentSecurityRef known = m_securities.value(key))
        return known;
    // Named but not described in the security list: the identity is all the answer tells.
    auto security = std::make_shared<ORVCOFXInvestmentSecurity>();
    security->setSecurityId(request.uniqueId);
    security->setSecurityIdType(ORVCOFXCodes::uniqueIdType(request.uniqueIdType));
    // Stored in the map so that the next request with this key gets the same object. It is not
    // added to the response's list of securities, which holds only the described ones.
    m_securities.insert(key, security);
    return security;
}

// Call it once the parse is over: a security or account read afterwards would not be linked.
void ORVCOFXResponseBuilder::finishDocument()
{
    m_response->setSecurities(m_securityList);
    for (const SecurityRequest& request : std::as_const(m_securityRequests)) {
        const ORVCOFXInvestmentSecurityRef security = securityFor(request);
        // A request holds either a transaction or a position, so one of the two tests applies.
        if (request.transaction)
            request.transaction->setSecurity(security);
        if (request.position)
            request.position->setSecurity(security);
    }
    for (const BillPayStatus& billPay : std::as_const(m_billPayStatuses)) {
        for (const ORVCOFXAccountRef& account : m_response->accounts()) {
            // Only bank accounts can take the status; the cast gives null for cards, investments
            // and loans, which are passed over.
            auto* bank = dynamic_cast<ORVCOFXBankAccount*>(account.get());
            // The account number has to be there and be equal, since two missing numbers would
            // otherwise count as a match.
            if (!bank || bank->accountNumber().isNull() || bank->accountNumber() != billPay.accountNumber)
                continue;
            // Routing numbers rule an account out only when both sides have one and they differ. A
            // status without a BANKID therefore reaches each bank account with its account number.
            if (!billPay.routingNumber.isNull() && !bank->routingNumber().isNull() && bank->routingNumber() != billPay.routingNumber)
                continue;
            // There is no break after a match, so several accounts can take one status, and of
            // several statuses for one account the last stays.
            bank->setBillPayStatus(billPay.status);
        }
    }
}

// The name is not looked at here, because the root handler itself refuses a document whose first
// element is not OFX.
ORVFXMLParserFragmentHandlerRef ORVCOFXResponseXMLParser::fragmentHandlerForElementName(const QString&)
{
    return m_builder.makeRootHandler();
}
