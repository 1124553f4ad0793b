#pragma once
// A store that refuses to be written, for tests of how a failed commit reaches the user: triggers
// planted in the open document's database abort every insert, update and delete of its data tables
// with the given message, which the store's error then carries (the store's own bookkeeping, the
// tables named "_…" such as the id sequences, still works, so new objects still get their ids).
// Lifted again when the object goes.
#include <QByteArray>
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

// A store whose attributes (the document's settings beside its data) cannot be written: the open
// document's attributes file in the package in use is replaced by a folder, so that every commit
// of changed attributes fails with the file system's reason ("Is a directory"), for the
// administrator the tests run as too. The file comes back when the object goes.
class AttributesRefusal {
public:
    explicit AttributesRefusal(ORVDocument& document);
    ~AttributesRefusal();
    AttributesRefusal(const AttributesRefusal&) = delete;
    AttributesRefusal& operator=(const AttributesRefusal&) = delete;

    bool planted() const { return m_planted; }
    // The attributes file's name, which the commit's error names.
    QString fileName() const;

private:
    QString m_path;
    QByteArray m_contents;
    bool m_hadFile = false;
    bool m_planted = false;
};

} // namespace apptest
