#pragma once
// A property bag: all of an object's state is one dictionary, copied and compared as a whole.
// Key-value coding of any key the class does not declare reads and writes the dictionary, so
// typed accessors of subclasses and generic code see the same data.
//
// Subclasses add typed accessors over fixed keys, and override className() and makeInstance()
// so that copies and archives keep their class.
//
// The archived form is one keyed entry: "data" holding the dictionary.

#include "Foundation/ORVFoundationExport.h"
#include "platform/KeyValueCoding.h"
#include "platform/KeyedCoding.h"

#include <functional>

#include <QVariantMap>

#include <memory>

namespace orv {
class KeyedUnarchiver;
}

class ORV_FOUNDATION_EXPORT ORVFSerializableObject : public orv::KeyValueCoding, public orv::KeyedCoding {
public:
    ORVFSerializableObject() = default;
    explicit ORVFSerializableObject(const QVariantMap& data) : m_data(data) {}

    QVariantMap& data() { return m_data; }
    const QVariantMap& data() const { return m_data; }
    void setData(const QVariantMap& data) { m_data = data; }

    // "<ClassName: 0x…, data: {…}>".
    QString description() const;
    // True for the same object, or an object of the very same class (a subclass does not count)
    // with an equal dictionary.
    bool isEqual(const ORVFSerializableObject* other) const;
    // A new object of the same class with a copy of the dictionary; the values are shared.
    std::shared_ptr<ORVFSerializableObject> copy() const;

    QVariant valueForUndefinedKey(const QString& key) const override;
    // Never fails: the value is stored under the key, and an invalid (nil) value removes it.
    [[nodiscard]] bool setValueForUndefinedKey(const QVariant& value, const QString& key, orv::Error* error) override;

    QString className() const override { return QStringLiteral("ORVFSerializableObject"); }

    // Archiving: the class name is className(); the dictionary goes under "data".
    QString archivedClassName() const override { return className(); }
    QStringList archivedClassHierarchy() const override;
    void encodeWithCoder(orv::KeyedArchiver& coder) const override;
    // Reads "data" (a dictionary, or nothing) of the record the coder is reading; false when the
    // archive holds something else there.
    bool initWithCoder(orv::KeyedUnarchiver& coder);
    // Lets `unarchiver` read archives of the class named `className`, made by `make`.
    static void registerClassWithUnarchiver(orv::KeyedUnarchiver& unarchiver, const QString& className,
                                            const std::function<std::shared_ptr<ORVFSerializableObject>()>& make);

protected:
    // A new, empty object of the receiver's own class.
    virtual std::shared_ptr<ORVFSerializableObject> makeInstance() const;

private:
    QVariantMap m_data;
};
