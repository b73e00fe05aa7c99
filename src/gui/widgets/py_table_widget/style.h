#pragma once

#include <QString>

// Style sheet template of PyTableWidget, with "{name}" placeholders.
const QString& table_widget_style();
