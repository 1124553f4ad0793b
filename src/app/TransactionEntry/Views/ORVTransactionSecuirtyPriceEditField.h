#pragma once
// The price field of the security exchange line. A simple price is typed into the field. A
// compound price (a bond's percentage of its par value, an option's price with its contract size)
// is shown as one line, the par value or contract size in grey, and cannot be typed into: it is
// edited in a popover that opens above the field (below it when there is no room above) while
// the field has the focus, and closes when the focus leaves both the field and the popover. The
// popover's fields carry tags (1 a bond's percentage, 2 its par value, 3 an option's price, 4 its
// contract size; 5 the price of one bond and 6 of one contract, shown only and never focused); Tab
// into the field focuses the first of its page, Shift-Tab the second, and Tab past the second
// (Shift-Tab before the first) leads to the controls after (before) the field.

#include "MacOSSupport/Popovers/ORVMPopover.h"

#include <QLineEdit>
#include <QPointer>

#include <functional>

class ORVMViewController;
class QStackedWidget;

class ORVTransactionSecuirtyPriceEditField : public QLineEdit, private ORVMPopoverDelegate {
    Q_OBJECT
public:
    explicit ORVTransactionSecuirtyPriceEditField(QWidget* parent = nullptr);
    ~ORVTransactionSecuirtyPriceEditField() override;

    // "simple", "bond" or "option"; a simple price takes typing, the others only the popover.
    void setSecurityPriceFormat(const QString& format);
    QString securityPriceFormat() const { return m_format; }
    bool hasCompoundValue() const { return m_format != QStringLiteral("simple"); }
    // The compound price as shown: the price, then in grey the joiner (in a smaller font) and the
    // par value or contract size.
    void setPriceDescription(const QString& price, const QString& joiner, const QString& detail);
    // Where the popover's fields take their texts from, by tag.
    void setPopoverFieldTextProvider(std::function<QString(int tag)> provider) { m_fieldText = std::move(provider); }
    // Shows the provider's texts again in the popover's fields (text being typed stays).
    void reloadPopoverFields();

    ORVMPopover* popover() const { return m_popover; }
    bool isPopoverShown() const { return m_popover && m_popover->isShown(); }
    QLineEdit* popoverField(int tag) const;
    // Shows the popover (compound prices only) and focuses its first field, or its second when
    // the focus came backwards.
    void showPopover(bool backwards);
    void closePopover();

signals:
    void popoverFieldEdited(int tag, const QString& text);
    // Tab past the popover's last field, Shift-Tab before its first.
    void selectNextKeyView();
    void selectPreviousKeyView();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void makePopover();
    QList<QLineEdit*> pageFields() const;
    bool focusIsInPopover(QWidget* widget) const;
    void focusDidChange(QWidget* now);
    void applyDescriptionFormats();
    void popoverDidClose(ORVMPopover*) override;

    QString m_format = QStringLiteral("simple");
    QString m_price;
    QString m_joiner;
    QString m_detail;
    std::function<QString(int)> m_fieldText;
    QPointer<ORVMPopover> m_popover;
    QPointer<ORVMViewController> m_popoverContent;
    QPointer<QStackedWidget> m_pages;
    QList<QPointer<QLineEdit>> m_fields;
    QMetaObject::Connection m_focusConnection;
};
