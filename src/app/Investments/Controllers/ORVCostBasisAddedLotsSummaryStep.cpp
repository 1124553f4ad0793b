/*
 * Lists the lots of all the session's fix-ups and leads on to the lot entry or past the summary.
 * showLots rebuilds the lots and their rows from the session, both on loading and on coming back,
 * since the lot entry may have filed, changed or deleted a lot in between. Every way into the lot
 * entry first makes a lot the session's edited one and then takes the "add-lot" transition; the
 * order matters because the next step finds its lot in the session.
 */
#include "Investments/Controllers/ORVCostBasisAddedLotsSummaryStep.h"

#include "Investments/ORVInvestmentsActions.h"
#include "Shell/Public/ORVAssistantSessionData.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Ties a row widget to its lot: showLots writes the property and editButtonClicked reads it, so
// both must use this name.
const char* const summaryLotProperty = "costBasisLot";

} // namespace

ORVCostBasisAddedLotsSummaryStep::ORVCostBasisAddedLotsSummaryStep(const QVariantMap& params)
    : ORVMAssistantStep(params), m_introduction(params.value(QStringLiteral("introduction")).toString())
{
    addAction(ORVInvestmentsActions::addLot, [this](QObject*) { addLot(); });
    addAction(ORVInvestmentsActions::clickedContinue, [this](QObject*) { clickedContinue(); });
    addAction(ORVInvestmentsActions::editButtonClicked, [this](QObject* sender) { editButtonClicked(sender); });
}

void ORVCostBasisAddedLotsSummaryStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("costBasisSummaryView"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(12, 8, 12, 8);
    // The bytes are held in a local because constData() points into them and must stay valid
    // during the translation. An introduction from the step parameter is looked up for translation
    // just like the default one.
    const QByteArray introduction =
        m_introduction.isEmpty() ? QByteArrayLiteral("These are the lots you entered:") : m_introduction.toUtf8();
    auto* intro = new QLabel(QCoreApplication::translate("Localizable", introduction.constData()));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    m_list = new QListWidget(view);
    m_list->setObjectName(QStringLiteral("addedLotsList"));
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setMinimumSize(420, 200);
    layout->addWidget(m_list, 1);
    setMainView(view);
}

void ORVCostBasisAddedLotsSummaryStep::didLoadScreen()
{
    ORVMAssistantStep::didLoadScreen();
    showLots();
}

void ORVCostBasisAddedLotsSummaryStep::backIntoStepWithData(const QVariant& data)
{
    ORVMAssistantStep::backIntoStepWithData(data);
    showLots();
}

void ORVCostBasisAddedLotsSummaryStep::showLots()
{
    // The lots are gathered even when no list is on screen, so securityLots() is up to date either
    // way. A null fix-up adds nothing, and a lot met twice is listed once.
    m_securityLots.clear();
    if (const auto owner = session())
        for (const auto& fixup : orvSessionSecurityFixups(*owner))
            for (const auto& lot : fixup ? fixup->lots() : QList<ORVSecurityFixupLotRef>())
                if (lot && !m_securityLots.contains(lot))
                    m_securityLots.append(lot);
    if (!m_list)
        return;
    m_list->clear();
    for (const auto& lot : m_securityLots) {
        auto* row = new QWidget;
        // The row carries the lot itself and not its position, so Edit opens the right one
        // whatever the order of the list.
        row->setProperty(summaryLotProperty, QVariant::fromValue(lot));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(8, 2, 8, 2);
        // The lot's security first, so that the lots of several securities tell apart.
        const auto fixup = lot->securityFixup();
        const QString security = fixup ? fixup->displayName() : QString();
        auto* text = new QLabel(
            security.isEmpty() ? lot->sharesAndCostSummary() : security + QStringLiteral(": ") + lot->sharesAndCostSummary(), row);
        auto* edit = new QPushButton(QCoreApplication::translate("Localizable", "Edit"), row);
        edit->setProperty("tag", editButtonTag);
        connect(edit, &QPushButton::clicked, this, [this, edit] { editButtonClicked(edit); });
        layout->addWidget(text, 1);
        layout->addWidget(edit);
        // Constructing the item with the list inserts it, which setItemWidget needs. The item does
        // not take its height from the row widget, so the size hint sets it to 36.
        auto* item = new QListWidgetItem(m_list);
        item->setSizeHint(QSize(0, 36));
        m_list->setItemWidget(item, row);
    }
}

void ORVCostBasisAddedLotsSummaryStep::takeTransition(const QString& transition)
{
    // Without a session or its process, the request is dropped.
    if (const auto owner = session(); owner && owner->process())
        owner->process()->advanceWithTransition(transition);
}

void ORVCostBasisAddedLotsSummaryStep::addLot()
{
    const auto owner = session();
    if (!owner)
        return;
    // This lot belongs to no fix-up yet, so backing out of the lot entry leaves nothing behind in
    // one.
    orvSetSessionEditingSecurityFixupLot(*owner, std::make_shared<ORVSecurityFixupLot>());
    takeTransition(QStringLiteral("add-lot"));
}

void ORVCostBasisAddedLotsSummaryStep::editButtonClicked(QObject* sender)
{
    const auto owner = session();
    const auto* button = qobject_cast<QWidget*>(sender);
    // Relies on the button being a direct child of the row, as showLots builds it; any other
    // sender yields no lot and is ignored.
    const QWidget* row = button ? button->parentWidget() : nullptr;
    const auto lot = row ? row->property(summaryLotProperty).value<ORVSecurityFixupLotRef>() : nullptr;
    if (!owner || !lot)
        return;
    orvSetSessionEditingSecurityFixupLot(*owner, lot);
    takeTransition(QStringLiteral("add-lot"));
}

void ORVCostBasisAddedLotsSummaryStep::clickedContinue()
{
    const auto owner = session();
    if (!owner)
        return;
    const auto fixup = orvSessionSecurityFixup(*owner);
    if (fixup && fixup->costBasisFixed()) {
        takeTransition(QStringLiteral("continue"));
        return;
    }
    // Without a current fix-up the new lot belongs to none; the lot entry files it.
    const auto lot = std::make_shared<ORVSecurityFixupLot>();
    // Joining the fix-up now lets the lot entry show the security and its name from the start. If
    // the user backs out without Done, willLeaveStep there takes the lot out again.
    if (fixup)
        fixup->addLot(lot);
    orvSetSessionEditingSecurityFixupLot(*owner, lot);
    takeTransition(QStringLiteral("add-lot"));
}
