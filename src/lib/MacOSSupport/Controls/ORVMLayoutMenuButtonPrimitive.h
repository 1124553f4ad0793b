#pragma once
// The "menu-button" element: a menu button (title, image, look, menu and state) in a layout. The
// primitive keeps the menu as values and gives the shown button its own menu made from them, so the
// selection lives in the shown button only: every refresh of the button (a change of type, title,
// image, font, state or selection mode) and every new menu brings back the item states of the
// primitive's menu and forgets the item changed last. A click on the button or a menu choice sends
// the button action to the owner when it takes it, else along the action chain.

#include "MacOSSupport/Controls/ORVMMenuButton.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

#include "Layout/Primitives/ORVCLayoutPrimitive.h"

#include <QFont>
#include <QIcon>

#include <optional>

class ORV_MACOS_SUPPORT_EXPORT ORVMLayoutMenuButtonPrimitive : public ORVCLayoutPrimitive {
public:
    ORVMLayoutMenuButtonPrimitive();
    QString className() const override { return QStringLiteral("ORVMLayoutMenuButtonPrimitive"); }

    QFont font() const;
    void setFont(const std::optional<QFont>& font);
    const std::optional<QString>& text() const { return m_text; }
    void setText(const std::optional<QString>& text);
    const QIcon& image() const { return m_image; }
    void setImage(const QIcon& image);
    int buttonType() const { return m_buttonType; }
    void setButtonType(int type);
    const std::optional<ORVMMenuButtonMenu>& menu() const { return m_menu; }
    void setMenu(const std::optional<ORVMMenuButtonMenu>& menu);
    // The titles of the menu's items ("-" for a separator); none without a menu.
    std::optional<QStringList> items() const;
    void setItems(const QStringList& items);
    qint64 state() const { return m_state; }
    void setState(qint64 state);
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool allows);
    quint64 preferredLength() const { return m_preferredLength; }
    void setPreferredLength(quint64 length);
    QString buttonAction;

    // The indexes (in the shown menu, separators counted) of the items that are on; empty when none
    // is or when the button is not shown.
    QList<qsizetype> selectedIndexes() const;
    // Nothing while the button is not shown.
    void setSelectedIndexes(const QList<qsizetype>& indexes);
    QAction* recentItemChange() const;

    ORVMMenuButton* menuButton() const;
    // Sends the action: the owner when it takes it, else the chain from the button.
    void buttonClicked(QObject* sender);

    // A menu of titles: "-" is a separator.
    static ORVMMenuButtonMenu menuForItems(const QStringList& items);
    static void applyTitle(const std::optional<QString>& text, QPushButton* button);
    static void applyMenu(const std::optional<ORVMMenuButtonMenu>& menu, ORVMMenuButton* button);
    static QSizeF menuButtonSize(int type, const std::optional<ORVMMenuButtonMenu>& menu, quint64 preferredLength, const QFont& font,
                                 const QIcon& image, const std::optional<QString>& text);

    void calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize) override;
    ORVCLayoutNativeViewPtr useNSViewFromCache() override;
    void returnNSViewToCache(const ORVCLayoutNativeViewPtr& view) override;
    void setNilValueForKey(const QString& key) override;
    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVMLayoutMenuButtonPrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;

private:
    void updateNativeView();
    void configureButton(ORVMMenuButton* button, bool withMenu = true) const;

    bool m_allowsMultipleSelection = false;
    std::optional<QFont> m_font;
    std::optional<QString> m_text;
    QIcon m_image;
    std::optional<ORVMMenuButtonMenu> m_menu;
    int m_buttonType = ORVMMenuButton::RoundedMomentary;
    qint64 m_state = 0;
    quint64 m_preferredLength = 0;
    // The button shown last, kept hidden while the primitive is off screen (scrolled away), so
    // that coming back into view shows it again instead of making a new one.
    ORVCLayoutNativeViewPtr m_offScreenView;
    std::optional<ORVMMenuButtonMenu> m_offScreenMenu; // the items of the kept button's menu
};
