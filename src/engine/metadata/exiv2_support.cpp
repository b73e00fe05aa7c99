/*
 * Sets Exiv2's log level to mute; calling again changes nothing.
 */
#include "engine/metadata/exiv2_support.h"

namespace Function {

void quiet_exiv2()
{
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
}

} // namespace Function
