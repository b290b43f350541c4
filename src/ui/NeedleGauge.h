#pragma once
// A dial with a needle: a white half-disc with its caption and five scale marks.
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

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void updateDescription();
    QString caption_;
    QStringList marks_;
    int min_ = 0, max_ = 100, value_ = 0;
};

}  // namespace skidpelt::ui
