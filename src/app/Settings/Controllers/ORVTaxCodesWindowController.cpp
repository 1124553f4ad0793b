/*
 * Builds a tool window with a table of tax items and passes the code of a picked row to a chooser,
 * if one is set. window() reads the resource and fills the table when there is no window yet, and
 * otherwise returns the existing one. Both show methods replace m_chooser before showing, and
 * chooseRow uses it up, so a chooser serves one pick at most. Table row n is item n of m_taxItems,
 * and chooseRow relies on that to find the code.
 */
#include "Settings/Controllers/ORVTaxCodesWindowController.h"

#include "MacOSSupport/Support/ORVMWindowPlacement.h"

#include "platform/PropertyList.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

QString taxCodesText(const char* text)
{
    return QCoreApplication::translate("ORVTaxCodesWindowController", text);
}

} // namespace

ORVTaxCodesWindowController& ORVTaxCodesWindowController::shared()
{
    // Made once for the process (a function-local static is initialised once, thread-safely).
    static ORVTaxCodesWindowController controller;
    return controller;
}

QString ORVTaxCodesWindowController::defaultResourcePath()
{
    return QStringLiteral(":/Tallora/Layouts/taxcodes.plist");
}

QStringList ORVTaxCodesWindowController::columnKeys()
{
    // The order matters twice: it has to match the header labels set in window(), and chooseRow
    // hands out the value of the first key.
    return {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("form")};
}

void ORVTaxCodesWindowController::setResourcePath(const QString& path)
{
    m_resourcePath = path;
    // Deleting the window deletes its table too, and both guarded pointers turn null, so the next
    // window() call builds a new one from the new path.
    if (m_window)
        delete m_window.data();
    m_taxItems.reset();
    m_resourceReads = 0;
}

void ORVTaxCodesWindowController::loadTaxItems()
{
    ++m_resourceReads;
    QFile file(m_resourcePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // A missing, unreadable or non-array resource leaves the list empty; nothing is reported.
    const QVariant root = orv::PropertyList::fromData(file.readAll());
    // Only an array gives m_taxItems a value, so an empty array can be told from a root of another
    // kind; the table shows no rows for either.
    if (root.typeId() == QMetaType::QVariantList)
        m_taxItems = root.toList();
}

QWidget* ORVTaxCodesWindowController::window()
{
    if (m_window)
        return m_window;
    loadTaxItems();
    auto* window = new QWidget(nullptr, Qt::Tool);
    window->setObjectName(QStringLiteral("ORVTaxCodesWindow"));
    // Keeps this window out of the count by which Qt decides that the last window has closed and
    // the application may quit.
    window->setAttribute(Qt::WA_QuitOnClose, false);
    window->setWindowTitle(taxCodesText("Tax Codes"));
    auto* table = new QTableWidget(window);
    const QStringList keys = columnKeys();
    table->setColumnCount(int(keys.size()));
    table->setHorizontalHeaderLabels({taxCodesText("Code"), taxCodesText("Description"), taxCodesText("Form")});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    const QVariantList items = m_taxItems.value_or(QVariantList());
    table->setRowCount(int(items.size()));
    for (int row = 0; row < items.size(); ++row) {
        // An item that is not a dictionary becomes an empty map, and a missing key gives an empty
        // string, so bad data shows as blank cells and the row numbers still match the items.
        const QVariantMap item = items.at(row).toMap();
        for (int column = 0; column < keys.size(); ++column)
            table->setItem(row, column, new QTableWidgetItem(item.value(keys.at(column)).toString()));
    }
    table->resizeColumnsToContents();
    // A double-click or Return on a row chooses its code.
    QObject::connect(table, &QAbstractItemView::activated, window, [this](const QModelIndex& index) { chooseRow(index.row()); });
    // Whether a double-click also sends activated depends on the platform's style, so both signals
    // are connected; chooseRow copes with getting both.
    QObject::connect(table, &QAbstractItemView::doubleClicked, window, [this](const QModelIndex& index) { chooseRow(index.row()); });
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table);
    orvmFitMinimumWidthToTitle(window, 0);
    window->resize(560, 380);
    m_window = window;
    m_table = table;
    return window;
}

void ORVTaxCodesWindowController::showWindowChoosingWith(QDialog* sheet, Chooser chooser)
{
    m_chooser = std::move(chooser);
    QWidget* shown = window();
    // When the window already belongs to this sheet, the connection below is in place from the
    // earlier call and must not be made twice.
    if (sheet && shown->parentWidget() != sheet) {
        const Qt::WindowFlags flags = shown->windowFlags();
        // The flags are passed along because setParent without them clears the window flags, and
        // the window would become a plain child inside the sheet.
        shown->setParent(sheet, flags);
        // Back on its own before the sheet goes, so that it outlives it.
        const QPointer<QWidget> guarded(shown);
        QObject::connect(
            sheet, &QDialog::finished, shown,
            [guarded, flags] {
                if (!guarded)
                    return;
                guarded->hide();
                guarded->setParent(nullptr, flags);
            },
            Qt::SingleShotConnection);
    }
    shown->show();
    shown->raise();
    shown->activateWindow();
}

void ORVTaxCodesWindowController::chooseRow(int row)
{
    const QVariantList items = m_taxItems.value_or(QVariantList());
    // Without a chooser, as after showWindow, picking a row does nothing and the window stays
    // open. The second signal of one double-click also stops here.
    if (row < 0 || row >= items.size() || !m_chooser)
        return;
    const QString code = items.at(row).toMap().value(columnKeys().constFirst()).toString();
    // Once per showing: a double-click also activates the row.
    const Chooser chooser = std::exchange(m_chooser, Chooser());
    chooser(code);
    if (m_window)
        m_window->close();
}

void ORVTaxCodesWindowController::showWindow()
{
    // Drops a chooser left from a showing that ended without a pick, so a later double-click
    // cannot send a code to that earlier caller.
    m_chooser = {};
    QWidget* shown = window();
    shown->show();
    shown->raise();
    shown->activateWindow();
}
