/*
 * Sets up a save dialog drawn by Qt rather than by the platform, because only that one has a
 * widget layout to which setAccessoryView can add a row.
 */
#include "ImportExport/Views/ORVExportSavePanel.h"

#include <QGridLayout>

ORVExportSavePanel::ORVExportSavePanel(QWidget* parent) : QFileDialog(parent)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setWindowTitle(tr("Export"));
}

void ORVExportSavePanel::setAccessoryView(QWidget* accessory)
{
    // Must come before the delete, or setting the current accessory again would destroy it.
    if (m_accessory == accessory)
        return;
    delete m_accessory;
    m_accessory = accessory;
    if (!accessory)
        return;
    // The panel's own grid: the accessory takes a row of its own below everything else.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());
    else
        accessory->setParent(this);
}

void ORVExportSavePanel::setAllowedExtension(const QString& extension, const QString& description)
{
    // The extension comes without its dot: "csv" gives the pattern *.csv.
    setNameFilter(QStringLiteral("%1 (*.%2)").arg(description, extension));
    setDefaultSuffix(extension);
}
