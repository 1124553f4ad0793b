#include "OnlineBanking/Controllers/ORVAccountConnectionAssociationStep.h"

#include "OnlineBanking/Public/ORVAssistantScreenPlaceholders.h"

#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <QPushButton>

ORVAccountSpecAssociationStep::ORVAccountSpecAssociationStep(const QVariantMap& params)
    : ORVAccountSetupFormStep(params, placeholderIdentifier)
{
}

ORVAccountSpecAssociationStep::~ORVAccountSpecAssociationStep() = default;

const QList<ORVAccountSpecAssociationRowItem*>& ORVAccountSpecAssociationStep::allAccounts()
{
    if (!m_list.loaded())
        if (const auto session = this->session())
            m_list.load(*session);
    return m_list.items();
}

std::shared_ptr<ORVCAccountingImportAccountSpec> ORVAccountSpecAssociationStep::selectedAccountSpec() const
{
    return m_list.associatedSpec();
}

void ORVAccountSpecAssociationStep::advanceIntoStepWithData(const QVariant& data)
{
    m_list.clear();
    ORVMAssistantStep::advanceIntoStepWithData(data);
}

void ORVAccountSpecAssociationStep::backIntoStepWithData(const QVariant& data)
{
    m_list.clear();
    ORVMAssistantStep::backIntoStepWithData(data);
}

void ORVAccountSpecAssociationStep::didLoadScreen()
{
    ORVMAssistantStep::didLoadScreen();
    placeFormInScreen();
    showRows();
}

void ORVAccountSpecAssociationStep::showRows()
{
    (void)allAccounts();
    ORVAccountSpecAssociationView* view = m_placedForm.view();
    QList<ORVAccountSpecAssociationViewRow> shown;
    for (int index = 0; index < m_list.count(); ++index) {
        const ORVAccountSpecAssociationList::Row row = m_list.row(index);
        shown.append({row.icon, row.name, row.subTitle, row.types, row.typeIndex});
    }
    view->disconnect(this);
    view->setChooser([this](const QList<int>& proposed) { return m_list.rowToPick(proposed); });
    view->setRows(shown);
    connect(view, &ORVAccountSpecAssociationView::pickedRowChanged, this, &ORVAccountSpecAssociationStep::pickedRowChanged);
    connect(view, &ORVAccountSpecAssociationView::typeChosen, this, [this](int row, int index) { m_list.chooseType(row, index); });
    updateButtons();
}

void ORVAccountSpecAssociationStep::pickedRowChanged(int row)
{
    m_list.pick(row);
    if (ORVAccountSpecAssociationView* view = m_placedForm.hasView() ? m_placedForm.view() : nullptr)
        for (int index = 0; index < m_list.count(); ++index)
            view->setSubTitle(index, m_list.row(index).subTitle);
    updateButtons();
}

void ORVAccountSpecAssociationStep::updateScreen()
{
    ORVMAssistantStep::updateScreen();
    updateButtons();
}

void ORVAccountSpecAssociationStep::updateButtons()
{
    if (!hasScreen())
        return;
    if (QPushButton* next = screen()->buttonForResponse(QStringLiteral("next")))
        next->setEnabled(bool(selectedAccountSpec()));
}

void ORVAccountSpecAssociationStep::willLeaveStep()
{
    if (const auto session = this->session())
        m_list.writeSelection(*session);
    m_list.clear();
    ORVMAssistantStep::willLeaveStep();
}
