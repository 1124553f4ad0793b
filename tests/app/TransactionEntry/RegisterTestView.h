#pragma once
// A register on screen for tests: a window holding a layout root view whose root is a line-item
// table of the given style over a data source, laid out once.
#include "TransactionEntry/Controllers/ORVLineItemTablePrimitiveController.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"
#include "TransactionEntry/Public/ORVTransactionEntryLayoutElements.h"
#include "app/Support/AppTestEvents.h"

#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"

#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace registertest {

struct View {
    View(qint64 style, const std::shared_ptr<ORVLineItemTableModel>& source, QSize size = QSize(960, 520),
         const std::function<void(ORVLineItemTablePrimitive&)>& prepare = {})
    {
        ORVTransactionEntryLayoutElements::registerLayoutElements();
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        area = ORVMLayoutRootView::makeScrollArea(&rootView);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        layout->addWidget(area);
        rootView->setBackgroundColor(QColor(Qt::white));
        table = std::make_shared<ORVLineItemTablePrimitive>();
        table->setLineItemStyle(style);
        if (prepare)
            prepare(*table);
        table->setDataSource(source);
        rootView->setRootPrimitive(table);
        window.resize(size);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        layOut();
    }
    // A pass, then the pass that rows resized by their bindings asked for (as the event loop runs it).
    void layOut()
    {
        for (int pass = 0; pass < 2; ++pass) {
            rootView->setNeedsPrimitiveLayout();
            rootView->updatePrimitiveLayoutIfNeeded();
            EXPECT_TRUE(apptest::waitForPostedEvents());
        }
    }
    ORVLineItemTablePrimitiveController& controller() { return *table->tableController(); }
    std::shared_ptr<ORVMLayoutTablePrimitive> layoutTable() { return table->table(); }
    // The primitive with the identifier inside the row's built primitive.
    ORVCLayoutPrimitive* rowPrimitive(quint64 row, const QString& identifier)
    {
        const auto primitive = layoutTable()->primitiveForRowIndex(row);
        return primitive ? primitive->primitiveWithIdentifier(identifier) : nullptr;
    }

    QWidget window;
    QScrollArea* area = nullptr;
    ORVMLayoutRootView* rootView = nullptr;
    std::shared_ptr<ORVLineItemTablePrimitive> table;
};

} // namespace registertest
