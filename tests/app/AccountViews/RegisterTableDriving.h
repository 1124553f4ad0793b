#pragma once
// What the editing tests do to a page's register, whichever page holds it: a fixture derives from
// RegisterTableDriving<Fixture> and gives `table()` (the register) and `layout()` (lays the page
// out after an event).
#include "TransactionEntry/Controllers/ORVLineItemTablePrimitiveController.h"
#include "TransactionEntry/Controllers/ORVTransactionEditorPrimitive.h"
#include "TransactionEntry/Views/ORVTransactionEditorView.h"
#include "app/Support/AppTestEvents.h"

#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"

#include <QLineEdit>
#include <QTest>

template <class Fixture>
struct RegisterTableDriving {
    ORVLineItemTablePrimitiveController& controller() { return *self().table().tableController(); }
    ORVMLayoutTableView* tableView() { return self().table().table() ? self().table().table()->tableView() : nullptr; }
    ORVTransactionEditorView* editor()
    {
        const auto primitive = std::dynamic_pointer_cast<ORVTransactionEditorPrimitive>(controller().transactionEditorPrimitive());
        return primitive ? primitive->editorView() : nullptr;
    }
    QPoint rowCenter(quint64 row) { return self().table().table()->frameForRowIndex(row).toQRectF().center().toPoint(); }
    void doubleClickRow(quint64 row)
    {
        QTest::mouseClick(tableView(), Qt::LeftButton, {}, rowCenter(row));
        apptest::doubleClick(tableView(), rowCenter(row));
        self().layout();
    }
    // Replaces a field's text as typed.
    static void type(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }

private:
    Fixture& self() { return static_cast<Fixture&>(*this); }
};
