#include "gui/uis/pages/photo_page/work/page_work.h"

PageWork::PageWork(QObject* parent) : QObject(parent) {}

PageWork::~PageWork()
{
    pool_.clear();
    pool_.waitForDone();
}

void PageWork::change_running(int by)
{
    const bool was = running_ > 0;
    running_ += by;
    if (was != (running_ > 0))
        emit busy_changed(running_ > 0);
}
