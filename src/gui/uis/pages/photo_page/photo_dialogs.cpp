/*
 * Builds themed file dialogs and message boxes for the photo page. The constructor turns the
 * theme's named colours into a palette and a style sheet once, and dress puts both on a dialog.
 * The open, folder and save helpers all go through file_dialog_box, which uses Qt's own widget
 * dialog so the styling reaches it. file_dialog runs that dialog modally and returns the first
 * selected path, or empty when nothing was accepted.
 */
#include "gui/uis/pages/photo_page/photo_dialogs.h"

#include <QCompleter>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QTreeView>

#include "gui/core/json_themes.h"

// Takes the first "*.ext" in a filter text and lowercases it: "JPEG (*.JPG *.jpeg)" gives "jpg",
// while "All (*)" has no such pattern and gives the empty text.
QString filter_suffix(const QString& filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

// In the style sheet, %1 to %9 are in order the button, text, hover (dark_four), pressed
// (bg_three), accent, window, title, field and muted (text_description) colours.
ThemedPhotoDialogs::ThemedPhotoDialogs(const Themes& t)
{
    auto c = [&t](const char* key) { return QColor(t.color(QString::fromLatin1(key))); };
    const QColor window = c("bg_one"), text = c("text_foreground"), title = c("text_title");
    const QColor field = c("dark_one"), button = c("dark_three"), accent = c("context_color");
    QPalette& p = palette_;
    // Active and Inactive get the same colours, so a dialog looks the same with or without focus;
    // Disabled gets only its own text and background colours.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::WindowText, title);
        p.setColor(group, QPalette::Base, field);
        p.setColor(group, QPalette::AlternateBase, c("dark_two"));
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::PlaceholderText, c("text_description"));
        p.setColor(group, QPalette::Button, button);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::BrightText, c("white"));
        p.setColor(group, QPalette::Highlight, accent);
        // Selected text is drawn in the field colour over the accent.
        p.setColor(group, QPalette::HighlightedText, field);
        p.setColor(group, QPalette::ToolTipBase, c("dark_four"));
        p.setColor(group, QPalette::ToolTipText, title);
        p.setColor(group, QPalette::Link, accent);
        p.setColor(group, QPalette::Light, c("bg_three"));
        p.setColor(group, QPalette::Midlight, c("bg_two"));
        p.setColor(group, QPalette::Mid, c("dark_four"));
        p.setColor(group, QPalette::Dark, c("dark_two"));
        p.setColor(group, QPalette::Shadow, field);
    }
    p.setColor(QPalette::Disabled, QPalette::WindowText, c("text_description"));
    p.setColor(QPalette::Disabled, QPalette::Text, c("text_description"));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, c("text_description"));
    p.setColor(QPalette::Disabled, QPalette::Window, window);
    // A disabled field takes the window colour and so merges with the background.
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    p.setColor(QPalette::Disabled, QPalette::Button, button);

    // A style sheet on a dialog replaces the palette's text colours with
    // the style's own black, so every kind of text gets its colour here, and
    // a size that reads like the page's.
    style_sheet_ = QStringLiteral(
                       "QDialog, QMessageBox { background-color: %6; }"
                       "QDialog QWidget { font-size: 11pt; }"
                       "QLabel, QCheckBox, QRadioButton, QToolButton { color: %7; }"
                       "QLineEdit, QComboBox, QAbstractItemView, QListView, QTreeView {"
                       " background-color: %8; color: %2; selection-background-color: %5;"
                       " selection-color: %8; }"
                       "QHeaderView::section { background-color: %1; color: %2; border: none;"
                       " padding: 3px; }"
                       "QPushButton { background-color: %1; color: %2; border: none;"
                       " border-radius: 6px; padding: 5px 16px; min-width: 56px; }"
                       "QPushButton:hover { background-color: %3; }"
                       "QPushButton:pressed { background-color: %4; }"
                       "QPushButton:default { border: 1px solid %5; }"
                       "QPushButton:disabled { color: %9; }"
                       "QMenu { background-color: %8; color: %7; border: 1px solid %4; }"
                       "QMenu::item { padding: 4px 24px; }"
                       "QMenu::item:selected { background-color: %5; color: %8; }"
                       "QMenu::item:disabled { color: %9; }"
                       "QMenu::separator { height: 1px; background-color: %4; margin: 4px 8px; }")
                       .arg(button.name(), text.name(), c("dark_four").name(), c("bg_three").name(),
                            accent.name(), window.name(), title.name(), field.name(),
                            c("text_description").name());
}

void ThemedPhotoDialogs::dress(QWidget* dialog) const
{
    // Replaces any palette and style sheet the dialog had; the children take them over from it.
    dialog->setPalette(palette_);
    dialog->setStyleSheet(style_sheet_);
}

std::unique_ptr<QFileDialog>
ThemedPhotoDialogs::file_dialog_box(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter, int mode, bool save) const
{
    auto dialog = std::make_unique<QFileDialog>(parent, caption, dir, filter);
    // The palette, the style sheet and the child lookups below work on the widgets of Qt's own
    // dialog, which a native dialog would not have.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // "*.jpg" shows IMG_1.JPG too.
    dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
    // mode is a QFileDialog::FileMode passed as int, e.g. ExistingFiles for several photos.
    dialog->setFileMode(QFileDialog::FileMode(mode));
    if (mode == QFileDialog::Directory)
        dialog->setOption(QFileDialog::ShowDirsOnly);
    if (save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without an extension takes the chosen format's.
        QFileDialog* box = dialog.get();
        // Picking a filter such as "PNG (*.png)" sets the default suffix to "png"; a filter
        // without an extension falls back to "jpg".
        const auto follow = [box](const QString& chosen) {
            const QString suffix = filter_suffix(chosen);
            box->setDefaultSuffix(suffix.isEmpty() ? QStringLiteral("jpg") : suffix);
        };
        // Applied once for the filter selected at the start, since filterSelected fires only on
        // later changes.
        follow(dialog->selectedNameFilter());
        // The dialog is the connection's context, so the connection ends with the dialog.
        QObject::connect(box, &QFileDialog::filterSelected, box, follow);
    }
    dress(dialog.get());
    // The name field's completer pops up as a window of its own, which the
    // dialog's palette and style sheet do not reach.
    for (QCompleter* completer : dialog->findChildren<QCompleter*>())
        dress(completer->popup());
    // The toolkit sizes the detail columns for its own smaller text; at the
    // dialogs' size their sizes and dates were elided.
    auto* model = dialog->findChild<QFileSystemModel*>();
    // The detail view is looked up by its object name; when the model or the view is not found,
    // the columns keep the toolkit's widths.
    auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (model && tree) {
        QObject::connect(model, &QFileSystemModel::directoryLoaded, tree, [tree] {
            // Columns from 1 onward (size, type, date) are resized on each directory load, and
            // column 0, the name, keeps the width the dialog gives it.
            for (int column = 1; column < tree->header()->count(); ++column)
                tree->resizeColumnToContents(column);
        });
    }
    // At least 820 by 520 but never beyond the screen's free area: a 600 by 400 hint becomes 820
    // by 520, and on a 800-wide free area the width is cut to 800.
    QSize size = dialog->sizeHint().expandedTo(QSize(820, 520));
    if (const QScreen* screen = dialog->screen())
        size = size.boundedTo(screen->availableGeometry().size());
    dialog->resize(size);
    return dialog;
}

QString ThemedPhotoDialogs::file_dialog(QWidget* parent, const QString& caption, const QString& dir,
                                        const QString& filter, int mode, bool save,
                                        QStringList* all, QString* chosen) const
{
    const auto dialog = file_dialog_box(parent, caption, dir, filter, mode, save);
    // A cancel or an empty selection gives the empty text and leaves *all and *chosen unchanged.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    if (all)
        *all = dialog->selectedFiles();
    if (chosen)
        *chosen = dialog->selectedNameFilter();
    return dialog->selectedFiles().first();
}

QStringList ThemedPhotoDialogs::open_files(QWidget* parent, const QString& caption,
                                           const QString& dir, const QString& filter)
{
    QStringList files;
    // The returned first path is dropped; the list is empty after a cancel.
    file_dialog(parent, caption, dir, filter, QFileDialog::ExistingFiles, false, &files);
    return files;
}

QString ThemedPhotoDialogs::open_file(QWidget* parent, const QString& caption, const QString& dir,
                                      const QString& filter)
{
    return file_dialog(parent, caption, dir, filter, QFileDialog::ExistingFile, false);
}

QString ThemedPhotoDialogs::folder(QWidget* parent, const QString& caption, const QString& dir)
{
    // No filter, and Directory mode, so just folders are shown and chosen.
    return file_dialog(parent, caption, dir, QString(), QFileDialog::Directory, false);
}

QString ThemedPhotoDialogs::save_file(QWidget* parent, const QString& caption,
                                      const QString& proposal, const QString& filters,
                                      QString* chosen)
{
    // The proposal goes in as the dialog's starting directory text; *chosen receives the selected
    // filter.
    return file_dialog(parent, caption, proposal, filters, QFileDialog::AnyFile, true, nullptr,
                       chosen);
}

std::unique_ptr<QMessageBox> ThemedPhotoDialogs::message_box(QWidget* parent, int icon,
                                                             const QString& title,
                                                             const QString& text) const
{
    // Only an OK button; the box is returned before it is shown, so a caller can still change it.
    auto box = std::make_unique<QMessageBox>(QMessageBox::Icon(icon), title, text, QMessageBox::Ok,
                                             parent);
    dress(box.get());
    return box;
}

void ThemedPhotoDialogs::message(QWidget* parent, int icon, const QString& title,
                                 const QString& text) const
{
    // Blocks until the box is closed; the box is destroyed at the end of this statement.
    message_box(parent, icon, title, text)->exec();
}

void ThemedPhotoDialogs::warning(QWidget* parent, const QString& title, const QString& text)
{
    message(parent, QMessageBox::Warning, title, text);
}

void ThemedPhotoDialogs::information(QWidget* parent, const QString& title, const QString& text)
{
    message(parent, QMessageBox::Information, title, text);
}
