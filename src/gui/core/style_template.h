#pragma once

#include <QList>
#include <QPair>
#include <QString>

// Fills a style sheet template: every "{name}" becomes its value, the rest
// of the template is left as written.
using StyleValues = QList<QPair<QString, QString>>;
QString fill_style_template(QString style_template, const StyleValues& values);
