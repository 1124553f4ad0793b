#pragma once
// Objects that write themselves into keyed archives (see KeyedArchiver.h). Reading them back is
// a decoder function registered with the unarchiver under the class name (KeyedUnarchiver.h).
//
// An archivable object travels in a QVariant as an `orv::CodingRef`, or as an `orv::ObjectRef`
// when the object also takes part in key-value coding.

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace orv {

// The archive format's version, written as "$version" and required when reading.
inline constexpr qint64 kKeyedArchiveVersion = 100000;
// Dates are archived as seconds since 2001-01-01T00:00:00Z; this is that instant in Unix milliseconds.
inline constexpr qint64 kKeyedArchiveReferenceDateMSecs = 978307200000LL;

class KeyedArchiver;

class KeyedCoding {
public:
    virtual ~KeyedCoding() = default;
    // The class name written into archives; other clients read archives by these names.
    virtual QString archivedClassName() const = 0;
    // The class and its bases, most derived first.
    virtual QStringList archivedClassHierarchy() const { return {archivedClassName(), QStringLiteral("NSObject")}; }
    virtual void encodeWithCoder(KeyedArchiver& coder) const = 0;
};

using CodingRef = std::shared_ptr<KeyedCoding>;

// Marks a list to be archived as a set (the platform's "NSSet"); sets read back as lists.
struct KeyedArchiveSet {
    QVariantList members;
};

} // namespace orv

Q_DECLARE_METATYPE(orv::CodingRef)
Q_DECLARE_METATYPE(orv::KeyedArchiveSet)
