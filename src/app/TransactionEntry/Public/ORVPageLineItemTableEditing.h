#pragma once
// The editing bracket of a page's line-item table (a report's, the Find page's): the page makes
// the writing context the table edits in, a kept edit is committed through the page's write
// path under the action's name ("Edit Transaction" when it has none), and the page is refreshed
// before the table hears the outcome. A failed commit drops the edit and the page tells the user
// why; so does a document that refuses the edit's context (read-only, or closing). The page may go
// away while an edit is open: the bracket then answers the edit as failed.
#include "TransactionEntry/Public/ORVLineItemTableModel.h"

#include "platform/Error.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class ORVViewController;

class ORVPageLineItemTableEditing final : public ORVLineItemTableEditing {
public:
    using ContextMaker = std::function<std::shared_ptr<ORVCAccountingContext>()>;
    using Committer = std::function<orv::Error(const std::shared_ptr<ORVCAccountingContext>& context, const QString& actionName)>;
    using ErrorPresenter = std::function<void(const orv::Error& error)>;

    // The three calls are made only while the page lives.
    ORVPageLineItemTableEditing(ORVViewController* page, ContextMaker makeContext, Committer commit, ErrorPresenter presentError);

    std::shared_ptr<ORVCAccountingContext> contextForEditing() const override;
    void finishEditing(const std::shared_ptr<ORVCAccountingContext>& context, bool commit, const std::function<void()>& committed,
                       const std::function<void(bool)>& completion, const QString& actionName) override;

private:
    QPointer<ORVViewController> m_page;
    ContextMaker m_makeContext;
    Committer m_commit;
    ErrorPresenter m_presentError;
};
