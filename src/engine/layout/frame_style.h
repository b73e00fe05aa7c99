#pragma once

#include "engine/layout/border_layout.h"
#include "engine/layout/decorations.h"
#include "engine/layout/strip_marks.h"
#include "engine/record/photo_record.h"
#include "engine/record/shot_date.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <iterator>
#include <vector>

namespace Function {

// One frame style: all that sets it apart from the others. Every style is
// an entry of frame_styles(), made from a template (frame_template.h): the
// built-in ones shipped with the program, then the person's own. The
// layout, the fonts and the drawing look their part up here, and the page
// and the command line list the entries.
struct FrameStyle {
    const char* id; // ASCII, for scripts: "default"
    const char* name; // shown to people, UTF-8: "默认"
    StyleGeometry geometry;
    // The texts of the strip from the photo's facts; `fallback` when its
    // make has no logo of its own and the fallback logo stands in. With
    // `tidy` (the record read in its tidy form), a fact whose value is
    // empty is left out of its line with its label.
    std::function<StripLines(const PhotoRecord& record, const ShotDate& date, bool fallback, bool tidy)>
        compose;
    // `fonts` (the user's font at lay.f) with the other fonts its lines are
    // set in, from the data folder's fixed font at `fixed_font`.
    std::function<StripFonts(StripFonts fonts, const QString& fixed_font, const BorderLayout& lay)> fonts;
    // The share of their size at which its lines fit their room (1: as
    // they are), keeping `margin` from the logo and the canvas's edges.
    std::function<double(const BorderLayout& lay, const StripLines& lines, const StripFonts& fonts,
                         int margin)>
        room_share;
    // Its lines placed in their rows on the canvas of `lay` (and the logo's
    // box, for a layout that places it by the text).
    std::function<void(Decorations& marks, const StripLines& lines, const StripFonts& fonts,
                       BorderLayout& lay, int middle)>
        place;
    // Its own canvas, where it has one; otherwise compute_layout() with
    // `geometry` gives it.
    std::function<BorderLayout(const LayoutParams& params, QSize logo)> own_layout;
    QString origin; // "built in", or the template's file
    QByteArray json; // the template as written
    QStringList texts; // the person's own texts its lines name

    QString display_name() const { return QString::fromUtf8(name); }
    BorderLayout layout(const LayoutParams& params, QSize logo) const
    {
        return own_layout ? own_layout(params, logo) : compute_layout(params, logo);
    }
};

// Styles in table order, walked as FrameStyle references.
class StyleList {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = FrameStyle;
        using difference_type = std::ptrdiff_t;
        using pointer = const FrameStyle*;
        using reference = const FrameStyle&;
        iterator() = default;
        explicit iterator(std::vector<const FrameStyle*>::const_iterator at) : at_(at) {}
        const FrameStyle& operator*() const { return **at_; }
        const FrameStyle* operator->() const { return *at_; }
        iterator& operator++()
        {
            ++at_;
            return *this;
        }
        iterator operator++(int)
        {
            iterator was = *this;
            ++at_;
            return was;
        }
        bool operator==(const iterator&) const = default;

    private:
        std::vector<const FrameStyle*>::const_iterator at_;
    };

    explicit StyleList(std::vector<const FrameStyle*> styles) : styles_(std::move(styles)) {}
    iterator begin() const { return iterator(styles_.begin()); }
    iterator end() const { return iterator(styles_.end()); }
    size_t size() const { return styles_.size(); }
    const FrameStyle& front() const { return *styles_.front(); }
    const FrameStyle& operator[](size_t i) const { return *styles_[i]; }

private:
    std::vector<const FrameStyle*> styles_;
};

// Every style, in the order the page lists them; the first is the default.
// A template in the person's folder that changed since it was read is read
// again; the references stay valid for the program's life.
StyleList frame_styles();

// The style whose display name or id is `name`; EngineError otherwise
// (the template's own fault when a file of that name was refused).
const FrameStyle& find_style(const QString& name);

// The display names, in table order.
QStringList style_names();

// The person's templates that could not be read, one line each naming the
// file and what is wrong, as of the last reading of the folder.
QStringList template_problems();

} // namespace Function
