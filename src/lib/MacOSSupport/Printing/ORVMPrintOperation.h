#pragma once
// Prints a layout root view page by page onto a printer (a real printer or a PDF file): it asks the
// view for its page range, and for each page gives the page's primitives their widgets and
// renders the page's rectangle of the view, scaled to the printer's printable area. The modal
// run shows the print panel as a window-modal sheet (opened, never executed in a loop of its own)
// and answers through a callback.

#include "MacOSSupport/ORVMacOSSupportExport.h"
#include "platform/Error.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QPrinter;
class QWidget;
class ORVMLayoutRootView;

class ORV_MACOS_SUPPORT_TESTS_EXPORT ORVMPrintOperation : public QObject {
    Q_OBJECT
public:
    enum class PageOrder {
        Ascending,
        Descending
    };

    // Neither the view nor the printer is owned; both must outlive the operation's runs.
    ORVMPrintOperation(ORVMLayoutRootView* view, QPrinter* printer, QObject* parent = nullptr);

    ORVMLayoutRootView* view() const { return m_view; }
    QPrinter* printer() const { return m_printer; }
    QString jobTitle() const { return m_jobTitle; }
    void setJobTitle(const QString& title) { m_jobTitle = title; }
    bool showsPrintPanel() const { return m_showsPrintPanel; }
    void setShowsPrintPanel(bool shows) { m_showsPrintPanel = shows; }
    bool showsProgressPanel() const { return m_showsProgressPanel; }
    void setShowsProgressPanel(bool shows) { m_showsProgressPanel = shows; }
    bool canSpawnSeparateThread() const { return false; }
    void setCanSpawnSeparateThread(bool) {} // widgets are drawn on the main thread only
    PageOrder pageOrder() const { return m_pageOrder; }
    void setPageOrder(PageOrder order) { m_pageOrder = order; }
    // The pages of the last run (first page from 1, count) and the page being printed (0 between runs).
    QPair<int, int> pageRange() const { return m_pageRange; }
    int currentPage() const { return m_currentPage; }
    // The print panel of the running modal run, if any.
    QWidget* printPanel() const;

    // Prints every page at once, without a panel; false with an error when the printer cannot be
    // opened or the view has no pages.
    [[nodiscard]] bool runOperation(orv::Error* error);
    // Shows the print panel (when wanted) as a sheet on `window`, prints when it is accepted, and
    // calls `done` with the outcome (false when cancelled or failed).
    void runOperationModal(QWidget* window, std::function<void(bool success)> done);

private:
    QPointer<ORVMLayoutRootView> m_view;
    QPrinter* m_printer;
    QString m_jobTitle;
    bool m_showsPrintPanel = true;
    bool m_showsProgressPanel = true;
    PageOrder m_pageOrder = PageOrder::Ascending;
    QPair<int, int> m_pageRange{1, 0};
    int m_currentPage = 0;
    QPointer<QWidget> m_printPanel;
};

// Errors of printing.
inline const QString ORVMPrintingErrorDomain = QStringLiteral("ORVMPrintingErrorDomain");
inline constexpr qint64 ORVMPrintingNoPagesError = 1;
inline constexpr qint64 ORVMPrintingPrinterError = 2;
