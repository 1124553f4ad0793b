#pragma once
// The answers a settings page gives its one table, held by the page (the table holds them
// weakly); the page is held weakly too, so a table that outlives it answers with no rows.
// - ORVSettingsRowsTableSource: the rows of the table's one section, `rowsOfPage` (a member
//   function of the page answering its ordered rows).
// - ORVSettingsSelectionTableSource: also tells the page when the user changes the selection, and
//   edits the selected row (`editSelected`) on a double click or Return.
// A page that answers more (drags, tracked buttons, keys) derives from one of them.
#include "Layout/Tables/ORVCLayoutTablePrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"

#include "platform/KeyValueCoding.h"

#include <QPointer>

template <typename Page, auto rowsOfPage>
class ORVSettingsRowsTableSource : public ORVCLayoutTablePrimitiveDataSource, public ORVCLayoutTablePrimitiveDelegate {
public:
    explicit ORVSettingsRowsTableSource(Page* page) : m_page(page) {}

    qint64 tablePrimitiveNumberOfRowsInSection(ORVCLayoutTablePrimitive*, qint64 section) override
    {
        return m_page && section == 0 ? (m_page->*rowsOfPage)().size() : 0;
    }
    QVariant tablePrimitiveRepresentedObjectForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path) override
    {
        if (!m_page)
            return {};
        const auto& rows = (m_page->*rowsOfPage)();
        if (path.orvcLayoutRow() >= quint64(rows.size()))
            return {};
        return orv::variantFromObject(rows.at(qsizetype(path.orvcLayoutRow())));
    }

protected:
    QPointer<Page> m_page;
};

template <typename Page, auto rowsOfPage, auto editSelected>
class ORVSettingsSelectionTableSource : public ORVSettingsRowsTableSource<Page, rowsOfPage>, public ORVMLayoutTablePrimitiveActions {
public:
    using ORVSettingsRowsTableSource<Page, rowsOfPage>::ORVSettingsRowsTableSource;

    void selectionDidChangeInTablePrimitive(ORVCLayoutTablePrimitive*) override
    {
        if (this->m_page)
            this->m_page->selectionDidChange();
    }
    bool handleDoubleClickInTablePrimitive(ORVCLayoutTablePrimitive*) override
    {
        editSelectedRow();
        return true;
    }
    bool handleReturnKeyInTablePrimitive(ORVCLayoutTablePrimitive*) override
    {
        editSelectedRow();
        return true;
    }

private:
    void editSelectedRow()
    {
        if (this->m_page)
            (this->m_page->*editSelected)();
    }
};
