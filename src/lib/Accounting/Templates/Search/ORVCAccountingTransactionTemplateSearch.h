#pragma once
// Turns the text typed into the template list's search field into a predicate over transaction
// templates: every word is looked for (case and diacritics ignored) in titles, notes, the full
// names of the line-item templates' accounts and their memos; words made of digits and points
// are looked for in the amounts instead. A template matches when any word matches any field.
// The predicate walks derived key paths, so it is meant for filtering objects in memory.

#include "Accounting/ORVAccountingExport.h"
#include "platform/predicate/Predicate.h"

#include <QMutex>
#include <QString>

class ORV_ACCOUNTING_EXPORT ORVCAccountingTransactionTemplateSearchSpecification {
public:
    QString text() const;
    void setText(const QString& text);
    // Built anew from the text on every call; no words match no template.
    orv::Predicate predicate() const;

private:
    mutable QMutex m_mutex; // the text may be set from any thread
    QString m_text;
};
