#pragma once
// The services a module reaches through, handed to it when it registers instead of process-wide
// singletons of its own: the sheet presenter, the user defaults, the notification centre and the
// clock; and what later modules lend the shell when they register (the count of upcoming
// reminders comes from the schedules, the document window's view and the items of what its commands
// made from the source list). A copy refers to the same services. The running
// application's environment is the process's (the shared sheet presenter, the standard defaults,
// the default centre, the system clock); tests hand over their own presenter, defaults or clock.
#include "platform/Date.h"

#include <QString>
#include <QVariantMap>
#include <Qt>

#include <functional>
#include <memory>

class ORVCAccountingBudget;
class ORVCAccountingContext;
class ORVCAccountingOperation;
class ORVCAccountingPrimaryAccount;
class ORVCAccountingReportDefinition;
class ORVDirectAccessLoginCoordinator;
class ORVDocument;
class ORVDocumentMigrationProvider;
class ORVFOperationQueue;
class ORVMAssistantSession;
class ORVMSheetPresenter;
class ORVSAuthenticationController;
class ORVViewController;
class QVariant;
class QWidget;
namespace orv {
class NotificationCenter;
class UserDefaults;
} // namespace orv

class ORVApplicationEnvironment {
public:
    using Clock = std::function<orv::Date()>;
    using OperationMaker = std::function<std::shared_ptr<ORVCAccountingOperation>()>;
    // The content of a child window showing one item (the item travels as a QVariant: the shell
    // does not know item types); none when the item cannot be shown.
    using ChildWindowContentMaker = std::function<ORVViewController*(const QVariant& item)>;
    // The content of a child window brought back from the saved window state, given the saved
    // states of the window's view controllers by name (from which the content's own restoring
    // reads its item); none when nothing in them can be shown.
    using RestoredChildWindowContentMaker = std::function<ORVViewController*(const QVariantMap& controllerStates)>;
    using ViewControllerMaker = std::function<ORVViewController*(ORVDocument* document)>;
    // The export assistant's session for a format (1 QIF, 2 TXF) and a base file name, over the
    // context and queue given.
    using ExportSessionMaker = std::function<std::shared_ptr<ORVMAssistantSession>(quint64 exportFormat, const QString& exportFileName,
                                                                                   const std::shared_ptr<ORVCAccountingContext>& context,
                                                                                   const std::shared_ptr<ORVFOperationQueue>& queue)>;

    // The displayable items of a document's accounts, budgets and reports, each as a QVariant (the
    // shell does not know item types): an account's page in the mode it last had (no line item
    // selected or expanded, nothing edited), a budget's summary, a report definition's page. A
    // maker answers a null QVariant when it makes no item.
    struct DisplayableItemMakers {
        std::function<QVariant(const ORVCAccountingPrimaryAccount& account)> account;
        std::function<QVariant(const ORVCAccountingBudget& budget)> budget;
        std::function<QVariant(const std::shared_ptr<ORVCAccountingReportDefinition>& definition)> report;
        // The fixed page a window command shows (a settings page, a dashboard, search), by the
        // command's action name; a null variant for a command that shows none.
        std::function<QVariant(const QString& action)> fixedItem;
    };

    // The delegate of a direct-access refresh that shows the sign-in and multi-factor screens
    // (ORVDirectAccessLoginCoordinator.h): the authentication controller, the window, the login
    // assistant resource.
    using DirectAccessLoginCoordinatorMaker = std::function<std::shared_ptr<ORVDirectAccessLoginCoordinator>(
        const std::shared_ptr<ORVSAuthenticationController>& controller, QWidget* window, const QString& sessionName)>;

    // The process's services.
    ORVApplicationEnvironment();

    // The presenter set here, else the shared one at the time of asking (tests that install one
    // with ORVMSheetPresenter::setShared are answered by theirs).
    ORVMSheetPresenter& sheetPresenter() const;
    void setSheetPresenter(std::shared_ptr<ORVMSheetPresenter> presenter) { m_sheetPresenter = std::move(presenter); }

    orv::UserDefaults& userDefaults() const { return *m_userDefaults; }
    // The defaults must outlive every copy of the environment.
    void setUserDefaults(orv::UserDefaults& defaults) { m_userDefaults = &defaults; }

    orv::NotificationCenter& notificationCenter() const { return *m_notificationCenter; }
    void setNotificationCenter(orv::NotificationCenter& center) { m_notificationCenter = &center; }

    // The time now, by the environment's clock.
    orv::Date now() const { return m_clock ? m_clock() : orv::Date::now(); }
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // The keyboard modifiers held now (Shift at open skips the saved window state, Alt runs the
    // integrity check): the application's, unless a test set its own.
    Qt::KeyboardModifiers keyboardModifiers() const;
    void setKeyboardModifiers(std::function<Qt::KeyboardModifiers()> modifiers) { m_keyboardModifiers = std::move(modifiers); }

    // A new operation counting the document's upcoming reminders (its result an unsigned count), as
    // the document window queues it; none until a module has set the maker.
    std::shared_ptr<ORVCAccountingOperation> makeUpcomingRemindersOperation() const;
    void setUpcomingRemindersOperationMaker(OperationMaker maker) { m_upcomingRemindersOperationMaker = std::move(maker); }

    // Lent by the source list when it registers; without it documents open no child windows.
    const ChildWindowContentMaker& childWindowContentMaker() const { return m_childWindowContentMaker; }
    void setChildWindowContentMaker(ChildWindowContentMaker maker) { m_childWindowContentMaker = std::move(maker); }
    // Lent by the source list with the maker above; without it no child window comes back.
    const RestoredChildWindowContentMaker& restoredChildWindowContentMaker() const { return m_restoredChildWindowContentMaker; }
    void setRestoredChildWindowContentMaker(RestoredChildWindowContentMaker maker) { m_restoredChildWindowContentMaker = std::move(maker); }
    // A new view controller for the document's main window to show as its document view (the
    // caller owns it); none until a module has set the maker.
    ORVViewController* makeDocumentViewController(ORVDocument* document) const;
    void setDocumentViewControllerMaker(ViewControllerMaker maker) { m_documentViewControllerMaker = std::move(maker); }

    // Lent by the source list when it registers; without them the window's new-account, new-budget
    // and new-report commands save what their assistants made but show nothing.
    const DisplayableItemMakers& displayableItemMakers() const { return m_displayableItemMakers; }
    void setDisplayableItemMakers(DisplayableItemMakers makers) { m_displayableItemMakers = std::move(makers); }

    // Lent by the export module when it registers; without it the window's export commands are off.
    const ExportSessionMaker& exportSessionMaker() const { return m_exportSessionMaker; }
    void setExportSessionMaker(ExportSessionMaker maker) { m_exportSessionMaker = std::move(maker); }

    // Lent by the document setup when it registers: the older types it migrates and its migration
    // operations; without it no older document can be migrated.
    const std::shared_ptr<ORVDocumentMigrationProvider>& documentMigrationProvider() const { return m_documentMigrationProvider; }
    void setDocumentMigrationProvider(std::shared_ptr<ORVDocumentMigrationProvider> migrator)
    {
        m_documentMigrationProvider = std::move(migrator);
    }
    // Lent by the online-banking assistants when they register; until then a coordinator that
    // declines every sign-in and multi-factor question.
    std::shared_ptr<ORVDirectAccessLoginCoordinator>
    makeDirectAccessLoginCoordinator(const std::shared_ptr<ORVSAuthenticationController>& controller, QWidget* window,
                                     const QString& sessionName) const;
    void setDirectAccessLoginCoordinatorMaker(DirectAccessLoginCoordinatorMaker maker)
    {
        m_directAccessLoginCoordinatorMaker = std::move(maker);
    }

private:
    std::shared_ptr<ORVMSheetPresenter> m_sheetPresenter;
    orv::UserDefaults* m_userDefaults;
    orv::NotificationCenter* m_notificationCenter;
    Clock m_clock;
    std::function<Qt::KeyboardModifiers()> m_keyboardModifiers;
    OperationMaker m_upcomingRemindersOperationMaker;
    ChildWindowContentMaker m_childWindowContentMaker;
    RestoredChildWindowContentMaker m_restoredChildWindowContentMaker;
    ViewControllerMaker m_documentViewControllerMaker;
    DisplayableItemMakers m_displayableItemMakers;
    ExportSessionMaker m_exportSessionMaker;
    std::shared_ptr<ORVDocumentMigrationProvider> m_documentMigrationProvider;
    DirectAccessLoginCoordinatorMaker m_directAccessLoginCoordinatorMaker;
};
