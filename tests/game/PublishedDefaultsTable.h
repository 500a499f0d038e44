#pragma once
// What scene and prefab files see of every gameplay class that game/ registers: its registered
// name, then its own published properties in their order with the text a fresh component writes
// for each (the base's "Active" and "Pausable" come first in every class and are not listed).
// A new class or property gets its row here; PublishedDefaults_test checks every row.
#include <string>
#include <utility>
#include <vector>

using PublishedDefaults = std::vector<std::pair<std::string, std::string>>;

struct PublishedClass {
    const char* type;
    PublishedDefaults defaults;
};

// Grouped by the game/ folder the class lives in.
const std::vector<PublishedClass>& PublishedDefaultsTable();
