#pragma once
// The document's accounts by name for the document window's list: a sorted snapshot of the names
// (numbers inside names in numeric order), read again after every change of the document. No
// widgets: the view controller shows what it hands out.
#include "Shell/Public/ORVDocumentAccess.h"

#include <QObject>
#include <QStringList>

class ORVAccountListPresenter : public QObject {
    Q_OBJECT
public:
    explicit ORVAccountListPresenter(ORVDocumentAccess access, QObject* parent = nullptr);

    // The names as last read; empty while the document is not open.
    const QStringList& accountNames() const { return m_accountNames; }
    // Reads the names now (the presenter does so by itself after each change of the document).
    void reload();

signals:
    // The names read differ from those before.
    void accountNamesChanged();

private:
    QStringList readAccountNames() const;

    ORVDocumentAccess m_access;
    QStringList m_accountNames;
};
