#pragma once

#include "gui/qt_core.h"
#include "gui/uis/pages/photo_page/page_slots.h"

// Static layout of the four content pages: home, showcase, empty and the
// single-photo page. The single-photo page is a set of fixed containers whose
// layouts are slots filled by the photo page controls.
class Ui_MainPages {
public:
    // The photo page asks for the room its containers take, so that a small
    // window scrolls to them instead of cutting them off. Called again once
    // the page has widened a container for its texts.
    void fit_photo_page_extent();
    // What the photo page fills.
    PageSlots photo_page_slots();

    QHBoxLayout* horizontalLayout = nullptr;
    // The pages scroll when the window is smaller than the one shown: the
    // photo page's controls sit at fixed places.
    QScrollArea* pages_scroll = nullptr;
    QStackedWidget* pages = nullptr;

    // Home page.
    QWidget* page_1 = nullptr;
    QVBoxLayout* page_1_layout = nullptr;
    QFrame* welcome_base = nullptr;
    QVBoxLayout* center_page_layout = nullptr;
    QFrame* logo = nullptr;
    QVBoxLayout* logo_layout = nullptr;
    QLabel* label = nullptr;

    // Showcase page.
    QWidget* page_2 = nullptr;
    QVBoxLayout* page_2_layout = nullptr;
    QScrollArea* scroll_area = nullptr;
    QWidget* contents = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* title_label = nullptr;
    QLabel* description_label = nullptr;
    QHBoxLayout* row_1_layout = nullptr;
    QHBoxLayout* row_2_layout = nullptr;
    QHBoxLayout* row_3_layout = nullptr;
    QVBoxLayout* row_4_layout = nullptr;
    QVBoxLayout* row_5_layout = nullptr;

    // Empty page.
    QWidget* page_3 = nullptr;
    QVBoxLayout* page_3_layout = nullptr;
    QLabel* empty_page_label = nullptr;

    // Single-photo page: fixed containers, each carrying one slot layout.
    QWidget* page_4 = nullptr;
    QWidget* verticalLayoutWidget = nullptr;
    QVBoxLayout* info_editlayout = nullptr;
    QWidget* verticalLayoutWidget_2 = nullptr;
    QVBoxLayout* info_labellayout = nullptr;
    QWidget* verticalLayoutWidget_3 = nullptr;
    QHBoxLayout* picturelayout = nullptr;
    QWidget* layoutWidget = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QWidget* verticalLayoutWidget_7 = nullptr;
    QHBoxLayout* fontset_layout = nullptr;
    QWidget* verticalLayoutWidget_8 = nullptr;
    QHBoxLayout* fontset_layout_2 = nullptr;
    QWidget* verticalLayoutWidget_9 = nullptr;
    QHBoxLayout* fontset_layout_3 = nullptr;
    QWidget* verticalLayoutWidget_11 = nullptr;
    QHBoxLayout* middle_layout = nullptr;
    QWidget* verticalLayoutWidget_12 = nullptr;
    QHBoxLayout* quality_layout = nullptr;
    QWidget* verticalLayoutWidget_13 = nullptr;
    QHBoxLayout* name_layout = nullptr;
    QWidget* verticalLayoutWidget_14 = nullptr;
    QHBoxLayout* logosize_layout = nullptr;
    QWidget* horizontalLayoutWidget = nullptr;
    QHBoxLayout* button_layout = nullptr;
    QWidget* verticalLayoutWidget_10 = nullptr;
    QHBoxLayout* bottom_blank_layout = nullptr;
    QWidget* verticalLayoutWidget_15 = nullptr;
    QHBoxLayout* horizontal_blank_layout = nullptr;
    QWidget* verticalLayoutWidget_16 = nullptr;
    QHBoxLayout* style_layout = nullptr;
    QWidget* tidy_container = nullptr;
    QHBoxLayout* tidy_layout = nullptr;
    QWidget* focal_container = nullptr;
    QHBoxLayout* focal_layout = nullptr;
    QWidget* own_logo_container = nullptr;
    QHBoxLayout* own_logo_layout = nullptr;

    // The file row.
    QFrame* frame_input = nullptr;
    QHBoxLayout* input_layout = nullptr;
    QFrame* frame = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QLabel* file_label = nullptr;

    void setupUi(QWidget* MainPages);
    void retranslateUi(QWidget* MainPages);

private:
    void setup_home_page();
    void setup_showcase_page();
    void setup_empty_page();
    void setup_photo_page();
};
