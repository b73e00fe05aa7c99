#pragma once

#include <QHash>

#include <functional>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

// The places of the page's controls: each a fixed container on the page
// whose layout the page fills.
enum class ControlSlot {
    FontRow,
    FontSize,
    Colour,
    Quality,
    Name,
    LogoSize,
    Middle,
    BottomBlank,
    HorizontalBlank,
    Style,
    Tidy,
    Focal35,
    Logo,
};

inline size_t qHash(ControlSlot slot, size_t seed = 0) { return ::qHash(int(slot), seed); }

// What the window hands the photo page: the widgets and layouts it fills,
// and what it may ask of the window. The page knows nothing else of it.
struct PageSlots {
    QWidget* page = nullptr; // owns the controls while they are not placed; takes drops
    QWidget* home = nullptr; // photos dropped there open on the page too
    QWidget* picture_area = nullptr;
    QHBoxLayout* picture = nullptr;
    QHBoxLayout* input = nullptr; // the file button
    QHBoxLayout* buttons = nullptr;
    QVBoxLayout* info_labels = nullptr;
    QVBoxLayout* info_edits = nullptr;
    QLabel* file_label = nullptr;
    // The containers of the controls, each with a QHBoxLayout.
    QHash<ControlSlot, QWidget*> controls;
    // The page asks again for the room its containers take.
    std::function<void()> fit_extent;
    // Brings the page to the front, as its menu button does.
    std::function<void()> show_page;

    QHBoxLayout* layout(ControlSlot slot) const;
};
