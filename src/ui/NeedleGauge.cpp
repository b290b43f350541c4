#include "ui/NeedleGauge.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/Twips.h"

namespace skidpelt::ui {

NeedleGauge::NeedleGauge(const QString& caption, const QStringList& marks, QWidget* parent)
    : QWidget(parent), caption_(caption), marks_(marks) {
    // It paints every pixel of its box, so a new needle need not repaint the frame behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(caption_);
    updateDescription();
}

void NeedleGauge::setRange(int minimum, int maximum) {
    if (minimum == min_ && maximum == max_) return;
    min_ = minimum;
    max_ = maximum;
    updateDescription();
    update();
}

void NeedleGauge::setValue(int value) {
    if (value == value_) return;
    value_ = value;
    updateDescription();
    update();
}

void NeedleGauge::updateDescription() {
    setAccessibleDescription(QStringLiteral("%1 of %2").arg(value_).arg(max_));
}

double NeedleGauge::fraction(int minimum, int maximum, int value) {
    if (maximum <= 0 || maximum <= minimum) return 0.0;
    const double f = (static_cast<double>(value) - minimum) / (static_cast<double>(maximum) - minimum);
    return std::clamp(f, 0.0, 1.0);
}

void NeedleGauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.fillRect(rect(), QColor(192, 192, 192));

    QFont small = classicFont(7);
    p.setFont(small);
    const QFontMetricsF fm(small);

    // The dial is a half-disc standing on a strip that holds the caption.
    const QPointF centre(r.center().x(), r.bottom() - fm.height());
    const double radius = std::max(4.0, std::min(r.width() / 2.0 - 1.0, centre.y() - r.top() - 1.0));
    QPainterPath face;
    face.moveTo(centre);
    face.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), 0, 180);
    face.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(face);

    const auto pointAt = [&](double f, double rad) {
        const double a = std::numbers::pi * (1.0 - f);
        return QPointF(centre.x() + rad * std::cos(a), centre.y() - rad * std::sin(a));
    };
    const int n = static_cast<int>(marks_.size());
    for (int i = 0; i < n; ++i) {
        const double f = n > 1 ? static_cast<double>(i) / (n - 1) : 0.0;
        p.drawLine(pointAt(f, radius), pointAt(f, radius * 0.85));
        const QPointF at = pointAt(f, radius * 0.62);
        const double w = fm.horizontalAdvance(marks_[i]);
        QPointF textPos(at.x() - w / 2.0, at.y() + (fm.ascent() - fm.descent()) / 2.0);
        textPos.setX(std::clamp(textPos.x(), r.left() + 1.0, std::max(r.left() + 1.0, r.right() - w - 1.0)));
        p.drawText(textPos, marks_[i]);
    }

    const double capW = fm.horizontalAdvance(caption_);
    p.drawText(QPointF(centre.x() - capW / 2.0, r.bottom() - fm.descent()), caption_);

    p.setPen(QPen(QColor(255, 0, 0), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre, pointAt(fraction(min_, max_, value_), radius * 0.9));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(centre, 2.5, 2.5);
}

}  // namespace skidpelt::ui
