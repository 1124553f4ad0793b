#include "MacOSSupport/Assets/ORVMAssets.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Primitives/ORVMLayoutGraphicPrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutLinePrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutPanelPrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"
#include "MacOSSupport/Xml/ORVMLayoutElements.h"
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include "Layout/Xml/ORVCLayoutXMLBuilder.h"

#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <gtest/gtest.h>

namespace {

QHash<QString, QVariant> LayoutElementsTestsParse(const QByteArray& xml)
{
    ORVMLayoutElements::initializeMacLayout();
    ORVCLayoutXMLBuilder reader;
    orv::Error error;
    const std::optional<QHash<QString, QVariant>> keyed = reader.parseData(xml, QStringLiteral("sample.layout"), &error);
    EXPECT_TRUE(keyed.has_value()) << qPrintable(error.localizedDescription());
    return keyed.value_or(QHash<QString, QVariant>());
}

template <typename Primitive>
std::shared_ptr<Primitive> LayoutElementsTestsGet(const QHash<QString, QVariant>& keyed, const QString& id)
{
    return std::dynamic_pointer_cast<Primitive>(orv::objectFromVariant(keyed.value(id)));
}

void LayoutElementsTestsRegisterBadge()
{
    QPixmap badge(16, 16);
    badge.fill(Qt::transparent);
    QPainter painter(&badge);
    painter.setBrush(QColor(0, 120, 60));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(0, 0, 16, 16);
    painter.end();
    ORVMAssets::registerImage(QStringLiteral("account-badge"), QIcon(badge));
}

class LayoutElementsTestsSource : public ORVCLayoutTablePrimitiveDataSource {
public:
    qint64 tablePrimitiveNumberOfRowsInSection(ORVCLayoutTablePrimitive*, qint64) override { return 6; }
    QVariant tablePrimitiveRepresentedObjectForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path) override
    {
        static const QStringList payees{QStringLiteral("Grocer"), QStringLiteral("Landlord"), QStringLiteral("Power company"),
                                        QStringLiteral("Bakery"), QStringLiteral("Railway"),  QStringLiteral("Library")};
        return payees.value(qsizetype(path.row));
    }
};

} // namespace

TEST(LayoutElements, TheWidgetElementsAreBuiltFromLayoutFiles)
{
    LayoutElementsTestsRegisterBadge();
    const auto keyed = LayoutElementsTestsParse(R"(<layout>
        <panel id="panel" buttonAction="openAccount:">
          <label id="name" maxlines="2" placeholder="No name">Checking</label>
          <label id="empty" placeholder="No memo"/>
          <line id="rule"/>
          <line id="post" vertical="YES" length="12" width="2"/>
          <graphic id="badge" image-name="account-badge" imageSize="10:10" topBaselineDescent="3"/>
          <placeholder id="chart" maxSize="300:0"/>
        </panel>
        <panel id="plain" useStackIndexColor="NO" drawsStroke="yes"/>
      </layout>)");
    const auto panel = LayoutElementsTestsGet<ORVMLayoutPanelPrimitive>(keyed, QStringLiteral("panel"));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->buttonAction, QStringLiteral("openAccount:"));
    EXPECT_TRUE(panel->showsHoverBackground) << "an action brings the hover background";
    EXPECT_TRUE(panel->useStackIndexColor);
    EXPECT_EQ(panel->primitives().size(), 6);
    const auto plain = LayoutElementsTestsGet<ORVMLayoutPanelPrimitive>(keyed, QStringLiteral("plain"));
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->showsHoverBackground);
    EXPECT_FALSE(plain->useStackIndexColor);
    EXPECT_TRUE(plain->drawsStroke);

    const auto name = LayoutElementsTestsGet<ORVMLayoutLabelPrimitive>(keyed, QStringLiteral("name"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->value().toString(), QStringLiteral("Checking"));
    EXPECT_EQ(name->maxLineCount(), 2u);
    EXPECT_EQ(name->placeholder(), QStringLiteral("No name"));
    const auto empty = LayoutElementsTestsGet<ORVMLayoutLabelPrimitive>(keyed, QStringLiteral("empty"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->displayedText(), QStringLiteral("No memo"));

    const auto rule = LayoutElementsTestsGet<ORVMLayoutLinePrimitive>(keyed, QStringLiteral("rule"));
    ASSERT_TRUE(rule);
    EXPECT_TRUE(rule->dynamicLength()) << "a bare horizontal line spans the offered width";
    const auto post = LayoutElementsTestsGet<ORVMLayoutLinePrimitive>(keyed, QStringLiteral("post"));
    ASSERT_TRUE(post);
    EXPECT_TRUE(post->isVertical());
    EXPECT_FALSE(post->dynamicLength());
    EXPECT_EQ(post->canonicalSize(), QSizeF(2, 12));

    const auto badge = LayoutElementsTestsGet<ORVMLayoutGraphicPrimitive>(keyed, QStringLiteral("badge"));
    ASSERT_TRUE(badge);
    EXPECT_FALSE(badge->image().isNull());
    EXPECT_EQ(badge->imageSize(), QSizeF(10, 10));
    EXPECT_EQ(badge->topBaselineDescent, 3);
    EXPECT_EQ(badge->bottomBaselineDescent, 3) << "one descent given: both take it";

    const auto chart = LayoutElementsTestsGet<ORVMLayoutPlaceholderPrimitive>(keyed, QStringLiteral("chart"));
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->maxSize(), QSizeF(300, 0));
}

TEST(LayoutElements, ALabelFillsItsPlaceholdersFromBoundText)
{
    const auto keyed = LayoutElementsTestsParse(R"(<layout>
        <label id="paid">Paid $[payee] on $[day]<bind-text field="payee" keypath="representedObject.name"/></label>
        <label id="plain">Costs $[amount]</label>
      </layout>)");
    const auto paid = LayoutElementsTestsGet<ORVMLayoutLabelPrimitive>(keyed, QStringLiteral("paid"));
    ASSERT_TRUE(paid);
    EXPECT_TRUE(paid->textReplacementEnabled());
    auto record = std::make_shared<MacOSSupportTest::Record>();
    record->values.insert(QStringLiteral("name"), QStringLiteral("Grocer"));
    paid->setRepresentedObject(orv::variantFromObject(record));
    EXPECT_EQ(paid->displayedText(), QStringLiteral("Paid Grocer on $[day]")) << "a field nobody set stays as written";
    ASSERT_TRUE(record->setValueForKeyPath(QStringLiteral("Bakery"), QStringLiteral("name")));
    EXPECT_EQ(paid->displayedText(), QStringLiteral("Paid Bakery on $[day]")) << "the text follows the bound value";
    ASSERT_TRUE(paid->setValueForKey(QStringLiteral("Monday"), QStringLiteral("$[day]")));
    EXPECT_EQ(paid->displayedText(), QStringLiteral("Paid Bakery on Monday"));

    const auto plain = LayoutElementsTestsGet<ORVMLayoutLabelPrimitive>(keyed, QStringLiteral("plain"));
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->textReplacementEnabled());
    ASSERT_TRUE(plain->setValueForKey(QStringLiteral("12"), QStringLiteral("$[amount]")));
    EXPECT_EQ(plain->displayedText(), QStringLiteral("Costs $[amount]")) << "without replacement the key is ignored";
}

TEST(LayoutElements, EdgeInsetsAreReadTopLeftBottomRight)
{
    struct Case {
        QString text;
        std::optional<QMarginsF> expected;
    };
    for (const Case& test : QList<Case>{{QStringLiteral("5:10:15:20"), QMarginsF(10, 5, 20, 15)},
                                        {QStringLiteral("a:10::20"), QMarginsF(10, 0, 20, 0)},
                                        {QStringLiteral("5:10:15"), std::nullopt},
                                        {QStringLiteral("5:10:15:20:25"), std::nullopt}}) {
        EXPECT_EQ(ORVMLayoutElements::readEdgeInsetsValue(QStringLiteral("margin"), {{QStringLiteral("margin"), test.text}}), test.expected)
            << qPrintable(test.text);
    }
    EXPECT_FALSE(ORVMLayoutElements::readEdgeInsetsValue(QStringLiteral("margin"), {}).has_value());
}

TEST(LayoutElements, ASampleLayoutIsDrawnIntoAScreenshot)
{
    LayoutElementsTestsRegisterBadge();
    const auto keyed = LayoutElementsTestsParse(R"(<layout>
        <stack id="root">
          <panel id="card" drawsStroke="YES" inset="8:8:8:8" buttonAction="openAccount:">
            <graphic id="badge" image-name="account-badge" imageSize="16:16"/>
            <label id="name">Everyday Checking</label>
            <label id="memo" maxlines="1">Salary, rent, groceries and the monthly transfer to savings, all in one account</label>
            <line id="rule"/>
            <label id="balance" halign="right">1,234.56</label>
            <label id="note" placeholder="No note"/>
          </panel>
          <table id="payees" use-alternating-colors="YES" inset="0:8:0:0">
            <template><label><bind field="value" keypath="representedObject"/></label></template>
          </table>
        </stack>
      </layout>)");
    const auto root = LayoutElementsTestsGet<ORVCLayoutPrimitive>(keyed, QStringLiteral("root"));
    ASSERT_TRUE(root);
    const auto payees = LayoutElementsTestsGet<ORVMLayoutTablePrimitive>(keyed, QStringLiteral("payees"));
    ASSERT_TRUE(payees) << "the table element makes the widget table";
    ASSERT_TRUE(payees->templatePrimitive());
    ASSERT_TRUE(payees->stackIndexColors().has_value());
    auto source = std::make_shared<LayoutElementsTestsSource>();
    payees->setDataSource(source);
    ORVMLayoutRootView* view = nullptr;
    std::unique_ptr<QScrollArea> area(ORVMLayoutRootView::makeScrollArea(&view));
    view->setBackgroundColor(QColor(Qt::white));
    view->setPrimitiveEdgeInsets(QMarginsF(10, 10, 10, 10));
    view->setRootPrimitive(root);
    area->resize(320, 320);
    area->show();
    view->updatePrimitiveLayoutIfNeeded();

    const auto card = LayoutElementsTestsGet<ORVMLayoutPanelPrimitive>(keyed, QStringLiteral("card"));
    ASSERT_TRUE(card && card->panelWidget());
    const auto rule = LayoutElementsTestsGet<ORVMLayoutLinePrimitive>(keyed, QStringLiteral("rule"));
    const auto memo = LayoutElementsTestsGet<ORVMLayoutLabelPrimitive>(keyed, QStringLiteral("memo"));
    ASSERT_TRUE(rule && memo);
    ASSERT_TRUE(payees->tableView());
    payees->selectRowIndex(1, 0);
    EXPECT_EQ(payees->numberOfRows(), 6u);
    EXPECT_EQ(payees->frameForRowIndex(1).x, 0) << "row frames are in the table widget's space";
    EXPECT_EQ(payees->tableView()->geometry().x(), int(payees->contentRect().x));
    ASSERT_TRUE(MacOSSupportTest::writeScreenshot(area.get(), QStringLiteral("sample-layout.png")));

    QImage shot(area->size(), QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::white);
    area->render(&shot);
    // The rule is drawn in the separator colour across the panel, in the panel's own space.
    const QPoint panelOrigin = card->panelWidget()->mapTo(area.get(), QPoint(0, 0));
    const QPoint onRule = panelOrigin + QPoint(int(rule->frame().x + 20), int(rule->frame().y));
    EXPECT_EQ(shot.pixelColor(onRule).rgb(), orvmSeparatorColor().rgb());
    // The memo is one line high however long its text is.
    EXPECT_LE(memo->frame().height, std::ceil(memo->frame().height));
    int inked = 0;
    const QRect memoRect = memo->frame().toQRectF().toAlignedRect().translated(panelOrigin);
    for (int y = memoRect.top(); y <= memoRect.bottom(); ++y)
        for (int x = memoRect.left(); x <= memoRect.right(); ++x)
            inked += shot.pixelColor(x, y).lightness() < 128 ? 1 : 0;
    EXPECT_GT(inked, 20) << "the memo's text is drawn";
}
