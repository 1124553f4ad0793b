#pragma once
// A store that refuses to be written, for tests of how a failed commit reaches the user: triggers
// planted in the open document's database abort every insert, update and delete of its data tables
// with the given message, which the store's error then carries (the store's own bookkeeping, the
// tables named "_…" such as the id sequences, still works, so new objects still get their ids).
// Lifted again when the object goes.
#include <QString>
#include <QStringList>

class ORVDocument;

namespace apptest {

class StoreRefusal {
public:
    StoreRefusal(ORVDocument& document, const QString& message);
    ~StoreRefusal();
    StoreRefusal(const StoreRefusal&) = delete;
    StoreRefusal& operator=(const StoreRefusal&) = delete;

    // Whether the triggers are in place (false when the document has no database).
    bool planted() const { return !m_triggers.isEmpty(); }

private:
    QString m_path;
    QStringList m_triggers;
};

} // namespace apptest
