/*
 * Checks what assistive technology sees of a layout table: a list whose rows are selectable items,
 * each named by the texts it shows. A row template with a bound label and a fixed label is filled
 * from a small data source, laid out in a shown root view, and then read through QAccessible. The
 * layout has to be up to date before the interfaces are queried, as the rows come from it.
 */
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutPanelPrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTableAccessibility.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"

#include <QAccessible>
#include <gtest/gtest.h>

namespace {

class LayoutTableAccessibilityTestsSource : public ORVCLayoutTablePrimitiveDataSource {
public:
    qint64 tablePrimitiveNumberOfRowsInSection(ORVCLayoutTablePrimitive*, qint64) override { return 4; }
    QVariant tablePrimitiveRepresentedObjectForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path) override
    {
        return QStringLiteral("Payee %1").arg(path.row);
    }
};

} // namespace

TEST(LayoutTableAccessibility, ATableIsAListWhoseRowsAreSelectableItemsNamedByWhatTheyShow)
{
    ORVMLayoutTableAccessibility::registerProviders(); // again: nothing doubles
    auto payee = std::make_shared<ORVMLayoutLabelPrimitive>();
    // This label takes its text from the row's object, while the amount below is the same in each
    // row; row 2 therefore reads "Payee 2 12.50".
    payee->bindLayoutProperty(QStringLiteral("value"), QStringLiteral("representedObject"));
    auto amount = std::make_shared<ORVMLayoutLabelPrimitive>();
    amount->setValue(QStringLiteral("12.50"));
    auto row = std::make_shared<ORVMLayoutPanelPrimitive>();
    row->setPrimitives({payee, amount});
    auto table = std::make_shared<ORVMLayoutTablePrimitive>();
    table->setTemplatePrimitive(row);
    auto source = std::make_shared<LayoutTableAccessibilityTestsSource>();
    table->setDataSource(source);
    ORVMLayoutRootView view;
    view.setRootPrimitive(table);
    view.resize(300, 200);
    view.show();
    view.updatePrimitiveLayoutIfNeeded();
    // Selects row 2 alone, which the loop below expects as the one selected item.
    table->selectRowIndex(2, 0);

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view)->child(0);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_TRUE(list->state().focusable && list->state().multiSelectable);
    // At least four, because the list may have children besides the rows.
    ASSERT_GE(list->childCount(), 4);
    for (int index = 0; index < 4; ++index) {
        QAccessibleInterface* item = nullptr;
        // Rows are looked up by the start of their name, so the test does not rely on the order of
        // the list's children.
        for (int child = 0; child < list->childCount() && !item; ++child) {
            auto* candidate = list->child(child);
            if (candidate->text(QAccessible::Name).startsWith(QStringLiteral("Payee %1").arg(index)))
                item = candidate;
        }
        ASSERT_TRUE(item) << index;
        EXPECT_EQ(item->role(), QAccessible::ListItem) << index;
        EXPECT_EQ(item->text(QAccessible::Name), QStringLiteral("Payee %1 12.50").arg(index)) << "named by what the row shows";
        EXPECT_TRUE(item->state().selectable) << index;
        EXPECT_EQ(bool(item->state().selected), index == 2) << index;
        ASSERT_EQ(item->childCount(), 2);
        EXPECT_EQ(item->child(0)->role(), QAccessible::StaticText) << "what is inside a row stays what it is";
    }

    // A table that never takes the focus does not offer it.
    table->setDataSource(nullptr);
    // The same interface pointer is asked again, so the state has to be worked out at the time of
    // the call and not kept from the first one.
    EXPECT_FALSE(list->state().focusable);
}
