#pragma once
// Key-value observing: observers registered on a key path of an object (see KeyValueCoding.h
// for the registration and change-notice calls) are told when the value at that path changes.
//
// Notices are synchronous, on the thread that makes the change. An object and its observers
// are used on one thread at a time (model objects inside their context's perform, views on the
// main thread). Observing walks key paths through objects: when an object along the path is
// replaced, the observation moves to the new one. Paths are not observed through lists or maps.

#include "platform/ORVPlatformExport.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace orv {

class KeyValueCoding;
class KeyValueObservation;

// What a notice carries (combine with |).
enum KeyValueObservingOption : unsigned {
    KeyValueObservingOptionNew = 0x01, // the value after the change
    KeyValueObservingOptionOld = 0x02, // the value before the change
    KeyValueObservingOptionInitial = 0x04, // one notice at once when the observation starts
    KeyValueObservingOptionPrior = 0x08, // a notice before each change as well as after it
};
using KeyValueObservingOptions = unsigned;

enum class KeyValueChangeKind {
    Setting = 1,
    Insertion = 2,
    Removal = 3,
    Replacement = 4,
};

struct KeyValueChange {
    KeyValueChangeKind kind = KeyValueChangeKind::Setting;
    // With the Old option: the value before the change; for insertion, removal and replacement
    // of a list's elements, the list of the elements removed or replaced (none for insertion).
    QVariant oldValue;
    // With the New option (never in a prior notice): the value after the change; for to-many
    // kinds, the list of the elements inserted or put in (none for removal).
    QVariant newValue;
    // The changed positions, ascending, for the to-many kinds.
    QList<qsizetype> indexes;
    // True for the notice sent before the change (Prior option).
    bool isPrior = false;
};

// Base of every observer. An observer that goes away ends its observations itself, so no
// notice ever reaches a destroyed observer.
class ORV_PLATFORM_EXPORT KeyValueObserver {
public:
    KeyValueObserver() = default;
    virtual ~KeyValueObserver();
    // Observations belong to one observer object; copies start without any.
    KeyValueObserver(const KeyValueObserver&) {}
    KeyValueObserver& operator=(const KeyValueObserver&) { return *this; }

    // Called for each change of an observed key path; `context` is the one given when the
    // observation was added, so an observer can tell its own observations apart.
    virtual void observeValueForKeyPath(const QString& keyPath, KeyValueCoding* object, const KeyValueChange& change, void* context) = 0;

private:
    friend class KeyValueObservation;
    QList<std::weak_ptr<KeyValueObservation>> m_observations;
};

} // namespace orv
