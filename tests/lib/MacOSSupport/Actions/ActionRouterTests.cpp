/*
 * Exercises how the action router finds a handler for a named action, hands it typed arguments and
 * decides whether the action is enabled. The ActionRouterTestsWindow fixture links two nested view
 * controllers, a window controller, a document and an application delegate into one chain, with a
 * line edit as the widget where a search starts. Handlers registered through handle() append
 * "name:action" to one shared log, so a test reads there who ran. The tests call window() on the
 * window controller before they send or validate. The delegate is set on the router itself, not on
 * the window, so the fixture clears it when it is destroyed.
 */
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Controllers/ORVMViewController.h"
#include "MacOSSupport/Controllers/ORVMWindowController.h"

#include "support/LogCapture.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QStringList>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A responder that records which actions reached it, with a table filled by the test.
class ActionRouterTestsResponder : public ORVMResponder {
public:
    // The log is borrowed, not owned, and must outlive the responder.
    ActionRouterTestsResponder(QString name, QStringList* log) : m_name(std::move(name)), m_log(log) {}
    // The registered lambda captures this, so the responder must still exist whenever the action
    // is sent. With the default empty validator the action counts as enabled.
    void handle(const QString& action, Validator validator = {})
    {
        // The entry keeps the action's own trailing colon: the name "inner" with the action
        // "copy:" is logged as "inner:copy:".
        addAction(
            action, [this, action](QObject*) { m_log->append(m_name + QLatin1Char(':') + action); }, std::move(validator));
    }

private:
    QString m_name;
    QStringList* m_log;
};

// The same recorder as a view controller, which takes its place in the chain through the
// controller hierarchy and owns a view that can hold widgets.
class ActionRouterTestsViewController : public ORVMViewController {
public:
    ActionRouterTestsViewController(QString name, QStringList* log) : m_name(std::move(name)), m_log(log) {}
    void handle(const QString& action, Validator validator = {})
    {
        addAction(
            action, [this, action](QObject*) { m_log->append(m_name + QLatin1Char(':') + action); }, std::move(validator));
    }

protected:
    QWidget* loadView() override
    {
        // Handed back without a parent. The fixture later puts the inner view into the outer one's
        // layout, which reparents it.
        auto* view = new QWidget;
        // Giving the view to the layout's constructor installs the layout on it. The fixture calls
        // view()->layout()->addWidget(), which would go through a null pointer without this line.
        new QVBoxLayout(view);
        return view;
    }

private:
    QString m_name;
    QStringList* m_log;
};

// The recorder for the window's place in the chain. It has no name parameter because each fixture
// holds one window controller, logged as "window".
class ActionRouterTestsWindowController : public ORVMWindowController {
public:
    explicit ActionRouterTestsWindowController(QStringList* log) : m_log(log) {}
    void handle(const QString& action, Validator validator = {})
    {
        addAction(
            action, [this, action](QObject*) { m_log->append(QStringLiteral("window:") + action); }, std::move(validator));
    }

private:
    QStringList* m_log;
};

// A window: outer view controller holding an inner one whose view holds a line edit.
struct ActionRouterTestsWindow {
    // Declared first because the members below store its address. Members are destroyed in reverse
    // order, so the log also outlives the responders held here by value.
    QStringList log;
    ActionRouterTestsWindowController windowController{&log};
    ActionRouterTestsResponder document{QStringLiteral("document"), &log};
    ActionRouterTestsResponder delegate{QStringLiteral("delegate"), &log};
    ActionRouterTestsViewController* outer = new ActionRouterTestsViewController(QStringLiteral("outer"), &log);
    ActionRouterTestsViewController* inner = new ActionRouterTestsViewController(QStringLiteral("inner"), &log);
    // The widget from which the tests start their search. Adding it to the inner view's layout
    // makes that view its parent, which then deletes it.
    QLineEdit* field = nullptr;

    ActionRouterTestsWindow()
    {
        // The nesting is built twice, once between the controllers and once between their views.
        // Whoever changes one should change the other, or the widget tree and the controller tree
        // no longer agree.
        outer->addChildViewController(inner);
        outer->view()->layout()->addWidget(inner->view());
        field = new QLineEdit;
        inner->view()->layout()->addWidget(field);
        windowController.setContentViewController(outer);
        windowController.setDocument(&document);
        ORVMActionRouter::setApplicationDelegate(&delegate);
    }
    // The delegate is a member about to be destroyed, so the router must not keep its address.
    // This sets null rather than the earlier delegate, so two fixtures should not be alive at the
    // same time.
    ~ActionRouterTestsWindow() { ORVMActionRouter::setApplicationDelegate(nullptr); }
};

// The arguments of a command the tests send, and of another command.
struct ActionRouterTestsRowCommand {
    QString rowID;
    // The zero default is what a handler sees when the command was sent by name without arguments.
    int clicks = 0;
};
// It has a rowID as well, so a refusal of this command rests on its type and not on a field that
// is absent.
struct ActionRouterTestsOtherCommand {
    QString rowID;
};

} // namespace

// The macro specialises a Qt template and therefore has to stand at global scope, after the
// anonymous namespace is closed.
Q_DECLARE_METATYPE(ActionRouterTestsRowCommand)
Q_DECLARE_METATYPE(ActionRouterTestsOtherCommand)

TEST(ActionRouter, ACommandsArgumentsReachItsHandlerByTypeAndASenderByNameGivesDefaultOnes)
{
    ActionRouterTestsWindow window;
    window.windowController.window();
    QList<ActionRouterTestsRowCommand> received;
    QList<QObject*> sources;
    // The using declaration makes addAction callable from the test body, which lets the test
    // register handlers with typed parameters instead of the logging ones that handle() adds.
    struct Handlers : ORVMResponder {
        using ORVMResponder::addAction;
    } document;
    // Replaces the fixture's own document in the chain, so the actions below reach this local
    // responder.
    window.windowController.setDocument(&document);
    // The handler takes the arguments and the command together. Its captures are references, so
    // both lists must live as long as actions are sent.
    document.addAction(QStringLiteral("showRow:"), [&](const ActionRouterTestsRowCommand& row, const ORVMCommand& command) {
        received << row;
        sources << command.source();
    });
    // A handler of the control alone gets the command's source.
    document.addAction(QStringLiteral("anchor:"), [&](QObject* source) { sources << source; });

    QAction item;
    ASSERT_TRUE(ORVMActionRouter::sendAction(QStringLiteral("showRow:"), nullptr,
                                             ORVMCommand::carrying(ActionRouterTestsRowCommand{QStringLiteral("row-7"), 2}, &item),
                                             window.field));
    // By name (a menu item, a key): no arguments, default-made ones.
    ASSERT_TRUE(ORVMActionRouter::sendAction(QStringLiteral("showRow:"), nullptr, {}, window.field));
    // Built from a widget alone, this command has a source but no arguments, and the handler
    // receives that source.
    ASSERT_TRUE(ORVMActionRouter::sendAction(QStringLiteral("anchor:"), nullptr, ORVMCommand(window.field), window.field));

    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received.at(0).rowID, QStringLiteral("row-7"));
    EXPECT_EQ(received.at(0).clicks, 2);
    EXPECT_TRUE(received.at(1).rowID.isEmpty());
    EXPECT_EQ(received.at(1).clicks, 0);
    // One entry for each send, in order: the menu item given to carrying(), null for the command
    // sent by name, then the line edit.
    EXPECT_EQ(sources, (QList<QObject*>{&item, nullptr, window.field}));
    EXPECT_EQ(ORVMCommand(window.field).sourceWidget(), window.field);
    // A QAction is a QObject but not a QWidget, so as a widget the source is null.
    EXPECT_EQ(ORVMCommand(&item).sourceWidget(), nullptr);
}

TEST(ActionRouter, ACommandCarryingArgumentsOfAnotherTypeIsRefusedInTheLogAndGoesNoFurther)
{
    ActionRouterTestsWindow window;
    window.windowController.window();
    QList<ActionRouterTestsRowCommand> received;
    struct Handlers : ORVMResponder {
        using ORVMResponder::addAction;
    } document;
    window.windowController.setDocument(&document);
    document.addAction(QStringLiteral("showRow:"), [&](const ActionRouterTestsRowCommand& row) { received << row; });
    // Further along the chain a responder of the same name would take anything.
    window.delegate.handle(QStringLiteral("showRow:"));

    // Three cases are told apart below: arguments of the requested type are read, no arguments at
    // all give default-made ones, and arguments of another type give an empty optional.
    const ORVMCommand other = ORVMCommand::carrying(ActionRouterTestsOtherCommand{QStringLiteral("row-9")});
    EXPECT_FALSE(other.carries<ActionRouterTestsRowCommand>());
    EXPECT_TRUE(other.carries<ActionRouterTestsOtherCommand>());
    EXPECT_FALSE(other.arguments<ActionRouterTestsRowCommand>().has_value()) << "another command's arguments are not read as these";
    EXPECT_TRUE(ORVMCommand().arguments<ActionRouterTestsRowCommand>().has_value()) << "a command by name reads default-made ones";

    // Starts after the direct arguments() checks, so the count below covers just the two attempts
    // that follow.
    orvtest::LogCapture log;
    EXPECT_FALSE(ORVMActionRouter::sendAction(QStringLiteral("showRow:"), nullptr, other, window.field)) << "the sender learns";
    // Performs the action on the responder directly, without the router. The refusal therefore
    // belongs to the responder, and each of the two attempts logs one line.
    EXPECT_FALSE(document.performAction(QStringLiteral("showRow:"), other));

    EXPECT_TRUE(received.isEmpty()) << "the handler did not run on default-made arguments";
    EXPECT_TRUE(window.log.isEmpty()) << "a refused command does not travel on to the next responder of its name";
    const QStringList lines = log.lines().filter(QStringLiteral("Refused"));
    ASSERT_EQ(lines.size(), 2);
    for (const QString& line : lines) {
        EXPECT_TRUE(line.contains(QStringLiteral("Refused the command \"showRow:\""))) << line.toStdString();
        // The message names both the type that was carried and the type the handler expects.
        EXPECT_TRUE(line.contains(QStringLiteral("ActionRouterTestsOtherCommand"))) << line.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral("ActionRouterTestsRowCommand"))) << line.toStdString();
    }
}

TEST(ActionRouter, TheChainRunsFromTheFocusWidgetsControllersToTheApplicationDelegate)
{
    ActionRouterTestsWindow window;
    window.windowController.window();
    const QList<ORVMResponder*> chain = ORVMActionRouter::responderChain(window.field);
    // Innermost first. The document comes after the window controller that holds it, and the
    // delegate is last.
    const QList<ORVMResponder*> expected{window.inner, window.outer, &window.windowController, &window.document, &window.delegate};
    EXPECT_EQ(chain, expected);
}

TEST(ActionRouter, AnActionGoesToTheFirstResponderThatHandlesIt)
{
    struct Case {
        QStringList handlers; // who handles "copy:"
        QString expected;
    };
    // Handlers are given nearest first, and the first one listed should win. In the third case the
    // window and the delegate both handle the action, and "window:copy:" is expected.
    const QList<Case> cases{
        {{QStringLiteral("inner"), QStringLiteral("outer"), QStringLiteral("window")}, QStringLiteral("inner:copy:")},
        {{QStringLiteral("outer"), QStringLiteral("document")}, QStringLiteral("outer:copy:")},
        {{QStringLiteral("window"), QStringLiteral("delegate")}, QStringLiteral("window:copy:")},
        {{QStringLiteral("document"), QStringLiteral("delegate")}, QStringLiteral("document:copy:")},
        {{QStringLiteral("delegate")}, QStringLiteral("delegate:copy:")},
    };
    for (const Case& test : cases) {
        // A new fixture for each case, so neither handlers nor log entries carry over from the one
        // before.
        ActionRouterTestsWindow window;
        window.windowController.window();
        const QString action = QStringLiteral("copy:");
        for (const QString& name : test.handlers) {
            if (name == QStringLiteral("inner"))
                window.inner->handle(action);
            if (name == QStringLiteral("outer"))
                window.outer->handle(action);
            if (name == QStringLiteral("window"))
                window.windowController.handle(action);
            if (name == QStringLiteral("document"))
                window.document.handle(action);
            if (name == QStringLiteral("delegate"))
                window.delegate.handle(action);
        }
        EXPECT_TRUE(ORVMActionRouter::sendAction(action, nullptr, {}, window.field));
        // Compares the whole log, so the case also fails if a second responder runs after the
        // first.
        EXPECT_EQ(window.log, QStringList{test.expected}) << qPrintable(test.handlers.join(QLatin1Char(',')));
    }
}

TEST(ActionRouter, AnExplicitTargetGetsTheActionEvenWhenTheChainCouldTakeIt)
{
    ActionRouterTestsWindow window;
    window.windowController.window();
    window.inner->handle(QStringLiteral("print:"));
    window.document.handle(QStringLiteral("print:"));
    // The inner controller is nearer to the line edit and handles the action too, yet the target
    // given as second argument decides.
    EXPECT_TRUE(ORVMActionRouter::sendAction(QStringLiteral("print:"), &window.document, {}, window.field));
    EXPECT_EQ(window.log, QStringList{QStringLiteral("document:print:")});
    EXPECT_FALSE(ORVMActionRouter::sendAction(QStringLiteral("paste:"), &window.document, {}, window.field))
        << "a target without the action does not pass it on";
}

TEST(ActionRouter, AnActionNoOneHandlesReportsSoAndIsDisabled)
{
    ActionRouterTestsWindow window;
    window.windowController.window();
    // A handler for some other action must not make this responder accept an unknown one.
    window.inner->handle(QStringLiteral("copy:"));
    EXPECT_FALSE(ORVMActionRouter::sendAction(QStringLiteral("frobnicate:"), nullptr, {}, window.field));
    EXPECT_TRUE(window.log.isEmpty());
    EXPECT_FALSE(ORVMActionRouter::validateAction(QStringLiteral("frobnicate:"), nullptr, nullptr, window.field));
}

TEST(ActionRouter, ValidationAsksTheResponderThatWouldHandleTheAction)
{
    ActionRouterTestsWindow window;
    window.windowController.window();
    // The validator captures this by reference, so changing it alters the answer without
    // registering the action again.
    bool innerAllows = false;
    // The inner controller handles and refuses: the outer one that would allow is never asked.
    window.inner->handle(QStringLiteral("delete:"), [&](const ORVMValidationItem&) { return innerAllows; });
    window.outer->handle(QStringLiteral("delete:"), [](const ORVMValidationItem&) { return true; });
    window.windowController.handle(QStringLiteral("save:")); // no validator: enabled
    EXPECT_FALSE(ORVMActionRouter::validateAction(QStringLiteral("delete:"), nullptr, nullptr, window.field));
    innerAllows = true;
    EXPECT_TRUE(ORVMActionRouter::validateAction(QStringLiteral("delete:"), nullptr, nullptr, window.field));
    EXPECT_TRUE(ORVMActionRouter::validateAction(QStringLiteral("save:"), nullptr, nullptr, window.field));
}

TEST(ActionRouter, MenuItemsAreValidatedWhenTheMenuIsAboutToShowAndSendTheirAction)
{
    ActionRouterTestsWindow window;
    QMainWindow* mainWindow = window.windowController.window();
    window.windowController.showWindow();
    // The menu is given no starting widget, so the route depends on the application's focus. The
    // window has to be shown and active for setFocus() to give the line edit that focus.
    QApplication::setActiveWindow(mainWindow);
    window.field->setFocus();
    bool canDelete = false;
    window.inner->handle(QStringLiteral("delete:"), [&](const ORVMValidationItem& item) {
        // Validation can also run without a menu item, so the pointer is checked before the text
        // is set.
        if (item.item)
            item.item->setText(canDelete ? QStringLiteral("Delete Transaction") : QStringLiteral("Delete"));
        return canDelete;
    });
    window.windowController.handle(QStringLiteral("save:"));

    QMenu menu;
    QAction* remove = ORVMActionRouter::makeAction(QStringLiteral("delete:"), QStringLiteral("Delete"), &menu);
    QAction* save = ORVMActionRouter::makeAction(QStringLiteral("save:"), QStringLiteral("Save"), &menu);
    QAction* unknown = ORVMActionRouter::makeAction(QStringLiteral("frobnicate:"), QStringLiteral("Frobnicate"), &menu);
    menu.addAction(remove);
    menu.addAction(save);
    menu.addAction(unknown);
    ORVMActionRouter::validateOnShow(&menu);

    // Emitting the signal runs the validation without opening the menu on screen.
    emit menu.aboutToShow();
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_TRUE(save->isEnabled());
    EXPECT_FALSE(unknown->isEnabled()) << "no one handles it";

    // The second emission shows that validation is repeated at each showing: the same item goes
    // from disabled to enabled and gets its new title.
    canDelete = true;
    emit menu.aboutToShow();
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_EQ(remove->text(), QStringLiteral("Delete Transaction")) << "the validator may retitle its item";

    remove->trigger();
    EXPECT_EQ(window.log, QStringList{QStringLiteral("inner:delete:")}) << "sent along the focus chain";
    mainWindow->close();
}
