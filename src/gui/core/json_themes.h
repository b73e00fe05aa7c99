#pragma once

#include "gui/core/json_view.h"

// The theme file named by the settings' "theme_name". Only its "app_color"
// table is used by the interface.
class Themes : public JsonFile {
public:
    Themes();
    void deserialize();

    // The theme colour table and one colour text out of it.
    JsonView app_color() const { return object(QStringLiteral("app_color")); }
    QString color(const QString& key) const { return app_color().color(key); }

    static QString themes_path();
};
