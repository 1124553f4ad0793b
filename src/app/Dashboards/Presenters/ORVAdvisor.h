#pragma once
// The advisor: tracks of activities of recommendations, read from the program's tracks file. The
// tree is owned from the top (advisor → tracks → activities → recommendations); back references
// are weak.
//
// A recommendation is ignoring for `ignoreFrequency` days (7 when unset) after "Not Now", waiting
// for `eventFrequency` days after its action was completed (never without a frequency), and ready
// when neither holds; a date later than now holds no state. "Now" comes from the advisor's clock
// (the system clock unless set).
#include "platform/Date.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class ORVAdvisor;
class ORVAdvisorActivity;
class ORVAdvisorTrack;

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

class ORVAdvisorRecommendation;
using ORVAdvisorRecommendationRef = std::shared_ptr<ORVAdvisorRecommendation>;

class ORVAdvisorRecommendationResult {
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
};
using ORVAdvisorResultList = QList<ORVAdvisorRecommendationResult::Ref>;

class ORVAdvisorRecommendation {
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
    std::shared_ptr<ORVAdvisor> advisor() const;
    bool isDefaultRecommendation() const;
    orv::Date now() const;

    // "lastIgnoreDate" and "lastEventDate", each only when set.
    void encodeAdvisorToState(QVariantMap& state) const;
    // Both dates from the state; a date whose key is absent (or not a date) is cleared.
    void restoreAdvisorFromState(const QVariantMap& state);
    void removeAdvisorState();
};

class ORVAdvisorActivity {
public:
    QString identifier;
    QList<ORVAdvisorRecommendationRef> recommendations;
    std::weak_ptr<ORVAdvisorTrack> track;

    ORVAdvisorRecommendationRef recommendationForID(const QString& identifier) const;
    void encodeAdvisorToState(QVariantMap& state) const;
    void restoreAdvisorFromState(const QVariantMap& state);
    void removeAdvisorState();

    // Higher priority first; equal priorities in the order of the recommendations.
    static ORVAdvisorResultList orderedResults(const ORVAdvisorResultList& results,
                                               const QList<ORVAdvisorRecommendationRef>& recommendations);
};
using ORVAdvisorActivityRef = std::shared_ptr<ORVAdvisorActivity>;

class ORVAdvisorTrack {
public:
    QString identifier;
    QString name;
    QList<ORVAdvisorActivityRef> activities;
    std::weak_ptr<ORVAdvisor> advisor;
    std::weak_ptr<ORVAdvisorRecommendation> defaultRecommendation;

    // The latest event date of its recommendations, or none.
    std::optional<orv::Date> lastEventDate() const;
    ORVAdvisorActivityRef activityForID(const QString& identifier) const;
    ORVAdvisorRecommendationRef recommendationForID(const QString& identifier) const;
    void encodeAdvisorToState(QVariantMap& state) const;
    void restoreAdvisorFromState(const QVariantMap& state);
    void removeAdvisorState();

    // Higher priority first; equal priorities in the order of the recommendations' activities.
    static ORVAdvisorResultList orderedResults(const ORVAdvisorResultList& results, const QList<ORVAdvisorActivityRef>& activities);
};
using ORVAdvisorTrackRef = std::shared_ptr<ORVAdvisorTrack>;

class ORVAdvisor : public std::enable_shared_from_this<ORVAdvisor> {
public:
    using Clock = std::function<orv::Date()>;

    // An advisor over tracks already read; becomes their owner.
    static std::shared_ptr<ORVAdvisor> makeWithTracks(const QList<ORVAdvisorTrackRef>& tracks);

    const QList<ORVAdvisorTrackRef>& tracks() const { return m_tracks; }
    void setClock(Clock clock) { m_clock = std::move(clock); }
    orv::Date now() const { return m_clock ? m_clock() : orv::Date::now(); }

    // Track id → activity id → recommendation id → dates; empty levels left out.
    QVariantMap encodedAdvisorState() const;
    // Keys naming no track are ignored.
    void restoreAdvisorFromState(const QVariantMap& state);
    void removeAdvisorState();
    ORVAdvisorTrackRef trackForID(const QString& identifier) const;
    QList<ORVAdvisorRecommendationRef> waitingRecommendations() const;

private:
    QList<ORVAdvisorTrackRef> m_tracks;
    Clock m_clock;
};
using ORVAdvisorRef = std::shared_ptr<ORVAdvisor>;
