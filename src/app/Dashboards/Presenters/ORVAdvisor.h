#pragma once
// The advisor: tracks of activities of recommendations, read from the program's tracks file, and
// the layouts of the recommendations, read from the recommendations file. The tree is owned from
// the top (advisor → tracks → activities → recommendations); back references are weak.
//
// A recommendation is ignoring for `ignoreFrequency` days (7 when unset) after "Not Now", waiting
// for `eventFrequency` days after its action was completed (never without a frequency), and ready
// when neither holds; a date later than now holds no state. "Now" comes from the advisor's clock
// (the system clock unless set).
//
// The calculation runs every eligible recommendation's test as one operation of the given
// calculation queue, inside the queue context's perform-and-wait; a barrier after each activity's
// operations orders and hands on its results, so the tracks' and the advisor's counters are only
// touched from those barriers, one after another. The completion runs on the queue's thread.
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/KeyValueCoding.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class ORVAdvisor;
class ORVAdvisorActivity;
class ORVAdvisorTrack;
class ORVAdvisorRecommendationLayoutInfo;
class ORVCAccountingAccountBase;
class ORVCAccountingBudgetReport;
class ORVCAccountingBudgetReportDestinationAccount;
class ORVCAccountingContext;
class ORVCAccountingOperationQueue;
class ORVCAccountingPrimaryAccount;
class ORVMProgress;

// The conditions a recommendation can name in the tracks file (a fixed table).
enum class ORVAdvisorCondition {
    None,
    AddSpendingAccounts,
    AddNewTransaction,
    CategorizeTransactions,
    ReviewSpending,
    AddBudget,
    ReviewBudget,
    ReviewExpenses,
};

// The document's store attribute that keeps the user's answers.
inline const QString ORVAdvisorStateAttributeKey = QStringLiteral("ORVAdvisorState");

// The keys of a result's properties.
namespace ORVAdvisorResultKeys {
inline const QString spendingAccounts = QStringLiteral("spendingAccounts");
inline const QString uncategorizedTransactionCount = QStringLiteral("uncategorizedTransactionCount");
inline const QString totalSpendingOverBudget = QStringLiteral("ORVAdvisorTotalSpendingOverBudget");
inline const QString totalIncomeUnderBudget = QStringLiteral("ORVAdvisorTotalIncomeUnderBudget");
inline const QString spendingCategoriesOverBudget = QStringLiteral("ORVAdvisorSpendingCategoriesOverBudget");
inline const QString spendingCategories2XOverBudget = QStringLiteral("ORVAdvisorSpendingCategories2XOverBudget");
// A flag's first and end date are under the flag's key with these suffixes.
inline const QString startDateSuffix = QStringLiteral("StartDate");
inline const QString endDateSuffix = QStringLiteral("EndDate");
} // namespace ORVAdvisorResultKeys

// What the tests and results ask of the document. Both are asked on the calculation queue's thread.
class ORVAdvisorDataSource {
public:
    virtual ~ORVAdvisorDataSource() = default;
    // The context in which results resolve account identifiers.
    virtual std::shared_ptr<ORVCAccountingContext> accountingContextForAdvisor(const ORVAdvisor& advisor) = 0;
    // The unique id of the budget the budget review examines (empty: none).
    virtual QString budgetIDForAdvisor(const ORVAdvisor& advisor) = 0;
};

// The stored answers of a part of the tree.
class ORVAdvisorStateRestorable {
public:
    virtual ~ORVAdvisorStateRestorable() = default;
    virtual void encodeAdvisorToState(QVariantMap& state) const = 0;
    virtual void restoreAdvisorFromState(const QVariantMap& state) = 0;
    virtual void removeAdvisorState() = 0;
};

class ORVAdvisorRecommendation;
using ORVAdvisorRecommendationRef = std::shared_ptr<ORVAdvisorRecommendation>;

// The outcome of one test: above 0 the recommendation applies (higher shows first), 0 nothing to
// do, -1 not applicable. A panel's represented object; the layout reads "priority",
// "properties", "identifier" and "image".
class ORVAdvisorRecommendationResult : public orv::KeyValueCoding {
public:
    using Ref = std::shared_ptr<ORVAdvisorRecommendationResult>;
    static Ref resultWithRecommendation(const ORVAdvisorRecommendationRef& recommendation, qint64 priority,
                                        const QVariantMap& properties = {});

    ORVAdvisorRecommendationRef recommendation;
    qint64 priority = 0;
    QVariantMap properties;

    // -1, 0 or 1 by priority; every result is greater than none.
    int compare(const ORVAdvisorRecommendationResult* other) const;
    // Equal when the recommendations' identifiers are equal.
    bool isEqual(const ORVAdvisorRecommendationResult& other) const;
    size_t hash() const;
    QString description() const;
    // The ids under "spendingAccounts", in their order.
    QStringList spendingAccountIDs() const;
    // Those accounts, resolved in the context of the owning advisor's data source; call inside
    // that context's perform. Ids that resolve to nothing are left out.
    QList<std::shared_ptr<ORVCAccountingAccountBase>> spendingAccounts() const;

    QVariant valueForKey(const QString& key) const override;
    QString className() const override { return QStringLiteral("ORVAdvisorRecommendationResult"); }
};
using ORVAdvisorResultList = QList<ORVAdvisorRecommendationResult::Ref>;
// Track identifier → the track's ordered results.
using ORVAdvisorResultsByTrack = QHash<QString, ORVAdvisorResultList>;

class ORVAdvisorRecommendation : public ORVAdvisorStateRestorable, public std::enable_shared_from_this<ORVAdvisorRecommendation> {
public:
    QString identifier;
    ORVAdvisorCondition condition = ORVAdvisorCondition::None;
    std::weak_ptr<ORVAdvisorActivity> activity;
    std::optional<qint64> ignoreFrequency;
    std::optional<qint64> eventFrequency;
    std::optional<orv::Date> lastEventDate;
    std::optional<orv::Date> lastIgnoreDate;

    // The fixed table of condition names ("recommendReviewSpending:progress:" and the others);
    // None for a name it does not hold.
    static ORVAdvisorCondition conditionNamed(const QString& name);

    bool ignoring() const;
    bool waiting() const;
    bool ready() const { return !ignoring() && !waiting(); }
    // "Not Now": ignoring from now on.
    void ignore();
    // The action was completed: waiting from now on.
    void noteEvent();
    std::shared_ptr<ORVAdvisor> advisor() const;
    bool isDefaultRecommendation() const;
    orv::Date now() const;

    // "lastIgnoreDate" and "lastEventDate", each only when set.
    void encodeAdvisorToState(QVariantMap& state) const override;
    // Both dates from the state; a date whose key is absent (or not a date) is cleared.
    void restoreAdvisorFromState(const QVariantMap& state) override;
    void removeAdvisorState() override;

    // ---- The tests (call inside the context's perform) ----
    // Runs the condition's test inside the context's perform-and-wait; none without a condition.
    ORVAdvisorRecommendationResult::Ref performInContext(ORVCAccountingContext& context, ORVMProgress* progress);
    ORVAdvisorRecommendationResult::Ref recommendAddSpendingAccounts(ORVCAccountingContext& context, ORVMProgress* progress);
    ORVAdvisorRecommendationResult::Ref recommendAddNewTransaction(ORVCAccountingContext& context, ORVMProgress* progress);
    // When the account last saw activity by `now`: its newest transaction dated up to now (one
    // dated ahead has not happened yet), or its last successful import when that is later; none
    // without a transaction (or with nothing in the last month but transactions dated ahead and
    // no import).
    static std::optional<orv::Date> lastActivityDate(ORVCAccountingContext& context, const ORVCAccountingPrimaryAccount& account,
                                                     orv::Date now);
    ORVAdvisorRecommendationResult::Ref recommendCategorizeTransactions(ORVCAccountingContext& context, ORVMProgress* progress);
    ORVAdvisorRecommendationResult::Ref recommendReviewSpending(ORVCAccountingContext& context, ORVMProgress* progress);
    ORVAdvisorRecommendationResult::Ref recommendAddBudget(ORVCAccountingContext& context, ORVMProgress* progress);
    ORVAdvisorRecommendationResult::Ref recommendReviewBudget(ORVCAccountingContext& context, ORVMProgress* progress);
    ORVAdvisorRecommendationResult::Ref recommendReviewExpenses(ORVCAccountingContext& context, ORVMProgress* progress);

    // Checking (1001), savings (1002) and credit card (5001) accounts.
    static bool isSpendingAccount(const ORVCAccountingAccountBase& account);
    // Actual income above the expected (income totals are negative: less came in than planned).
    static bool isIncomeUnderBudget(const ORVCAccountingBudgetReport& report, orv::Date start, orv::Date end);
    static bool isSpendingOverBudget(const ORVCAccountingBudgetReport& report, orv::Date start, orv::Date end);
    // The expense categories whose actual amount is above the expected one (times the percentage
    // when given), and with `orUnbudgeted` those without an expected amount.
    static QList<std::shared_ptr<ORVCAccountingBudgetReportDestinationAccount>>
    spendingCategoriesOverBudget(const ORVCAccountingBudgetReport& report, bool orUnbudgeted, const std::optional<orv::Decimal>& percentage,
                                 orv::Date start, orv::Date end);

private:
    ORVAdvisorRecommendationResult::Ref resultWithPriority(qint64 priority, const QVariantMap& properties = {});
};

class ORVAdvisorActivity : public ORVAdvisorStateRestorable {
public:
    using Completion = std::function<void(const ORVAdvisorResultList& results)>;

    QString identifier;
    QList<ORVAdvisorRecommendationRef> recommendations;
    std::weak_ptr<ORVAdvisorTrack> track;

    ORVAdvisorRecommendationRef recommendationForID(const QString& identifier) const;
    void encodeAdvisorToState(QVariantMap& state) const override;
    void restoreAdvisorFromState(const QVariantMap& state) override;
    void removeAdvisorState() override;

    // Queues one operation per eligible recommendation (ready, or the track's default) and a
    // barrier that completes with the ordered results of priority above 0 (any priority for the
    // default recommendation).
    void calculateRecommendationsOnQueue(const std::shared_ptr<ORVCAccountingOperationQueue>& queue, Completion completion);

    // Higher priority first; equal priorities in the order of the recommendations.
    static ORVAdvisorResultList orderedResults(const ORVAdvisorResultList& results,
                                               const QList<ORVAdvisorRecommendationRef>& recommendations);
};
using ORVAdvisorActivityRef = std::shared_ptr<ORVAdvisorActivity>;

class ORVAdvisorTrack : public ORVAdvisorStateRestorable {
public:
    using Completion = std::function<void(const ORVAdvisorResultList& results)>;

    QString identifier;
    QString name;
    QList<ORVAdvisorActivityRef> activities;
    std::weak_ptr<ORVAdvisor> advisor;
    std::weak_ptr<ORVAdvisorRecommendation> defaultRecommendation;

    // The latest event date of its recommendations, or none.
    std::optional<orv::Date> lastEventDate() const;
    ORVAdvisorActivityRef activityForID(const QString& identifier) const;
    ORVAdvisorRecommendationRef recommendationForID(const QString& identifier) const;
    void encodeAdvisorToState(QVariantMap& state) const override;
    void restoreAdvisorFromState(const QVariantMap& state) override;
    void removeAdvisorState() override;

    // Every activity on the same queue; completes at once with nothing without activities.
    void calculateRecommendationsOnQueue(const std::shared_ptr<ORVCAccountingOperationQueue>& queue, Completion completion);

    // Higher priority first; equal priorities in the order of the recommendations' activities.
    static ORVAdvisorResultList orderedResults(const ORVAdvisorResultList& results, const QList<ORVAdvisorActivityRef>& activities);
};
using ORVAdvisorTrackRef = std::shared_ptr<ORVAdvisorTrack>;

class ORVAdvisor : public std::enable_shared_from_this<ORVAdvisor> {
public:
    using Clock = std::function<orv::Date()>;
    using Completion = std::function<void(const ORVAdvisorResultsByTrack& results)>;

    // An advisor over tracks already read; becomes their owner.
    static std::shared_ptr<ORVAdvisor> makeWithTracks(const QList<ORVAdvisorTrackRef>& tracks);
    // Reads the tracks file, and only when it gave tracks the recommendations file (a layout
    // file). A failed read goes to the debug log; the advisor is made in any case.
    static std::shared_ptr<ORVAdvisor> makeWithRecommendationsAtPath(const QString& recommendationsPath, const QString& tracksPath);

    const QList<ORVAdvisorTrackRef>& tracks() const { return m_tracks; }
    // Whether the tracks file gave tracks.
    bool hasTracks() const { return m_hasTracks; }
    // The objects of the recommendations file by id (none when it was not read).
    const std::optional<QHash<QString, QVariant>>& recommendations() const { return m_recommendations; }
    void setClock(Clock clock) { m_clock = std::move(clock); }
    orv::Date now() const { return m_clock ? m_clock() : orv::Date::now(); }
    void setDelegate(const std::shared_ptr<ORVAdvisorDataSource>& delegate) { m_delegate = delegate; }
    std::shared_ptr<ORVAdvisorDataSource> delegate() const { return m_delegate.lock(); }

    // Track id → activity id → recommendation id → dates; empty levels left out.
    QVariantMap encodedAdvisorState() const;
    // Keys naming no track are ignored.
    void restoreAdvisorFromState(const QVariantMap& state);
    void removeAdvisorState();
    ORVAdvisorTrackRef trackForID(const QString& identifier) const;
    QList<ORVAdvisorRecommendationRef> waitingRecommendations() const;
    // A new copy of the layout of the recommendation, or none.
    std::shared_ptr<ORVAdvisorRecommendationLayoutInfo> layoutInfoForRecommendationID(const QString& identifier) const;

    // Every track on the queue; completes at once with nothing without tracks.
    void calculateRecommendationsOnQueue(const std::shared_ptr<ORVCAccountingOperationQueue>& queue, Completion completion);

private:
    QList<ORVAdvisorTrackRef> m_tracks;
    bool m_hasTracks = false;
    std::optional<QHash<QString, QVariant>> m_recommendations;
    Clock m_clock;
    std::weak_ptr<ORVAdvisorDataSource> m_delegate;
};
using ORVAdvisorRef = std::shared_ptr<ORVAdvisor>;
