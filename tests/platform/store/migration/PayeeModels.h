#pragma once
// Two versions of a small model for the migration tests. Version 2 renames Payee to
// Counterparty and its name to title (through renaming identifiers), adds an optional e-mail,
// a rating with a default, a cleared flag with a default and a Budget entity, and drops the
// Obsolete entity.

namespace migrationtest {

inline const char* kPayeeModelV1 = R"({
  "versionIdentifiers": ["1"],
  "entities": [
    {"name": "Payee", "attributes": [{"name": "name", "type": "string", "optional": false}, {"name": "note", "type": "string"}],
     "relationships": [{"name": "payments", "destination": "Payment", "toMany": true, "inverse": "payee", "deleteRule": "cascade"}]},
    {"name": "Payment", "attributes": [{"name": "amount", "type": "decimal"}, {"name": "memo", "type": "string"}, {"name": "day", "type": "date"}],
     "relationships": [{"name": "payee", "destination": "Payee", "inverse": "payments"}]},
    {"name": "Obsolete", "attributes": [{"name": "x", "type": "string"}]}
  ]
})";

inline const char* kPayeeModelV2 = R"({
  "versionIdentifiers": ["2"],
  "entities": [
    {"name": "Counterparty", "renamingIdentifier": "Payee",
     "attributes": [{"name": "title", "type": "string", "optional": false, "renamingIdentifier": "name"},
                    {"name": "note", "type": "string"},
                    {"name": "email", "type": "string"},
                    {"name": "rating", "type": "integer32", "optional": false, "default": 3}],
     "relationships": [{"name": "payments", "destination": "Payment", "toMany": true, "inverse": "payee", "deleteRule": "cascade"}]},
    {"name": "Payment", "attributes": [{"name": "amount", "type": "decimal"}, {"name": "memo", "type": "string"}, {"name": "day", "type": "date"},
                                       {"name": "cleared", "type": "boolean", "default": false}],
     "relationships": [{"name": "payee", "destination": "Counterparty", "inverse": "payments"}]},
    {"name": "Budget", "attributes": [{"name": "limit", "type": "decimal"}]}
  ]
})";

} // namespace migrationtest
