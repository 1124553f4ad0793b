/*
 * Keeps a tree of progress values in which a node follows at most one current child, so the root
 * reports the numbers of the deepest running part. A change is bracketed by a "will" and a "did"
 * notice that goes to the parent, or from a root to its indicator; a parent passes a notice on
 * only if it comes from its current child. Parents own their children, while the links to the
 * parent, the current child and the indicator are weak. One lock guards all the trees, so a notice
 * climbs and reaches the indicator while the tree stands still.
 */
#include "Foundation/Progress/ORVFProgressItem.h"

#include "Foundation/Progress/ORVFProgressIndicator.h"

namespace {
using Locker = std::lock_guard<std::recursive_mutex>;
}

ORVFProgressItemRef ORVFProgressItem::create()
{
    return std::make_shared<ORVFProgressItem>();
}

// One lock for all items, as a change in one node is read and reported through its ancestors. It
// is recursive because notices and nested getters take it again on the same thread.
std::recursive_mutex& ORVFProgressItem::progressLock()
{
    static std::recursive_mutex lock;
    return lock;
}

double ORVFProgressItem::value() const
{
    Locker lock(progressLock());
    return m_value;
}

// Stores the number as given, without clamping or sending notices, like setMinValue and
// setMaxValue. Use updateValue for a change that should reach the indicator.
void ORVFProgressItem::setValue(double value)
{
    Locker lock(progressLock());
    m_value = value;
}

double ORVFProgressItem::minValue() const
{
    Locker lock(progressLock());
    return m_minValue;
}

void ORVFProgressItem::setMinValue(double value)
{
    Locker lock(progressLock());
    m_minValue = value;
}

double ORVFProgressItem::maxValue() const
{
    Locker lock(progressLock());
    return m_maxValue;
}

void ORVFProgressItem::setMaxValue(double value)
{
    Locker lock(progressLock());
    m_maxValue = value;
}

std::optional<QString> ORVFProgressItem::message() const
{
    Locker lock(progressLock());
    return m_message;
}

void ORVFProgressItem::setMessage(const std::optional<QString>& message)
{
    Locker lock(progressLock());
    // An equal message sends no notice and so causes no refresh.
    if (message == m_message)
        return;
    progressValuesWillChange();
    m_message = message;
    progressValuesDidChange();
}

bool ORVFProgressItem::isIndeterminate() const
{
    Locker lock(progressLock());
    return m_indeterminate;
}

void ORVFProgressItem::setIndeterminate(bool indeterminate)
{
    Locker lock(progressLock());
    if (indeterminate == m_indeterminate)
        return;
    progressValuesWillChange();
    m_indeterminate = indeterminate;
    progressValuesDidChange();
}

std::shared_ptr<ORVFProgressIndicator> ORVFProgressItem::currentIndicator() const
{
    Locker lock(progressLock());
    return m_currentIndicator.lock();
}

void ORVFProgressItem::setCurrentIndicator(const std::shared_ptr<ORVFProgressIndicator>& indicator)
{
    Locker lock(progressLock());
    if (indicator == m_currentIndicator.lock())
        return;
    // For a root, this notice goes to the old indicator and the one after the assignment to the
    // new; with none on either side, that notice is dropped.
    progressValuesWillChange();
    m_currentIndicator = indicator;
    progressValuesDidChange();
}

QList<ORVFProgressItemRef> ORVFProgressItem::children() const
{
    Locker lock(progressLock());
    return m_children;
}

ORVFProgressItemRef ORVFProgressItem::parent() const
{
    Locker lock(progressLock());
    return m_parent.lock();
}

// Sets only the upward link; the parent's list of children is left as it is.
void ORVFProgressItem::setParent(const ORVFProgressItemRef& parent)
{
    Locker lock(progressLock());
    m_parent = parent;
}

ORVFProgressItemRef ORVFProgressItem::currentChild() const
{
    Locker lock(progressLock());
    return m_currentChild.lock();
}

void ORVFProgressItem::setCurrentChild(const ORVFProgressItemRef& child)
{
    Locker lock(progressLock());
    m_currentChild = child;
}

// Follows the current children down to the last one and answers with its message. A running child
// without a message gives no value; the parent's message is not used instead. The other current...
// getters descend in the same way.
std::optional<QString> ORVFProgressItem::currentMessage() const
{
    Locker lock(progressLock());
    const ORVFProgressItemRef child = m_currentChild.lock();
    return child ? child->currentMessage() : m_message;
}

bool ORVFProgressItem::currentIndeterminate() const
{
    Locker lock(progressLock());
    const ORVFProgressItemRef child = m_currentChild.lock();
    return child ? child->currentIndeterminate() : m_indeterminate;
}

double ORVFProgressItem::currentValue() const
{
    Locker lock(progressLock());
    const ORVFProgressItemRef child = m_currentChild.lock();
    return child ? child->currentValue() : m_value;
}

double ORVFProgressItem::currentMinValue() const
{
    Locker lock(progressLock());
    const ORVFProgressItemRef child = m_currentChild.lock();
    return child ? child->currentMinValue() : m_minValue;
}

double ORVFProgressItem::currentMaxValue() const
{
    Locker lock(progressLock());
    const ORVFProgressItemRef child = m_currentChild.lock();
    return child ? child->currentMaxValue() : m_maxValue;
}

void ORVFProgressItem::updateValue(double value, double min, double max)
{
    Locker lock(progressLock());
    if (value == m_value && min == m_minValue && max == m_maxValue)
        return;
    progressValuesWillChange();
    // The new bounds are stored before clamping, so the value is held to the new range: going from
    // 0 to 10 up to 0 to 20 with the value 15 keeps 15, where the old maximum would have cut it to
    // 10.
    m_minValue = min;
    m_maxValue = max;
    m_value = value;
    clamp();
    progressValuesDidChange();
}

void ORVFProgressItem::updateValue(double value)
{
    Locker lock(progressLock());
    // Compares the value as passed, before clamping: with a maximum of 10 already reached, passing
    // 12 still sends both notices although the stored value stays 10.
    if (value == m_value)
        return;
    progressValuesWillChange();
    m_value = value;
    clamp();
    progressValuesDidChange();
}

// Sends notices even when the delta is 0 or clamping undoes it.
void ORVFProgressItem::updateValueByIncrement(double delta)
{
    Locker lock(progressLock());
    progressValuesWillChange();
    m_value += delta;
    clamp();
    progressValuesDidChange();
}

// In a range of 0 to 10, -3 becomes 0 and 12 becomes 10. The negated comparison also turns a NaN
// value into the minimum. The maximum is applied last, so with a minimum of 5 and a maximum of 3
// the result is 3.
void ORVFProgressItem::clamp()
{
    if (!(m_value > m_minValue))
        m_value = m_minValue;
    if (m_maxValue < m_value)
        m_value = m_maxValue;
}

ORVFProgressItemRef ORVFProgressItem::childProgressWithTotalCount(double count)
{
    ORVFProgressItemRef child = create();
    // Set without the lock, as no other thread can see the child yet.
    child->m_maxValue = count;
    Locker lock(progressLock());
    // Weak, since m_children owns the child; the new child is not made current, so what the tree
    // reports does not change yet.
    child->m_parent = weak_from_this();
    m_children.append(child);
    return child;
}

void ORVFProgressItem::makeChildCurrent(const ORVFProgressItemRef& child)
{
    Locker lock(progressLock());
    // Accepts only this item's own children; null is allowed and makes the item report its own
    // values again.
    if (child && !m_children.contains(child))
        return;
    if (child == m_currentChild.lock())
        return;
    // Must come before the assignment: the indicator takes its snapshot of the old running part
    // during this call.
    currentProgressWillChange();
    m_currentChild = child;
    currentProgressDidChange();
}

void ORVFProgressItem::addToIndicator()
{
    Locker lock(progressLock());
    const ORVFProgressItemRef self = shared_from_this();
    if (const ORVFProgressItemRef parent = m_parent.lock()) {
        parent->makeChildCurrent(self);
        return;
    }
    const std::shared_ptr<ORVFProgressIndicator> indicator = m_currentIndicator.lock();
    if (indicator && !indicator->isDisplayingProgressItem(self))
        indicator->displayProgressItem(self);
}

void ORVFProgressItem::removeFromIndicator()
{
    Locker lock(progressLock());
    // Keeps the item alive while the parent's list or the indicator's stack drops what may be the
    // last other reference.
    const ORVFProgressItemRef self = shared_from_this();
    if (const ORVFProgressItemRef parent = m_parent.lock()) {
        parent->makeChildCurrent(nullptr);
        parent->m_children.removeAll(self);
        m_parent.reset();
        return;
    }
    if (const std::shared_ptr<ORVFProgressIndicator> indicator = m_currentIndicator.lock())
        indicator->removeProgressItem(self);
}

// A parent takes precedence, so the indicator is asked only for a root. Both links are weak, so
// the caller's `keepAlive` holds the target until the notice has been delivered.
ORVFProgressObservation* ORVFProgressItem::observer(std::shared_ptr<ORVFProgressObservation>& keepAlive) const
{
    if (ORVFProgressItemRef parent = m_parent.lock())
        keepAlive = std::move(parent);
    else
        keepAlive = m_currentIndicator.lock();
    return keepAlive.get();
}

void ORVFProgressItem::progressValuesWillChange()
{
    Locker lock(progressLock());
    std::shared_ptr<ORVFProgressObservation> keepAlive;
    if (ORVFProgressObservation* target = observer(keepAlive))
        target->progressValuesWillChangeForItem(this);
}

void ORVFProgressItem::progressValuesDidChange()
{
    Locker lock(progressLock());
    std::shared_ptr<ORVFProgressObservation> keepAlive;
    if (ORVFProgressObservation* target = observer(keepAlive))
        target->progressValuesDidChangeForItem(this);
}

void ORVFProgressItem::currentProgressWillChange()
{
    Locker lock(progressLock());
    std::shared_ptr<ORVFProgressObservation> keepAlive;
    if (ORVFProgressObservation* target = observer(keepAlive))
        target->currentProgressWillChangeForItem(this);
}

void ORVFProgressItem::currentProgressDidChange()
{
    Locker lock(progressLock());
    std::shared_ptr<ORVFProgressObservation> keepAlive;
    if (ORVFProgressObservation* target = observer(keepAlive))
        target->currentProgressDidChangeForItem(this);
}

bool ORVFProgressItem::isCurrentChild(const ORVFProgressItem* item) const
{
    // Without the null test, a null item would match when there is no current child, because both
    // pointers would then be null.
    return item && m_currentChild.lock().get() == item;
}

void ORVFProgressItem::progressValuesWillChangeForItem(ORVFProgressItem* item)
{
    Locker lock(progressLock());
    // Changes in a child that is not current do not affect what this item reports, so they stop
    // here. Passing one on names this item as the sender, so the indicator ends up receiving the
    // root, the item it compares with the top of its stack.
    if (isCurrentChild(item))
        progressValuesWillChange();
}

void ORVFProgressItem::progressValuesDidChangeForItem(ORVFProgressItem* item)
{
    Locker lock(progressLock());
    if (isCurrentChild(item))
        progressValuesDidChange();
}

void ORVFProgressItem::currentProgressDidChangeForItem(ORVFProgressItem* item)
{
    Locker lock(progressLock());
    if (isCurrentChild(item))
        currentProgressDidChange();
}

void ORVFProgressItem::currentProgressWillChangeForItem(ORVFProgressItem* item)
{
    // Passed up before the change takes effect, so that the snapshot at the root still descends to
    // the old running part.
    Locker lock(progressLock());
    if (isCurrentChild(item))
        currentProgressWillChange();
}
