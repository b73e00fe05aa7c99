/*
 * The layout of a slot's container as a QHBoxLayout; nullptr for a slot not in the hash or a
 * layout of another kind.
 */
#include "gui/uis/pages/photo_page/page_slots.h"

#include <QHBoxLayout>
#include <QWidget>

QHBoxLayout* PageSlots::layout(ControlSlot slot) const
{
    QWidget* container = controls.value(slot);
    return container ? qobject_cast<QHBoxLayout*>(container->layout()) : nullptr;
}
