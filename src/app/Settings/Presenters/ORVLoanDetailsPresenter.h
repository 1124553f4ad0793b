#pragma once
// What the loan details assistant's steps know of the model: the values the steps share in the
// session's data ("loanConfiguration", the loan configuration editor; "useAdvancedConfiguration",
// whether the payment and compounding frequencies are set apart), the terms screen's frequency
// menu (the editor's seven frequencies, a separator and "Advanced") with its normalisation when
// the screen loads and the user's choice, the answers of the assistant's three tests, and the
// accounts the payment and category screens offer (never the loan's own). Main thread; the
// editor and its context are the assistant's own.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class ORVCAccountingAccountBase;
class ORVCLayoutFormatter;
class ORVCAccountingContext;
class ORVCAccountingLoanConfigurationEditor;
namespace orv {
class Error;
class NumberFormatter;
} // namespace orv

namespace ORVLoanDetailsSessionKeys {
inline const QString loanConfiguration = QStringLiteral("loanConfiguration");
inline const QString useAdvancedConfiguration = QStringLiteral("useAdvancedConfiguration");
} // namespace ORVLoanDetailsSessionKeys

// The session data's editor; none when the data holds none.
std::shared_ptr<ORVCAccountingLoanConfigurationEditor> orvLoanConfiguration(const QVariantMap& data);
void orvSetLoanConfiguration(QVariantMap& data, const std::shared_ptr<ORVCAccountingLoanConfigurationEditor>& configuration);
// A missing value reads as false.
bool orvUseAdvancedConfiguration(const QVariantMap& data);
void orvSetUseAdvancedConfiguration(QVariantMap& data, bool advanced);

class ORVLoanDetailsPresenter {
public:
    using AccountRef = std::shared_ptr<ORVCAccountingAccountBase>;

    // The index of "Advanced" in the frequency menu.
    static constexpr qint64 advancedMenuIndex = 8;
    static constexpr qint64 semiMonthlyFrequencyIndex = 2;

    // The seven frequencies, "-" and "Advanced".
    static QStringList frequencyMenuTitles();
    // The frequencies as the terms screen opens them: a loan with neither frequency set is
    // monthly; a compounding frequency apart from the payment frequency switches the session to
    // the advanced configuration; without it compounding follows the payment. Answers the menu
    // entry to select.
    static qint64 normaliseTerms(ORVCAccountingLoanConfigurationEditor& configuration, QVariantMap& data);
    // A menu entry chosen while `current` was selected: a frequency pays at it with compounding
    // following; anything else (the separator, "Advanced") sets both to monthly and the advanced
    // configuration. False, and nothing changed, when the entry is the one selected.
    static bool chooseFrequency(ORVCAccountingLoanConfigurationEditor& configuration, QVariantMap& data, qint64 index, qint64 current);
    // "advanced" when the session sets the frequencies apart, else "next".
    static QString termsTransition(const QVariantMap& data);

    // The tests of the assistant's process: "yes" or "no".
    static QString paymentFrequencyTransition(const ORVCAccountingLoanConfigurationEditor& configuration);
    static QString balloonLoanTransition(const ORVCAccountingLoanConfigurationEditor& configuration);
    static QString amortizableTransition(const ORVCAccountingLoanConfigurationEditor& configuration);

    // The accounts that may pay the loan: the visible primary accounts by name, without the loan.
    static QList<AccountRef> paymentAccounts(ORVCAccountingContext& context, const ORVCAccountingLoanConfigurationEditor& configuration);
    // The categories (each top-level one followed by its descendants), then the visible primary
    // accounts, without the loan.
    static QList<AccountRef> categories(ORVCAccountingContext& context, const ORVCAccountingLoanConfigurationEditor& configuration);
    // The accounts as the screens' lists hold them (objects the layout reads by key).
    static QVariantList layoutObjects(const QList<AccountRef>& accounts);
    // A menu of accounts: "None" and then each account's name, or its display name among categories
    // (the categories' full names, the accounts marked as such) when `amongCategories`; the entry of the account with
    // the id (0, "None", when none of them has it), and the id an entry stands for (empty for
    // "None" and entries outside the menu).
    static QStringList accountMenuTitles(const QVariantList& accounts, bool amongCategories);
    static qint64 accountMenuIndex(const QVariantList& accounts, const QString& accountID);
    static QString accountIDAtMenuIndex(const QVariantList& accounts, qint64 index);
    // The payment screen's and the category screen's menus: the entry of the configuration's
    // paying account or interest category, and a choice, which becomes the configuration's.
    static qint64 paymentAccountMenuIndex(const ORVCAccountingLoanConfigurationEditor& configuration, const QVariantList& accounts);
    static void choosePaymentAccount(ORVCAccountingLoanConfigurationEditor& configuration, const QVariantList& accounts, qint64 index);
    static qint64 interestCategoryMenuIndex(const ORVCAccountingLoanConfigurationEditor& configuration, const QVariantList& categories);
    static void chooseInterestCategory(ORVCAccountingLoanConfigurationEditor& configuration, const QVariantList& categories, qint64 index);

    // The formatter of a screen's text field, chosen by the start of its identifier: "loan-amount"
    // the loan currency's, "loan-rate" the rate's (percent), "loan-count" the plain count's; none
    // for other fields.
    // The loan currency's formatter (the configuration's `currencyFormatter`); none without a currency.
    static std::shared_ptr<orv::NumberFormatter> currencyFormatter(const ORVCAccountingLoanConfigurationEditor& configuration);
    static std::shared_ptr<ORVCLayoutFormatter> fieldFormatter(const ORVCAccountingLoanConfigurationEditor& configuration,
                                                               const QString& fieldIdentifier);

    // Writes the configuration into the loan's information (made when missing), rebuilds the
    // loan's scheduled payment and interest transactions, gives them the payee names, reminders
    // and first due date, and commits the context. False with the error, and nothing committed,
    // when the loan's account no longer exists or the scheduled transactions cannot be rebuilt;
    // false with the commit's error when the commit fails.
    static bool storeLoan(ORVCAccountingContext& context, const ORVCAccountingLoanConfigurationEditor& configuration, orv::Error* error);
};
