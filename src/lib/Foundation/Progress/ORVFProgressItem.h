#pragma once
// How far a piece of work is: a message and a value within a minimum and a maximum, or an
// indeterminate state. Work with parts gives each part a child item and makes the running part
// the current child; what a tree displays is always its deepest current descendant's state.
//
// Items may be updated from any thread: all item state and every notice is guarded by one
// process-wide recursive lock, the progress lock.

#include "Foundation/ORVFoundationExport.h"
#include "Foundation/Progress/ORVFProgressObservation.h"

#include <QList>
#include <QString>
#include <mutex>

#include <memory>
#include <optional>

class ORVFProgressIndicator;
class ORVFProgressItem;
using ORVFProgressItemRef = std::shared_ptr<ORVFProgressItem>;

class ORV_FOUNDATION_EXPORT ORVFProgressItem : public ORVFProgressObservation, public std::enable_shared_from_this<ORVFProgressItem> {
public:
    // No message, range 0 to 0, value 0, determinate, no parent, children or indicator.
    static ORVFProgressItemRef create();
    ORVFProgressItem() = default;
    ORVFProgressItem(const ORVFProgressItem&) = delete;
    ORVFProgressItem& operator=(const ORVFProgressItem&) = delete;

    // The lock that guards every item and every indicator step that reads items.
    static std::recursive_mutex& progressLock();

    // Plain reads and writes without notices; change progress with the update operations.
    double value() const;
    void setValue(double value);
    double minValue() const;
    void setMinValue(double value);
    double maxValue() const;
    void setMaxValue(double value);

    std::optional<QString> message() const;
    void setMessage(const std::optional<QString>& message);
    bool isIndeterminate() const;
    void setIndeterminate(bool indeterminate);
    std::shared_ptr<ORVFProgressIndicator> currentIndicator() const;
    void setCurrentIndicator(const std::shared_ptr<ORVFProgressIndicator>& indicator);

    QList<ORVFProgressItemRef> children() const;
    ORVFProgressItemRef parent() const;
    void setParent(const ORVFProgressItemRef& parent);
    ORVFProgressItemRef currentChild() const;
    void setCurrentChild(const ORVFProgressItemRef& child);

    // The displayed values: the item's own while it has no current child, else the child's.
    std::optional<QString> currentMessage() const;
    bool currentIndeterminate() const;
    double currentValue() const;
    double currentMinValue() const;
    double currentMaxValue() const;

    void updateValue(double value, double min, double max);
    void updateValue(double value);
    void updateValueByIncrement(double delta);

    // A new child ranging 0 to `count`, value 0, appended to the children; not made current.
    ORVFProgressItemRef childProgressWithTotalCount(double count);
    // Null clears the current child; an item that is not a child is ignored.
    void makeChildCurrent(const ORVFProgressItemRef& child);
    void addToIndicator();
    void removeFromIndicator();

    void progressValuesWillChange();
    void progressValuesDidChange();
    void currentProgressWillChange();
    void currentProgressDidChange();

    void progressValuesWillChangeForItem(ORVFProgressItem* item) override;
    void progressValuesDidChangeForItem(ORVFProgressItem* item) override;
    void currentProgressDidChangeForItem(ORVFProgressItem* item) override;
    void currentProgressWillChangeForItem(ORVFProgressItem* item) override;

private:
    void clamp();
    // Whoever hears this item's notices: its parent, else its indicator (or nobody).
    ORVFProgressObservation* observer(std::shared_ptr<ORVFProgressObservation>& keepAlive) const;
    bool isCurrentChild(const ORVFProgressItem* item) const;

    bool m_indeterminate = false;
    QList<ORVFProgressItemRef> m_children;
    std::weak_ptr<ORVFProgressIndicator> m_currentIndicator;
    double m_value = 0;
    double m_minValue = 0;
    double m_maxValue = 0;
    std::optional<QString> m_message;
    std::weak_ptr<ORVFProgressItem> m_parent;
    std::weak_ptr<ORVFProgressItem> m_currentChild;
};
