#pragma once
// The register's layout elements and pictures in one registration: "line-item-table",
// "line-item-status", "date", "line-item-image" and "line-item-row", the status badge pictures,
// the security-type and uncategorised pictures and the sort chevrons. Called once before any layout with those elements is read;
// calling it again changes nothing.
namespace ORVTransactionEntryLayoutElements {
void registerLayoutElements();
}
