// Observation machinery behind KeyValueObserving.h and the observing members of KeyValueCoding.
//
// Each observed object keeps an ObservationInfo: the observations registered on it and, per
// key, the listeners that hear its will/did-change notices. An observation of "a.b.c" is a
// chain of links: one listens to "a" on the object, the next to "b" on the current value of
// "a", and so on; when a link's value changes, the links below it move to the new value. A key
// with dependent key paths gets extra links (on the same object) whose changes count as
// changes of that key. Each link reports to its owner (the link above it or the observation),
// and the observation turns the notices into KeyValueChange values for its observer.

#include "platform/KeyValueCoding.h"

#include "platform/LogCategory.h"

#include <QDebug>
#include <QHash>

#include <utility>

namespace orv {

namespace {

// Dependent keys may depend on further keys; this bounds the expansion of a cycle.
constexpr int kMaximumDependencyDepth = 16;

struct KeyChange {
    KeyValueChangeKind kind = KeyValueChangeKind::Setting;
    QList<qsizetype> indexes;
};

class KeyListener {
public:
    virtual ~KeyListener() = default;
    virtual void keyWillChange(const KeyChange& change) = 0;
    virtual void keyDidChange(const KeyChange& change) = 0;
    // The observed object is being destroyed.
    virtual void targetGone() = 0;
};

class KeyPathLink;

class LinkOwner {
public:
    virtual ~LinkOwner() = default;
    // `terminal`: the change is of the observed path's last key on its last object.
    virtual void linkWillChange(const KeyPathLink* from, const KeyChange& change, bool terminal) = 0;
    virtual void linkDidChange(const KeyPathLink* from, const KeyChange& change, bool terminal) = 0;
};

QString firstKey(const QString& keyPath)
{
    const qsizetype dot = keyPath.indexOf(QLatin1Char('.'));
    return dot < 0 ? keyPath : keyPath.left(dot);
}

QString restOfPath(const QString& keyPath)
{
    const qsizetype dot = keyPath.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : keyPath.mid(dot + 1);
}

} // namespace

class ObservationInfo {
public:
    static ObservationInfo& of(KeyValueCoding* object) { return object->observationInfo(); }

    void addListener(const QString& key, const std::shared_ptr<KeyListener>& listener)
    {
        if (!m_closing)
            m_listeners[key].append(listener);
    }

    void removeListener(const QString& key, const KeyListener* listener)
    {
        if (m_closing)
            return;
        auto it = m_listeners.find(key);
        if (it == m_listeners.end())
            return;
        it->removeIf([listener](const std::shared_ptr<KeyListener>& entry) { return entry.get() == listener; });
        if (it->isEmpty())
            m_listeners.erase(it);
    }

    QList<std::shared_ptr<KeyListener>> listenersFor(const QString& key) const { return m_listeners.value(key); }

    bool closing() const { return m_closing; }
    QList<std::shared_ptr<KeyValueObservation>>& observations() { return m_observations; }

    // The object is going away: its observations end and links on it let go of it.
    void close();

private:
    bool m_closing = false;
    QHash<QString, QList<std::shared_ptr<KeyListener>>> m_listeners;
    QList<std::shared_ptr<KeyValueObservation>> m_observations;
};

namespace {

class KeyPathLink : public KeyListener, public LinkOwner, public std::enable_shared_from_this<KeyPathLink> {
public:
    KeyPathLink(LinkOwner* owner, QString key, QString rest, bool dependent, int depth)
        : m_owner(owner), m_key(std::move(key)), m_rest(std::move(rest)), m_dependent(dependent), m_depth(depth)
    {
    }

    void attach(KeyValueCoding* target)
    {
        m_target = target;
        ObservationInfo::of(target).addListener(m_key, shared_from_this());
        attachDependents(m_target->keyPathsForValuesAffectingValueForKey(m_key));
        attachChild();
    }

    // Moves the link, its dependents and the links below it onto `target` (or onto the objects
    // now reached from it), keeping the link objects: when an object along a path is replaced,
    // which is what a reused row does to every path through its represented object, the chain
    // is re-pointed instead of being taken down and made again. The listeners end up where a
    // fresh attach would put them, last in each key's list.
    void retarget(KeyValueCoding* target)
    {
        if (m_target)
            ObservationInfo::of(m_target).removeListener(m_key, this);
        m_target = target;
        ObservationInfo::of(target).addListener(m_key, shared_from_this());
        retargetDependents();
        reattachChild();
    }

    bool hasTarget() const { return m_target != nullptr; }

    // The value of the rest of the observed path from this link's object. The objects are read
    // key by key as a key path is read, but without splitting the path again: as long as each
    // key answers the object the link below already follows, the walk goes on along the links;
    // anywhere else the rest is read as a key path from the value found.
    QVariant valueAlongPath() const
    {
        if (m_rest.isEmpty())
            return m_target->valueForKey(m_key);
        const QVariant value = m_target->valueForKey(m_key);
        if (m_child && m_child->m_target) {
            const ObjectRef next = objectFromVariant(value);
            if (next.get() == m_child->m_target)
                return m_child->valueAlongPath();
        }
        return valueForKeyPath(value, m_rest);
    }

    void detach()
    {
        if (m_target)
            ObservationInfo::of(m_target).removeListener(m_key, this);
        m_target = nullptr;
        detachBelow();
    }

    void keyWillChange(const KeyChange& change) override
    {
        if (m_target)
            m_owner->linkWillChange(this, change, isTerminal());
    }

    void keyDidChange(const KeyChange& change) override
    {
        if (!m_target)
            return;
        reattachChild();
        m_owner->linkDidChange(this, change, isTerminal());
    }

    void targetGone() override
    {
        m_target = nullptr;
        detachBelow();
    }

    void linkWillChange(const KeyPathLink* from, const KeyChange& change, bool terminal) override
    {
        if (!m_target)
            return;
        if (from == m_child.get())
            m_owner->linkWillChange(this, change, terminal);
        else
            m_owner->linkWillChange(this, KeyChange{}, isTerminal());
    }

    void linkDidChange(const KeyPathLink* from, const KeyChange& change, bool terminal) override
    {
        if (!m_target)
            return;
        if (from == m_child.get()) {
            m_owner->linkDidChange(this, change, terminal);
            return;
        }
        reattachChild();
        m_owner->linkDidChange(this, KeyChange{}, isTerminal());
    }

private:
    bool isTerminal() const { return !m_dependent && m_rest.isEmpty(); }

    void attachDependents(const QStringList& paths)
    {
        m_dependentPaths = paths;
        if (paths.isEmpty())
            return;
        if (m_depth >= kMaximumDependencyDepth) {
            qCWarning(orvPlatformLog).noquote()
                << QStringLiteral("%1: the keys affecting \"%2\" depend on each other in a cycle").arg(m_target->className(), m_key);
            return;
        }
        for (const QString& path : paths) {
            auto link = std::make_shared<KeyPathLink>(this, firstKey(path), restOfPath(path), true, m_depth + 1);
            m_dependents.append(link);
            link->attach(m_target);
        }
    }

    void attachChild()
    {
        if (m_rest.isEmpty())
            return;
        const ObjectRef next = objectFromVariant(m_target->valueForKey(m_key));
        if (!next)
            return;
        m_child = std::make_shared<KeyPathLink>(this, firstKey(m_rest), restOfPath(m_rest), m_dependent, m_depth);
        m_child->attach(next.get());
    }

    // The dependents on the new object: the same paths keep their links (re-pointed), other
    // paths get new ones.
    void retargetDependents()
    {
        const QStringList paths = m_target->keyPathsForValuesAffectingValueForKey(m_key);
        if (!paths.isEmpty() && m_dependents.size() == paths.size() && paths == m_dependentPaths) {
            for (const auto& dependent : std::as_const(m_dependents))
                dependent->retarget(m_target);
            return;
        }
        for (const auto& dependent : std::exchange(m_dependents, {}))
            dependent->detach();
        attachDependents(paths);
    }

    // After the value of the key changed: the link below follows the object it answers now.
    void reattachChild()
    {
        const ObjectRef next = m_rest.isEmpty() ? nullptr : objectFromVariant(m_target->valueForKey(m_key));
        if (!next) {
            if (m_child)
                std::exchange(m_child, nullptr)->detach();
            return;
        }
        if (m_child) {
            m_child->retarget(next.get());
            return;
        }
        m_child = std::make_shared<KeyPathLink>(this, firstKey(m_rest), restOfPath(m_rest), m_dependent, m_depth);
        m_child->attach(next.get());
    }

    void detachBelow()
    {
        if (m_child)
            std::exchange(m_child, nullptr)->detach();
        for (const auto& dependent : std::exchange(m_dependents, {}))
            dependent->detach();
    }

    LinkOwner* m_owner;
    QString m_key;
    QString m_rest;
    bool m_dependent;
    int m_depth;
    KeyValueCoding* m_target = nullptr;
    std::shared_ptr<KeyPathLink> m_child;
    QList<std::shared_ptr<KeyPathLink>> m_dependents;
    QStringList m_dependentPaths; // what m_dependents were made for
};

QVariantList elementsAt(const QVariant& list, const QList<qsizetype>& indexes)
{
    const QVariantList elements = list.toList();
    QVariantList picked;
    for (const qsizetype index : indexes) {
        if (index >= 0 && index < elements.size())
            picked.append(elements.at(index));
    }
    return picked;
}

bool isToManyChange(const KeyChange& change, bool terminal)
{
    return terminal && change.kind != KeyValueChangeKind::Setting;
}

} // namespace

class KeyValueObservation : public LinkOwner, public std::enable_shared_from_this<KeyValueObservation> {
public:
    KeyValueObservation(KeyValueCoding* target, KeyValueObserver* observer, QString keyPath, KeyValueObservingOptions options,
                        void* context)
        : m_target(target), m_observer(observer), m_keyPath(std::move(keyPath)), m_options(options), m_context(context)
    {
    }

    bool matches(const KeyValueObserver* observer, const QString& keyPath, const void* const* context) const
    {
        return m_active && m_observer == observer && m_keyPath == keyPath && (!context || *context == m_context);
    }

    void start()
    {
        ObservationInfo::of(m_target).observations().append(shared_from_this());
        m_observer->m_observations.append(weak_from_this());
        m_root = std::make_shared<KeyPathLink>(this, firstKey(m_keyPath), restOfPath(m_keyPath), false, 0);
        m_root->attach(m_target);
        if (m_options & KeyValueObservingOptionInitial) {
            KeyValueChange change;
            if (m_options & KeyValueObservingOptionNew)
                change.newValue = currentValue();
            deliver(change);
        }
    }

    // Ends the observation at the observer's or the caller's wish.
    void end()
    {
        if (!m_active)
            return;
        m_active = false;
        m_root->detach();
        ObservationInfo::of(m_target).observations().removeIf(
            [this](const std::shared_ptr<KeyValueObservation>& entry) { return entry.get() == this; });
        m_observer->m_observations.removeIf([this](const std::weak_ptr<KeyValueObservation>& entry) {
            const auto locked = entry.lock();
            return !locked || locked.get() == this;
        });
    }

    // The observed object is being destroyed.
    void targetGone()
    {
        if (!m_active)
            return;
        m_active = false;
        m_root->targetGone();
        m_observer->m_observations.removeIf([this](const std::weak_ptr<KeyValueObservation>& entry) {
            const auto locked = entry.lock();
            return !locked || locked.get() == this;
        });
    }

    void linkWillChange(const KeyPathLink*, const KeyChange& change, bool terminal) override
    {
        if (!m_active)
            return;
        QVariant old;
        if (m_options & KeyValueObservingOptionOld) {
            old = currentValue();
            if (isToManyChange(change, terminal))
                old = change.kind == KeyValueChangeKind::Insertion ? QVariant() : QVariant(elementsAt(old, change.indexes));
        }
        m_pendingOldValues.append(old);
        if (m_options & KeyValueObservingOptionPrior) {
            KeyValueChange notice = describe(change, terminal);
            notice.oldValue = old;
            notice.isPrior = true;
            deliver(notice);
        }
    }

    void linkDidChange(const KeyPathLink*, const KeyChange& change, bool terminal) override
    {
        if (!m_active)
            return;
        KeyValueChange notice = describe(change, terminal);
        if (!m_pendingOldValues.isEmpty())
            notice.oldValue = m_pendingOldValues.takeLast();
        if (m_options & KeyValueObservingOptionNew) {
            notice.newValue = currentValue();
            if (isToManyChange(change, terminal))
                notice.newValue =
                    change.kind == KeyValueChangeKind::Removal ? QVariant() : QVariant(elementsAt(notice.newValue, change.indexes));
        }
        deliver(notice);
    }

private:
    // The value at the observed path, read along the links (the same reads as valueForKeyPath).
    QVariant currentValue() const
    {
        return m_root && m_root->hasTarget() ? m_root->valueAlongPath() : m_target->valueForKeyPath(m_keyPath);
    }

    static KeyValueChange describe(const KeyChange& change, bool terminal)
    {
        KeyValueChange notice;
        if (isToManyChange(change, terminal)) {
            notice.kind = change.kind;
            notice.indexes = change.indexes;
        }
        return notice;
    }

    void deliver(const KeyValueChange& change)
    {
        if (m_active)
            m_observer->observeValueForKeyPath(m_keyPath, m_target, change, m_context);
    }

    KeyValueCoding* m_target;
    KeyValueObserver* m_observer;
    QString m_keyPath;
    KeyValueObservingOptions m_options;
    void* m_context;
    bool m_active = true;
    std::shared_ptr<KeyPathLink> m_root;
    QVariantList m_pendingOldValues;
};

void ObservationInfo::close()
{
    m_closing = true;
    for (const auto& observation : std::exchange(m_observations, {}))
        observation->targetGone();
    for (const auto& listeners : std::exchange(m_listeners, {})) {
        for (const auto& listener : listeners)
            listener->targetGone();
    }
}

KeyValueObserver::~KeyValueObserver()
{
    for (const auto& entry : std::exchange(m_observations, {})) {
        if (const auto observation = entry.lock())
            observation->end();
    }
}

// ---- The observing members of KeyValueCoding ----

KeyValueCoding::KeyValueCoding() = default;

KeyValueCoding::KeyValueCoding(const KeyValueCoding& other) : std::enable_shared_from_this<KeyValueCoding>(other) {}

KeyValueCoding& KeyValueCoding::operator=(const KeyValueCoding&)
{
    return *this;
}

KeyValueCoding::~KeyValueCoding()
{
    if (m_observationInfo)
        m_observationInfo->close();
}

ObservationInfo& KeyValueCoding::observationInfo()
{
    if (!m_observationInfo)
        m_observationInfo = std::make_unique<ObservationInfo>();
    return *m_observationInfo;
}

void KeyValueCoding::addObserver(KeyValueObserver* observer, const QString& keyPath, KeyValueObservingOptions options, void* context)
{
    if (!observer || keyPath.isEmpty()) {
        qCWarning(orvPlatformLog).noquote() << QStringLiteral("%1: an observation needs an observer and a key path").arg(className());
        return;
    }
    if (m_observationInfo && m_observationInfo->closing())
        return;
    std::make_shared<KeyValueObservation>(this, observer, keyPath, options, context)->start();
}

bool KeyValueCoding::removeObserver(KeyValueObserver* observer, const QString& keyPath, void* context)
{
    if (!m_observationInfo)
        return false;
    const auto& observations = m_observationInfo->observations();
    for (auto it = observations.crbegin(); it != observations.crend(); ++it) {
        if ((*it)->matches(observer, keyPath, &context)) {
            const auto observation = *it;
            observation->end();
            return true;
        }
    }
    return false;
}

bool KeyValueCoding::removeObserver(KeyValueObserver* observer, const QString& keyPath)
{
    if (!m_observationInfo)
        return false;
    const auto& observations = m_observationInfo->observations();
    for (auto it = observations.crbegin(); it != observations.crend(); ++it) {
        if ((*it)->matches(observer, keyPath, nullptr)) {
            const auto observation = *it;
            observation->end();
            return true;
        }
    }
    return false;
}

qsizetype KeyValueCoding::observationCount() const
{
    return m_observationInfo ? m_observationInfo->observations().size() : 0;
}

void KeyValueCoding::willChangeValueForKey(const QString& key)
{
    willChange(KeyValueChangeKind::Setting, {}, key);
}

void KeyValueCoding::didChangeValueForKey(const QString& key)
{
    didChange(KeyValueChangeKind::Setting, {}, key);
}

void KeyValueCoding::willChange(KeyValueChangeKind kind, const QList<qsizetype>& indexes, const QString& key)
{
    if (!m_observationInfo)
        return;
    const KeyChange change{kind, indexes};
    // A const snapshot: listeners may come and go while they hear of the change, and iterating a
    // non-const copy would detach it from the object's list (a copy of every listener).
    const QList<std::shared_ptr<KeyListener>> listeners = m_observationInfo->listenersFor(key);
    for (const auto& listener : listeners)
        listener->keyWillChange(change);
}

void KeyValueCoding::didChange(KeyValueChangeKind kind, const QList<qsizetype>& indexes, const QString& key)
{
    if (!m_observationInfo)
        return;
    const KeyChange change{kind, indexes};
    // A const snapshot: listeners may come and go while they hear of the change, and iterating a
    // non-const copy would detach it from the object's list (a copy of every listener).
    const QList<std::shared_ptr<KeyListener>> listeners = m_observationInfo->listenersFor(key);
    for (const auto& listener : listeners)
        listener->keyDidChange(change);
}

} // namespace orv
