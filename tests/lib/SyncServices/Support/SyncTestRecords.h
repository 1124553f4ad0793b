#pragma once
// Record classes for the record layer's tests: an entity with a field of every type, a nested
// line record, collections of every merge policy, a subclass of the line, a merge hook and a
// validation that rejects. They declare their fields the way the accounting record classes do.

#include "SyncServices/Records/ORVCSyncEntity.h"
#include "SyncServices/Records/ORVCSyncRecord.h"

#include <QByteArray>
#include <QString>

namespace synctest {

inline const QString TransactionType = QStringLiteral("test-transaction");
inline const QString LineType = QStringLiteral("test-line");
inline const QString SpecialLineType = QStringLiteral("test-special-line");
inline const QString HookedType = QStringLiteral("test-hooked");

class Line : public ORVCSyncRecord {
public:
    explicit Line(const ORVCSyncClass& syncClass = staticSyncClass()) : ORVCSyncRecord(syncClass) {}
    static const ORVCSyncClass& staticSyncClass();

    QString memo() const { return typedValue<QString>(QStringLiteral("memo")); }
    void setMemo(const QString& memo) { setTypedValue(QStringLiteral("memo"), memo); }
    qint32 sequence() const { return typedValue<qint32>(QStringLiteral("sequence")); }
    void setSequence(qint32 sequence) { setTypedValue(QStringLiteral("sequence"), sequence); }
    bool cleared() const { return typedValue<bool>(QStringLiteral("cleared")); }
    void setCleared(bool cleared) { setTypedValue(QStringLiteral("cleared"), cleared); }

    // A line whose memo is "invalid" fails validation.
    [[nodiscard]] bool validateSelfForSync(orv::Error* error) override;
};

// A subclass of the line with a type name of its own.
class SpecialLine : public Line {
public:
    explicit SpecialLine(const ORVCSyncClass& syncClass = staticSyncClass()) : Line(syncClass) {}
    static const ORVCSyncClass& staticSyncClass();
};

class Transaction : public ORVCSyncEntity {
public:
    explicit Transaction(const QString& uniqueID, const ORVCSyncClass& syncClass = staticSyncClass()) : ORVCSyncEntity(syncClass, uniqueID)
    {
    }
    static const ORVCSyncClass& staticSyncClass();

    bool flag() const { return typedValue<bool>(QStringLiteral("flag")); }
    void setFlag(bool flag) { setTypedValue(QStringLiteral("flag"), flag); }
    qint64 count() const { return typedValue<qint64>(QStringLiteral("count")); }
    void setCount(qint64 count) { setTypedValue(QStringLiteral("count"), count); }
    quint8 smallCount() const { return typedValue<quint8>(QStringLiteral("smallCount")); }
    void setSmallCount(quint8 count) { setTypedValue(QStringLiteral("smallCount"), count); }
    quint64 subtype() const { return typedValue<quint64>(QStringLiteral("subtype")); }
    void setSubtype(quint64 subtype) { setTypedValue(QStringLiteral("subtype"), subtype); }
    qint32 rounding() const { return typedValue<qint32>(QStringLiteral("rounding")); }
    void setRounding(qint32 rounding) { setTypedValue(QStringLiteral("rounding"), rounding); }

    // A transaction named "invalid" fails validation.
    [[nodiscard]] bool validateSelfForSync(orv::Error* error) override;
};

// An entity whose "name" is merged by its own hook: the longest of the three names.
class Hooked : public ORVCSyncEntity {
public:
    explicit Hooked(const QString& uniqueID, const ORVCSyncClass& syncClass = staticSyncClass()) : ORVCSyncEntity(syncClass, uniqueID) {}
    static const ORVCSyncClass& staticSyncClass();
};

// Registers the test entity classes and their records (idempotent).
void registerClasses();

std::shared_ptr<Transaction> makeTransaction(const QString& uniqueID = QStringLiteral("T-1"));
std::shared_ptr<Line> makeLine(const QString& memo, qint32 sequence = 0);
QVariant lineValue(const QString& memo, qint32 sequence = 0);

// The compact XML of an entity, as text.
QString xmlOf(const ORVCSyncEntity& entity);
// Reads a document; fails the test on an error.
ORVCSyncEntityRef read(const QByteArray& document);
// A fixture of this folder's Fixtures directory.
QByteArray fixture(const QString& name);

} // namespace synctest
