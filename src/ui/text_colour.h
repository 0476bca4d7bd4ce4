#pragma once

#include <QColor>
#include <QLabel>
#include <QPalette>

namespace vu {

// Writes a label's text in this colour.
inline void setTextColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace vu
