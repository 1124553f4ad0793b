#pragma once
// A token field with the auto-complete fields' chevron button at its right end, shown while the
// field is edited (the text never runs under it). Pressing the chevron, on the next turn of the
// event loop, selects the typed text that is not a token yet and opens the completion list for
// it; pressing it while the list is open closes the list. While the press is being answered the
// button has no border and is disabled; it is enabled again on the turn after, so the click that
// opened the list cannot also reach it.

#include "MacOSSupport/Controls/ORVMTokenField.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

class QAction;

class ORV_MACOS_SUPPORT_EXPORT ORVMAutoCompleteTokenField : public ORVMTokenField {
public:
    explicit ORVMAutoCompleteTokenField(QWidget* parent = nullptr);
    ~ORVMAutoCompleteTokenField() override;

    ORVMAutoCompleteChevronButton* chevronButton() const { return m_button; }
    // The button's action; triggering it is pressing the button.
    QAction* chevronAction() const { return m_chevron; }

    // Closes an open list, else schedules `performAutoComplete` on the next turn of the event loop.
    void toggleCompletion();
    // The chevron's work: the button loses its border and is disabled, the typed text is selected
    // and the list opened; the border comes back at once, the button on the next turn.
    void performAutoComplete();

protected:
    void editingBegan() override;
    void keyPressEvent(QKeyEvent* event) override;
    void editingEnded() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeButton();

    ORVMAutoCompleteChevronButton* m_button = nullptr;
    QAction* m_chevron = nullptr;
};
