#pragma once
// A page shown "modally" in a pane: a feature (the advisor, for one) sets a title, a message and
// buttons, then sends `presentDisplayableItemModally` up the action chain with the item, this
// controller and a completion. The pane pushes the item as a page, fills its modal panel (buttons
// right to left, tagged 1, 2, ... in the order added) and counts the presentation as an open editor,
// so that leaving the page by any route asks "Are you sure you want to continue?" first. A button
// ends the presentation: the pane returns to the page before and the completion gets the button's
// tag. Leaving by another route ends it without calling the completion.
#include "MacOSSupport/Assistants/ORVMAssistantStep.h"
#include "SourceList/Public/ORVDisplayableItem.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class ORVDisplayableItemPresenterContainerViewController;
class QPushButton;
class QWidget;

class ORVDisplayableItemPresenterContainerModalController : public QObject, public ORVMAssistantEditor {
    Q_OBJECT
public:
    using ResultHandler = std::function<void(qint64 result)>;

    explicit ORVDisplayableItemPresenterContainerModalController(QObject* parent = nullptr);
    ~ORVDisplayableItemPresenterContainerModalController() override;

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    QString message() const { return m_message; }
    void setMessage(const QString& message) { m_message = message; }
    // A push button whose tag (its "tag" property) is its place among the buttons, from 1.
    QPushButton* addButtonWithTitle(const QString& title);
    QList<QPushButton*> buttons() const;
    static qint64 tagOfButton(const QWidget* button);

    // Out of line, so that modules that cannot see the pane's class may include this header.
    ORVDisplayableItemPresenterContainerViewController* presentingViewController() const;
    bool hasCompletionHandler() const { return bool(m_completionHandler); }

    // Shows the item as a new page of the pane and registers the presentation there. When the item
    // could not be shown (the page refused to commit, the user stayed where they were, or no page is
    // registered for its type) nothing begins: nothing is registered and the completion is dropped.
    void beginModalPresentationOfDisplayableItem(const ORVDisplayableItem& item,
                                                 ORVDisplayableItemPresenterContainerViewController* container, ResultHandler completion);
    void buttonSelected(QWidget* sender);
    // Commits the page, returns to the page before the presentation and calls the completion.
    void endModalPresentationWithResult(qint64 result);
    // Tears the presentation down without calling the completion.
    void endModalPresentation();
    // "Are you sure you want to continue?" with Continue (Return) and Cancel (Escape); true for Continue.
    void presentDismissalAlertOnWindow(QWidget* window, std::function<void(bool proceed)> completion);

    // ---- Editor ----
    bool commitEditing() override { return false; }
    bool commitEditingAndReturnError(orv::Error* error) override;
    void commitEditingWithDelegate(CommitCompletion didCommit) override;
    void discardEditing() override {}

private:
    QString m_title;
    QString m_message;
    QList<QPointer<QPushButton>> m_buttons;
    ResultHandler m_completionHandler;
    QPointer<ORVDisplayableItemPresenterContainerViewController> m_presenting;
};
