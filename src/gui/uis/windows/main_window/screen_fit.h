#pragma once

#include <QSize>

class QWidget;

// Sizes and places a new top-level window within its screen's available
// area (the desktop's panels left out): the settings' sizes are logical
// pixels, and at a large interface scale a laptop's screen holds fewer of
// them than the window asks for. A screen large enough keeps the sizes as
// given; a window the area would not hold where it stands is centred in it.
void fit_to_screen(QWidget* window, QSize startup, QSize minimum);
