/*
 * Shows an account's statements as table sections and passes the header buttons on to the page or
 * the document. A refresh stores the context and makes a new wrapper for each statement read; the
 * nested source then answers the table from that list and reads line items only for an expanded
 * section. Since a reload replaces the wrappers, the open or closed state is carried over by a set
 * of statement ids in the aspect. The source holds the aspect through a guarded pointer.
 */
#include "AccountViews/Controllers/ORVPrimaryAccountViewControllerStatementListSection.h"

#include "AccountViews/Controllers/ORVPrimaryAccountTableAnswers.h"
#include "AccountViews/Controllers/ORVPrimaryAccountViewController.h"
#include "AccountViews/ORVAccountViewsActions.h"

#include "Shell/Public/ORVDocument.h"
#include "TransactionEntry/Public/ORVLineItemTableModel.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"

#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"
#include "MacOSSupport/Primitives/ORVMLayoutPanelPrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutPanelWidget.h"

#include <QCoreApplication>

namespace {

// A free function has no tr() of its own, so the aspect's class name is given as the translation
// context.
QString statementListAspectText(const char* text)
{
    return QCoreApplication::translate("ORVPrimaryAccountViewControllerStatementListAspect", text);
}

constexpr qint64 statementListAspectUserCancelledCode = 3072;

} // namespace

// ---- The wrapper ----

ORVStatementWrapper::ORVStatementWrapper(const ORVPrimaryAccountStatementListReads::Statement& shown, bool showLineItems)
    : m_statement(shown.statement), m_statementID(shown.uniqueID), m_showLineItems(showLineItems),
      m_lineItemCountDescription(lineItemCountDescriptionForCount(shown.reconciledCount)), m_periodText(shown.periodText),
      m_balancesText(shown.balancesText)
{
}

void ORVStatementWrapper::setShowLineItems(bool show)
{
    if (show == m_showLineItems)
        return;
    // The expand mark is computed from m_showLineItems, so both keys are announced before the
    // assignment and closed after it in reverse order. With the first key alone, an observer of
    // the mark would not hear of the change.
    willChangeValueForKey(QStringLiteral("showLineItems"));
    willChangeValueForKey(QStringLiteral("disclosureTitle"));
    m_showLineItems = show;
    didChangeValueForKey(QStringLiteral("disclosureTitle"));
    didChangeValueForKey(QStringLiteral("showLineItems"));
}

// Answers from values fixed when the wrapper was made, except for the flag and the mark computed
// from it. Keys not listed here go to the base class.
QVariant ORVStatementWrapper::valueForKey(const QString& key) const
{
    if (key == QLatin1String("statement"))
        return ORVPrimaryAccountStatementListReads::statementObject(m_statement);
    if (key == QLatin1String("showLineItems"))
        return m_showLineItems;
    if (key == QLatin1String("lineItemCountDescription"))
        return m_lineItemCountDescription;
    if (key == QLatin1String("periodText"))
        return m_periodText;
    if (key == QLatin1String("balancesText"))
        return m_balancesText;
    if (key == QLatin1String("disclosureTitle"))
        return m_showLineItems ? QStringLiteral("▾") : QStringLiteral("▸");
    return orv::KeyValueCoding::valueForKey(key);
}

QString ORVStatementWrapper::lineItemCountDescriptionForCount(qint64 count)
{
    if (count == 0)
        return statementListAspectText("no transactions");
    if (count == 1)
        return statementListAspectText("1 transaction");
    // The count is filled in after the translation, so a translated text can put %1 where its
    // grammar needs it.
    return statementListAspectText("%1 transactions").arg(count);
}

// ---- The table's data source ----

// The statements' register: a filter of the register model, one section per statement.
class ORVPrimaryAccountViewControllerStatementListAspect::Source : public ORVLineItemTableModel {
public:
    explicit Source(ORVPrimaryAccountViewControllerStatementListAspect* aspect) : m_aspect(aspect) {}

    std::shared_ptr<ORVStatementWrapper> wrapper(qint64 section) const
    {
        // An index outside the list gives null instead of a read past its end: with three
        // statements, sections 0 to 2 have a wrapper and section 3 has none.
        if (!m_aspect || section < 0 || section >= m_aspect->m_statements.size())
            return nullptr;
        return m_aspect->m_statements.at(section);
    }
    qint64 numberOfSectionsForLineItemTablePrimitive(ORVLineItemTablePrimitive*) override
    {
        return m_aspect ? m_aspect->m_statements.size() : 0;
    }
    std::optional<ORVLineItemTableLineItems> lineItemTablePrimitiveLineItemsForSection(ORVLineItemTablePrimitive*, qint64 section) override
    {
        const auto shown = wrapper(section);
        // A collapsed section answers with an empty list and no read, so the cost of a reload
        // grows with the sections that are open, not with the number of statements.
        if (!shown || !shown->showLineItems() || !m_aspect->m_accountingContext)
            return ORVLineItemTableLineItems();
        return ORVPrimaryAccountStatementListReads::reconciledLineItems(m_aspect->m_accountingContext, shown->statement());
    }
    QVariant lineItemTablePrimitiveRepresentedObjectForSectionHeader(ORVLineItemTablePrimitive*, qint64 section) override
    {
        return orv::variantFromObject(wrapper(section));
    }
    QVariant lineItemTablePrimitiveRepresentedObjectForSectionFooter(ORVLineItemTablePrimitive*, qint64 section) override
    {
        return orv::variantFromObject(wrapper(section));
    }
    // Collapsed statements have no rows. Answering true asks the table to show them all the same,
    // with the header that carries the expand button.
    std::optional<bool> lineItemTablePrimitiveShouldShowEmptySection(ORVLineItemTablePrimitive*, qint64) override { return true; }

    std::shared_ptr<ORVCAccountingContext> readingContext() const override { return m_aspect ? m_aspect->m_accountingContext : nullptr; }
    ORVLineItemTableEditing* editing() const override { return m_aspect ? m_aspect->m_answers.get() : nullptr; }
    void editCommitted() override
    {
        // The wrappers' counts and balances were fixed when they were made, so a committed edit
        // rebuilds the whole list instead of one section.
        if (m_aspect)
            m_aspect->reloadStatements();
    }
    ORVMResponder* ownerResponder() const override { return m_aspect.data(); }

private:
    // Guarded because dataSource hands the source out as a shared pointer, which can outlive the
    // aspect.
    QPointer<ORVPrimaryAccountViewControllerStatementListAspect> m_aspect;
};

// ---- Life ----

ORVPrimaryAccountViewControllerStatementListAspect::ORVPrimaryAccountViewControllerStatementListAspect(QObject* parent)
    : ORVPrimaryAccountViewControllerAspect(parent), m_source(std::make_shared<Source>(this)), m_table([this] { selectionDidChange(); }),
      m_answers(std::make_shared<ORVPrimaryAccountTableAnswers>(nullptr, ORVPrimaryAccountTableAnswers::ErrorPresenter()))
{
    using namespace ORVAccountViewsActions;
    addAction(ORVAccountViewsActions::toggleShowStatementLineItems, [this](QObject* sender) {
        if (const auto wrapper = wrapperOfSender(sender))
            this->toggleShowStatementLineItems(wrapper);
    });
    // A null wrapper needs no check here or in the next action: both methods answer false for it.
    addAction(editStatementTakenFromSender, [this](QObject* sender) { (void)editStatement(wrapperOfSender(sender)); });
    addAction(deleteStatementTakenFromSender, [this](QObject* sender) { (void)deleteStatement(wrapperOfSender(sender)); });
}

ORVPrimaryAccountViewControllerStatementListAspect::~ORVPrimaryAccountViewControllerStatementListAspect()
{
    // Done in the destructor's body because m_source is still alive here; members are destroyed
    // only afterwards.
    m_table.release(m_source.get());
}

std::shared_ptr<ORVLineItemTableModel> ORVPrimaryAccountViewControllerStatementListAspect::dataSource() const
{
    return m_source;
}

QString ORVPrimaryAccountViewControllerStatementListAspect::displayableItemAspectPropertiesKey() const
{
    return ORVPrimaryAccountDisplayableItemAspectStatementPropertiesKey;
}

void ORVPrimaryAccountViewControllerStatementListAspect::setAccountViewController(ORVPrimaryAccountViewController* page)
{
    ORVPrimaryAccountViewControllerAspect::setAccountViewController(page);
    // Without a page the earlier answers object stays in place. Its presenter looks the page up
    // when an error arrives, so an error after the page has gone is dropped.
    if (page)
        m_answers = std::make_shared<ORVPrimaryAccountTableAnswers>(page, [this](const orv::Error& error) {
            if (accountViewController())
                accountViewController()->presentError(error);
        });
}

// ---- Primitives ----

void ORVPrimaryAccountViewControllerStatementListAspect::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    (void)m_table.attach(dynamic_cast<ORVLineItemTablePrimitive*>(primitive), environment, m_source);
}

void ORVPrimaryAccountViewControllerStatementListAspect::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    (void)m_table.detach(dynamic_cast<ORVLineItemTablePrimitive*>(primitive), environment, m_source.get());
}

// ---- Reload ----

void ORVPrimaryAccountViewControllerStatementListAspect::refreshDataWithAccountingContext(
    const std::shared_ptr<ORVCAccountingContext>& context)
{
    m_accountingContext = context;
    reloadStatements();
}

void ORVPrimaryAccountViewControllerStatementListAspect::reloadStatements()
{
    // Starts empty, so a missing context or page ends in a table without sections and not in stale
    // ones.
    QList<std::shared_ptr<ORVStatementWrapper>> wrappers;
    if (m_accountingContext && accountViewController()) {
        // Each new wrapper takes its state from the remembered ids: a statement that was open
        // before the reload is open after it.
        for (const auto& shown :
             ORVPrimaryAccountStatementListReads::readStatements(m_accountingContext, accountViewController()->accountID()))
            wrappers.append(std::make_shared<ORVStatementWrapper>(shown, m_expandedStatementIDs.contains(shown.uniqueID)));
    }
    // Assigned before the table reloads, because the source answers the table's questions from
    // this list.
    m_statements = wrappers;
    if (m_table.table())
        m_table.table()->reloadAllSections();
}

// ---- Actions ----

std::shared_ptr<ORVStatementWrapper> ORVPrimaryAccountViewControllerStatementListAspect::wrapperOfSender(QObject* sender)
{
    // Only a button or a panel leads to a primitive. Another sender, or a represented object of
    // another type, ends in null, which the actions take as nothing to do.
    ORVCLayoutPrimitive* primitive = nullptr;
    if (auto* button = dynamic_cast<ORVMLayoutButtonWidget*>(sender))
        primitive = button->button;
    else if (auto* panel = dynamic_cast<ORVMLayoutPanelWidget*>(sender))
        primitive = panel->panel();
    return primitive ? std::dynamic_pointer_cast<ORVStatementWrapper>(orv::objectFromVariant(primitive->representedObject())) : nullptr;
}

void ORVPrimaryAccountViewControllerStatementListAspect::toggleShowStatementLineItems(const std::shared_ptr<ORVStatementWrapper>& wrapper)
{
    if (!wrapper)
        return;
    // The flag turns first; the id set and the section's rows below both follow its new value.
    wrapper->setShowLineItems(!wrapper->showLineItems());
    const QString& statementID = wrapper->statementID();
    if (wrapper->showLineItems())
        m_expandedStatementIDs.insert(statementID);
    else
        m_expandedStatementIDs.remove(statementID);
    // A wrapper from before the last reload is no longer in the list. Then indexOf gives -1 and no
    // section is redrawn, but its id has been recorded and counts at the next reload.
    const qsizetype section = m_statements.indexOf(wrapper);
    if (section >= 0 && m_table.table())
        m_table.table()->reloadSectionAtIndex(section);
}

bool ORVPrimaryAccountViewControllerStatementListAspect::editStatement(const std::shared_ptr<ORVStatementWrapper>& wrapper)
{
    // Stops at the first missing piece with false; otherwise the answer is the page's own.
    return wrapper && accountViewController() && accountViewController()->editExistingStatement(wrapper->statement());
}

bool ORVPrimaryAccountViewControllerStatementListAspect::deleteStatement(const std::shared_ptr<ORVStatementWrapper>& wrapper)
{
    ORVPrimaryAccountViewController* page = accountViewController();
    if (!wrapper || !page)
        return false;
    // A deleter that was set wins. Otherwise one is built around the page's document, and without
    // a document nothing is asked and the answer is false.
    StatementDeleter deleter = m_statementDeleter;
    if (!deleter) {
        ORVDocument* document = page->document();
        if (!document)
            return false;
        QPointer<ORVDocument> shownDocument(document);
        deleter = [shownDocument](const QSet<QString>& ids, QWidget* window, std::function<void(const orv::Error&)> done) {
            if (shownDocument)
                shownDocument->deleteStatements(ids, true, window, std::move(done));
        };
    }
    // The answer can arrive after a confirmation, when the page may be gone, so the callback holds
    // it through a guarded pointer.
    QPointer<ORVPrimaryAccountViewController> shown(page);
    deleter({wrapper->statementID()}, page->presentationWindow(), [shown](const orv::Error& error) {
        // A declined confirmation is the user's choice, not an error to show.
        if (shown && !error.isNull() && error.code() != statementListAspectUserCancelledCode)
            shown->presentError(error);
    });
    // True says that the deletion was asked for, not that it took place; the outcome reaches only
    // the callback.
    return true;
}

// ---- Selection ----

void ORVPrimaryAccountViewControllerStatementListAspect::selectionDidChange()
{
    ORVPrimaryAccountViewController* page = accountViewController();
    if (!m_table.table() || !m_accountingContext || !page)
        return;
    const ORVLineItemTableLineItems selection = m_table.table()->selectedLineItems();
    if (selection.isEmpty()) {
        // An empty text removes the total of the last selection, where computing one for no rows
        // would leave something on show.
        page->setSelectedLineItemsTotalDescription(QString());
        return;
    }
    page->setSelectedLineItemsTotalDescription(
        ORVPrimaryAccountStatementListReads::selectionTotalText(m_accountingContext, page->accountID(), selection));
}

QStringList ORVPrimaryAccountViewControllerStatementListAspect::snapshotLines()
{
    // A statement with two line items that is open gives its period followed by ", 2 transactions,
    // expanded".
    QStringList lines;
    for (const auto& wrapper : std::as_const(m_statements))
        lines << QStringLiteral("statement: %1, %2%3")
                     .arg(wrapper->periodText(), wrapper->lineItemCountDescription(),
                          wrapper->showLineItems() ? QStringLiteral(", expanded") : QString());
    return lines;
}
