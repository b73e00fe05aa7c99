#include "gui/uis/columns/ui_right_column.h"

#include "gui/uis/common/ui_builder_helpers.h"

void Ui_RightColumn::setupUi(QWidget* RightColumn)
{
    if (RightColumn->objectName().isEmpty())
        RightColumn->setObjectName(QStringLiteral("RightColumn"));
    RightColumn->resize(240, 600);

    main_pages_layout = new QVBoxLayout(RightColumn);
    main_pages_layout->setSpacing(0);
    main_pages_layout->setObjectName(QStringLiteral("main_pages_layout"));
    main_pages_layout->setContentsMargins(5, 5, 5, 5);

    menus = new QStackedWidget(RightColumn);
    menus->setObjectName(QStringLiteral("menus"));

    menu_1 = new QWidget();
    menu_1->setObjectName(QStringLiteral("menu_1"));
    verticalLayout = new QVBoxLayout(menu_1);
    verticalLayout->setSpacing(5);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(5, 5, 5, 5);
    btn_1_widget = ui_builder::make_button_slot(menu_1, QStringLiteral("btn_1_widget"), btn_1_layout);
    verticalLayout->addWidget(btn_1_widget);
    label_1 = new QLabel(menu_1);
    label_1->setObjectName(QStringLiteral("label_1"));
    ui_builder::set_label_points(label_1, 16);
    label_1->setAlignment(Qt::AlignCenter);
    verticalLayout->addWidget(label_1);
    menus->addWidget(menu_1);

    menu_2 = new QWidget();
    menu_2->setObjectName(QStringLiteral("menu_2"));
    verticalLayout_2 = new QVBoxLayout(menu_2);
    verticalLayout_2->setSpacing(5);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setContentsMargins(5, 5, 5, 5);
    btn_2_widget = ui_builder::make_button_slot(menu_2, QStringLiteral("btn_2_widget"), btn_2_layout);
    verticalLayout_2->addWidget(btn_2_widget);
    label_2 = new QLabel(menu_2);
    label_2->setObjectName(QStringLiteral("label_2"));
    ui_builder::set_label_points(label_2, 16);
    label_2->setAlignment(Qt::AlignCenter);
    verticalLayout_2->addWidget(label_2);
    label_3 = new QLabel(menu_2);
    label_3->setObjectName(QStringLiteral("label_3"));
    ui_builder::set_label_points(label_3, 9);
    label_3->setAlignment(Qt::AlignCenter);
    label_3->setWordWrap(true);
    verticalLayout_2->addWidget(label_3);
    menus->addWidget(menu_2);

    main_pages_layout->addWidget(menus);

    retranslateUi(RightColumn);
    menus->setCurrentIndex(1);
}

void Ui_RightColumn::retranslateUi(QWidget* /*RightColumn*/)
{
    label_1->setText(QCoreApplication::translate("RightColumn", "Menu 1 - Right Menu"));
    label_2->setText(QCoreApplication::translate("RightColumn", "Menu 2 - Right Menu"));
    label_3->setText(QCoreApplication::translate(
        "RightColumn", "This is just an example menu.\nAdd Qt Widgets or your custom widgets here."));
}
