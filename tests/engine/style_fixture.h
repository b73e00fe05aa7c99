#pragma once
// The two styles the layout rules' worked examples are written for, as
// entries of the table of styles.

#include "engine/layout/frame_style.h"

inline const Function::FrameStyle* const kDefault = &Function::find_style(
    QStringLiteral("default"));
inline const Function::FrameStyle* const kSplit = &Function::find_style(QStringLiteral("split"));
