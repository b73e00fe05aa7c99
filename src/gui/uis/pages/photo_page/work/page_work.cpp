#include "gui/uis/pages/photo_page/work/page_work.h"

#include <QThread>

#include <algorithm>

PageWork::PageWork(QObject* parent) : QObject(parent)
{
    // A pick, a preview, a save and a batch may be in flight at once; none
    // should wait for a thread behind another. Each spreads its own work
    // over the cores.
    pool_.setMaxThreadCount(std::max(4, QThread::idealThreadCount()));
}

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
