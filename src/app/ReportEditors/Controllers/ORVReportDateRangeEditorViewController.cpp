#include "ReportEditors/Controllers/ORVReportDateRangeEditorViewController.h"

#include "ReportEditors/Controllers/ORVReportComparisonDateRangeEditorViewController.h"
#include "ReportEditors/Controllers/ORVReportDateRangeConfigurationEditorViewController.h"

#include <QCoreApplication>
#include <QFrame>
#include <QVBoxLayout>

namespace {
using RangePresenter = ORVReportDateRangeConfigurationEditorPresenter;
}

ORVReportDateRangeEditorViewController::ORVReportDateRangeEditorViewController(
    const std::shared_ptr<ORVCAccountingReportConfiguration>& dateConfiguration,
    const std::shared_ptr<ORVCAccountingReportDateRangeConfiguration>& barDateRangeConfiguration, bool allowComparison,
    const orv::Calendar& calendar, const ORVCAccountingFiscalBoundary& fiscalBoundary, QObject* parent)
    : ORVReportEditorPaneViewController(parent, QStringLiteral("dates"))
{
    const auto dateRange = RangePresenter::reportDateRangeOf(dateConfiguration);
    const auto periodIndex = RangePresenter::periodIndexOf(dateConfiguration);
    m_rangeEditor = new ORVReportDateRangeConfigurationEditorViewController(dateRange, periodIndex, barDateRangeConfiguration, calendar,
                                                                            fiscalBoundary, this);
    m_rangeEditor->setAllowHidingDateConfiguration(false);
    m_rangeEditor->setEditedObserver([this] { innerEditorDidEdit(); });
    if (allowComparison) {
        // Both editors work on the same objects, so the comparison follows the range as it changes.
        m_comparisonEditor = new ORVReportComparisonDateRangeEditorViewController(
            m_rangeEditor->presenter().dateRangeConfiguration(), m_rangeEditor->presenter().datePeriodIndexConfiguration(), calendar, this);
        m_comparisonEditor->setEditedObserver([this] { innerEditorDidEdit(); });
        m_rangeEditor->setDateRangeChangedObserver([this] { m_comparisonEditor->dateRangeDidChange(); });
    }
}

ORVReportDateRangeEditorViewController::~ORVReportDateRangeEditorViewController()
{
    // The inner editors are children and go with the pane; they must not tell it anything then.
    m_rangeEditor->setEditedObserver({});
    m_rangeEditor->setDateRangeChangedObserver({});
    if (m_comparisonEditor)
        m_comparisonEditor->setEditedObserver({});
}

bool ORVReportDateRangeEditorViewController::reportAcrossEntireDateRange() const
{
    return m_rangeEditor->reportAcrossEntireDateRange();
}

void ORVReportDateRangeEditorViewController::setReportAcrossEntireDateRange(bool across)
{
    m_rangeEditor->setReportAcrossEntireDateRange(across);
}

bool ORVReportDateRangeEditorViewController::allowHidingDateConfiguration() const
{
    return m_rangeEditor->allowHidingDateConfiguration();
}

void ORVReportDateRangeEditorViewController::setAllowHidingDateConfiguration(bool allow)
{
    m_rangeEditor->setAllowHidingDateConfiguration(allow);
}

QString ORVReportDateRangeEditorViewController::displayTitle() const
{
    return QCoreApplication::translate("text", "Dates");
}

QWidget* ORVReportDateRangeEditorViewController::loadView()
{
    auto* view = new QWidget;
    auto* stackView = new QVBoxLayout(view);
    stackView->setContentsMargins(0, 0, 0, 0);
    stackView->setSpacing(0);
    stackView->addWidget(m_rangeEditor->view());
    if (m_comparisonEditor) {
        auto* separator = new QFrame(view);
        separator->setFrameShape(QFrame::HLine);
        separator->setFrameShadow(QFrame::Sunken);
        stackView->addWidget(separator);
        stackView->addWidget(m_comparisonEditor->view());
    }
    stackView->addStretch(1);
    view->setMinimumSize(view->sizeHint());
    return view;
}

void ORVReportDateRangeEditorViewController::innerEditorDidEdit()
{
    markEdited();
}

bool ORVReportDateRangeEditorViewController::applyEdits(orv::Error* error)
{
    if (!m_rangeEditor->applyEdits(error))
        return false;
    return m_comparisonEditor ? m_comparisonEditor->applyEdits(error) : true;
}

void ORVReportDateRangeEditorViewController::cancelChanges()
{
    m_rangeEditor->cancelChanges();
}
