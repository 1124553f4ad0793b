#pragma once
// Controls that the keyboard operates whatever the system's navigation setting, a page controller
// whose swipes can be switched off, and a label-like text field that asks for the height its
// wrapped text needs.
//
// - `ORVMButton`: with `canBecomeKeyView` set it takes the focus by Tab (while visible and
//   enabled); Space presses it, Tab and Shift-Tab move on, other letters do nothing.
// - `ORVMPopupButton`: the same focus and keys; typing selects the first item, in menu order,
//   whose title begins with what was typed within half a second of the last key (ignoring case
//   and accents) and reports it as a mouse choice would: `activated`, the bindings of
//   `currentIndex`, then `action` along the action chain. Space, Up and Down open the menu.
// - `ORVMPageController`: a stack of pages over arranged objects; a sideways scroll turns the page
//   only while `swipeEnabled`. Its arranged objects and selected index are saved with its window.
// - `ORVMTextField`: with `wraps` set its size hint is the width it has (or its preferred maximum
//   layout width, when smaller) and the height its text needs at that width.

#include "MacOSSupport/Controls/ORVMWindowState.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

class ORV_MACOS_SUPPORT_TESTS_EXPORT ORVMButton : public QPushButton {
public:
    explicit ORVMButton(const QString& title = QString(), QWidget* parent = nullptr);
    // Whether Tab stops here: with the flag, while the button is shown and enabled; without it,
    // as the widget set decides.
    bool canBecomeKeyView() const;
    void setCanBecomeKeyView(bool flag);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_canBecomeKeyView = false;
    Qt::FocusPolicy m_platformPolicy;
};

class ORV_MACOS_SUPPORT_TESTS_EXPORT ORVMPopupButton : public QComboBox {
public:
    // How long typed letters keep adding to one search.
    static constexpr int typeSelectInterval = 500;

    explicit ORVMPopupButton(QWidget* parent = nullptr);
    bool canBecomeKeyView() const;
    void setCanBecomeKeyView(bool flag);
    // Sent along the action chain (from this button) after a typed choice.
    QString action;

    const QString& typedString() const { return m_typedString; }
    void clearTypedString();
    // Ends the typed string when it fires (tests wait on its timeout).
    QTimer& typeSelectTimer() { return m_timer; }
    // Selects the item of that title and reports the choice as the mouse would.
    void updateValueWithTitle(const QString& title);
    // Typed text: Space opens the menu, other text searches the titles.
    void insertText(const QString& text);
    // Case- and accent-insensitive form used by the search.
    static QString searchKey(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_canBecomeKeyView = false;
    Qt::FocusPolicy m_platformPolicy;
    QString m_typedString;
    QTimer m_timer;
};

class ORV_MACOS_SUPPORT_TESTS_EXPORT ORVMPageController : public QStackedWidget, public ORVMUIStateParticipant {
public:
    static inline const QString ArrangedObjectsKey = QStringLiteral("ORVMNSPageControllerArrangedObjects");
    static inline const QString SelectedIndexKey = QStringLiteral("ORVMNSPageControllerSelectedIndex");

    explicit ORVMPageController(QWidget* parent = nullptr);
    bool swipeEnabled = true;

    // Null until set; one page widget per object is the application's to add.
    const std::optional<QVariantList>& arrangedObjects() const { return m_arrangedObjects; }
    void setArrangedObjects(const std::optional<QVariantList>& objects);
    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index);

    void orvEncodeUIStateProperties(QVariantMap& properties) const override;
    void orvRestoreUIStateProperties(const QVariantMap& properties) override;

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    std::optional<QVariantList> m_arrangedObjects;
    int m_selectedIndex = 0;
};

class ORV_MACOS_SUPPORT_TESTS_EXPORT ORVMTextField : public QLabel {
public:
    explicit ORVMTextField(const QString& text = QString(), QWidget* parent = nullptr);
    bool wraps() const { return wordWrap(); }
    // Wrapping also lets the field be narrowed below its text's width.
    void setWraps(bool wraps);
    // 0: none.
    int preferredMaxLayoutWidth = 0;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
