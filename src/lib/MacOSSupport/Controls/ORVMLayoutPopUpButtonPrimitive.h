#pragma once
// The "popup" element: a pop-up button whose items are any values (strings, objects titled through
// `titleKeyPath`, or null markers that show as separators). The selection is kept twice, as an
// index (`valueIndex`) and as the chosen item (`value`); a choice of the user writes both through
// their bindings and then sends the button action. The selection lives without a widget: bindings
// and code change it while the primitive is off screen and the next load shows it.

#include "Layout/Primitives/ORVCLayoutPrimitive.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QComboBox>
#include <QFont>
#include <QStringList>
#include <QVariantList>

#include <limits>
#include <optional>

class ORVMLayoutPopUpButtonPrimitive;

// The pooled widget: a choice of the user goes to the primitive it shows.
class ORVMLayoutPopUpButton : public QComboBox {
public:
    explicit ORVMLayoutPopUpButton(QWidget* parent = nullptr);
    ORVMLayoutPopUpButtonPrimitive* popUpPrimitive = nullptr;
    // The titles the widget was last filled with ("-" for a separator).
    QStringList shownTitles;
    // Empties the widget and fills it from titles: "-" is a separator, anything else an item.
    void fill(const QStringList& titles);

protected:
    // The combo box, and a focus ring while it has the focus (the style draws none).
    void paintEvent(QPaintEvent* event) override;
};

class ORV_MACOS_SUPPORT_EXPORT ORVMLayoutPopUpButtonPrimitive : public ORVCLayoutPrimitive {
public:
    // The index of no selection.
    static constexpr qint64 NotFound = std::numeric_limits<qint64>::max();

    ORVMLayoutPopUpButtonPrimitive();
    QString className() const override { return QStringLiteral("ORVMLayoutPopUpButtonPrimitive"); }

    bool allowsEmptySelection() const { return m_allowsEmptySelection; }
    // Turning it off while nothing is selected selects the first item.
    void setAllowsEmptySelection(bool allows);
    // The explicit font, else the style's, else the application's; it only widens the measurement
    // through `preferredLength` (the widget shows the application's font).
    QFont font() const;
    void setFont(const std::optional<QFont>& font);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    quint64 preferredLength() const { return m_preferredLength; }
    void setPreferredLength(quint64 length);

    const std::optional<QVariantList>& items() const { return m_items; }
    // Keeps the stored value's item selected when it is among the new items; a selection that no
    // longer fits falls back to none (empty selection allowed) or to the first item.
    void setItems(const std::optional<QVariantList>& items);
    qint64 valueIndex() const { return m_valueIndex; }
    void setValueIndex(qint64 index);
    // The item at `valueIndex` when there is one, else the value last set from outside.
    QVariant value() const;
    // Selects the first item equal to the value (none when no item matches), then stores it.
    void setValue(const QVariant& value);
    // Only stored: the titles already built stay until the items change.
    QString titleKeyPath;
    QString buttonAction;

    // The titles of the items, built on demand: "-" for a null marker, the title key path's value,
    // the item itself when it is a string, else (after a soft check) its text.
    QStringList itemTitles();
    // The user chose an item in the widget.
    void buttonClicked(QObject* sender);

    ORVMLayoutPopUpButton* popUpButton() const;
    static QSizeF popUpButtonSizeForItems(const QStringList& titles, quint64 characterCount, const QFont& font);

    void calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize) override;
    ORVCLayoutNativeViewPtr useNSViewFromCache() override;
    void returnNSViewToCache(const ORVCLayoutNativeViewPtr& view) override;
    void setNilValueForKey(const QString& key) override;
    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
    bool automaticallyNotifiesObserversForKey(const QString& key) const override;
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVMLayoutPopUpButtonPrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;

private:
    // Stores without notices; the not-found marker becomes 0 unless empty selection is allowed.
    void privateSetValueIndex(qint64 index);
    void updateNativeView();
    void selectInWidget(ORVMLayoutPopUpButton* widget) const;

    bool m_allowsEmptySelection = false;
    bool m_enabled = true;
    std::optional<QFont> m_font;
    std::optional<QStringList> m_itemTitles;
    QVariant m_value;
    std::optional<QVariantList> m_items;
    quint64 m_preferredLength = 0;
    qint64 m_valueIndex = 0;
};
