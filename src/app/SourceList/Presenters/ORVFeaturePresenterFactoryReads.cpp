/*
 * Answers small questions about the model with plain values: a lookup goes from the context to the
 * object of an id and copies out its name or a few fields, while fixed tables map account classes
 * to icons and report types to pages, editors and icons. A null context or an unmatched id falls
 * through a chain of null tests and comes out as an empty result instead of an error. Report
 * definitions make a round trip through the configuration factory: one function turns a definition
 * into a property list and then bytes, another reverses both steps.
 */
#include "SourceList/Presenters/ORVFeaturePresenterFactoryReads.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportConfigurationFactory.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Model/ORVCAccountingReport.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

namespace ORVFeaturePresenterFactoryReads {

std::optional<QString> groupName(const ORVAccountingContextRef& context, const QString& identifier)
{
    // Each step tests the result of the one before, so the context is dereferenced after its own
    // null test and the id is looked up once the extension is there.
    const auto groups = context ? orvcGroupContextExtension(*context) : nullptr;
    const auto group = groups ? groups->groupForID(identifier) : nullptr;
    // A group whose name is empty still gives an engaged optional, so callers can tell it from a
    // group that was not found.
    return group ? std::optional<QString>(group->name()) : std::nullopt;
}

// ---- Accounts ----

std::optional<Account> account(const ORVCAccountingPrimaryAccount* account)
{
    if (!account)
        return std::nullopt;
    // The fields are filled by position. The id and the full name are both strings, so swapping
    // them here or in the struct would still compile.
    return Account{account->uniqueId(), quint64(account->accountClass()), account->fullName()};
}

std::optional<Account> accountForID(const ORVAccountingContextRef& context, const QString& accountID)
{
    const auto found = context ? context->primaryAccountForId(accountID) : nullptr;
    // The shared lookup result lives until the return, and the struct holds its own strings, so
    // nothing points into the account afterwards. A null result becomes nullopt in the overload
    // above.
    return account(found.get());
}

std::optional<QString> accountBaseFullName(const ORVAccountingContextRef& context, const QString& accountID)
{
    const auto found = context ? context->accountBaseForId(accountID) : nullptr;
    return found ? std::optional(found->fullName()) : std::nullopt;
}

AccountPage accountPageForClass(quint64 accountClass)
{
    // The subtype is derived from the class, and the tests below ask for both: a class opens a
    // special page when it also falls under the expected subtype.
    const quint64 subType = ORVCAccountingAccountBase::accountSubTypeForClass(ORVCAccountClass(accountClass));
    // This test has to come before the next one, which real estate would pass too, being an other
    // asset that is not the plain asset class.
    if (subType == ORVCAccountSubTypeOtherAsset && accountClass == ORVCAccountClassRealEstate)
        return AccountPage::RealEstate;
    // The plain asset class is left out on purpose of this test and falls through to the ordinary
    // account page.
    if (subType == ORVCAccountSubTypeOtherAsset && accountClass != ORVCAccountClassAsset)
        return AccountPage::OtherAsset;
    // Loans and revolving debts of any other class also end on the ordinary account page.
    if ((subType == ORVCAccountSubTypeLoan && accountClass == ORVCAccountClassMortgage)
        || (subType == ORVCAccountSubTypeRevolvingDebt && accountClass == ORVCAccountClassHomeEquityLineOfCredit))
        return AccountPage::MortgageOrHomeEquity;
    return AccountPage::Account;
}

QString iconBaseNameForAccountClass(quint64 accountClass)
{
    switch (accountClass) {
    case ORVCAccountClassAsset:
    case ORVCAccountClassCollectible:
    case ORVCAccountClassArtwork:
        return QStringLiteral("account-asset");
    case ORVCAccountClassRealEstate:
        return QStringLiteral("account-real-estate");
    case ORVCAccountClassAutomobile:
        return QStringLiteral("account-automobile");
    case ORVCAccountClassCash:
    case ORVCAccountClassMoneyMarket:
    case ORVCAccountClassHealthSavingsAccount:
        return QStringLiteral("account-money-market");
    case ORVCAccountClassChecking:
        return QStringLiteral("account-checking");
    case ORVCAccountClassSavings:
        return QStringLiteral("account-savings");
    case ORVCAccountClassCertificateOfDeposit:
        return QStringLiteral("account-cd");
    // The number decides here, not a range: 2004 gives the retirement icon, while its neighbours
    // 2000 and 2005 give the investment one.
    case 2001:
    case 2002:
    case 2003:
    case 2004:
        return QStringLiteral("account-retirement");
    case 2000:
    case 2005:
    case 2006:
        return QStringLiteral("account-investment");
    case ORVCAccountClassLiability:
        return QStringLiteral("account-liability");
    case 4000:
    case 4001:
    case 4002:
    case 4003:
        return QStringLiteral("account-loan");
    case 5000:
    case 5001:
    case 5002:
    case 5003:
        return QStringLiteral("account-credit-card");
    // A class without a case, such as one added later, gives a null string, so callers need to
    // test for empty before building an icon name from it.
    default:
        return {};
    }
}

// ---- Budgets ----

std::optional<Budget> budget(const ORVCAccountingBudget* budget)
{
    if (!budget)
        return std::nullopt;
    // The flag records whether the budget has a cash flow budget attached; the attached object
    // itself is not kept.
    return Budget{budget->uniqueID(), budget->cashFlowBudget() != nullptr};
}

std::optional<QString> budgetName(const ORVAccountingContextRef& context, const QString& budgetID)
{
    const auto budgets = context ? budgetContextExtension(*context) : nullptr;
    const auto budget = budgets ? budgets->budgetWithId(budgetID) : nullptr;
    return budget ? std::optional<QString>(budget->name()) : std::nullopt;
}

// ---- Reports ----

const QList<ReportType>& reportTypes()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. Rows are filled by position, and all four fields are strings. An editor name does not
    // identify a type: the category spending editor and the payee editor each serve three types,
    // the portfolio editor two.
    static const QList<ReportType> rows{
        {ORVCAccountingCategorySpendingReportType, QStringLiteral("ORVCategorySpendingReportViewController"),
         QStringLiteral("ORVCategorySpendingReportEditorViewController"), QStringLiteral("report-pie-bargraph")},
        {ORVCAccountingCategoryIntervalSpendingReportType, QStringLiteral("ORVCategoryIntervalSpendingReportViewController"),
         QStringLiteral("ORVCategorySpendingReportEditorViewController"), QStringLiteral("report-adhoc")},
        {ORVCAccountingCategorizedTransactionReportType, QStringLiteral("ORVCategoryTransactionReportViewController"),
         QStringLiteral("ORVCategoryTransactionReportEditorViewController"), QStringLiteral("report-table")},
        {ORVCAccountingCategorySpendingDetailsReportType, QStringLiteral("ORVCategorySpendingDetailsReportViewController"),
         QStringLiteral("ORVCategorySpendingReportEditorViewController"), QStringLiteral("report-bargraph")},
        {ORVCAccountingPayeeSpendingReportType, QStringLiteral("ORVPayeeSpendingReportViewController"),
         QStringLiteral("ORVPayeeReportEditorViewController"), QStringLiteral("report-table")},
        {ORVCAccountingPayeeSpendingDetailsReportType, QStringLiteral("ORVPayeeSpendingDetailsReportViewController"),
         QStringLiteral("ORVPayeeReportEditorViewController"), QStringLiteral("report-table")},
        {ORVCAccountingPayeeByCategoryReportType, QStringLiteral("ORVPayeeCategorySpendingReportViewController"),
         QStringLiteral("ORVPayeeReportEditorViewController"), QStringLiteral("report-table")},
        {ORVCAccountingAccountValueReportType, QStringLiteral("ORVAccountValueReportViewController"),
         QStringLiteral("ORVAccountValueReportEditorViewController"), QStringLiteral("report-pie-bargraph")},
        {ORVCAccountingTagSpendingDetailsReportType, QStringLiteral("ORVTagSpendingDetailsReportViewController"),
         QStringLiteral("ORVTagSpendingDetailsReportEditorViewController"), QStringLiteral("report-table")},
        {ORVCAccountingTagSpendingReportType, QStringLiteral("ORVTagSpendingReportViewController"),
         QStringLiteral("ORVTagSpendingReportEditorViewController"), QStringLiteral("report-table")},
        {ORVCAccountingSecuritySummaryReportType, QStringLiteral("ORVInvestmentSummaryReportViewController"),
         QStringLiteral("ORVInvestmentSummaryReportEditorViewController"), QStringLiteral("report-linegraph")},
        {ORVCAccountingSecurityDetailReportType, QStringLiteral("ORVInvestmentSecurityDetailReportViewController"),
         QStringLiteral("ORVPortfolioReportEditorViewController"), QStringLiteral("report-linegraph")},
        {ORVCAccountingSecurityCapitalGainsReportType, QStringLiteral("ORVInvestmentCapitalGainsReportViewController"),
         QStringLiteral("ORVPortfolioReportEditorViewController"), QStringLiteral("report-linegraph")},
        {ORVCAccountingDebtLiabilityReportType, QStringLiteral("ORVDebtLiabilityReportViewController"),
         QStringLiteral("ORVDebtLiabilityReportEditorViewController"), QStringLiteral("report-bargraph")},
        {ORVCAccountingTransactionReportType, QStringLiteral("ORVTransactionReportViewController"),
         QStringLiteral("ORVTransactionReportEditorViewController"), QStringLiteral("report-table")},
        {ORVCAccountingTaxUSSummaryReportType, QStringLiteral("ORVTaxUSSummaryReportViewController"),
         QStringLiteral("ORVTaxUSSummaryReportEditorViewController"), QStringLiteral("report-table")},
        {ORVCAccountingForecastReportType, QStringLiteral("ORVForecastReportViewController"),
         QStringLiteral("ORVForecastReportEditorViewController"), QStringLiteral("report-adhoc")},
    };
    return rows;
}

bool isIntervalSpendingReportType(const QString& reportType)
{
    // The interval report shares its editor class with two other types, so the type string has to
    // tell them apart.
    return reportType == ORVCAccountingCategoryIntervalSpendingReportType;
}

Report report(const std::shared_ptr<ORVCAccountingReportDefinition>& definition)
{
    // Unlike the account and budget readers, a missing definition gives a struct of empty strings,
    // so callers test a field and not an optional.
    if (!definition)
        return {};
    return Report{definition->reportUniqueID(), definition->reportType(), definition->reportName()};
}

QByteArray archivedReport(const std::shared_ptr<ORVCAccountingReportDefinition>& definition)
{
    if (!definition)
        return {};
    const QVariant propertyList = ORVCAccountingReportConfigurationFactory::sharedFactory().propertyListForConfiguration(definition);
    // An invalid property list stops here and gives empty bytes, which unarchivedReport in turn
    // answers with null.
    return propertyList.isValid() ? ORVCAccountingReport::dataForReportConfigurationPropertyList(propertyList) : QByteArray();
}

std::shared_ptr<ORVCAccountingReportDefinition> unarchivedReport(const QByteArray& data)
{
    if (data.isEmpty())
        return nullptr;
    const QVariant propertyList = ORVCAccountingReport::reportConfigurationPropertyListForData(data);
    if (!propertyList.isValid())
        return nullptr;
    // The factory may build a configuration of another kind from the list; the cast then gives
    // null, so even non-empty bytes need a null test by the caller.
    return std::dynamic_pointer_cast<ORVCAccountingReportDefinition>(
        ORVCAccountingReportConfigurationFactory::sharedFactory().configurationForPropertyList(propertyList));
}

std::optional<QString> savedReportName(const ORVAccountingContextRef& context, const QString& reportID)
{
    // An unsaved report has an empty id, so it is answered as not found without asking the store.
    const auto reports = context && !reportID.isEmpty() ? reportContextExtension(*context) : nullptr;
    const auto saved = reports ? reports->reportWithID(reportID) : nullptr;
    // This reads the name the stored report has at the time of the call, which may differ from the
    // one a definition carries.
    return saved ? std::optional<QString>(saved->name()) : std::nullopt;
}

} // namespace ORVFeaturePresenterFactoryReads
