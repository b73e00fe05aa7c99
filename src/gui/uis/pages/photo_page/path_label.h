#pragma once

class QLabel;

// Lets a label that shows a file path keep the whole path as its text (the
// workflows read it back) while it draws the path elided in the middle when
// the path is wider than the label, with the whole path as tooltip. The
// label no longer asks its layout for the path's full width.
void show_path_elided(QLabel* label);
