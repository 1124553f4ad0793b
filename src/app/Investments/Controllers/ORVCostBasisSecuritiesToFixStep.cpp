/*
 * Lists the session's security fix-ups and moves the assistant on by naming a transition:
 * "summary", "configure-lot" or "done". The session hands the chosen fix-up, its currency and the
 * lot being edited to the next step, so the handlers store them before they take the transition.
 * The list is read from the session when the screen loads and again when the user comes back to
 * it. Done passes the list last read to the writer, and a failed write shows the error and leaves
 * the step in place.
 */
#include "Investments/Controllers/ORVCostBasisSecuritiesToFixStep.h"

#include "Investments/ORVInvestmentsActions.h"
#include "Investments/Presenters/ORVCostBasisFixupWriter.h"
#include "Shell/Public/ORVApplication.h"
#include "Shell/Public/ORVAssistantSessionData.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

ORVCostBasisSecuritiesToFixStep::ORVCostBasisSecuritiesToFixStep(const QVariantMap& params, Clock clock)
    : ORVMAssistantStep(params), m_clock(std::move(clock))
{
    addAction(ORVInvestmentsActions::addLot, [this](QObject*) { addLot(); });
    addAction(ORVInvestmentsActions::doneEnteringCostBasis, [this](QObject*) { doneEnteringCostBasis(); });
}

ORVCostBasisSecuritiesToFixStep::~ORVCostBasisSecuritiesToFixStep()
{
    // The cell view was given this step as its delegate, so the link is cut in case the list
    // outlives the step. m_delegate is a QPointer and reads null when the widgets went first.
    if (m_delegate)
        m_delegate->cellView()->setDelegate(nullptr);
}

void ORVCostBasisSecuritiesToFixStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("costBasisSecuritiesView"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(12, 8, 12, 8);
    auto* intro = new QLabel(QCoreApplication::translate(
        "Localizable", "These securities have shares without a purchase cost. Choose Fix to enter the lots you bought them in."));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    m_list = new QListView(view);
    m_list->setObjectName(QStringLiteral("securityFixupList"));
    // QListView::setModel takes no ownership, so the model gets the list as its parent and goes
    // with it; m_model then reads null.
    m_model = new QStandardItemModel(m_list);
    m_delegate = new ORVSecurityFixupListDelegate(m_list);
    m_delegate->cellView()->setDelegate(this);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // The view may measure one row and use that size for the rest, so the row delegate has to give
    // every row the same size.
    m_list->setUniformItemSizes(true);
    m_list->setMinimumSize(420, 200);
    layout->addWidget(m_list, 1);
    setMainView(view);
}

void ORVCostBasisSecuritiesToFixStep::didLoadScreen()
{
    ORVMAssistantStep::didLoadScreen();
    refreshSecurities();
}

void ORVCostBasisSecuritiesToFixStep::backIntoStepWithData(const QVariant& data)
{
    ORVMAssistantStep::backIntoStepWithData(data);
    // The lot entry may have added fix-ups or changed their lots.
    refreshSecurities();
}

void ORVCostBasisSecuritiesToFixStep::refreshSecurities()
{
    const auto owner = session();
    // The securities are replaced even when no screen is built yet; only the rows need the model.
    // Without a session the list becomes empty.
    m_securities = owner ? orvSessionSecurityFixups(*owner) : ORVSecurityFixupList();
    if (!m_model)
        return;
    m_model->clear();
    // The painted rows in words, for the program's snapshot.
    QStringList lines;
    for (const auto& fixup : m_securities)
        if (fixup)
            lines << QStringLiteral("row: %1 | %2 | %3")
                         .arg(fixup->displayName(), fixup->fixupStatusDescription(), fixup->displayNumberOfSharesToFix());
    if (QWidget* view = mainView())
        view->setProperty(ORVWindowSnapshotLinesProperty, lines);
    for (const auto& fixup : m_securities) {
        // A null fix-up still gets a row, with empty texts, so row numbers match the indexes of
        // m_securities. The snapshot lines above skip it.
        auto* item = new QStandardItem(fixup ? fixup->displayName() : QString());
        item->setData(QVariant::fromValue(fixup), ORVSecurityFixupListDelegate::fixupRole);
        // The painted status, for assistive tools.
        item->setData(fixup ? fixup->fixupStatusDescription() : QString(), Qt::AccessibleDescriptionRole);
        m_model->appendRow(item);
    }
}

// Without a session or a process the transition is dropped silently.
void ORVCostBasisSecuritiesToFixStep::takeTransition(const QString& transition)
{
    if (const auto owner = session(); owner && owner->process())
        owner->process()->advanceWithTransition(transition);
}

void ORVCostBasisSecuritiesToFixStep::securityFixupTableCellViewDidClickFixup(ORVSecurityFixupTableCellView* cell)
{
    const auto owner = session();
    const ORVSecurityFixupRef fixup = cell ? cell->objectValue() : nullptr;
    if (!owner || !fixup)
        return;
    // The summary's Continue acts on the current fix-up, so a covered one becomes it too.
    orvSetSessionSecurityFixup(*owner, fixup);
    orvSetSessionSecurityCurrencyInfo(*owner, fixup->currencyInfo());
    if (fixup->costBasisFixed()) {
        takeTransition(QStringLiteral("summary"));
        return;
    }
    const auto lot = std::make_shared<ORVSecurityFixupLot>();
    // Short shares are entered as a short lot.
    lot->setIsShortLot(fixup->sharesHeld() && fixup->sharesHeld()->isNegative() && !fixup->sharesHeld()->isZero());
    // The lot joins the fix-up before the lot entry opens, and the session is handed the same
    // object as the lot to edit.
    fixup->addLot(lot);
    orvSetSessionEditingSecurityFixupLot(*owner, lot);
    takeTransition(QStringLiteral("configure-lot"));
}

void ORVCostBasisSecuritiesToFixStep::addLot()
{
    const auto owner = session();
    if (!owner)
        return;
    // Unlike a click on a row, this ties the lot to no fix-up.
    orvSetSessionEditingSecurityFixupLot(*owner, std::make_shared<ORVSecurityFixupLot>());
    takeTransition(QStringLiteral("configure-lot"));
}

void ORVCostBasisSecuritiesToFixStep::doneEnteringCostBasis()
{
    const auto owner = session();
    if (!owner)
        return;
    const ORVCostBasisFixupWriter writer(m_clock);
    orv::Error error;
    if (!writer.writeFixups(orvSessionAccountingContext(*owner), orvSessionCostBasisFixupAccountID(*owner), m_securities, &error)) {
        if (ORVMAssistantWindowController* controller = windowController())
            controller->displayError(error, {});
        // Leaving here skips "done", so the entered lots stay in m_securities for another try.
        return;
    }
    takeTransition(QStringLiteral("done"));
}
