#pragma once
// The tax codes window: one small utility window for the whole process that lists the tax codes
// the application knows, for the user to look up a code while editing a category. The list is a
// property list shipped with the application (an array, one dictionary per tax item), read once
// when the window is first made; a root that is not an array gives an empty list. Opened from a
// category's editor, a double-click or Return on a row writes its code into the editor.

#include <QPointer>
#include <QString>
#include <QTableWidget>
#include <QVariantList>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

class ORVTaxCodesWindowController {
public:
    // The one controller of the process.
    static ORVTaxCodesWindowController& shared();

    // The window, made (and its list read) on first use.
    QWidget* window();
    // Shows the window and brings it to the front as the active window.
    void showWindow();
    // The same for choosing a code for a modal sheet: the window goes with the sheet while it is
    // up (a window beside a modal sheet takes no clicks), and a double-click or Return on a row
    // hands its code to `chooser` and closes the window.
    using Chooser = std::function<void(const QString& code)>;
    void showWindowChoosingWith(QDialog* sheet, Chooser chooser);
    // Hands the code of the row to the chooser, if any, and closes the window.
    void chooseRow(int row);

    // The items read from the resource; none until the window is made or when the resource's
    // root is not an array.
    const std::optional<QVariantList>& taxItems() const { return m_taxItems; }
    // How many times the resource was read (once per process, when the window is made).
    int resourceReads() const { return m_resourceReads; }
    QTableWidget* table() const { return m_table; }

    // The resource the window reads ("taxcodes.plist" among the settings' resources); tests give
    // another before the window is made. Closes and forgets a window already made.
    void setResourcePath(const QString& path);
    static QString defaultResourcePath();

    // The columns the table shows, by the items' keys.
    static QStringList columnKeys();

private:
    ORVTaxCodesWindowController() = default;
    void loadTaxItems();

    QString m_resourcePath = defaultResourcePath();
    QPointer<QWidget> m_window;
    QPointer<QTableWidget> m_table;
    std::optional<QVariantList> m_taxItems;
    int m_resourceReads = 0;
    Chooser m_chooser;
};
