#!/usr/bin/env python3
"""Writes the version-5.5 source models and the eleven 5.5 mapping models of this folder.

The version-5 format is reconstructed from what the migration policies read; no file of that
format was consulted. Run it after changing the tables below and commit what it writes.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def attrs(text):
    out = []
    for item in text.split():
        name, kind = item.split(":")
        out.append({"name": name, "type": kind})
    return out


def rel(name, dest, to_many=False, inverse=None, delete="nullify"):
    r = {"name": name, "destination": dest, "toMany": to_many, "deleteRule": delete}
    if inverse:
        r["inverse"] = inverse
    return r


# Version-5.5 entities: name -> (parent, abstract, attributes, relationships)
ENTITIES = [
    ("Account", None, True,
     "uniqueID:string name:string note:string index:integer64 hidden:boolean",
     [rel("parentAccount", "Account", inverse="childAccounts"), rel("childAccounts", "Account", True, "parentAccount"),
      rel("lineItems", "LineItem", True, "account"), rel("statements", "Statement", True, "account")]),
    ("PrimaryAccount", "Account", False,
     "type:integer64 bankName:string webAddress:string accountNumber:string routingNumber:string "
     "thresholdBalance:decimal interestRate:decimal",
     [rel("currency", "Currency", inverse="accounts")]),
    ("GroupAccount", "Account", False, "", []),
    ("SmartAccount", "Account", False, "predicateData:binary", []),
    ("Category", "Account", False, "debit:boolean taxCode:string imageID:string", []),
    ("Currency", None, False, "uniqueID:string code:string name:string symbol:string",
     [rel("accounts", "PrimaryAccount", True, "currency"), rel("securities", "Security", True, "currency"),
      rel("transactions", "Transaction", True, "currency")]),
    ("TransactionType", None, False, "uniqueID:string name:string shortName:string",
     [rel("transactions", "Transaction", True, "transactionType")]),
    ("Transaction", None, False,
     "uniqueID:string date:date title:string note:string checkNumber:integer64 adjustment:boolean",
     [rel("currency", "Currency", inverse="transactions"), rel("transactionType", "TransactionType", inverse="transactions"),
      rel("lineItems", "LineItem", True, "transaction", "cascade"),
      rel("fileAttachment", "TransactionFileAttachment", inverse="transaction", delete="cascade")]),
    ("LineItem", None, False,
     "uniqueID:string transactionAmount:decimal exchangeRate:decimal memo:string cleared:boolean",
     [rel("transaction", "Transaction", inverse="lineItems"), rel("account", "Account", inverse="lineItems"),
      rel("statement", "Statement", inverse="lineItems"), rel("pSecurityLineItem", "SecurityLineItem"),
      rel("sources", "LineItemSource", True, "pLineItem", "cascade")]),
    ("LineItemSource", None, False,
     "sourceType:string sourceIdentifier:string date:date amount:decimal details:string pTransactionFlags:integer16",
     [rel("pLineItem", "LineItem", inverse="sources")]),
    ("SecurityLineItem", None, False,
     "pShares:decimal pricePerShare:decimal commission:decimal amount:decimal income:decimal distributionType:integer64",
     [rel("pLineItem", "LineItem"), rel("security", "Security", inverse="securityLineItems")]),
    ("Security", None, False, "uniqueID:string name:string symbol:string cusip:string note:string type:integer64",
     [rel("currency", "Currency", inverse="securities"), rel("securityLineItems", "SecurityLineItem", True, "security")]),
    ("Statement", None, False,
     "uniqueID:string startDate:date endDate:date startBalance:decimal endBalance:decimal",
     [rel("account", "Account", inverse="statements"), rel("lineItems", "LineItem", True, "statement")]),
    ("TransactionFileAttachment", None, False, "fileID:string name:string",
     [rel("transaction", "Transaction", inverse="fileAttachment")]),
    ("Report", None, False,
     "uniqueID:string name:string type:integer64 dateIntervalType:integer64 dateIntervalCount:integer64 "
     "durationIntervalType:integer64 durationIntervalCount:integer64 date:date dateRoundDirection:integer64 "
     "durationOccursBeforeDate:boolean pCustomStartDate:date useAccountSmartCriteria:boolean accountsPredicateData:binary "
     "categoryFilterOption:integer64 categoriesPredicateData:binary includeUncategorizedLineItems:boolean",
     [rel("reportAccountItems", "ReportAccountItem", True, "report", "cascade"),
      rel("reportCategoryItems", "ReportCategoryItem", True, "report", "cascade")]),
    ("ReportAccountItem", None, False, "accountID:string", [rel("report", "Report", inverse="reportAccountItems")]),
    ("ReportCategoryItem", None, False, "categoryID:string", [rel("report", "Report", inverse="reportCategoryItems")]),
    ("TransactionTemplate", None, False,
     "uniqueID:string title:string note:string amount:decimal variableAmount:boolean transactionTypeID:string currencyID:string",
     [rel("lineItemTemplates", "LineItemTemplate", True, "transactionTemplate", "cascade"),
      rel("matchTemplates", "MatchTemplate", True, "transactionTemplate", "cascade")]),
    ("LineItemTemplate", None, False, "accountID:string memo:string transactionAmount:decimal variableAmount:boolean",
     [rel("transactionTemplate", "TransactionTemplate", inverse="lineItemTemplates")]),
    ("MatchTemplate", None, True, "uniqueID:string",
     [rel("transactionTemplate", "TransactionTemplate", inverse="matchTemplates")]),
    ("ImportSourceMatchTemplate", "MatchTemplate", False, "detailsExpression:string amountType:integer64 accountID:string", []),
    ("ScheduleMatchTemplate", "MatchTemplate", False,
     "accountID:string startDate:date effectiveDateStart:date repeatInterval:integer64 repeatMultiplier:integer64 numberOfPosts:integer64",
     [rel("recurringTransaction", "RecurringTransaction", inverse="scheduleMatchTemplates")]),
    ("PayeeMatchTemplate", "MatchTemplate", False, "payee:string", []),
    ("RecurringTransaction", None, False,
     "uniqueID:string firstUnprocessedEventDate:date pUnprocessedEvents:binary priority:integer64 remindDaysInAdvance:integer64",
     [rel("scheduleMatchTemplates", "ScheduleMatchTemplate", True, "recurringTransaction")]),
    ("LoanDetails", None, False,
     "uniqueID:string accountID:string pBalloonLoanFlag:boolean interestOnlyLoanFlag:boolean variableRateLoanFlag:boolean "
     "interestRate:decimal principalAndInterest:decimal extraPrincipal:decimal pPaymentsPerYear:integer64 pPaymentDate:date "
     "numberOfPaymentsForPayoff:integer64 compoundingPerYear:integer64 pFeeDetails:binary interestCategoryID:string "
     "paymentAccountID:string",
     []),
    ("Price", None, False,
     "securityID:string date:date closingPrice:decimal openingPrice:decimal highPrice:decimal lowPrice:decimal volume:decimal", []),
    ("SyncedDocument", None, False,
     "documentID:string documentName:string creationTime:date lastSyncDate:date syncToken:binary",
     [rel("entities", "SyncEntity", True, "pDocument", "cascade")]),
    ("SyncEntity", None, False,
     "pEntityType:string pLocalID:string pRemoteID:string pCreationTime:date pSyncedModificationDate:date "
     "pRemoteEntityData:binary pSyncedState:integer64",
     [rel("pDocument", "SyncedDocument", inverse="entities")]),
    ("CurrencyExchangeRate", None, False, "fromCode:string toCode:string exchangeRate:decimal effectiveDate:date", []),
    ("BudgetPlan", None, False,
     "uniqueID:string name:string currencyID:string sortIndex:integer64 pExcludedDestinationAccountIds:binary "
     "pIncludedDestinationAccountIds:binary pIncludedSourceAccountIds:binary pExcludedSourceAccountIds:binary",
     [rel("cashFlowBudget", "CashFlowBudget", inverse="budgetPlan", delete="cascade")]),
    ("CashFlowBudget", None, False, "",
     [rel("budgetPlan", "BudgetPlan", inverse="cashFlowBudget"),
      rel("cashFlowCategories", "CashFlowCategory", True, "cashFlowBudget", "cascade"),
      rel("cashFlowTransactions", "CashFlowTransaction", True, "cashFlowBudget", "cascade")]),
    ("CashFlowCategory", None, False, "uniqueID:string entityType:integer64 accountID:string fillPriority:integer64",
     [rel("cashFlowBudget", "CashFlowBudget", inverse="cashFlowCategories"),
      rel("cashFlowLineItems", "CashFlowLineItem", True, "cashFlowCategory")]),
    ("CashFlowTransaction", None, False, "uniqueID:string date:date",
     [rel("cashFlowBudget", "CashFlowBudget", inverse="cashFlowTransactions"),
      rel("cashFlowLineItems", "CashFlowLineItem", True, "cashFlowTransaction", "cascade")]),
    ("CashFlowLineItem", None, False, "uniqueID:string amount:decimal",
     [rel("cashFlowTransaction", "CashFlowTransaction", inverse="cashFlowLineItems"),
      rel("cashFlowCategory", "CashFlowCategory", inverse="cashFlowLineItems")]),
    ("DocumentAttributes", None, False, "uniqueID:string name:string", []),
]

INDEX_ENTITIES = [
    ("BankServiceIndexEntry", None, False, "identifier:string name:string lastUpdated:date", []),
]


def model_json(version, entities):
    out = []
    for name, parent, abstract, attributes, relationships in entities:
        entity = {"name": name}
        if parent:
            entity["parent"] = parent
        if abstract:
            entity["abstract"] = True
        entity["attributes"] = attrs(attributes)
        if relationships:
            entity["relationships"] = relationships
        out.append(entity)
    return {"versionIdentifiers": [version], "entities": out}


CONCRETE = [e[0] for e in ENTITIES + INDEX_ENTITIES if not e[2]]


def copy(pairs):
    """'pDest<-source pDest2=7' -> attribute mappings (a key path, or an integer constant)."""
    out = []
    for item in pairs.split():
        if "=" in item:
            dest, constant = item.split("=")
            out.append({"name": dest, "constant": int(constant)})
            continue
        dest, source = item.split("<-")
        out.append({"name": dest, "keyPath": source})
    return out


def mapping(name, source, dest, policy, attributes="", relationships=""):
    m = {"name": name, "type": "custom" if policy else "transform", "sourceEntity": source}
    if dest:
        m["destinationEntity"] = dest
    if policy:
        m["policy"] = policy
    m["attributeMappings"] = copy(attributes)
    m["relationshipMappings"] = copy(relationships)
    return m


P = "ORVCTallora55%sMigrationPolicy"

PASSES = {
    "ORVCTallora55AccountingMappingModel": [
        mapping("CurrencyToCurrency", "Currency", "Currency", P % "Currency",
                "pUniqueID<-uniqueID pCode<-code pName<-name pSymbol<-symbol"),
        mapping("TransactionTypeToTransactionType", "TransactionType", "TransactionType", P % "TransactionType",
                "pUniqueID<-uniqueID pName<-name pShortName<-shortName"),
        mapping("PrimaryAccountToPrimaryAccount", "PrimaryAccount", "PrimaryAccount", P % "PrimaryAccount",
                "pUniqueID<-uniqueID pName<-name pFullName<-name pNote<-note pHidden<-hidden pAccountClass=1001 "
                "pBankAccountNumber<-accountNumber pBankRoutingNumber<-routingNumber pThresholdBalance<-thresholdBalance pInterestRate<-interestRate",
                "currency<-currency"),
        mapping("CategoryToCategory", "Category", "Category", P % "Category",
                "pUniqueID<-uniqueID pName<-name pFullName<-name pNote<-note pHidden<-hidden pTaxCode<-taxCode pImageID<-imageID",
                "pParentAccount<-parentAccount"),
        mapping("GroupAccountToGroup", "GroupAccount", None, P % "GroupAccount"),
        mapping("SmartAccountToReport", "SmartAccount", None, P % "SmartAccount"),
        mapping("SecurityToSecurity", "Security", "Security", P % "Security",
                "pUniqueID<-uniqueID pName<-name pSymbol<-symbol pCusip<-cusip pNote<-note pType<-type",
                "pCurrency<-currency"),
        mapping("StatementToStatement", "Statement", "Statement", P % "Statement",
                "pUniqueID<-uniqueID pStartDate<-startDate pEndDate<-endDate pBeginningBalance<-startBalance pEndingBalance<-endBalance",
                "pAccount<-account"),
        mapping("LineItemToLineItem", "LineItem", "LineItem", P % "LineItem",
                "pUniqueID<-uniqueID pTransactionAmount<-transactionAmount pExchangeRate<-exchangeRate pMemo<-memo pCleared<-cleared",
                "pTransaction<-transaction pAccount<-account pStatement<-statement"),
        mapping("SecurityLineItemToSecurityLineItem", "SecurityLineItem", "SecurityLineItem", P % "SecurityLineItem",
                "pShares<-pShares pPricePerShare<-pricePerShare pCommission<-commission pAmount<-amount pIncome<-income "
                "pDistributionType<-distributionType",
                "pLineItem<-pLineItem pSecurity<-security"),
        mapping("LineItemSourceToLineItemSource", "LineItemSource", "LineItemSource", P % "LineItemSource",
                "pSourceType<-sourceType pSourceIdentifier<-sourceIdentifier pDate<-date pAmount<-amount pDetails<-details",
                "pLineItem<-pLineItem"),
        mapping("TransactionFileAttachmentToTransactionFileAttachment", "TransactionFileAttachment", "TransactionFileAttachment",
                P % "TransactionFileAttachment", "pName<-name", "pTransaction<-transaction"),
        mapping("TransactionToTransaction", "Transaction", "Transaction", P % "Transaction",
                "pUniqueID<-uniqueID pDate<-date pTitle<-title pNote<-note pCheckNumber<-checkNumber pAdjustment<-adjustment",
                "pCurrency<-currency pTransactionType<-transactionType"),
    ],
    "ORVCTallora55ReportingMappingModel": [
        mapping("ReportToReport", "Report", "Report", P % "Report", "pUniqueID<-uniqueID pName<-name"),
    ],
    "ORVCTallora55BudgetMappingModel": [
        mapping("BudgetPlanToBudget", "BudgetPlan", "Budget", P % "BudgetPlan",
                "pUniqueID<-uniqueID pName<-name pCurrencyID<-currencyID pSortIndex<-sortIndex"),
        mapping("CashFlowBudgetToCashFlowBudget", "CashFlowBudget", "CashFlowBudget", P % "CashFlowBudget", "", "pBudget<-budgetPlan"),
        mapping("CashFlowCategoryToCashFlowCategory", "CashFlowCategory", "CashFlowCategory", P % "CashFlowCategory",
                "pUniqueID<-uniqueID pEntityType<-entityType pAccountID<-accountID pFillPriority<-fillPriority",
                "pCashFlowBudget<-cashFlowBudget"),
        mapping("CashFlowTransactionToCashFlowTransaction", "CashFlowTransaction", "CashFlowTransaction", P % "CashFlowTransaction",
                "pUniqueID<-uniqueID pDate<-date", "pCashFlowBudget<-cashFlowBudget"),
        mapping("CashFlowLineItemToCashFlowLineItem", "CashFlowLineItem", "CashFlowLineItem", P % "CashFlowLineItem",
                "pUniqueID<-uniqueID pAmount<-amount", "pCashFlowTransaction<-cashFlowTransaction pCashFlowCategory<-cashFlowCategory"),
    ],
    "ORVCTallora55LoanMappingModel": [
        mapping("LoanDetailsToLoanAccountInfo", "LoanDetails", "LoanAccountInfo", P % "LoanDetails",
                "pUniqueID<-uniqueID pAccountId<-accountID pBalloonLoan<-pBalloonLoanFlag pInterestOnlyLoan<-interestOnlyLoanFlag "
                "pVariableRateLoan<-variableRateLoanFlag pInterestRate<-interestRate pPrincipalAndInterestAmount<-principalAndInterest "
                "pExtraPrincipalAmount<-extraPrincipal pNumberOfPaymentsForPayoff<-numberOfPaymentsForPayoff "
                "pNumberOfCompoundingPeriodsPerYear<-compoundingPerYear pReferenceDate<-pPaymentDate "
                "pInterestCategoryId<-interestCategoryID pPaymentAccountID<-paymentAccountID"),
    ],
    "ORVCTallora55TemplateMappingModel": [
        mapping("TransactionTemplateToTransactionTemplate", "TransactionTemplate", "TransactionTemplate", P % "TransactionTemplate",
                "pUniqueID<-uniqueID pTitle<-title pNote<-note pAmount<-amount pTransactionTypeID<-transactionTypeID pCurrencyID<-currencyID"),
        mapping("LineItemTemplateToLineItemTemplate", "LineItemTemplate", "LineItemTemplate", P % "LineItemTemplate",
                "pAccountID<-accountID pMemo<-memo pTransactionAmount<-transactionAmount", "pTransactionTemplate<-transactionTemplate"),
        mapping("ImportSourceMatchTemplateToImportSourceTemplateSelector", "ImportSourceMatchTemplate", "ImportSourceTemplateSelector",
                P % "ImportSourceMatchTemplate",
                "pUniqueID<-uniqueID pDetailsExpression<-detailsExpression pAmountType<-amountType pAccountID<-accountID",
                "pTransactionTemplate<-transactionTemplate"),
        mapping("ScheduleMatchTemplateToScheduledTemplateSelector", "ScheduleMatchTemplate", "ScheduledTemplateSelector",
                P % "ScheduleMatchTemplate",
                "pUniqueID<-uniqueID pAccountID<-accountID pStartDate<-startDate pEffectiveDateStart<-effectiveDateStart "
                "pRepeatInterval<-repeatInterval pRepeatMultiplier<-repeatMultiplier pNumberOfPosts<-numberOfPosts",
                "pTransactionTemplate<-transactionTemplate pRecurringTransaction<-recurringTransaction"),
        mapping("PayeeMatchTemplateToPayeeTemplateSelector", "PayeeMatchTemplate", "PayeeTemplateSelector", P % "PayeeMatchTemplate",
                "pUniqueID<-uniqueID pPayee<-payee", "pTransactionTemplate<-transactionTemplate"),
        mapping("RecurringTransactionToRecurringTransaction", "RecurringTransaction", "RecurringTransaction", P % "RecurringTransaction",
                "pUniqueID<-uniqueID pFirstUnprocessedEventDate<-firstUnprocessedEventDate pPriority<-priority "
                "pRemindDaysInAdvance<-remindDaysInAdvance"),
    ],
    "ORVCTallora55SecurityPriceMappingModel": [
        mapping("PriceToSecurityPrice", "Price", "SecurityPrice", P % "SecurityPrice",
                "pOpenPrice<-openingPrice pClosePrice<-closingPrice pHighPrice<-highPrice pLowPrice<-lowPrice pVolume<-volume"),
    ],
    "ORVCTallora55ImportMappingModel": [],
    "ORVCTallora55SyncMappingModel": [
        mapping("SyncedDocumentToSyncedDocument", "SyncedDocument", "SyncedDocument", P % "SyncedDocument",
                "pDocumentID<-documentID pDocumentName<-documentName pCreationTime<-creationTime pLastSyncDate<-lastSyncDate "
                "pSyncToken<-syncToken"),
        mapping("SyncEntityToSyncedHostedEntity", "SyncEntity", None, P % "SyncEntity"),
    ],
    "ORVCTallora55PaymentMappingModel": [],
    "ORVCTallora55ExchangeRateMappingModel": [
        mapping("CurrencyExchangeRateToExchangeRate", "CurrencyExchangeRate", "ExchangeRate", P % "ExchangeRate",
                "pEffectiveDate<-effectiveDate"),
    ],
    "ORVCTallora55DocumentAttributesMappingModel": [
        mapping("DocumentAttributesToMigrationObject", "DocumentAttributes", None, P % "DocumentAttributes"),
    ],
}


def write(name, payload):
    with open(os.path.join(HERE, name), "w") as f:
        json.dump(payload, f, indent=1, sort_keys=False)
        f.write("\n")


def main():
    write("ORVCTallora55DataModel.mom", model_json("5.5", ENTITIES))
    write("ORVCBankServicesIndexDataModel.mom", model_json("5.5", INDEX_ENTITIES))
    for name, mappings in PASSES.items():
        claimed = {m["sourceEntity"] for m in mappings}
        # A pass removes what other passes migrate, so that no row of the old store is unclaimed.
        removals = [{"name": "Remove%s" % e, "type": "remove", "sourceEntity": e} for e in CONCRETE if e not in claimed]
        write(name + ".cdm", {"entityMappings": mappings + removals})


if __name__ == "__main__":
    main()
