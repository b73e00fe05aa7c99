// The page's message boxes as a person sees them: readable text on the dark
// theme at every interface scale, and the toolkit's own words in Chinese.

#include "photo_page_test_support.h"

#include "gui/qt_translations.h"
#include "on_screen.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <cmath>

using namespace photo_test;

namespace {

// Relative luminance and contrast ratio as the accessibility guidelines
// define them.
double luminance(QColor c)
{
    // Maps an 8-bit sRGB channel to linear light. For example, 255 becomes 1.0, while a channel of
    // 10 (10/255 ≈ 0.039, at most 0.03928) is only divided by 12.92.
    auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white gives 1.0 and black gives 0. Green counts most toward how
    // bright a colour looks.
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrast(QColor a, QColor b)
{
    const double la = luminance(a), lb = luminance(b);
    // Taking max and min makes the order of the two colours irrelevant. The ratio runs from 1 for
    // equal colours up to (1 + 0.05) / (0 + 0.05) = 21 for white on black.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What the text of `widget` looks like against what lies behind it: the
// background is the colour of its corner, the text the pixel farthest from
// it, and the ink height the span of rows holding clearly drawn text, in
// logical pixels.
struct Ink {
    // `text` stays a default-constructed QColor when no pixel differs from the corner at all.
    QColor background, text;
    double height = 0;
};

// Scans every pixel of the widget as drawn, so the cost grows with its area. Callers hand in a
// viewport or a small widget rather than a whole window.
Ink ink_of(QWidget* widget)
{
    const QImage image = qm_test::seen(widget);
    Ink ink;
    // The top-left pixel is taken as the ground. This relies on the corner being free of text and
    // frame.
    ink.background = image.pixelColor(0, 0);
    int top = image.height(), bottom = -1;
    // A ratio of 1 is the lowest possible, so only a pixel that differs from the ground can become
    // the text colour.
    double best = 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double c = contrast(image.pixelColor(x, y), ink.background);
            if (c > best) {
                best = c;
                ink.text = image.pixelColor(x, y);
            }
            // Rows count toward the height at a ratio of 3, below the 4.5 the tests ask of the
            // text colour. Softened glyph edges still count, while faint shading does not.
            if (c >= 3) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    // Device rows are turned into logical pixels, so 26 rows at a ratio of 2 give 13. When no
    // pixel reached 3, bottom stays at -1 below top and the height is 0.
    ink.height = bottom < top ? 0 : (bottom - top + 1) / image.devicePixelRatio();
    return ink;
}

using DialogTest = PhotoPageTest;

TEST_F(DialogTest, MessageBoxesReadClearlyOnTheDarkTheme)
{
    // Translations go in before any dialog is built, so the toolkit's own button texts come out in
    // Chinese.
    ASSERT_TRUE(install_qt_translations());
    window->show();
    const ThemedPhotoDialogs themed(*window->themes);
    const struct {
        const char* name;
        QMessageBox::Icon icon;
        QString text;
    } cases[] = {
        {"font", QMessageBox::Warning, QStringLiteral("请选择字体")},
        {"done", QMessageBox::Information, QStringLiteral("处理完毕")},
        {"failure", QMessageBox::Warning,
         QStringLiteral("保存失败：找不到字体文件，请重新选择字体。\n/tmp/gone.ttf: cannot open")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds a fresh box through the themed factory and owns it, so nothing carries
        // over between cases.
        auto box = themed.message_box(window.get(), c.icon, QStringLiteral("提示"), c.text);
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        // "qt_msgbox_label" is the object name QMessageBox gives its text label; the test measures
        // that label rather than the whole box.
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        const Ink text = ink_of(label);
        // 4.5:1 is the guidelines' minimum contrast for normal-sized text.
        EXPECT_GE(contrast(text.text, text.background), 4.5)
            << qPrintable(text.text.name()) << " on " << qPrintable(text.background.name());
        // About the size of the page's own texts, not the toolkit's small default.
        EXPECT_GE(text.height, 13.0);

        QAbstractButton* ok = box->button(QMessageBox::Ok);
        ASSERT_NE(ok, nullptr);
        // The standard Ok button is expected to carry the translated text once the translations
        // are installed.
        EXPECT_EQ(ok->text(), QStringLiteral("确定"));
        const Ink button = ink_of(ok);
        EXPECT_GE(contrast(button.text, button.background), 4.5)
            << qPrintable(button.text.name()) << " on " << qPrintable(button.background.name());
        // Closed before the next case, so only one box is on screen at a time.
        box->close();
    }
}

TEST_F(DialogTest, TheFileDialogIsDarkAndSpeaksChinese)
{
    ASSERT_TRUE(install_qt_translations());
    window->show();
    const ThemedPhotoDialogs themed(*window->themes);
    // A folder holding one photo gives the file list a row of text to measure.
    QDir().mkpath(path("photos"));
    write_photo(path("photos"), QStringLiteral("IMG_1.JPG"));
    // No parent is given, so the dialog is a window of its own, styled only by what the factory
    // sets on it.
    auto dialog = themed.file_dialog_box(nullptr, QStringLiteral("选取文件"), path("photos"),
                                         QStringLiteral("照片 (*.jpg)"), QFileDialog::ExistingFiles,
                                         false);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    // Lets the views fill and paint before they are captured.
    QCoreApplication::processEvents();

    // The places on the left and the files, each read against its own ground.
    for (const char* name : {"sidebar", "listView"}) {
        SCOPED_TRACE(name);
        // "sidebar" and "listView" are QFileDialog's own object names for its places list and its
        // file list.
        auto* view = dialog->findChild<QAbstractItemView*>(QString::fromLatin1(name));
        ASSERT_NE(view, nullptr);
        // The viewport is measured rather than the view, so the view's frame is not taken as the
        // ground.
        const Ink ink = ink_of(view->viewport());
        // A luminance below 0.1 counts as dark; white is 1.0.
        EXPECT_LT(luminance(ink.background), 0.1) << qPrintable(ink.background.name());
        EXPECT_GE(contrast(ink.text, ink.background), 4.5)
            << qPrintable(ink.text.name()) << " on " << qPrintable(ink.background.name());
    }
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    // "(&O)" is the translated mnemonic, which makes Alt+O press the button.
    EXPECT_EQ(buttons->button(QDialogButtonBox::Open)->text(), QStringLiteral("打开(&O)"));
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
}

TEST_F(DialogTest, TheFileDialogsDetailsAndMenuRead)
{
    ASSERT_TRUE(install_qt_translations());
    window->show();
    const ThemedPhotoDialogs themed(*window->themes);
    // A subfolder plus one photo gives the detail view exactly two rows.
    QDir().mkpath(path("photos/旅行"));
    write_photo(path("photos"), QStringLiteral("IMG_1.JPG"));
    auto dialog = themed.file_dialog_box(nullptr, QStringLiteral("选取文件"), path("photos"),
                                         QStringLiteral("照片 (*.jpg)"), QFileDialog::ExistingFiles,
                                         false);
    dialog->setViewMode(QFileDialog::Detail);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(tree, nullptr);
    // The folder is read in the background.
    for (int tries = 0; tries < 200 && tree->model()->rowCount(tree->rootIndex()) < 2; ++tries)
        QTest::qWait(10);
    // The rows are counted again after one more pass, so this count is the one the views have
    // settled on.
    QCoreApplication::processEvents();
    ASSERT_EQ(tree->model()->rowCount(tree->rootIndex()), 2);

    // Size, type and date whole, not elided, at the dialogs' text size.
    for (int row = 0; row < 2; ++row)
        for (int column = 1; column < tree->header()->count(); ++column) {
            // Columns start at 1, leaving out the name column; size, type and date are the columns
            // checked.
            const QModelIndex index = tree->model()->index(row, column, tree->rootIndex());
            SCOPED_TRACE(index.data().toString().toStdString());
            // A section at least as wide as its cell's size hint shows the text whole rather than
            // elided.
            EXPECT_GE(tree->header()->sectionSize(column), tree->sizeHintForIndex(index).width());
        }

    // The view's own menu is dark with readable entries, as the dialog is.
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_NE(view, nullptr);
    Ink menu_ink;
    bool menu_seen = false;
    // Queued before the event is sent. The menu blocks in its own event loop, where this
    // zero-delay timer runs, measures the popup and closes it so that sendEvent can return.
    QTimer::singleShot(0, [&] {
        if (QWidget* menu = QApplication::activePopupWidget()) {
            menu_seen = true;
            menu_ink = ink_of(menu);
            menu->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                            view->viewport()->mapToGlobal(QPoint(10, 10)));
    // The event is delivered at once, so by the next line the timer has run, or no menu appeared.
    QCoreApplication::sendEvent(view->viewport(), &event);
    // Fails when no popup was active when the timer fired.
    ASSERT_TRUE(menu_seen);
    EXPECT_LT(luminance(menu_ink.background), 0.1) << qPrintable(menu_ink.background.name());
    EXPECT_GE(contrast(menu_ink.text, menu_ink.background), 4.5)
        << qPrintable(menu_ink.text.name()) << " on " << qPrintable(menu_ink.background.name());
}

TEST_F(DialogTest, ThePhotoFilterShowsPhotosWhateverTheCaseOfTheirNames)
{
    const ThemedPhotoDialogs themed(*window->themes);
    const QString folder = path("mixed");
    QDir().mkpath(folder);
    for (const char* name : {"a.JPG", "b.jpeg", "c.HEIC", "d.heif", "e.txt"})
        qm_fixture::write_file(folder, QString::fromLatin1(name), "x");
    // The patterns are in lower case while the names are mixed. The test expects the match to
    // ignore case and to leave out e.txt.
    auto dialog = themed.file_dialog_box(nullptr, QStringLiteral("选取文件"), folder,
                                         QStringLiteral("照片 (*.jpg *.jpeg *.heic *.heif)"),
                                         QFileDialog::ExistingFiles, false);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_NE(view, nullptr);
    QStringList shown;
    // The folder is read in the background.
    for (int tries = 0; tries < 200 && shown.size() < 4; ++tries) {
        // Up to 200 waits of 10 ms, about two seconds, for the listing to come in.
        QTest::qWait(10);
        // The names are read again from scratch on each pass, so a partial listing is replaced,
        // not added to.
        shown.clear();
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            shown << view->model()->index(row, 0, view->rootIndex()).data().toString();
    }
    // Sorted because the view's order is not part of what is checked.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"a.JPG", "b.jpeg", "c.HEIC", "d.heif"}));
}

// The names a file dialog lists once it has read its folder (in the
// background), sorted; `count` is how many it should come to.
QStringList listed(QFileDialog* dialog, int count)
{
    // Returns an empty list when the dialog has no list view, so the caller's comparison fails
    // rather than crashing.
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    if (!view)
        return {};
    QStringList shown;
    // Short of the count, the names listed so far show what is missing.
    (void)QTest::qWaitFor([&] {
        shown.clear();
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            shown << view->model()->index(row, 0, view->rootIndex()).data().toString();
        // The return value of qWaitFor is dropped. On timeout, the partial list goes back to the
        // caller, whose comparison then shows which names are missing.
        return shown.size() >= count;
    });
    shown.sort();
    return shown;
}

TEST_F(DialogTest, ThePagesPhotoFilterListsEveryKindOfPhotoItOpens)
{
    // The recorded dialog request, cancelled, is used only to learn the caption and filter the
    // page asks with.
    page->change_button->click(); // cancelled
    const auto asked = dialogs->of_kind("files");
    ASSERT_EQ(asked.size(), 1u);
    const QString folder = path("mixed");
    QDir().mkpath(folder);
    for (const char* name : {"a.JPG", "b.jpeg", "c.HEIC", "d.heif", "e.avif", "f.AVIF", "g.txt"})
        qm_fixture::write_file(folder, QString::fromLatin1(name), "x");
    const ThemedPhotoDialogs themed(*window->themes);
    // A real themed dialog is built from the page's own caption and filter, so the filter under
    // test is exactly what the page passes.
    auto dialog = themed.file_dialog_box(nullptr, asked[0].caption, folder, asked[0].filter,
                                         QFileDialog::ExistingFiles, false);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    // The six photo names in both cases are expected; g.txt is left out.
    EXPECT_EQ(listed(dialog.get(), 6),
              (QStringList{"a.JPG", "b.jpeg", "c.HEIC", "d.heif", "e.avif", "f.AVIF"}));
}

TEST_F(DialogTest, TheNameCompleterIsDarkLikeItsDialog)
{
    const QString folder = path("photos");
    QDir().mkpath(folder);
    for (const char* name : {"IMG_1.JPG", "IMG_2.JPG"})
        qm_fixture::write_file(folder, QString::fromLatin1(name), "x");
    const ThemedPhotoDialogs themed(*window->themes);
    auto dialog = themed.file_dialog_box(nullptr, QStringLiteral("选取文件"), folder,
                                         QStringLiteral("照片 (*.jpg)"), QFileDialog::ExistingFiles,
                                         false);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    // Waits until both names are listed, so the completer has names to offer.
    ASSERT_EQ(listed(dialog.get(), 2).size(), 2);

    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(name->completer(), nullptr);
    // The popup is fetched before typing, so the wait below can watch it appear.
    QWidget* popup = name->completer()->popup();
    // "IMG" is a prefix of both names, which fills the popup with two entries.
    QTest::keyClicks(name, QStringLiteral("IMG"));
    ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }));
    QCoreApplication::processEvents();

    // As the person sees it: a dark list whose names read clearly.
    const Ink ink = ink_of(popup);
    // A stricter limit than the file views' 0.1.
    EXPECT_LT(luminance(ink.background), 0.05) << qPrintable(ink.background.name());
    EXPECT_GE(contrast(ink.text, ink.background), 4.5)
        << qPrintable(ink.text.name()) << " on " << qPrintable(ink.background.name());
}

} // namespace

namespace {

TEST_F(DialogTest, TheSaveDialogsDefaultSuffixFollowsTheChosenFilter)
{
    const ThemedPhotoDialogs themed(*window->themes);
    // ";;" is QFileDialog's separator between name filters. The page's save filters become the
    // dialog's list, in order.
    auto dialog = themed.file_dialog_box(nullptr, QStringLiteral("设置路径"), dir.path(),
                                         PhotoPage::save_filters().join(QStringLiteral(";;")),
                                         QFileDialog::AnyFile, true);
    const QStringList filters = dialog->nameFilters();
    ASSERT_EQ(filters.size(), 2);
    // The first filter is the one in effect at the start, and its suffix is expected here.
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("jpg"));
    // selectNameFilter alone does not emit filterSelected, so the test emits it as a user's choice
    // would. Whatever listens to the signal then updates the suffix.
    dialog->selectNameFilter(filters[1]);
    emit dialog->filterSelected(filters[1]);
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("png"));
    dialog->selectNameFilter(filters[0]);
    emit dialog->filterSelected(filters[0]);
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("jpg"));
}

} // namespace
