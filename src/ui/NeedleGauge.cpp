#include "ui/NeedleGauge.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "frontend/MainWindowLayout.h"
#include "ui/Fonts.h"
#include "ui/Twips.h"

namespace skidpelt::ui {

namespace {

constexpr double kPivotRadius = 2.5;
constexpr double kNeedleWidth = 2;
// Room between the caption's ink and the pivot, and between a mark and the needle at rest.
constexpr double kGap = 1.5;

// Fraction 0 is the left end, 0.5 the top and 1 the right end. The sine is subtracted because y
// grows downward: centre (50, 50) with radius 40 and fraction 0.5 gives (50, 10).
QPointF onArc(QPointF centre, double fraction, double radius) {
    const double a = std::numbers::pi * (1.0 - fraction);
    return QPointF(centre.x() + radius * std::cos(a), centre.y() - radius * std::sin(a));
}

}  // namespace

NeedleGauge::NeedleGauge(const QString& caption, const QStringList& marks, QWidget* parent)
    : QWidget(parent), caption_(caption), marks_(marks), font_(classicFont(frontend::mainwindow::kGaugePoints)) {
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
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(this, value_);
        QAccessible::updateAccessibility(&changed);
    }
}

void NeedleGauge::updateDescription() {
    setAccessibleDescription(QStringLiteral("%1 of %2").arg(value_).arg(max_));
}

// A maximum of 0 or less also counts as an empty range, even above a negative minimum. The
// differences are taken in double, so extreme ints cannot overflow. In 0 to 60, a value of 45
// gives 0.75 and 70 is clamped to 1.
double NeedleGauge::fraction(int minimum, int maximum, int value) {
    if (maximum <= 0 || maximum <= minimum) return 0.0;
    const double f = (static_cast<double>(value) - minimum) / (static_cast<double>(maximum) - minimum);
    return std::clamp(f, 0.0, 1.0);
}

NeedleGauge::Layout NeedleGauge::dialLayout() const {
    const QFontMetricsF fm(font_);
    // Half a pixel in on each side, so one-pixel lines run through pixel centres and stay sharp
    // under antialiasing.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    Layout l;
    l.pivotRadius = kPivotRadius;
    l.needleWidth = kNeedleWidth;

    // The caption stands on the bottom edge; the dial sits on the caption's ink,
    // with the pivot clear of it.
    const double capW = fm.horizontalAdvance(caption_);
    const QRectF capTight = fm.tightBoundingRect(caption_);
    // The baseline is raised by the font's descent or the ink's own depth, whichever is more, so
    // the caption is not cut off at the bottom.
    l.captionAt = QPointF(std::round(r.center().x() - capW / 2.0),
                          std::floor(height() - std::max(fm.descent(), capTight.bottom())));
    l.captionInk = capTight.translated(l.captionAt);
    l.centre = QPointF(r.center().x(), std::floor(l.captionInk.top() - kGap - kPivotRadius) + 0.5);
    // The tighter of half the width and the height above the pivot decides, less a pixel for the
    // outline. The floor of 4 keeps the radius positive in a tiny widget.
    l.radius = std::max(4.0, std::min(r.width() / 2.0 - 1.0, l.centre.y() - r.top() - 1.0));

    const int n = static_cast<int>(marks_.size());
    for (int i = 0; i < n; ++i) {
        // Five marks fall at 0, 0.25, 0.5, 0.75 and 1; a single one goes to the left end, which
        // avoids dividing by zero.
        const double f = n > 1 ? static_cast<double>(i) / (n - 1) : 0.0;
        const QPointF at = onArc(l.centre, f, l.radius * 0.62);
        const QRectF tight = fm.tightBoundingRect(marks_[i]);
        const double w = fm.horizontalAdvance(marks_[i]);
        // The inner max keeps the upper bound from dropping below the lower one when a mark is
        // wider than the widget, as std::clamp is undefined for crossed bounds.
        double x = std::clamp(at.x() - w / 2.0, r.left() + 1.0, std::max(r.left() + 1.0, r.right() - w - 1.0));
        // Centred on the arc, but the marks at the ends lift off the needle's rest line.
        double baseline = at.y() - tight.center().y();
        baseline = std::min(baseline, l.centre.y() - kNeedleWidth / 2 - kGap - tight.bottom());
        const QPointF origin(std::round(x), std::floor(baseline));
        l.markAt.append(origin);
        l.markInk.append(tight.translated(origin));
    }
    return l;
}

void NeedleGauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(rect(), rgb(layout::kWindowColour));
    p.setFont(font_);
    const Layout l = dialLayout();

    QPainterPath face;
    face.moveTo(l.centre);
    face.arcTo(QRectF(l.centre.x() - l.radius, l.centre.y() - l.radius, 2 * l.radius, 2 * l.radius), 0, 180);
    face.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(face);

    const int n = static_cast<int>(marks_.size());
    for (int i = 0; i < n; ++i) {
        const double f = n > 1 ? static_cast<double>(i) / (n - 1) : 0.0;
        p.drawLine(onArc(l.centre, f, l.radius), onArc(l.centre, f, l.radius * 0.85));
        p.drawText(l.markAt[i], marks_[i]);
    }
    p.drawText(l.captionAt, caption_);

    p.setPen(QPen(QColor(255, 0, 0), kNeedleWidth, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(l.centre, onArc(l.centre, fraction(min_, max_, value_), l.radius * 0.9));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(l.centre, kPivotRadius, kPivotRadius);
}

}  // namespace skidpelt::ui
