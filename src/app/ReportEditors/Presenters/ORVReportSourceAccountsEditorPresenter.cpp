/*
 * Loads an account configuration into tickable rows for accounts, account classes and currencies,
 * and writes the user's choice back on commit. load copies the stored rule, fills the rows and
 * derives the inclusion option from them; until it has run, commit does nothing. commit writes one
 * option and clears the settings of the others, so default accounts, ticked accounts and rules
 * exclude one another. Stored rule values that have no row are set aside while loading and merged
 * again when the rule is rebuilt.
 */
#include "ReportEditors/Presenters/ORVReportSourceAccountsEditorPresenter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"

#include <QCoreApplication>

namespace {

QString sourcePresenterText(const char* english)
{
    return QCoreApplication::translate("text", english);
}

// Options 0 and 1 narrow the accounts. Any other value, such as the 2 used when no rule is stored,
// counts as no restriction.
bool sourceRuleRestricts(qint64 option)
{
    return option == 0 || option == 1;
}

QString sourceRuleCountText(int count)
{
    return count > 0 ? sourcePresenterText("%1 selected").arg(count) : sourcePresenterText("None");
}

} // namespace

QString orvReportRowNote(const ORVReportSourceAccountSelectionSummary& row)
{
    // Inactive takes precedence, so a row that is also outside the default set shows only this
    // note.
    if (row.inactive)
        return sourcePresenterText("inactive");
    return row.missingFromDefaultSet ? sourcePresenterText("not in the default accounts") : QString();
}

ORVReportSourceAccountCurrencySummary
ORVReportSourceAccountCurrencySummary::currencySummaryForCurrency(const ORVCAccountingCurrency& currency)
{
    const auto info = currency.currencyInfo();
    // The unique ID serves as the name when the currency has no info.
    return {info ? info->displayName() : currency.uniqueId(), currency.uniqueId(), false};
}

ORVReportSourceAccountsEditorPresenter::ORVReportSourceAccountsEditorPresenter(
    const std::shared_ptr<ORVCAccountingReportAccountConfiguration>& configuration, bool defaultAllSourceAccounts,
    const std::shared_ptr<ORVCAccountingContext>& context, QObject* parent)
    : QObject(parent), m_configuration(configuration), m_defaultAllSourceAccounts(defaultAllSourceAccounts), m_context(context),
      m_accountsModel(new AccountsModel(this)), m_accountTypesModel(new AccountTypesModel(this)),
      m_currenciesModel(new CurrenciesModel(this))
{
    // The match mode is taken at construction, before load. ruleToWrite uses this member and not
    // the value in the stored copy.
    if (m_configuration && m_configuration->accountPredicateConfiguration())
        m_anyMatch = m_configuration->accountPredicateConfiguration()->matchAny();
}

ORVReportSourceAccountsEditorPresenter::~ORVReportSourceAccountsEditorPresenter() = default;

QString ORVReportSourceAccountsEditorPresenter::noRuleMessage()
{
    return QStringLiteral("Not going to set the predicate as no valid predicate could be created");
}

void ORVReportSourceAccountsEditorPresenter::setLimitToLiabilityAccounts(bool limit)
{
    // The flag stays set even when the box returns to its first state. With a stored asset type of
    // 1, ticking and then unticking therefore writes 2, whereas an untouched box writes 1.
    if (limit != m_limitToLiabilityAccounts)
        m_liabilityBoxChanged = true;
    m_limitToLiabilityAccounts = limit;
}

void ORVReportSourceAccountsEditorPresenter::load()
{
    // Rows are loaded once. A second pass would append the default account names again and replace
    // the user's ticks with the stored ones.
    if (m_loaded || !m_configuration)
        return;
    m_loaded = true;
    // A copy is kept because commit may clear the configuration's rule; a later commit with Rules
    // can still restore the values that have no row.
    if (const auto& rule = m_configuration->accountPredicateConfiguration())
        m_storedRule = rule->copy();
    loadAccounts();
    loadRuleRows();
    // Assigned directly and not through the setter, so that loading does not count as a change of
    // the box. The option choice below also depends on both row loads having finished.
    m_limitToLiabilityAccounts = m_storedRule && m_storedRule->assetTypeOption() == 0;
    const bool ruleRowSelected = m_accountTypesModel->numberOfSelectedRows() > 0 || m_currenciesModel->numberOfSelectedRows() > 0
        || !m_storedTypesWithoutRow.isEmpty() || !m_storedCurrenciesWithoutRow.isEmpty();
    // A stored rule that restricts only by what has no control here opens on the rules as well.
    const bool ruleRestricts =
        m_storedRule && (sourceRuleRestricts(m_storedRule->assetTypeOption()) || sourceRuleRestricts(m_storedRule->taxOption()));
    // Rules win when the configuration holds both a restricting rule and ticked accounts. With
    // neither, the option keeps its initial value.
    if (m_limitToLiabilityAccounts || ruleRowSelected || ruleRestricts)
        m_inclusionOption = Rules;
    else if (m_accountRowTicked)
        m_inclusionOption = TickedAccounts;
}

void ORVReportSourceAccountsEditorPresenter::loadAccounts()
{
    QList<ORVReportSourceAccountSelectionSummary> rows;
    const ORVCAccountingReportIDSet included = m_configuration->includedAccountIDs();
    if (m_context) {
        // Accounts are read inside the context's block and reduced to strings and flags, so the
        // rows can be used after it. The call waits, which keeps the captured references valid.
        m_context->performBlockAndWait([&] {
            QSet<QString> defaults;
            const auto defaultSet =
                m_defaultAllSourceAccounts ? m_context->orderedAllSourceAccounts() : m_context->defaultSourceAccountsForExpenseReporting();
            for (const auto& account : defaultSet)
                if (account) {
                    defaults.insert(account->uniqueId());
                    m_defaultAccountNames.append(account->fullName());
                }
            // Remembers which accounts already have a row, so the pass over all source accounts
            // below adds no duplicates.
            QSet<QString> listed;
            for (const auto& account : m_context->orderedActiveSourceAccounts()) {
                if (!account)
                    continue;
                rows.append({account->fullName(), account->uniqueId(), included && included->contains(account->uniqueId()),
                             !defaults.contains(account->uniqueId()), false});
                listed.insert(account->uniqueId());
            }
            // Inactive accounts the configuration names keep their tick.
            if (included)
                for (const auto& account : m_context->orderedAllSourceAccounts())
                    if (account && included->contains(account->uniqueId()) && !listed.contains(account->uniqueId()))
                        rows.append({account->fullName(), account->uniqueId(), true, !defaults.contains(account->uniqueId()), true});
        });
    }
    // Judged by the rows and not by the stored IDs: an included ID that matches no account yields
    // no row, does not select TickedAccounts and is not written back by that option.
    for (const auto& row : rows)
        m_accountRowTicked = m_accountRowTicked || row.selected;
    m_accountsModel->setRows(rows);
}

void ORVReportSourceAccountsEditorPresenter::loadRuleRows()
{
    // An absent list is read as an empty one here; ruleToWrite looks at the stored rule again to
    // tell the two apart.
    const auto storedTypes = m_storedRule && m_storedRule->accountTypes() ? *m_storedRule->accountTypes() : QSet<qint64>();
    const auto storedCurrencies = m_storedRule && m_storedRule->currencyIDs() ? *m_storedRule->currencyIDs() : QSet<QString>();
    QList<ORVReportSourceAccountTypeSummary> types;
    for (const ORVCAccountClass accountClass : ORVCAccountingAccountBaseClassTables::accountClassesForKind(ORVCAccountKindBalanceSheet)) {
        auto row = ORVReportSourceAccountTypeSummary::accountTypeSummaryForName(
            ORVCAccountingAccountBaseClassTables::displayableNameForAccountClass(accountClass).value_or(QString::number(accountClass)),
            quint64(accountClass));
        row.selected = storedTypes.contains(qint64(accountClass));
        types.append(row);
    }
    // What remains are the stored classes without a row. For example, stored {3, 99} with a row
    // for 3 only leaves 99, which ruleToWrite adds back.
    m_storedTypesWithoutRow = storedTypes;
    for (const auto& row : types)
        m_storedTypesWithoutRow.remove(qint64(row.accountClass));
    m_accountTypesModel->setRows(types);

    QList<ORVReportSourceAccountCurrencySummary> currencies;
    if (m_context)
        m_context->performBlockAndWait([&] {
            for (const auto& currency : m_context->orderedActiveCurrencies())
                if (currency) {
                    auto row = ORVReportSourceAccountCurrencySummary::currencySummaryForCurrency(*currency);
                    row.selected = storedCurrencies.contains(row.currencyID);
                    currencies.append(row);
                }
        });
    // The same for currencies, such as one that is no longer active. Without a context there are
    // no rows, so every stored ID stays here.
    m_storedCurrenciesWithoutRow = storedCurrencies;
    for (const auto& row : currencies)
        m_storedCurrenciesWithoutRow.remove(row.currencyID);
    m_currenciesModel->setRows(currencies);
}

void ORVReportSourceAccountsEditorPresenter::toggleAllSelected()
{
    // Follows m_allSelected and not the actual ticks: while it is false, the call ticks every row,
    // including those ticked by hand, and the next call unticks them all.
    for (int row = 0; row < m_accountsModel->rowCount(); ++row)
        m_accountsModel->setRowSelected(row, !m_allSelected);
    m_allSelected = !m_allSelected;
}

QString ORVReportSourceAccountsEditorPresenter::numberOfSelectedItemsString() const
{
    const int count = m_accountsModel->numberOfSelectedRows();
    return count > 0 ? QStringLiteral("%1 %2").arg(count).arg(sourcePresenterText("selected")) : sourcePresenterText("None selected");
}

QString ORVReportSourceAccountsEditorPresenter::accountTypeSelectionDescription() const
{
    // Counts rows only. Stored classes without a row are written with the rule but do not appear
    // in this number.
    return sourceRuleCountText(m_accountTypesModel->numberOfSelectedRows());
}

QString ORVReportSourceAccountsEditorPresenter::currencySelectionDescription() const
{
    return sourceRuleCountText(m_currenciesModel->numberOfSelectedRows());
}

// Builds a new rule from the rows and the stored copy, leaving the copy untouched so that repeated
// commits start from the same values. Returns null when the result would restrict nothing.
std::shared_ptr<ORVCAccountingReportAccountRulePredicateConfiguration> ORVReportSourceAccountsEditorPresenter::ruleToWrite() const
{
    auto rule = std::make_shared<ORVCAccountingReportAccountRulePredicateConfiguration>();
    rule->setMatchAny(m_anyMatch);
    // Ticked writes 0; unticked writes 2 after a change, else what was stored (1 stays 1).
    const qint64 storedAssetType = m_storedRule ? m_storedRule->assetTypeOption() : 2;
    rule->setAssetTypeOption(m_limitToLiabilityAccounts ? 0 : (m_liabilityBoxChanged || storedAssetType == 0) ? 2 : storedAssetType);
    rule->setTaxOption(m_storedRule ? m_storedRule->taxOption() : 2);
    // Starting from the values without a row keeps a commit from dropping what the user could not
    // see.
    QSet<qint64> types = m_storedTypesWithoutRow;
    for (const auto& row : m_accountTypesModel->rows())
        if (row.selected)
            types.insert(qint64(row.accountClass));
    QSet<QString> currencies = m_storedCurrenciesWithoutRow;
    for (const auto& row : m_currenciesModel->rows())
        if (row.selected)
            currencies.insert(row.currencyID);
    // An empty list is written as the stored rule had it (absent or empty, which read the same).
    const bool typesPresent = m_storedRule && m_storedRule->accountTypes();
    const bool currenciesPresent = m_storedRule && m_storedRule->currencyIDs();
    // If the stored rule had {3} and the user unticks it, an empty set is written; if it had no
    // list, the list stays absent.
    rule->setAccountTypes(types.isEmpty() && !typesPresent ? std::nullopt : std::optional<QSet<qint64>>(types));
    rule->setCurrencyIDs(currencies.isEmpty() && !currenciesPresent ? ORVCAccountingReportIDSet() : ORVCAccountingReportIDSet(currencies));
    // The match mode does not count: a rule that differs only in matching any condition gives
    // null.
    const bool restricting =
        sourceRuleRestricts(rule->assetTypeOption()) || sourceRuleRestricts(rule->taxOption()) || !types.isEmpty() || !currencies.isEmpty();
    return restricting ? rule : nullptr;
}

void ORVReportSourceAccountsEditorPresenter::commit()
{
    // Before load the rows are empty and the stored rule is not copied, so writing then would
    // erase the configuration's choices.
    if (!m_loaded || !m_configuration)
        return;
    // Cleared first, so the message describes the latest commit only.
    m_lastDebugMessage.clear();
    switch (m_inclusionOption) {
    case DefaultAccounts:
        m_configuration->setExculdedAccountIDs(std::nullopt);
        m_configuration->setIncludedAccountIDs(std::nullopt);
        m_configuration->setAccountPredicateConfiguration(nullptr);
        break;
    case TickedAccounts: {
        QSet<QString> ids;
        for (const auto& row : m_accountsModel->rows())
            if (row.selected)
                ids.insert(row.accountID);
        // With no account ticked all three settings end up cleared, the same result as
        // DefaultAccounts.
        m_configuration->setIncludedAccountIDs(ids.isEmpty() ? ORVCAccountingReportIDSet() : ORVCAccountingReportIDSet(ids));
        m_configuration->setExculdedAccountIDs(std::nullopt);
        m_configuration->setAccountPredicateConfiguration(nullptr);
        break;
    }
    case Rules: {
        m_configuration->setExculdedAccountIDs(std::nullopt);
        m_configuration->setIncludedAccountIDs(std::nullopt);
        const auto rule = ruleToWrite();
        // The null rule is still set below, replacing any earlier one, so the configuration ends
        // as it would with DefaultAccounts; only the message tells the cases apart.
        if (!rule) {
            m_lastDebugMessage = noRuleMessage();
            _ORVFDebugLog(m_lastDebugMessage);
        }
        m_configuration->setAccountPredicateConfiguration(rule);
        break;
    }
    // An unknown option leaves the configuration as it was.
    default:
        break;
    }
}
