/*
 * Draws one fixed-size row of cells, one per band, each labelled with its band text in bold; the
 * selected cell is filled red with white text. The owner sets the selection through setSelected,
 * and a press over a cell emits bandClicked with its column. Any mouse release emits released.
 */
#include "ui/band_selector.h"

#include "contest_log/bands.h"

#include <QMouseEvent>
#include <QPainter>

namespace vu {

namespace {
constexpr int kCellWidth = 30;
constexpr int kCellHeight = 20;
} // namespace

BandSelector::BandSelector(QWidget* parent) : QWidget(parent) {
    // The size is fixed to the hint so cells never stretch and a press's x maps straight to a
    // column.
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::NoFocus);
}

void BandSelector::setSelected(int column) {
    // Repaints only when the selection actually changes.
    if (column != m_selected) {
        m_selected = column;
        update();
    }
}

QSize BandSelector::sizeHint() const {
    // The extra pixel on each axis holds the right and bottom border lines of the last cell, which
    // drawRect draws one pixel past the cell's width and height.
    return {kBandCount * kCellWidth + 1, kCellHeight + 1};
}

QRect BandSelector::cellRect(int column) const {
    return {column * kCellWidth, 0, kCellWidth, kCellHeight};
}

void BandSelector::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    for (int c = 0; c < kBandCount; ++c) {
        const QRect cell = cellRect(c);
        const bool selected = c == m_selected;
        painter.fillRect(cell, selected ? QColor(255, 0, 0) : palette().base().color());
        painter.setPen(Qt::gray);
        painter.drawRect(cell);
        painter.setPen(selected ? Qt::white : Qt::black);
        painter.drawText(cell.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         bandTexts().at(c));
    }
}

void BandSelector::mousePressEvent(QMouseEvent* event) {
    // Example: a press at x = 95 gives column 95 / 30 = 3; a press past the last cell is dropped.
    const int column = static_cast<int>(event->position().x()) / kCellWidth;
    if (column >= 0 && column < kBandCount) {
        Q_EMIT bandClicked(column);
    }
}

void BandSelector::mouseReleaseEvent(QMouseEvent* /*event*/) {
    Q_EMIT released();
}

} // namespace vu
