#pragma once
// The loan data-store extension ("ORVCAccountingLoanDataModel", version 2, store file "loan.sql"):
// loan information and collateral. It gives every accounting context a loan context extension, the
// one place where they are looked up, inserted and deleted, and which cleans them up when accounts
// and categories go away or change class.

#include "Accounting/Core/Contexts/ORVCAccountingContextExtension.h"
#include "Accounting/Core/Contexts/ORVCAccountingModelExtension.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanAccountInfo.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanCollateral.h"
#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextEvents.h"
#include "Accounting/Templates/Posting/ORVCAccountingSchedulePosting.h"

class ORVCAccountingPrimaryAccount;
class ORVCAccountingScheduledTemplateSelector;
class ORVCAccountingScheduleSet;

inline const QString ORVCAccountingLoanExtensionID = QStringLiteral("ORVCAccountingLoanExtensionId");
inline constexpr qint64 ORVCAccountingLoanExtensionVersion = 2;

class ORV_ACCOUNTING_EXPORT ORVCAccountingLoanExtension : public ORVCAccountingModelExtension {
public:
    // Registers the loan entity classes, so that the model binds them when it loads.
    ORVCAccountingLoanExtension();

    std::optional<qint64> extensionVersion() const override { return ORVCAccountingLoanExtensionVersion; }
    QString modelFileName() const override { return QStringLiteral("ORVCAccountingLoanDataModel"); }
    QString storeFileName() const override { return QStringLiteral("loan.sql"); }
    QString configurationName() const override { return QStringLiteral("loan"); }
    // The library's Qt resources.
    QString bundlePath() const override { return QStringLiteral(":/ORVAccounting/Investments/Loans"); }
    // From a version-1 store: loan information without a unique id is deleted (those records
    // cannot be synced or referred to).
    [[nodiscard]] bool updateEntitiesInManagedObjectContext(const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                            const QUrl& sourcePackageURL, std::optional<qint64> previousVersion,
                                                            orv::Error* error = nullptr) override;
};

// Context extensions that follow loan deletions (the sync adaptor) implement this beside
// ORVCAccountingContextExtension.
class ORVCAccountingLoanDeletionObserver {
public:
    virtual ~ORVCAccountingLoanDeletionObserver() = default;
    virtual void willDeleteLoanAccountInfoWithId(const QString& /*uniqueID*/) {}
    virtual void didDeleteLoanAccountInfoWithId(const QString& /*uniqueID*/) {}
    virtual void willDeleteLoanCollateralWithId(const QString& /*uniqueID*/) {}
    virtual void didDeleteLoanCollateralWithId(const QString& /*uniqueID*/) {}
};

class ORV_ACCOUNTING_EXPORT ORVCAccountingLoanContextExtension : public ORVCAccountingContextExtension,
                                                                 public ORVCAccountingSchedulePostingEvents,
                                                                 public ORVCAccountingTemplateContextEvents {
public:
    explicit ORVCAccountingLoanContextExtension(std::shared_ptr<ORVCAccountingDataStoreExtension> dataStoreExtension);

    // ---- Clean-up ----
    // The account's loan information and the collaterals it takes part in are deleted; loans
    // booking interest or fees to it forget it. Failures are logged; the clean-up goes on.
    void didDeletePrimaryAccountWithId(const QString& uniqueId) override;
    // Loans booking interest or fees to the category forget it.
    void didDeleteCategoryAccountWithId(const QString& uniqueId) override;
    // A real-estate account changing class loses the collaterals on it; a mortgage or home
    // equity line changing class loses its collateral.
    void didChangeAccount(const orv::ManagedObject& account, qint64 fromClass, qint64 toClass) override;

    // ---- Collateral ----
    ORVCAccountingLoanCollateralRef findLoanCollateralForLiabilityAccountID(const QString& liabilityAccountID) const;
    // By position; empty when the fetch fails.
    QList<ORVCAccountingLoanCollateralRef> findLoanCollateralsForAssetAccountID(const QString& assetAccountID) const;
    // Every collateral by asset account id in one read (each asset's by position); empty when the
    // read fails.
    QHash<QString, QList<ORVCAccountingLoanCollateralRef>> findLoanCollateralsByAssetAccountID() const;
    [[nodiscard]] ORVCAccountingLoanCollateralRef findOrInsertLoanCollateral(const QString& liabilityAccountID,
                                                                             const QString& assetAccountID, bool overwriteAccountIDIfNeeded,
                                                                             orv::Error* error = nullptr);
    // Tells the other context extensions before and after; a null record is a success.
    [[nodiscard]] bool deleteLoanCollateral(const ORVCAccountingLoanCollateralRef& collateral, orv::Error* error = nullptr);

    // ---- Loan information ----
    QList<ORVCAccountingLoanAccountInfoRef> orderedLoanAccountInfo() const;
    ORVCAccountingLoanAccountInfoRef loanAccountInfoForUniqueID(const QString& uniqueID) const;
    // The account's loan information; when there is none and creation is asked, a new one with the
    // given unique id (null with the error when that fails).
    [[nodiscard]] ORVCAccountingLoanAccountInfoRef findLoanAccountInfo(const QString& primaryAccountID, const QString& uniqueID,
                                                                       bool createIfNeeded, orv::Error* error = nullptr);
    // Tells the other context extensions before and after; a null record is a success.
    [[nodiscard]] bool deleteLoanAccountInfo(const ORVCAccountingLoanAccountInfoRef& info, orv::Error* error = nullptr);

    // ---- Recurring transactions ----
    // Deletes the loan's payment and interest recurring transactions (with their orphaned
    // templates), clearing their ids, and forgets the paying account. Stops at the first failed
    // deletion.
    [[nodiscard]] bool deleteRecurringTransactionsForLoanInfo(const ORVCAccountingLoanAccountInfoRef& info, orv::Error* error = nullptr);
    // Sets the schedule's repeat interval and multiplier from the loan's payments per year (1, 2,
    // 4, 12, 24, 26 or 52); any other count leaves the schedule unchanged.
    [[nodiscard]] static bool updateScheduleFromLoanInfo(ORVCAccountingScheduledTemplateSelector& schedule,
                                                         const ORVCAccountingLoanAccountInfo& info, orv::Error* error = nullptr);
    // Builds (or rebuilds from the next payment on) the loan's payment recurring transaction and,
    // when asked, a separate one for interest and fees, one step later in priority. Without
    // scheduling, or for a loan that does not amortize, both are deleted and the paying account
    // the user chose is kept (the loan is still paid from it, by hand). Edits go through a
    // check-out on the first of the next payment's month, so posts already made stay as they were.
    [[nodiscard]] bool updateRecurringTransactionsForLoan(const std::shared_ptr<ORVCAccountingPrimaryAccount>& loan, bool schedulePayments,
                                                          bool scheduleInterestSeparately, orv::Error* error = nullptr);

    // ---- Posting and editing of the loan's templates ----
    // Posts the loan's next payment (as of the date) when the template belongs to one of its
    // recurring transactions: the principal (with interest and fees when those post separately)
    // and the extra principal into the loan; minus interest and fees for the interest transaction.
    // An amount of zero posts nothing but is still handled.
    bool attemptInsertNewTransactionFromTemplate(const std::shared_ptr<ORVCAccountingTransactionTemplate>& transactionTemplate,
                                                 const std::shared_ptr<ORVCAccountingPrimaryAccount>& account, orv::Date date,
                                                 const std::optional<orv::Decimal>& amount,
                                                 std::shared_ptr<ORVCAccountingLineItem>* lineItem) override;
    // The loan's own templates are edited through the loan (error 1030).
    [[nodiscard]] bool canEditTransactionTemplate(const std::shared_ptr<ORVCAccountingTransactionTemplate>& transactionTemplate,
                                                  orv::Error* error) override;

private:
    void sendNotice(void (ORVCAccountingLoanDeletionObserver::*notice)(const QString&), const QString& uniqueID) const;
    // Deletes both recurring transactions and clears their ids; the paying account stays.
    bool deleteLoanRecurringTransactions(const ORVCAccountingLoanAccountInfoRef& info, orv::Error* error);
    // Deletes the recurring transaction with the id, when known, and clears the id.
    bool deleteRecurringTransaction(const ORVCAccountingLoanAccountInfoRef& info, int idSlot, orv::Error* error);
    void deleteCollateralLogging(const ORVCAccountingLoanCollateralRef& collateral);
    // Clears the interest category and the fee categories naming the account or category.
    void forgetCategory(const ORVCAccountingLoanAccountInfoRef& info, const QString& categoryID);
};

using ORVCAccountingLoanContextExtensionRef = std::shared_ptr<ORVCAccountingLoanContextExtension>;

// The context's loan context extension; null when its data store has no loan extension.
ORV_ACCOUNTING_EXPORT ORVCAccountingLoanContextExtensionRef loanContextExtension(const ORVCAccountingContext& context);
