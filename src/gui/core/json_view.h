#pragma once

#include <QJsonObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <stdexcept>

// A settings or theme file that cannot be used. Start-up catches it and
// prints message() so the user learns which file and which key is at fault.
class StartupError : public std::runtime_error {
public:
    explicit StartupError(const QString& message);
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Typed, read-only access to one object of a parsed JSON file. Every accessor
// throws StartupError naming the file and the full key path, e.g.
//   settings.json: key "font"/"family" missing
//   gui/themes/x.json: key "app_color"/"pink" not a colour
class JsonView {
public:
    JsonView(QJsonObject object, QString file_label, QStringList path = {});

    bool contains(const QString& key) const { return object_.contains(key); }
    QString text(const QString& key) const;
    int integer(const QString& key) const;
    bool boolean(const QString& key) const;
    double number(const QString& key) const;
    JsonView object(const QString& key) const;
    // An array of exactly two integers, as width and height.
    QSize size(const QString& key) const;
    // A colour text the toolkit's colour parser accepts, returned unchanged
    // so that it can go into style sheets as well as into QColor.
    QString color(const QString& key) const;

    const QJsonObject& raw() const { return object_; }
    const QString& file_label() const { return file_label_; }

private:
    QJsonValue require(const QString& key) const;
    [[noreturn]] void fail(const QString& key, const QString& what) const;

    QJsonObject object_;
    QString file_label_;
    QStringList path_;
};

// Base of the two start-up files: the parsed object in `items`, plus the
// typed accessors over it.
class JsonFile {
public:
    QJsonObject items;

    JsonView root() const { return JsonView(items, label_); }
    QString text(const QString& key) const { return root().text(key); }
    int integer(const QString& key) const { return root().integer(key); }
    bool boolean(const QString& key) const { return root().boolean(key); }
    double number(const QString& key) const { return root().number(key); }
    JsonView object(const QString& key) const { return root().object(key); }
    QSize size(const QString& key) const { return root().size(key); }

    const QString& label() const { return label_; }

protected:
    explicit JsonFile(QString label) : label_(std::move(label)) {}
    // Replaces `items` by the JSON object in the file at `path`; throws
    // StartupError when the file cannot be read or is not a JSON object.
    void read(const QString& path);

private:
    QString label_;
};

// The normalised absolute path of `relative` under `working_folder`. When no
// regular file is there, writes the "not found" warning line to stdout.
QString locate_data_file(const QString& working_folder, const QString& relative);
