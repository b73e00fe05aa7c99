#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace Function {

// The text of a fact (or of a person's own text) by its key; empty when the
// photo does not give it.
using FactValue = std::function<QString(const QString& key)>;

// What is wrong with the item format `item` ("f/{aperture}",
// "{date:%Y.%m.%d}"), each field naming a fact key (fact_keys()) or one of
// `own`; empty when nothing is. Only "date" takes a format: %Y %y %m %d %H
// %M %S and %%.
QString format_problem(const QString& item, const QStringList& own);

// The item with its fields filled; none when a field it names is empty (or a
// date cannot be read), so that no label stands alone.
std::optional<QString> fill_item(const QString& item, const FactValue& value);

// The items filled and joined by `separator`, those left out skipped.
QString fill_line(const QStringList& items, const QString& separator, const FactValue& value);

} // namespace Function
