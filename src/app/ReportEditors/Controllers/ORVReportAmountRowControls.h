#pragma once
// The operator pop-ups of the amount rows, as the transaction options pane and the report-setup
// assistant's transaction options question show them: items tagged by the operator codes of
// ORVReportAmountRuleRows, the selection by tag, and operators left out of the second row.
class QComboBox;

namespace ORVReportAmountRowControls {

// "=", "<", "≤", ">", "≥", each carrying its code as its data.
void addComparitorItems(QComboBox* popUp);
void selectComparitor(QComboBox* popUp, int tag);
// Hides the item from the list and from the keys that step through the pop-up.
void setComparitorOffered(QComboBox* popUp, int tag, bool offered);
bool isComparitorOffered(const QComboBox* popUp, int tag);

} // namespace ORVReportAmountRowControls
