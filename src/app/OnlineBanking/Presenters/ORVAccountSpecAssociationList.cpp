/*
 * Holds the row items of one account's association step between a load from the session and the
 * write back to it. An index passed in is a position in m_rows, so it holds only until the next
 * load or clear. The pairing itself is kept in the specs, which pick changes through the row
 * functions, while m_picked only remembers the position. That is why associatedSpec looks at both
 * before writeSelection hands a spec on.
 */
#include "OnlineBanking/Presenters/ORVAccountSpecAssociationList.h"

#include "OnlineBanking/Presenters/ORVAccountConnection.h"
#include "OnlineBanking/Presenters/ORVAccountSpecAssociationRowItem.h"
#include "OnlineBanking/Public/ORVAccountSetupSessionData.h"
#include "OnlineBanking/Public/ORVImportAccountSelectionStep.h"
#include "OnlineBanking/Public/ORVImportAccountSessionLists.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

ORVAccountSpecAssociationList::ORVAccountSpecAssociationList() = default;

ORVAccountSpecAssociationList::~ORVAccountSpecAssociationList()
{
    clear();
}

void ORVAccountSpecAssociationList::load(const ORVMAssistantSession& session)
{
    clear();
    m_loaded = true;
    auto& data = const_cast<ORVMAssistantSession&>(session).data();
    // The rows get no QObject parent, so this list owns them and clear has to delete them.
    m_rows =
        orvMakeAssociationRows(data.value(ORVAccountSpecSelectionStep::importAccountSpecsKey).value<ORVImportAccountSpecList>(), nullptr);
    m_accountID = ORVAccountSetupSessionData(const_cast<ORVMAssistantSession&>(session)).selectedPrimaryAccountID();
    const std::optional<ORVAccountConnection::Status> status = ORVAccountConnection::readStatus(session);
    // Without a status the name is empty, and a row paired later then shows an empty second line.
    m_accountName = status ? status->accountName : QString();
}

void ORVAccountSpecAssociationList::clear()
{
    // qDeleteAll leaves the dangling pointers in the list, so the list must be emptied right after
    // it.
    qDeleteAll(m_rows);
    m_rows.clear();
    m_accountID.clear();
    m_accountName.clear();
    m_picked = -1;
    m_loaded = false;
}

ORVAccountSpecAssociationList::Row ORVAccountSpecAssociationList::row(int index) const
{
    if (index < 0 || index >= m_rows.size())
        return {};
    const ORVAccountSpecAssociationRowItem* item = m_rows.at(index);
    Row shown{item->accountImage(), item->accountSpec()->accountName(), item->subTitle(), {}, 0, item->selectable()};
    const auto types = item->menuForAccountTypes();
    // The index stays 0 when no type has the spec's class; with the match at the third type it
    // becomes 2.
    for (int type = 0; type < types.size(); ++type) {
        shown.types << types.at(type).title;
        if (types.at(type).accountClass == item->accountSpec()->accountClass())
            shown.typeIndex = type;
    }
    return shown;
}

int ORVAccountSpecAssociationList::rowToPick(const QList<int>& proposed) const
{
    return orvAssociationRowToPick(m_rows, proposed);
}

void ORVAccountSpecAssociationList::pick(int index)
{
    // With three rows, 3 or -5 becomes -1, which takes the pairing away without giving it to
    // another row.
    m_picked = index >= 0 && index < m_rows.size() ? index : -1;
    orvPairAssociationRows(m_rows, m_picked, m_accountID, m_accountName);
}

std::shared_ptr<ORVCAccountingImportAccountSpec> ORVAccountSpecAssociationList::associatedSpec() const
{
    return orvAssociatedSpec(m_rows, m_picked, m_accountID);
}

void ORVAccountSpecAssociationList::chooseType(int index, int typeIndex)
{
    if (index < 0 || index >= m_rows.size())
        return;
    const auto types = m_rows.at(index)->menuForAccountTypes();
    if (typeIndex >= 0 && typeIndex < types.size())
        m_rows.at(index)->setAccountClass(types.at(typeIndex).accountClass);
}

void ORVAccountSpecAssociationList::writeSelection(ORVMAssistantSession& session) const
{
    // Without a paired spec the key is removed, so that an earlier choice does not stay in the
    // session.
    if (const auto spec = associatedSpec())
        session.data().insert(ORVAccountSpecSelectionStep::selectedImportAccountSpecsKey,
                              QVariant::fromValue(ORVImportAccountSpecList{spec}));
    else
        session.data().remove(ORVAccountSpecSelectionStep::selectedImportAccountSpecsKey);
}
