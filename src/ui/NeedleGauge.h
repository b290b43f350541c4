#pragma once
// A dial with a needle: a white half-disc with its caption and five scale marks.
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <QWidget>

namespace skidpelt::ui {

class NeedleGauge : public QWidget {
    Q_OBJECT
public:
    NeedleGauge(const QString& caption, const QStringList& marks, QWidget* parent = nullptr);

    void setRange(int minimum, int maximum);
    void setValue(int value);
    int minimum() const { return min_; }
    int maximum() const { return max_; }
    int value() const { return value_; }
    QString caption() const { return caption_; }

    // Where the needle points, 0 (left) to 1 (right); out-of-range values pin at
    // the ends, and an empty range points left.
    static double fraction(int minimum, int maximum, int value);

    // Where the parts of the dial fall in the widget; painting follows it.
    struct Layout {
        QPointF centre;  // of the half-disc, where the needle turns
        double radius = 0;
        double pivotRadius = 0;
        double needleWidth = 0;
        QPointF captionAt;  // baseline origin
        QRectF captionInk;
        QList<QPointF> markAt;
        QList<QRectF> markInk;
    };
    Layout dialLayout() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void updateDescription();
    QString caption_;
    QStringList marks_;
    QFont font_;
    int min_ = 0, max_ = 100, value_ = 0;
};

}  // namespace skidpelt::ui
