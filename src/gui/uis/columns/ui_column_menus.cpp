/*
 * Builds the shared body of both side columns: a vertical layout on the column holds a stacked
 * widget with two menu pages. Each page is a vertical layout of button slots followed by its
 * labels, and set_texts later fills the labels for one side.
 */
#include "gui/uis/columns/ui_column_menus.h"

#include "gui/uis/common/ui_builder_helpers.h"

namespace {

QVBoxLayout* menu_layout(QWidget* menu, const char* name)
{
    auto* layout = new QVBoxLayout(menu);
    layout->setSpacing(5);
    layout->setObjectName(QLatin1String(name));
    layout->setContentsMargins(5, 5, 5, 5);
    return layout;
}

QLabel* menu_label(QWidget* menu, const char* name, int points)
{
    auto* label = new QLabel(menu);
    label->setObjectName(QLatin1String(name));
    ui_builder::set_label_points(label, points);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

void add_slots(QWidget* menu, QVBoxLayout* layout, std::initializer_list<Ui_ColumnMenus::Slot> slot_list);

} // namespace

void Ui_ColumnMenus::build(QWidget* column, const char* name,
                           std::initializer_list<Slot> menu_1_slots,
                           std::initializer_list<Slot> menu_2_slots, int current)
{
    if (column->objectName().isEmpty())
        column->setObjectName(QLatin1String(name));
    column->resize(240, 600);

    main_pages_layout = new QVBoxLayout(column);
    main_pages_layout->setSpacing(0);
    main_pages_layout->setObjectName(QStringLiteral("main_pages_layout"));
    main_pages_layout->setContentsMargins(5, 5, 5, 5);

    menus = new QStackedWidget(column);
    menus->setObjectName(QStringLiteral("menus"));

    // Made without a parent; adding it to the stack reparents it, so the stack owns both pages.
    menu_1 = new QWidget();
    menu_1->setObjectName(QStringLiteral("menu_1"));
    verticalLayout = menu_layout(menu_1, "verticalLayout");
    // The slots go in before the label, so the buttons sit above it.
    add_slots(menu_1, verticalLayout, menu_1_slots);
    label_1 = menu_label(menu_1, "label_1", 16);
    verticalLayout->addWidget(label_1);
    menus->addWidget(menu_1);

    menu_2 = new QWidget();
    menu_2->setObjectName(QStringLiteral("menu_2"));
    verticalLayout_2 = menu_layout(menu_2, "verticalLayout_2");
    add_slots(menu_2, verticalLayout_2, menu_2_slots);
    label_2 = menu_label(menu_2, "label_2", 16);
    verticalLayout_2->addWidget(label_2);
    label_3 = menu_label(menu_2, "label_3", 9);
    label_3->setWordWrap(true);
    verticalLayout_2->addWidget(label_3);
    menus->addWidget(menu_2);

    main_pages_layout->addWidget(menus);
    // 0 shows menu_1 and 1 shows menu_2, since pages are indexed in the order they were added.
    menus->setCurrentIndex(current);
}

void Ui_ColumnMenus::set_texts(const char* context, const char* side)
{
    // The side fills %1, e.g. "Left" gives "Menu 1 - Left Menu" before translation.
    label_1->setText(QCoreApplication::translate(context, "Menu 1 - %1 Menu").arg(QLatin1String(side)));
    label_2->setText(QCoreApplication::translate(context, "Menu 2 - %1 Menu").arg(QLatin1String(side)));
    label_3->setText(QCoreApplication::translate(
        context, "This is just an example menu.\nAdd Qt Widgets or your custom widgets here."));
}

namespace {

void add_slots(QWidget* menu, QVBoxLayout* layout, std::initializer_list<Ui_ColumnMenus::Slot> slot_list)
{
    for (const Ui_ColumnMenus::Slot& slot : slot_list) {
        *slot.widget = ui_builder::make_button_slot(menu, QLatin1String(slot.name), *slot.layout);
        layout->addWidget(*slot.widget);
    }
}

} // namespace
