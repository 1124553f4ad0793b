/*
 * Connects the editor view's fields to completions and popovers by giving the view callbacks,
 * which it runs for its fields and buttons. Each completion made this way is remembered through a
 * guarded pointer, since it lives and dies with its field. When an edit begins or ends, setContext
 * hands the presenter's current accounting context to those still alive. The destructor takes the
 * callbacks back and silences the completions that report to a delegate.
 */
#include "TransactionEntry/Controllers/ORVTransactionEditorFieldControllers.h"

#include "TransactionEntry/Controllers/ORVTagEditorController.h"
#include "TransactionEntry/Controllers/ORVTransactionEditorCostBasisMehodViewController.h"
#include "TransactionEntry/Controllers/ORVTransactionImportSourcesEditorViewController.h"
#include "TransactionEntry/Presenters/ORVTransactionEditorPresenter.h"
#include "TransactionEntry/Presenters/ORVTransactionSecurityEditorPresenter.h"
#include "TransactionEntry/Public/ORVSecurityFieldCompletion.h"
#include "TransactionEntry/Views/ORVTransactionEditorView.h"

#include "Settings/Public/ORVCategoryEditorController.h"

ORVTransactionEditorFieldControllers::ORVTransactionEditorFieldControllers(ORVTransactionEditorView* view,
                                                                           ORVTransactionEditorPresenter* presenter)
    : m_view(view), m_presenter(presenter)
{
    // Every category field completes categories and accounts of the edit's context.
    view->setCategoryFieldDecorator([this, presenter](QLineEdit* field) {
        // The field is the parent, so the controller is destroyed with it and the list below only
        // watches it.
        auto* completion = new ORVCategoryEditorController(field);
        // Controllers destroyed with their fields leave null entries; they are dropped here so
        // that the list doesn't grow as fields are remade.
        m_categoryControllers.removeAll(nullptr);
        m_categoryControllers.append(completion);
        completion->setObjectName(QStringLiteral("category-completion"));
        // A field made in the middle of an edit gets the context straight away; setContext reaches
        // it only at the next begin or end.
        completion->setAccountingContext(presenter->accountingContext());
        completion->setCategoryTextField(field);
    });
    // Every tag field completes the document's tags; its changes reach the editor view.
    view->setTagFieldDecorator([this, presenter](ORVMTokenField* field, ORVTextEditingControllerDelegate* owner) {
        auto* completion = new ORVTagEditorController(field);
        m_tagControllers.removeAll(nullptr);
        m_tagControllers.append(completion);
        completion->setObjectName(QStringLiteral("tag-completion"));
        completion->setAccountingContext(presenter->accountingContext());
        completion->setTagTokenField(field);
        // Set after the context and the field, so that this setup reports nothing to the owner.
        completion->setDelegate(owner);
        // The setter is the way back from the view to the field. It holds the controller by plain
        // pointer, so it may be called only while the field lives.
        return ORVTransactionEditorView::TagSetter([completion](const QVariantList& tags) { completion->setTags(tags); });
    });
    view->setImportSourcesPresenter([presenter](QWidget* sender) -> ORVMPopover* {
        // Looked up at each click, because the line item belongs to the edit then under way. With
        // none, no popover is shown.
        const auto lineItem = presenter->primaryAccountLineItem();
        return lineItem ? ORVTransactionImportSourcesEditorViewController::showImportSources(lineItem, sender) : nullptr;
    });
    // The security field completes the document's securities (the investments module's completion,
    // when it lent one); the editor view takes its reports.
    view->setSecurityFieldDecorator([this, presenter](QLineEdit* field, ORVTextEditingControllerDelegate* owner) {
        ORVSecurityFieldCompletion* completion = ORVSecurityFieldCompletion::makeCompletionForField(field);
        // Without a completion the view gets an empty setter and the field stays a plain text
        // field.
        if (!completion)
            return ORVTransactionEditorView::SecuritySetter();
        // The completion is used through an interface, so its QObject is what can be watched. The
        // plain pointer is valid only as long as this one isn't null.
        const QPointer<QObject> alive(completion->completionObject());
        alive->setObjectName(QStringLiteral("security-completion"));
        m_securityController = completion;
        m_securityControllerObject = alive;
        completion->setAccountingContext(presenter->accountingContext());
        completion->setDelegate(owner);
        // A name or symbol that names no security is created on the spot, in the edit's context.
        completion->setSupportsCreation(true);
        return ORVTransactionEditorView::SecuritySetter([completion, alive](const QVariant& security) {
            // The setter may be called after the field and its completion have gone; it then does
            // nothing.
            if (alive)
                completion->setSelectedSecurity(ORVTransactionSecurityEditorPresenter::securityFromCompletionObject(security));
        });
    });
    view->setCostBasisLotsPresenter([presenter](QWidget* sender, std::function<void(bool)> finished) -> ORVMPopover* {
        // With no line item the popover isn't shown and finished is never called.
        const auto lineItem = presenter->primaryAccountLineItem();
        return lineItem ? ORVTransactionEditorCostBasisMehodViewController::showSaleLotAllocation(lineItem, sender, std::move(finished))
                        : nullptr;
    });
}

// The view must still exist at this point. Its callbacks hold this object and the presenter by
// plain pointer, so they have to be removed before either goes.
ORVTransactionEditorFieldControllers::~ORVTransactionEditorFieldControllers()
{
    // The fields (and their controllers) may outlive this object in the view: they report to
    // nobody and make nothing more.
    m_view->setCategoryFieldDecorator({});
    m_view->setTagFieldDecorator({});
    m_view->setImportSourcesPresenter({});
    m_view->setCostBasisLotsPresenter({});
    m_view->setSecurityFieldDecorator({});
    if (ORVSecurityFieldCompletion* security = securityController())
        security->setDelegate(nullptr);
    for (const auto& completion : std::as_const(m_tagControllers))
        if (completion)
            completion->setDelegate(nullptr);
}

void ORVTransactionEditorFieldControllers::beginEditing()
{
    setContext();
}

void ORVTransactionEditorFieldControllers::endEditing()
{
    // Same step as at the beginning, but the presenter has ended its edit by now, so the
    // completions receive whatever context it holds afterwards. Calling this earlier would hand
    // them the old one again.
    setContext();
}

void ORVTransactionEditorFieldControllers::setContext()
{
    const auto context = m_presenter->accountingContext();
    for (const auto& completion : std::as_const(m_categoryControllers))
        if (completion)
            completion->setAccountingContext(context);
    // A field may have been destroyed since the last sweep, so each entry is checked before use.
    for (const auto& completion : std::as_const(m_tagControllers))
        if (completion)
            completion->setAccountingContext(context);
    if (ORVSecurityFieldCompletion* completion = securityController()) {
        completion->setAccountingContext(context);
        // Securities are looked up in the account's currency.
        const ORVTransactionSecurityEditorPresenter security(m_presenter);
        completion->setCurrencyID(security.accountCurrencyID());
    }
}

ORVSecurityFieldCompletion* ORVTransactionEditorFieldControllers::securityController() const
{
    // The plain pointer isn't cleared when the completion is destroyed, so the watched QObject
    // decides whether it may be handed out.
    return m_securityControllerObject ? m_securityController : nullptr;
}
