/*
 * Lets a test script a page through plain public fields and then watch how its container reacts.
 * Fixture puts a Handler into the shared factory under pageType; a container that then shows
 * something built by item() gets a new Page from that Handler, after the configure hook has run on
 * it. The page answers commit, history, bar and export questions straight from its fields, so
 * changing a field changes the next answer. The factory and the sheet presenter are shared, so
 * Fixture has to outlive the containers that use them; its destructor takes the page type out and
 * puts the earlier presenter back.
 */
#pragma once
// Pages for the workspace tests: a page type registered with the presenter registry whose page can
// refuse to commit, keep a history of its own, put items into the bar and export two tables.
#include "SourceList/Public/ORVDisplayableItemBarItem.h"
#include "SourceList/Public/ORVDisplayableItemBarItemSource.h"
#include "SourceList/Public/ORVDisplayableItemPlainContentViewController.h"
#include "SourceList/Public/ORVDisplayableItemPresenterFactory.h"
#include "SourceList/Public/ORVFileExportControllerDelegate.h"
#include "SourceList/Views/ORVWorkspaceImages.h"

#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace workspacetest {

inline const QString pageType = QStringLiteral("com.orvworks.tallora.displayable.workspacetest");

inline ORVDisplayableItem item(const QString& identifier, const QVariantMap& properties = {})
{
    return ORVDisplayableItem(pageType, identifier, properties);
}

class Page : public ORVDisplayableItemPlainContentViewController,
             public ORVDisplayableItemBarItemSource,
             public ORVFileExportControllerDelegate {
public:
    bool refuseCommit = false;
    // A pretend history: a step only moves one from one counter to the other. With ownBackward 2
    // and ownForward 0, navigateBackward() leaves 1 and 1, and ownStepsTaken at 1. Nothing stops
    // at zero, so ask canNavigateBackward() or canNavigateForward() first.
    int ownForward = 0;
    int ownBackward = 0;
    int ownStepsTaken = 0;
    int loads = 0;
    int discards = 0;
    QList<qint64> exportTypes;
    QList<ORVDisplayableItemBarItem*> leading, center, trailing;

    void loadDataForDisplayableItem(const ORVDisplayableItem& shown) override
    {
        ++loads;
        ORVDisplayableItemPlainContentViewController::loadDataForDisplayableItem(shown);
    }
    bool commitEditing() override { return !refuseCommit; }
    void commitEditingWithDelegate(CommitCompletion didCommit) override { didCommit(!refuseCommit); }
    void discardEditing() override { ++discards; }
    bool canNavigateForward() const override { return ownForward > 0; }
    bool canNavigateBackward() const override { return ownBackward > 0; }
    void navigateForward() override
    {
        --ownForward;
        ++ownBackward;
        ++ownStepsTaken;
    }
    void navigateBackward() override
    {
        --ownBackward;
        ++ownForward;
        ++ownStepsTaken;
    }

    QList<ORVDisplayableItemBarItem*> leadingBarItems() const override { return leading; }
    QList<ORVDisplayableItemBarItem*> centerBarItems() const override { return center; }
    QList<ORVDisplayableItemBarItem*> trailingBarItems() const override { return trailing; }
    // All three lists are in place before barItemsDidChange() runs, so whoever reads them in
    // response gets the new set. addButton() only appends to a list and gives no such notice.
    void setBarItems(QList<ORVDisplayableItemBarItem*> lead, QList<ORVDisplayableItemBarItem*> centre,
                     QList<ORVDisplayableItemBarItem*> trail)
    {
        leading = std::move(lead);
        center = std::move(centre);
        trailing = std::move(trail);
        barItemsDidChange();
    }
    ORVDisplayableItemBarItem* addButton(QList<ORVDisplayableItemBarItem*>& list, const QString& title)
    {
        auto* barItem = ORVDisplayableItemBarItem::buttonBarItemWithTitle(title, QIcon(), nullptr, QStringLiteral("noop:"), this);
        barItem->view()->setObjectName(title);
        list.append(barItem);
        return barItem;
    }

    QList<qint64> fileExportControllerSupportedExportTypes(QObject*) const override { return exportTypes; }
    QVariantList fileExportControllerSectionIDsForType(QObject*, qint64) const override
    {
        return {QStringLiteral("rent"), QStringLiteral("food")};
    }
    // One row of two columns per section, whatever the export type. The comma inside 1,200.00
    // makes a comma-separated writer quote that value, which the drag test relies on.
    void fileExportControllerWriteSection(QObject*, const QVariant& section, qint64, ORVFTabularDataWriter& writer) const override
    {
        writer.writeColumnValue(section.toString());
        writer.writeColumnValue(section == QStringLiteral("rent") ? QStringLiteral("1,200.00") : QStringLiteral("310.50"));
        writer.writeNewRow();
    }

protected:
    QWidget* loadView() override
    {
        auto* view = new QWidget;
        auto* column = new QVBoxLayout(view);
        // The identifier is read once, while the view is built, so the label does not change if
        // another item is loaded into the same page later.
        auto* label = new QLabel(QStringLiteral("Page %1").arg(displayableItem().identifier()), view);
        label->setObjectName(QStringLiteral("page-label"));
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
        return view;
    }
};

// Makes the pages and remembers the last one it made.
class Handler : public ORVDisplayableItemPresenterFactoryHandler {
public:
    // The handler does not own the page: this pointer turns null once the page is deleted.
    QPointer<Page> lastMade;
    std::function<void(Page*)> configure;
    ORVViewController* makeContentViewControllerForDisplayableItemType(const QString&) override
    {
        auto* page = new Page;
        // Runs before the page is handed out, so fields such as exportTypes are set before the
        // container can ask for them.
        if (configure)
            configure(page);
        lastMade = page;
        return page;
    }
    QString displayNameForDisplayableItem(const ORVDisplayableItem& shown, const ORVAccountingContextRef&) override
    {
        const QVariant name = shown.property(QStringLiteral("name"));
        return name.isValid() ? name.toString() : QStringLiteral("Item %1").arg(shown.identifier());
    }
};

// Registers the page type (and the workspace's images) and routes alerts through a scripted
// presenter for the life of a test.
struct Fixture {
    std::shared_ptr<Handler> handler = std::make_shared<Handler>();
    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previousPresenter;

    Fixture()
    {
        ORVDisplayableItemPresenterFactory::sharedFactory().registerFactoryHandler(handler, pageType);
        ORVWorkspaceImages::registerImages();
        // setShared() hands back the presenter it replaces, which is kept so that the destructor
        // can restore it for the next test.
        previousPresenter = ORVMSheetPresenter::setShared(presenter);
    }
    ~Fixture()
    {
        ORVDisplayableItemPresenterFactory::sharedFactory().unregisterFactoryHandlerForDisplayableItemType(pageType);
        ORVMSheetPresenter::setShared(previousPresenter);
    }
};

} // namespace workspacetest
