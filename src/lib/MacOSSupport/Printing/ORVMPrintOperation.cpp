/*
 * Prints the pages of a root view, each recorded as a picture and played back scaled to the
 * printable area. The modal run may show a print dialog first, then goes through the same
 * synchronous run and reports by callback. The page range and current page are updated along the
 * way for callers to read.
 */
#include "MacOSSupport/Printing/ORVMPrintOperation.h"

#include "MacOSSupport/Diagnostics/ORVMLogCategory.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPicture>
#include <QPrintDialog>
#include <QPrinter>

ORVMPrintOperation::ORVMPrintOperation(ORVMLayoutRootView* view, QPrinter* printer, QObject* parent)
    : QObject(parent), m_view(view), m_printer(printer)
{
}

QWidget* ORVMPrintOperation::printPanel() const
{
    return m_printPanel;
}

bool ORVMPrintOperation::runOperation(orv::Error* error)
{
    int first = 1;
    int count = 0;
    // The view reports its first page and the number of pages; a count below 1 is an error before
    // the printer is opened.
    if (!m_view || !m_printer || !m_view->knowsPageRange(&first, &count) || count < 1)
        return orv::setError(error,
                             orv::Error::make(ORVMPrintingErrorDomain, ORVMPrintingNoPagesError,
                                              QCoreApplication::translate("Localizable", "There is nothing to print.")));
    m_pageRange = {first, count};
    if (!m_jobTitle.isEmpty())
        m_printer->setDocName(m_jobTitle);
    QPainter painter;
    if (!painter.begin(m_printer))
        return orv::setError(error,
                             orv::Error::make(ORVMPrintingErrorDomain, ORVMPrintingPrinterError,
                                              QCoreApplication::translate("Localizable", "The printer could not be opened.")));
    const QRectF printable = m_printer->pageRect(QPrinter::DevicePixel);
    for (int step = 0; step < count; ++step) {
        // With first 1 and count 3, ascending order gives 1, 2, 3 and the other order 1 + 3 - 1 -
        // step, which is 3, 2, 1.
        const int page = m_pageOrder == PageOrder::Ascending ? first + step : first + count - 1 - step;
        m_currentPage = page;
        // Beginning the painter has already opened the first sheet, so a new one is needed only
        // between pages.
        if (step > 0)
            m_printer->newPage();
        const QRectF rect = m_view->rectForPage(page);
        // The sheet has been started by now, so a page without an area comes out blank.
        if (rect.isEmpty())
            continue;
        m_view->beginPageInRect(rect);
        // The smaller ratio makes the whole page fit without distortion: 600 x 800 on 4800 x 5600
        // pixels allows 8 across and 7 down, so 7 is used.
        const double scale = std::min(printable.width() / rect.width(), printable.height() / rect.height());
        // Widgets rendered straight onto a printer come out as one picture of pixels; recorded
        // first, they reach the printer as drawing commands (text stays text).
        QPicture recording;
        {
            // The inner block ends the recorder before the picture is played back; until then the
            // recording is incomplete.
            QPainter recorder(&recording);
            // The page's top left corner is drawn at the origin, so each recording starts at (0,
            // 0) wherever its page lies in the view.
            m_view->render(&recorder, QPoint(0, 0), QRegion(rect.toAlignedRect()), QWidget::DrawChildren);
        }
        m_view->endPage();
        // A picture plays back scaled by the ratio of the target's resolution to its own (one
        // recorded at 96 dpi comes out 12.5 times as large on a 1200 dpi printer). The page's
        // scale already maps the view onto the printer's pixels, so that ratio is taken back out.
        const double pictureToPrinterX = double(recording.logicalDpiX()) / m_printer->logicalDpiX();
        const double pictureToPrinterY = double(recording.logicalDpiY()) / m_printer->logicalDpiY();
        painter.save();
        painter.scale(scale * pictureToPrinterX, scale * pictureToPrinterY);
        painter.drawPicture(QPointF(0, 0), recording);
        painter.restore();
    }
    m_currentPage = 0;
    // The job counts as printed only if the painter also finishes properly.
    return painter.end()
        || orv::setError(error,
                         orv::Error::make(ORVMPrintingErrorDomain, ORVMPrintingPrinterError,
                                          QCoreApplication::translate("Localizable", "The printer could not finish the document.")));
}

void ORVMPrintOperation::runOperationModal(QWidget* window, std::function<void(bool success)> done)
{
    // Holds its own copy of done, because with a dialog it runs after this function has returned.
    const auto print = [this, done] {
        orv::Error error;
        const bool printed = runOperation(&error);
        if (!printed)
            qCWarning(orvMacOSSupportLog, "Printing failed: %s", qPrintable(error.localizedDescription()));
        if (done)
            done(printed);
    };
    // Without a dialog, printing is over and done has been called before this function returns.
    if (!m_showsPrintPanel || !m_printer) {
        print();
        return;
    }
    auto* panel = new QPrintDialog(m_printer, window);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(Qt::WindowModal);
    m_printPanel = panel;
    // Having this object as the context drops the connection if the operation is deleted while the
    // dialog is open. A cancelled dialog reports false without printing.
    connect(panel, &QDialog::finished, this, [print, done](int result) {
        if (result == QDialog::Accepted)
            print();
        else if (done)
            done(false);
    });
    // Returns at once; the answer arrives through the finished signal.
    panel->open();
}
