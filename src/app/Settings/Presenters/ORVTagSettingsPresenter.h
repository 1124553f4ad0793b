#pragma once
// What the tag settings page knows of the model: the document engine's main-queue context, the
// rows (the tags by name, compared without case, narrowed by "name contains" ignoring case and
// accents), the names and ids the page asks for, and its commit (a failed one discards the
// context's pending changes). Main thread only.

#include "Shell/Public/ORVDocumentAccess.h"

#include "platform/KeyValueCoding.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class ORVCAccountingContext;
class ORVCAccountingTag;
namespace orv {
class Error;
}

// One row: the tag, with its "name" for the layout.
class ORVTagSettingsRow : public orv::KeyValueCoding {
public:
    explicit ORVTagSettingsRow(std::shared_ptr<ORVCAccountingTag> tag);
    QString className() const override { return QStringLiteral("ORVTagSettingsRow"); }
    const std::shared_ptr<ORVCAccountingTag>& tag() const { return m_tag; }
    QString name() const;
    // Read when the row is made: it still names a tag deleted since.
    const QString& tagID() const { return m_tagID; }
    QVariant valueForKey(const QString& key) const override;

private:
    std::shared_ptr<ORVCAccountingTag> m_tag;
    QString m_tagID;
};
using ORVTagSettingsRowRef = std::shared_ptr<ORVTagSettingsRow>;

class ORVTagSettingsPresenter {
public:
    using ContextRef = std::shared_ptr<ORVCAccountingContext>;

    const ContextRef& mainContext() const { return m_mainContext; }
    // The document's main context the page reads and edits, and the document whose write bracket
    // saves it.
    void setMainContext(const ContextRef& context, ORVDocument* document = nullptr);

    void refresh(const QString& searchString);
    const QList<ORVTagSettingsRowRef>& rows() const { return m_rows; }
    // The row of the tag of that id; -1 when none shows it.
    qsizetype rowOfTag(const QString& tagID) const;
    QStringList tagIDsOfRows(const QList<qsizetype>& rows) const;
    QString nameOfRow(qsizetype row) const;
    static QString tagID(const std::shared_ptr<ORVCAccountingTag>& tag);

    // Commits the main context; on failure discards its pending changes.
    bool commit(orv::Error* error);

private:
    ContextRef m_mainContext;
    ORVDocumentAccess m_access{nullptr};
    QList<ORVTagSettingsRowRef> m_rows;
};
