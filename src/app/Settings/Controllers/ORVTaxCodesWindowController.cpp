#include "Settings/Controllers/ORVTaxCodesWindowController.h"

#include "platform/PropertyList.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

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
    return {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("form")};
}

void ORVTaxCodesWindowController::setResourcePath(const QString& path)
{
    m_resourcePath = path;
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
        const QVariantMap item = items.at(row).toMap();
        for (int column = 0; column < keys.size(); ++column)
            table->setItem(row, column, new QTableWidgetItem(item.value(keys.at(column)).toString()));
    }
    table->resizeColumnsToContents();
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table);
    window->resize(560, 380);
    m_window = window;
    m_table = table;
    return window;
}

void ORVTaxCodesWindowController::showWindow()
{
    QWidget* shown = window();
    shown->show();
    shown->raise();
    shown->activateWindow();
}
