// The presenter registry, its icons, the source list's own handlers with their placeholder pages,
// and bar items.
#include "SourceList/Controllers/ORVDisplayableItemPlaceholderViewController.h"
#include "SourceList/ORVSourceListModule.h"
#include "SourceList/Public/ORVDisplayableItemBarItem.h"
#include "SourceList/Public/ORVDisplayableItemPresenterFactory.h"
#include "SourceList/Public/ORVSourceListPresenterFactories.h"
#include "SourceList/Views/ORVBarButton.h"

#include "app/Support/AppTestRender.h"

#include "Shell/Public/ORVApplicationEnvironment.h"

#include "MacOSSupport/Actions/ORVMResponder.h"
#include "MacOSSupport/Assets/ORVMAssets.h"
#include "support/LogCapture.h"

#include <QAction>
#include <QPixmap>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The source list's handlers as the program registers them at start-up: through the module's door.
void presenterRegistryTestsRegisterModule()
{
    // Several tests call this in one process, so the module has to bear being registered
    // repeatedly; a later handler for a type takes the place of the earlier one. The environment
    // is a local and ends with this function, while the registrations stay in the shared registry.
    ORVApplicationEnvironment environment;
    ORVSourceListModule::registerModule(environment);
}

// Renders the widget for review into the build folder (test-artefacts/app/SourceList/<name>.png and
// its text dump); false when the picture could not be written.
bool presenterRegistryTestsPicture(QWidget* widget, const QString& name)
{
    return !apptest::renderWidget(widget, QStringLiteral("SourceList/") + name).picture.isEmpty();
}

// Counts the captured lines that contain the fixed part of the message, whatever icon name follows
// it. A test can therefore tell how many image names were looked up in vain.
int presenterRegistryTestsIconLogLines(const orvtest::LogCapture& log)
{
    return int(log.lines().filter(QStringLiteral("Could not find displayable icon named:")).size());
}

// A handler that names its items after a text of its own.
class NamingHandler final : public ORVDisplayableItemPresenterFactoryHandler {
public:
    explicit NamingHandler(QString name) : m_name(std::move(name)) {}
    // Null is enough here, because the test that uses this handler asks it for names and not for a
    // page.
    ORVViewController* makeContentViewControllerForDisplayableItemType(const QString&) override { return nullptr; }
    QString displayNameForDisplayableItem(const ORVDisplayableItem&, const ORVAccountingContextRef&) override { return m_name; }

private:
    QString m_name;
};

TEST(PresenterRegistryTests, TheDoorRegistersTheSourceListPagesAtStartUp)
{
    // The registry is shared by the whole process, so tests that ran earlier may have left these
    // types registered.
    auto& registry = ORVDisplayableItemPresenterFactory::sharedFactory();
    const QStringList types{ORVCalendarSummaryDisplayableItemType, ORVGoalSummaryDisplayableItemType,
                            ORVCurrencySettingsDisplayableItemType};
    // Taking the types out first is what lets the later expectations prove that the module's
    // registration puts them there.
    for (const QString& type : types)
        registry.unregisterFactoryHandlerForDisplayableItemType(type);
    // A second loop, so that the check runs once all the types are out. It asserts, since a type
    // that is still registered would make the rest of the test prove nothing.
    for (const QString& type : types)
        ASSERT_FALSE(registry.isDisplayableItemTypeRegistered(type)) << type.toStdString();
    presenterRegistryTestsRegisterModule();
    for (const QString& type : types) {
        EXPECT_TRUE(registry.isDisplayableItemTypeRegistered(type)) << type.toStdString();
        // The page belongs to the caller, so the unique_ptr deletes it at the end of each pass.
        // The cast gives null for a null page as well as for a page of another class, so both fail
        // the expectation.
        std::unique_ptr<ORVViewController> page(registry.makeContentViewControllerForDisplayableItemType(type));
        EXPECT_TRUE(qobject_cast<ORVDisplayableItemPlaceholderViewController*>(page.get())) << type.toStdString();
    }
}

TEST(PresenterRegistryTests, AnUnregisteredTypeHasNoPageAndIsAnUnknownItem)
{
    // Registered first, so that the answers below come from a filled registry. The ".week" check
    // at the end means something only while the calendar type itself is present.
    presenterRegistryTestsRegisterModule();
    auto& registry = ORVDisplayableItemPresenterFactory::sharedFactory();
    // This test relies on no other test in the process leaving a handler registered for this type.
    const QString liability = QStringLiteral("com.orvworks.tallora.displayable.account.liability");
    EXPECT_FALSE(registry.isDisplayableItemTypeRegistered(liability));
    EXPECT_EQ(registry.makeContentViewControllerForDisplayableItemType(liability), nullptr);
    const ORVDisplayableItem item(liability, QStringLiteral("L-1"));
    // Without a handler the registry still answers: a fixed name, not editable, and null for both
    // the page and the editor. Whoever asks for a page must therefore be ready for null.
    EXPECT_EQ(registry.displayNameForDisplayableItem(item, nullptr), QStringLiteral("Unknown Item"));
    EXPECT_FALSE(registry.isDisplayableItemEditable(item));
    EXPECT_EQ(registry.makeEditorViewControllerForDisplayableItem(item, nullptr), nullptr);
    // No parent-type fallback: a sub-type of a registered type is unknown to the registry.
    EXPECT_EQ(registry.makeContentViewControllerForDisplayableItemType(ORVCalendarSummaryDisplayableItemType + QStringLiteral(".week")),
              nullptr);
}

TEST(PresenterRegistryTests, TheSourceListHandlersNameAndMakeTheirPages)
{
    presenterRegistryTestsRegisterModule();
    auto& registry = ORVDisplayableItemPresenterFactory::sharedFactory();
    // The identifiers are compared letter by letter, with their spelling as it stands, so a
    // corrected spelling in the factory would fail here.
    EXPECT_EQ(ORVCalendarPresenterFactory::makeDisplayableItemForCalendarSummary().identifier(),
              QStringLiteral("ORVCalendarSummarySingtonIdentifier"));
    EXPECT_EQ(ORVGoalPresenterFactory::makeDisplayableItemForGoalSummary().identifier(), QStringLiteral("ORVGoalSummarySingtonIdentifier"));
    const ORVDisplayableItem currency = ORVCurrencyPresenterFactory::makeDisplayableItemForCurrencySettings();
    EXPECT_EQ(currency.identifier(), QStringLiteral("CurrencySettings"));
    EXPECT_EQ(currency.type(), ORVCurrencySettingsDisplayableItemType);
    // The properties come as an optional. This holds only for a map that is present and empty; an
    // item without any map would not compare equal.
    EXPECT_EQ(currency.properties(), std::optional<QVariantMap>(QVariantMap()));

    // The calendar's name depends on the type alone: its own identifier, an unrelated one and an
    // empty one all give "Calendar".
    for (const char* identifier : {"ORVCalendarSummarySingtonIdentifier", "anything else", ""})
        EXPECT_EQ(registry.displayNameForDisplayableItem(
                      ORVDisplayableItem(ORVCalendarSummaryDisplayableItemType, QString::fromUtf8(identifier)), nullptr),
                  QStringLiteral("Calendar"));
    EXPECT_EQ(registry.displayNameForDisplayableItem(ORVGoalPresenterFactory::makeDisplayableItemForGoalSummary(), nullptr),
              QStringLiteral("Goals"));
    EXPECT_EQ(registry.displayNameForDisplayableItem(currency, nullptr), QStringLiteral("Currency Settings"));

    // The handler is fetched so that it can be asked directly, past the registry's lookup by exact
    // type. It is asserted because the lines below call through it.
    const auto currencyHandler = registry.handlerForDisplayableItemType(ORVCurrencySettingsDisplayableItemType);
    ASSERT_TRUE(currencyHandler);
    // Handler and registry differ here: the handler makes a page for its type with ".rates" added,
    // whereas the registry looks for a handler under that exact text and would find none.
    std::unique_ptr<ORVViewController> subType(currencyHandler->makeContentViewControllerForDisplayableItemType(
        ORVCurrencySettingsDisplayableItemType + QStringLiteral(".rates")));
    EXPECT_TRUE(subType) << "a sub-type conforms";
    // The handler checks the type it is given and returns null for one outside its own, even when
    // called directly.
    EXPECT_EQ(
        currencyHandler->makeContentViewControllerForDisplayableItemType(QStringLiteral("com.orvworks.tallora.displayable.settings.tag")),
        nullptr);

    std::unique_ptr<ORVViewController> page(
        registry.makeContentViewControllerForDisplayableItemType(ORVCalendarSummaryDisplayableItemType));
    auto* placeholder = qobject_cast<ORVDisplayableItemPlaceholderViewController*>(page.get());
    ASSERT_TRUE(placeholder);
    // The item is loaded before the view is first asked for, and the shown name and type are read
    // afterwards, so this covers the order of load first, view second.
    placeholder->loadDataForDisplayableItem(ORVCalendarPresenterFactory::makeDisplayableItemForCalendarSummary());
    // Compared with a newly made item, so equality goes by content, and the factory has to give
    // equal items on each call.
    EXPECT_EQ(placeholder->displayableItem(), ORVCalendarPresenterFactory::makeDisplayableItemForCalendarSummary());
    placeholder->view()->resize(480, 240);
    EXPECT_EQ(placeholder->shownName(), QStringLiteral("Calendar"));
    EXPECT_EQ(placeholder->shownType(), ORVCalendarSummaryDisplayableItemType);
    EXPECT_FALSE(placeholder->selectInitialFirstResponder());
    EXPECT_TRUE(presenterRegistryTestsPicture(placeholder->view(), QStringLiteral("placeholder-page-calendar")));
}

TEST(PresenterRegistryTests, ALaterRegistrationReplacesAnEarlierOne)
{
    // The type belongs to this test alone, so replacing and removing its handler leaves the source
    // list's registrations untouched.
    auto& registry = ORVDisplayableItemPresenterFactory::sharedFactory();
    const QString type = QStringLiteral("com.orvworks.tallora.displayable.test.replaced");
    registry.registerFactoryHandler(std::make_shared<NamingHandler>(QStringLiteral("First")), type);
    registry.registerFactoryHandler(std::make_shared<NamingHandler>(QStringLiteral("Second")), type);
    EXPECT_EQ(registry.displayNameForDisplayableItem(ORVDisplayableItem(type, QStringLiteral("x")), nullptr), QStringLiteral("Second"));
    // One removal is enough after two registrations: the replaced handler is not kept underneath
    // and does not come back.
    registry.unregisterFactoryHandlerForDisplayableItemType(type);
    EXPECT_FALSE(registry.isDisplayableItemTypeRegistered(type));
}

TEST(PresenterRegistryTests, IconsFallBackToTheKind36ImageOrTheStandIn)
{
    // Plain red marks this image, so one pixel of a returned icon tells whether it was the one
    // used.
    QPixmap image(36, 36);
    image.fill(Qt::red);
    // The asset name is "item-", the base name, a dash and the kind: base "test-only36" with kind
    // 36 gives "item-test-only36-36". The test does not remove the image, so the base name should
    // stay unique to it.
    ORVMAssets::registerImage(QStringLiteral("item-test-only36-36"), QIcon(image));
    struct Case {
        const char* name;
        qint64 kind;
        const char* base;
        bool expectsKind36;
        int logLines;
    };
    const Case cases[] = {
        {"kind 20, only the 36 image", 20, "test-only36", true, 1},
        {"kind 24, only the 36 image", 24, "test-only36", false, 1},
        {"kind 36 itself", 36, "test-only36", true, 0},
        {"nothing at all", 20, "test-missing", false, 2},
        {"no base name", 20, nullptr, false, 0},
    };
    const QIcon standIn = ORVDisplayableItemPresenterFactory::iconOfKind(20, QString());
    ASSERT_FALSE(standIn.isNull());
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // Made anew in each pass, so that a row counts only the lines of its own lookup.
        orvtest::LogCapture log;
        const QIcon icon = ORVDisplayableItemPresenterFactory::iconOfKind(item.kind, item.base ? QString::fromUtf8(item.base) : QString());
        EXPECT_EQ(presenterRegistryTestsIconLogLines(log), item.logLines);
        ASSERT_FALSE(icon.isNull());
        const QColor centre = icon.pixmap(36, 36).toImage().pixelColor(18, 18);
        EXPECT_EQ(centre == QColor(Qt::red), item.expectsKind36);
        if (!item.expectsKind36) {
            // Copies of one QIcon share a cache key, so equal keys mean the very same icon and not
            // merely one that looks alike.
            EXPECT_EQ(icon.cacheKey(), standIn.cacheKey()) << "the add image stands in";
        }
    }
    // Through the registry: the calendar names "overview-calendar", the currency handler no icon.
    presenterRegistryTestsRegisterModule();
    orvtest::LogCapture log;
    const QIcon currencyIcon = ORVDisplayableItemPresenterFactory::sharedFactory().iconOfKind(
        24, ORVCurrencyPresenterFactory::makeDisplayableItemForCurrencySettings(), nullptr);
    EXPECT_EQ(currencyIcon.cacheKey(), standIn.cacheKey());
    EXPECT_EQ(presenterRegistryTestsIconLogLines(log), 0);
    // The module's own drawing, registered at start-up.
    const QIcon calendarIcon = ORVDisplayableItemPresenterFactory::sharedFactory().iconOfKind(
        24, ORVCalendarPresenterFactory::makeDisplayableItemForCalendarSummary(), nullptr);
    EXPECT_FALSE(log.contains(QStringLiteral("Could not find displayable icon named: item-overview-calendar-24")));
    EXPECT_NE(calendarIcon.cacheKey(), standIn.cacheKey());
    EXPECT_TRUE(calendarIcon.isMask());
}

// A responder that counts one action.
const QString presenterRegistryTestsShowDetailsAction = QStringLiteral("showDetails");

// Stands at the receiving end of both the button and the menu item, so one counter covers both
// routes.
class BarItemTarget final : public ORVMResponder {
public:
    int taken = 0;
    BarItemTarget()
    {
        // The action captures this object's address, so the target must stay in place for as long
        // as the action can be triggered.
        addAction(presenterRegistryTestsShowDetailsAction, [this](QObject*) { ++taken; });
    }
};

TEST(PresenterRegistryTests, ABarButtonShowsItsTitleInUpperCaseAndItsMenuItemKeepsIt)
{
    // Declared before the bar item that is given its address. Locals are destroyed in reverse
    // order, so the target outlives the item.
    BarItemTarget target;
    QPixmap unused(8, 8);
    // The icon handed over is a real, filled one; otherwise the null icon expected on the button
    // would prove nothing.
    unused.fill(Qt::blue);
    std::unique_ptr<ORVDisplayableItemBarItem> item(ORVDisplayableItemBarItem::buttonBarItemWithTitle(
        QStringLiteral("Show Details"), QIcon(unused), &target, presenterRegistryTestsShowDetailsAction));
    auto* button = qobject_cast<ORVBarButton*>(item->view());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), QStringLiteral("SHOW DETAILS"));
    EXPECT_TRUE(button->icon().isNull()) << "the image is not used";
    EXPECT_EQ(button->font().pointSizeF(), 10);
    EXPECT_EQ(button->font().weight(), QFont::Medium);
    EXPECT_TRUE(button->isFlat()) << "no border until the mouse is over it";
    // Measured with the button's own upper-case text, which is usually wider than the title as
    // given, so the button must be sized after the change of case.
    EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()));
    // Asserted because first() below must not be called on an empty list.
    ASSERT_EQ(item->menuItems().size(), 1);
    EXPECT_EQ(item->menuItems().first()->text(), QStringLiteral("Show Details"));
    EXPECT_TRUE(item->menuItems().first()->shortcut().isEmpty());
    EXPECT_FALSE(item->isHidden());
    EXPECT_FALSE(item->groupMenuItems());
    button->click();
    item->menuItems().first()->trigger();
    // One from the click and one from the menu item; a count of 1 would mean that one of the two
    // routes does not reach the target.
    EXPECT_EQ(target.taken, 2);
    EXPECT_TRUE(presenterRegistryTestsPicture(button, QStringLiteral("bar-button")));
}

} // namespace
