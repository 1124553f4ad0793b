#pragma once
// The "searchfield" element: a search field that edits its value exactly as the text field does
// (through the formatter and the "value" binding, at every keystroke or when editing ends), with a
// search mark at its start and a cancel button that empties it. It may stay out of the focus loop
// (`wantsFirstResponder` off) and still take the focus on command (`makeFirstResponder`, for a
// Find command); once editing ends it refuses the focus again. It is always a plain field: a secure
// setting does not mask it. A search sent with Return is remembered among the recent searches
// (newest first, without repeats), which the search mark offers in a menu; "recentSearches" can be
// bound so that the owner keeps them.

#include "MacOSSupport/Controls/ORVMLayoutTextFieldPrimitive.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

class ORVMLayoutSearchFieldPrimitive;
class QMenu;
class QToolButton;

// The search field's widget: a text field with a search mark and a cancel button.
class ORV_MACOS_SUPPORT_EXPORT ORVMLayoutSearchField : public ORVMLayoutTextField {
public:
    explicit ORVMLayoutSearchField(QWidget* parent = nullptr);
    // The primitive the field shows, while it shows one.
    ORVMLayoutSearchFieldPrimitive* searchFieldPrimitive = nullptr;
    // The cancel button (null until the field shows one).
    QToolButton* cancelButton() const;
    // The search mark, which opens the menu of recent searches.
    QAction* searchMarkAction() const { return m_searchMark; }
    // Refills the menu of recent searches and pops it up under the field (no nested event loop).
    void showRecentSearchesMenu();
    QMenu* recentSearchesMenu() const { return m_recentsMenu; }

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    QAction* m_searchMark = nullptr;
    QMenu* m_recentsMenu = nullptr;
};

class ORV_MACOS_SUPPORT_EXPORT ORVMLayoutSearchFieldPrimitive : public ORVMLayoutTextFieldPrimitive {
public:
    QString className() const override { return QStringLiteral("ORVMLayoutSearchFieldPrimitive"); }

    // Only stored: the field follows at its next load or the next end of editing.
    bool wantsFirstResponderFlag() const { return m_wantsFirstResponder; }
    void setWantsFirstResponder(bool wants) { m_wantsFirstResponder = wants; }
    // The text field's rule (enabled and editable) and the flag.
    bool wantsFirstResponder() const override;
    // Scrolls the field into view, brings the layout up to date so that the field is shown and
    // gives it the focus, even when it stays out of the focus loop. False when there is no field or
    // it cannot take the focus.
    bool makeFirstResponder();
    // A field that stays out of the focus loop refuses the focus again once editing ended.
    void editingDidEnd();

    // Newest first; at most `maximumRecentSearches`.
    const QStringList& recentSearches() const { return m_recentSearches; }
    void setRecentSearches(const QStringList& searches);
    // Puts a sent search first (an empty one is not kept).
    void noteRecentSearch(const QString& search);
    // Puts a recent search into the field and sends it as Return would.
    void chooseRecentSearch(const QString& search);
    static constexpr qsizetype maximumRecentSearches = 10;

    ORVMLayoutSearchField* searchField() const;
    // A search field for the border and font, as wide as `count` "M"s more than its empty width.
    static QSizeF searchFieldSizeForCharacterCount(quint64 count, const QFont& font, int borderStyle);

    ORVCLayoutNativeViewPtr useNSViewFromCache() override;
    void returnNSViewToCache(const ORVCLayoutNativeViewPtr& view) override;
    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVMLayoutSearchFieldPrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;
    ORVMLayoutTextField* makeTextField() const override { return new ORVMLayoutSearchField; }
    void configureWidget(ORVMLayoutTextField* widget) const override;
    QSizeF fieldSizeForCharacterCount(quint64 count, const QFont& font, int borderStyle) const override
    {
        return searchFieldSizeForCharacterCount(count, font, borderStyle);
    }

private:
    // Without empty or repeated searches, at most the maximum.
    static QStringList keptRecentSearches(const QStringList& searches);

    bool m_wantsFirstResponder = true;
    QStringList m_recentSearches;
    // The field shown last, kept hidden while the search field is off screen (scrolled away), so
    // that coming back into view shows it again instead of making a new one.
    ORVCLayoutNativeViewPtr m_offScreenView;
};
