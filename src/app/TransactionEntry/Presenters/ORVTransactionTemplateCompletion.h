#pragma once
// The memorized transactions a title field completes from: the templates active at the start of
// the current month, less those with a schedule (when asked) and those touching ignored accounts,
// in title order (case-insensitive, case breaking ties). Titles match ignoring case, diacritics
// and character width. The candidates are read once and kept until a setting changes.
// Main thread; the context is the editor's main-queue context.

#include "platform/Date.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ORVCAccountingContext;
class ORVCAccountingTransactionTemplate;

class ORVTransactionTemplateCompletion {
public:
    using TemplateRef = std::shared_ptr<ORVCAccountingTransactionTemplate>;

    void setAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context);
    const std::shared_ptr<ORVCAccountingContext>& accountingContext() const { return m_context; }
    void setIgnoredAccounts(const QStringList& accountIDs);
    const QStringList& ignoredAccounts() const { return m_ignoredAccounts; }
    void setIgnoreScheduledTransactionTemplates(bool ignore);
    bool ignoreScheduledTransactionTemplates() const { return m_ignoreScheduled; }
    // The clock the effective month is taken from (the current time by default).
    void setClock(std::function<orv::Date()> clock);
    // Forgets the candidates; the next question reads them again.
    void invalidate() { m_loaded = false; }

    const QList<TemplateRef>& orderedTransactionTemplates();
    // The template whose title equals the text (one leading and one trailing blank dropped);
    // with partial matching, else the first whose title begins with the text (only its leading
    // blank dropped). Null when none.
    TemplateRef transactionTemplateForTitle(const QString& title, bool partialMatch);
    // The titles that begin with the partial text, in candidate order; all of them for an empty one.
    QStringList transactionTemplateTitlesForPartialString(const QString& partial);

    // The form titles are compared in: case, diacritics and character width folded.
    static QString foldedTitle(const QString& title);

private:
    void load();

    std::shared_ptr<ORVCAccountingContext> m_context;
    QStringList m_ignoredAccounts;
    bool m_ignoreScheduled = false;
    std::function<orv::Date()> m_clock;
    QList<TemplateRef> m_templates;
    QStringList m_foldedTitles; // of m_templates, in their order
    bool m_loaded = false;
};
