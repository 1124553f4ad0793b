#pragma once
// Shows one progress tree at a time: a stack of displayed roots whose top is shown. Bursts of
// changes are coalesced into one refresh on the main thread a hundredth of a second after the
// first; when the shown tree's running part changes, the finished part's last state stays on
// screen for a quarter of a second before refreshing resumes.
//
// The stack, the pending refresh and the hold counter change only inside the indicator queue,
// always entered after the progress lock when both are needed. The displayed values and the
// delegate's notice are updated on the main thread, through the display scheduler.

#include "Foundation/ORVFoundationExport.h"
#include "Foundation/Progress/ORVFProgressDisplayScheduler.h"
#include "Foundation/Progress/ORVFProgressIndicatorDelegate.h"
#include "Foundation/Progress/ORVFProgressItem.h"
#include "Foundation/Progress/ORVFProgressObservation.h"
#include "platform/DispatchQueue.h"
#include "platform/Guarded.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ORV_FOUNDATION_EXPORT ORVFProgressIndicator : public ORVFProgressObservation,
                                                    public std::enable_shared_from_this<ORVFProgressIndicator> {
public:
    // A refresh comes this long after the first change of a burst.
    static constexpr double DisplayRefreshDelay = 0.01;
    // How long the finished part's state stays on screen when the running part changes.
    static constexpr double DisplayHoldDuration = 0.25;

    static std::shared_ptr<ORVFProgressIndicator>
    create(std::shared_ptr<ORVFProgressDisplayScheduler> scheduler = ORVFProgressDisplayScheduler::mainQueueScheduler());
    explicit ORVFProgressIndicator(std::shared_ptr<ORVFProgressDisplayScheduler> scheduler);
    ~ORVFProgressIndicator() override;
    ORVFProgressIndicator(const ORVFProgressIndicator&) = delete;
    ORVFProgressIndicator& operator=(const ORVFProgressIndicator&) = delete;

    // The queue that guards every indicator's stack, pending refresh and hold counter.
    static orv::DispatchQueue sharedProgressIndicatorQueue();

    void displayProgressItem(const ORVFProgressItemRef& item);
    void removeProgressItem(const ORVFProgressItemRef& item);
    bool isDisplayingProgressItem(const ORVFProgressItemRef& item) const;
    bool isProgressItemVisible(const ORVFProgressItemRef& item) const;

    void updateDisplayTimer();
    void updateDisplayValues();
    void updateDisplayValuesWithItem(const ORVFProgressItemRef& item);
    void updateDisplayValuesWithMessage(const std::optional<QString>& message, double value, double minValue, double maxValue,
                                        bool indeterminate);
    void startDisplayTimer();
    void stopDisplayTimer();

    // The shown position within the shown range; 0 for an empty range.
    double normalizedValue() const;

    bool visible() const;
    void setVisible(bool visible);
    bool indeterminate() const;
    void setIndeterminate(bool indeterminate);
    double currentValue() const;
    void setCurrentValue(double value);
    double minValue() const;
    void setMinValue(double value);
    double maxValue() const;
    void setMaxValue(double value);
    std::optional<QString> message() const;
    void setMessage(const std::optional<QString>& message);
    std::shared_ptr<ORVFProgressIndicatorDelegate> delegate() const;
    void setDelegate(const std::shared_ptr<ORVFProgressIndicatorDelegate>& delegate);
    // Whether a refresh is pending.
    bool hasDisplayTimer() const;
    qint64 displayTimerCounter() const;
    QList<ORVFProgressItemRef> progressItems() const;

    void progressValuesWillChangeForItem(ORVFProgressItem* item) override;
    void progressValuesDidChangeForItem(ORVFProgressItem* item) override;
    void currentProgressDidChangeForItem(ORVFProgressItem* item) override;
    void currentProgressWillChangeForItem(ORVFProgressItem* item) override;

private:
    struct Display {
        bool visible = false;
        bool indeterminate = false;
        double currentValue = 0;
        double minValue = 0;
        double maxValue = 0;
        std::optional<QString> message;
    };

    bool isShownItem(const ORVFProgressItem* item) const;
    void setDisplay(const Display& display);
    void tellDelegate();

    const std::shared_ptr<ORVFProgressDisplayScheduler> m_scheduler;
    orv::Guarded<Display> m_display;
    orv::Guarded<std::weak_ptr<ORVFProgressIndicatorDelegate>> m_delegate;
    // Inside the indicator queue only:
    std::optional<ORVFProgressDisplayScheduler::Token> m_displayTimer;
    qint64 m_displayTimerCounter = 0;
    QList<ORVFProgressItemRef> m_progressItems;
};
