/*
 * Builds the main window's content pages by hand. setupUi creates the outer layout and the stack,
 * calls one builder per page, wraps the stack in a scroll area, sizes the photo page to its
 * containers, sets the texts and opens on the home page. The photo page is a set of absolutely
 * placed containers, each with one marginless layout. photo_page_slots hands those containers and
 * layouts to the photo page code, together with a callback that re-fits the page's minimum size.
 * The builders must run before their pages are added to the stack, and the fit must run after
 * every photo container is placed, since it reads their bounding rectangle.
 */
#include "gui/uis/pages/ui_main_pages.h"

#include "gui/uis/common/ui_builder_helpers.h"

namespace {

// A container at a fixed place on the photo page, carrying one slot layout
// without margins.
template <typename Layout>
QWidget* make_container(QWidget* page, const char* name, QRect geometry, Layout*& layout,
                        const char* layout_name)
{
    // No layout manages the container, so it stays at `geometry`, in the page's coordinates.
    auto* container = new QWidget(page);
    container->setObjectName(QString::fromLatin1(name));
    container->setGeometry(geometry);
    // `layout` is a reference to the caller's member pointer, so that member is set here and stays
    // null until this call. Creating the layout on the container makes it the container's layout.
    layout = new Layout(container);
    layout->setObjectName(QString::fromLatin1(layout_name));
    // Without margins, whatever fills the slot covers the fixed rectangle exactly.
    layout->setContentsMargins(0, 0, 0, 0);
    return container;
}

} // namespace

void Ui_MainPages::setupUi(QWidget* MainPages)
{
    // A name the caller already set is kept.
    if (MainPages->objectName().isEmpty())
        MainPages->setObjectName(QStringLiteral("MainPages"));
    MainPages->resize(1314, 744);

    // The 5-pixel margin surrounds the scroll area on every side.
    horizontalLayout = new QHBoxLayout(MainPages);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(5, 5, 5, 5);
    pages = new QStackedWidget(MainPages);
    pages->setObjectName(QStringLiteral("pages"));

    // Each builder creates its page without a parent and sets the page pointer. The pages must be
    // built before the addWidget calls below, which would otherwise get null pointers. addWidget
    // then reparents each page into the stack.
    setup_photo_page();
    setup_home_page();
    setup_showcase_page();
    setup_empty_page();
    // The stack order gives the indexes: photo 0, home 1, showcase 2, empty 3.
    pages->addWidget(page_4);
    pages->addWidget(page_1);
    pages->addWidget(page_2);
    pages->addWidget(page_3);
    // The scroll area wraps the whole stack, so every page scrolls once the viewport is smaller
    // than the stack's minimum. A stack's minimum follows its largest page, and here that is the
    // photo page, sized by fit_photo_page_extent.
    pages_scroll = new QScrollArea(MainPages);
    pages_scroll->setObjectName(QStringLiteral("pages_scroll"));
    pages_scroll->setFrameShape(QFrame::NoFrame);
    // With a resizable widget the stack grows to fill the viewport and only scrolls below its
    // minimum.
    pages_scroll->setWidgetResizable(true);
    pages_scroll->setWidget(pages);
    // The window's background shows through, as it did without the scroll area.
    pages->setAutoFillBackground(false);
    // The viewport paints its own background too, so it must be cleared as well as the stack.
    pages_scroll->viewport()->setAutoFillBackground(false);
    // The object-name selector keeps the transparent background on this one scroll area instead of
    // cascading it to every widget inside.
    pages_scroll->setStyleSheet(
        QStringLiteral("QScrollArea#pages_scroll { background: transparent; }"));
    horizontalLayout->addWidget(pages_scroll);
    // Run last among the layout steps, after setup_photo_page has placed all containers.
    fit_photo_page_extent();

    // Every label it writes must already exist, so this follows all four builders.
    retranslateUi(MainPages);
    // Index 1 is the home page in the stack order above, so the window opens there.
    pages->setCurrentIndex(1);
}

void Ui_MainPages::setup_home_page()
{
    // Parentless until setupUi adds it to the stack.
    page_1 = new QWidget();
    page_1->setObjectName(QStringLiteral("page_1"));
    // The style sheet's font size cascades to the welcome label.
    page_1->setStyleSheet(QStringLiteral("font-size: 14pt"));
    page_1_layout = new QVBoxLayout(page_1);
    page_1_layout->setSpacing(5);
    page_1_layout->setObjectName(QStringLiteral("page_1_layout"));
    page_1_layout->setContentsMargins(5, 5, 5, 5);

    // Between 300×150 and 1250×292, whatever the page's width.
    welcome_base = new QFrame(page_1);
    welcome_base->setObjectName(QStringLiteral("welcome_base"));
    welcome_base->setMinimumSize(QSize(300, 150));
    welcome_base->setMaximumSize(QSize(1250, 292));
    welcome_base->setFrameShape(QFrame::NoFrame);
    welcome_base->setFrameShadow(QFrame::Raised);
    center_page_layout = new QVBoxLayout(welcome_base);
    center_page_layout->setSpacing(10);
    center_page_layout->setObjectName(QStringLiteral("center_page_layout"));
    center_page_layout->setContentsMargins(0, 0, 0, 0);

    // The logo frame reserves at least 300×120 above the text, and its layout has no spacing or
    // margins.
    logo = new QFrame(welcome_base);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setMinimumSize(QSize(300, 120));
    logo->setFrameShape(QFrame::NoFrame);
    logo->setFrameShadow(QFrame::Raised);
    logo_layout = new QVBoxLayout(logo);
    logo_layout->setSpacing(0);
    logo_layout->setObjectName(QStringLiteral("logo_layout"));
    logo_layout->setContentsMargins(0, 0, 0, 0);
    center_page_layout->addWidget(logo);

    label = new QLabel(welcome_base);
    label->setObjectName(QStringLiteral("label"));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    center_page_layout->addWidget(label);

    // With horizontal centring the frame keeps its own width inside its bounds instead of
    // stretching across the page.
    page_1_layout->addWidget(welcome_base, 0, Qt::AlignHCenter);
}

void Ui_MainPages::setup_showcase_page()
{
    page_2 = new QWidget();
    page_2->setObjectName(QStringLiteral("page_2"));
    page_2_layout = new QVBoxLayout(page_2);
    page_2_layout->setSpacing(5);
    page_2_layout->setObjectName(QStringLiteral("page_2_layout"));
    page_2_layout->setContentsMargins(5, 5, 5, 5);

    // Both bars are off: contents beyond the area are clipped, with no bar to reach them.
    scroll_area = new QScrollArea(page_2);
    scroll_area->setObjectName(QStringLiteral("scroll_area"));
    scroll_area->setStyleSheet(QStringLiteral("background: transparent;"));
    scroll_area->setFrameShape(QFrame::NoFrame);
    scroll_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_area->setWidgetResizable(true);

    contents = new QWidget();
    contents->setObjectName(QStringLiteral("contents"));
    // Only a starting geometry: with a resizable widget the scroll area sizes contents to its
    // viewport.
    contents->setGeometry(QRect(0, 0, 1294, 724));
    contents->setStyleSheet(QStringLiteral("background: transparent;"));
    verticalLayout = new QVBoxLayout(contents);
    verticalLayout->setSpacing(15);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(5, 5, 5, 5);

    title_label = new QLabel(contents);
    title_label->setObjectName(QStringLiteral("title_label"));
    // 16777215 is Qt's maximum widget size, so the width is unbounded and only the height is
    // capped, at 40.
    title_label->setMaximumSize(QSize(16777215, 40));
    ui_builder::set_label_points(title_label, 16);
    title_label->setAlignment(Qt::AlignCenter);
    verticalLayout->addWidget(title_label);

    description_label = new QLabel(contents);
    description_label->setObjectName(QStringLiteral("description_label"));
    description_label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    description_label->setWordWrap(true);
    verticalLayout->addWidget(description_label);

    // The five rows start empty and stack in this order under the description: three horizontal,
    // then two vertical.
    row_1_layout = new QHBoxLayout();
    row_1_layout->setObjectName(QStringLiteral("row_1_layout"));
    verticalLayout->addLayout(row_1_layout);
    row_2_layout = new QHBoxLayout();
    row_2_layout->setObjectName(QStringLiteral("row_2_layout"));
    verticalLayout->addLayout(row_2_layout);
    row_3_layout = new QHBoxLayout();
    row_3_layout->setObjectName(QStringLiteral("row_3_layout"));
    verticalLayout->addLayout(row_3_layout);
    row_4_layout = new QVBoxLayout();
    row_4_layout->setObjectName(QStringLiteral("row_4_layout"));
    verticalLayout->addLayout(row_4_layout);
    row_5_layout = new QVBoxLayout();
    row_5_layout->setObjectName(QStringLiteral("row_5_layout"));
    verticalLayout->addLayout(row_5_layout);

    // The contents are handed over only once their whole layout is built.
    scroll_area->setWidget(contents);
    page_2_layout->addWidget(scroll_area);
}

void Ui_MainPages::setup_empty_page()
{
    page_3 = new QWidget();
    page_3->setObjectName(QStringLiteral("page_3"));
    // QLabel derives from QFrame, so this rule reaches the label; the font is also set directly to
    // 16 points.
    page_3->setStyleSheet(QStringLiteral("QFrame {\n\tfont-size: 16pt;\n}"));
    page_3_layout = new QVBoxLayout(page_3);
    page_3_layout->setObjectName(QStringLiteral("page_3_layout"));
    empty_page_label = new QLabel(page_3);
    empty_page_label->setObjectName(QStringLiteral("empty_page_label"));
    QFont font = empty_page_label->font();
    font.setPointSize(16);
    empty_page_label->setFont(font);
    empty_page_label->setAlignment(Qt::AlignCenter);
    page_3_layout->addWidget(empty_page_label);
}

void Ui_MainPages::fit_photo_page_extent()
{
    // The containers' own left margin, kept on the right too; a small one
    // below the button row.
    const QRect used = page_4->childrenRect();
    // QRect's right() is left + width − 1, hence the +1. Example: containers spanning x 40 to 1240
    // and y 20 to 710 give a minimum of 1240 + 1 + 40 = 1281 by 710 + 1 + 10 = 721.
    page_4->setMinimumSize(used.right() + 1 + used.left(), used.bottom() + 1 + 10);
}

// Only meaningful after setupUi: every pointer copied here is null before it.
PageSlots Ui_MainPages::photo_page_slots()
{
    PageSlots s;
    s.page = page_4;
    s.home = page_1;
    s.picture_area = verticalLayoutWidget_3;
    s.picture = picturelayout;
    s.input = input_layout;
    s.buttons = button_layout;
    s.info_labels = info_labellayout;
    s.info_edits = info_editlayout;
    s.file_label = file_label;
    // Each control maps to its container widget, not its layout. The list order is not the
    // on-screen order.
    s.controls = {
        {ControlSlot::FontRow, verticalLayoutWidget_7},
        {ControlSlot::FontSize, verticalLayoutWidget_8},
        {ControlSlot::Colour, verticalLayoutWidget_9},
        {ControlSlot::Middle, verticalLayoutWidget_11},
        {ControlSlot::Quality, verticalLayoutWidget_12},
        {ControlSlot::Name, verticalLayoutWidget_13},
        {ControlSlot::LogoSize, verticalLayoutWidget_14},
        {ControlSlot::BottomBlank, verticalLayoutWidget_10},
        {ControlSlot::HorizontalBlank, verticalLayoutWidget_15},
        {ControlSlot::Style, verticalLayoutWidget_16},
        {ControlSlot::Tidy, tidy_container},
        {ControlSlot::Focal35, focal_container},
        {ControlSlot::Logo, own_logo_container},
    };
    // The callback captures `this`, so these slots must not outlive this object.
    s.fit_extent = [this] { fit_photo_page_extent(); };
    return s;
}

void Ui_MainPages::setup_photo_page()
{
    // All containers below are placed in this page's coordinates.
    page_4 = new QWidget();
    page_4->setObjectName(QStringLiteral("page_4"));

    // Fixed places: the page does not follow the window's size.
    verticalLayoutWidget = make_container(page_4, "verticalLayoutWidget", QRect(130, 110, 351, 381),
                                          info_editlayout, "info_editlayout");
    verticalLayoutWidget_2 = make_container(page_4, "verticalLayoutWidget_2",
                                            QRect(40, 110, 91, 381), info_labellayout,
                                            "info_labellayout");
    verticalLayoutWidget_3 = make_container(page_4, "verticalLayoutWidget_3",
                                            QRect(540, 80, 701, 421), picturelayout, "picturelayout");
    layoutWidget = make_container(page_4, "layoutWidget", QRect(210, 20, 721, 62),
                                  horizontalLayout_3, "horizontalLayout_3");
    // The left grid has columns at x 40 and 280 and the right grid columns at 670 and 920, each
    // 201 wide. Rows sit at y 530, 570, 610 and 650 and are 41 tall, so vertically adjacent
    // containers share one pixel row.
    verticalLayoutWidget_7 = make_container(page_4, "verticalLayoutWidget_7",
                                            QRect(40, 530, 441, 41), fontset_layout,
                                            "fontset_layout");
    verticalLayoutWidget_8 = make_container(page_4, "verticalLayoutWidget_8",
                                            QRect(40, 570, 201, 41), fontset_layout_2,
                                            "fontset_layout_2");
    verticalLayoutWidget_9 = make_container(page_4, "verticalLayoutWidget_9",
                                            QRect(280, 570, 201, 41), fontset_layout_3,
                                            "fontset_layout_3");
    verticalLayoutWidget_11 = make_container(page_4, "verticalLayoutWidget_11",
                                             QRect(280, 610, 201, 41), middle_layout,
                                             "middle_layout");
    verticalLayoutWidget_12 = make_container(page_4, "verticalLayoutWidget_12",
                                             QRect(40, 650, 201, 41), quality_layout,
                                             "quality_layout");
    verticalLayoutWidget_13 = make_container(page_4, "verticalLayoutWidget_13",
                                             QRect(280, 650, 201, 41), name_layout, "name_layout");
    verticalLayoutWidget_14 = make_container(page_4, "verticalLayoutWidget_14",
                                             QRect(40, 610, 201, 41), logosize_layout,
                                             "logosize_layout");
    // The buttons sit at y 660, under the right grid's last row at 610.
    horizontalLayoutWidget = make_container(page_4, "horizontalLayoutWidget",
                                            QRect(700, 660, 401, 51), button_layout,
                                            "button_layout");
    verticalLayoutWidget_10 = make_container(page_4, "verticalLayoutWidget_10",
                                             QRect(670, 530, 201, 41), bottom_blank_layout,
                                             "bottom_blank_layout");
    verticalLayoutWidget_15 = make_container(page_4, "verticalLayoutWidget_15",
                                             QRect(920, 530, 201, 41), horizontal_blank_layout,
                                             "horizontal_blank_layout");
    verticalLayoutWidget_16 = make_container(page_4, "verticalLayoutWidget_16",
                                             QRect(670, 570, 201, 41), style_layout,
                                             "style_layout");
    // Beside the style, under the horizontal offset.
    tidy_container = make_container(page_4, "tidy_container", QRect(920, 570, 201, 41), tidy_layout,
                                    "tidy_layout");
    // The row under them, above the buttons.
    focal_container = make_container(page_4, "focal_container", QRect(670, 610, 201, 41),
                                     focal_layout, "focal_layout");
    own_logo_container = make_container(page_4, "own_logo_container", QRect(920, 610, 201, 41),
                                        own_logo_layout, "own_logo_layout");
    // The file row lies below every other container; the picture container
    // covers the two pixel rows where they overlap.
    layoutWidget->lower();

    // The input slot gets a fixed 90×60 frame, which fits inside the 62-pixel-high file row.
    frame_input = new QFrame(layoutWidget);
    frame_input->setObjectName(QStringLiteral("frame_input"));
    frame_input->setMinimumSize(QSize(90, 60));
    frame_input->setMaximumSize(QSize(90, 60));
    frame_input->setFrameShape(QFrame::NoFrame);
    frame_input->setFrameShadow(QFrame::Raised);
    input_layout = new QHBoxLayout(frame_input);
    input_layout->setSpacing(0);
    input_layout->setObjectName(QStringLiteral("input_layout"));
    input_layout->setContentsMargins(0, 0, 0, 0);
    horizontalLayout_3->addWidget(frame_input);

    // A fixed 360×60 frame for the file name, next to the input. Unlike the slot layouts, its
    // layout keeps the style's default margins.
    frame = new QFrame(layoutWidget);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setMinimumSize(QSize(360, 60));
    frame->setMaximumSize(QSize(360, 60));
    frame->setFrameShape(QFrame::NoFrame);
    frame->setFrameShadow(QFrame::Raised);
    horizontalLayout_2 = new QHBoxLayout(frame);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    file_label = new QLabel(frame);
    file_label->setObjectName(QStringLiteral("file_label"));
    ui_builder::set_label_points(file_label, 16);
    horizontalLayout_2->addWidget(file_label);
    horizontalLayout_3->addWidget(frame);
}

// The parameter is unused; the texts go straight to the member labels. "MainPages" is the
// translation context that a translation file must use.
void Ui_MainPages::retranslateUi(QWidget* /*MainPages*/)
{
    label->setText(
        QCoreApplication::translate("MainPages", "Welcome To Lumivane\n欢迎使用Lumivane"));
    title_label->setText(QCoreApplication::translate("MainPages", "Custom Widgets Page"));
    description_label->setText(QCoreApplication::translate(
        "MainPages",
        "Here are the custom widgets of the kit: progress rings, sliders, icon buttons, push "
        "buttons, a toggle, a line edit and a table. Each one takes its colours from the "
        "theme and can be placed on any page."));
    empty_page_label->setText(QCoreApplication::translate("MainPages", "Empty Page"));
    // The file label starts empty.
    file_label->setText(QString());
}
