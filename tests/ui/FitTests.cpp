// Every text a window can show fits its box and touches no other text or control,
// measured in the face the window really uses. ctest runs these at device pixel
// ratios 1 and 2.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "game/Dialogs.h"
#include "game/GameInfo.h"
#include "ui/DialogWindows.h"
#include "ui/MainWindow.h"
#include "ui/NeedleGauge.h"
#include "ui/Program.h"
#include "ui/QtPlatform.h"
#include "ui/Twips.h"

namespace skidpelt::ui::test {
namespace {

// Rounding in the metrics, well below a pixel.
constexpr double kSlack = 0.01;
// A glyph's edge may pass its box by a sliver of antialiasing too faint to see.
constexpr double kInkSlack = 0.25;

// One line of text as a widget draws it, in the coordinates of the window.
struct Drawn {
    // Kept so that a text is not tested against the face of its own widget.
    const QWidget* widget;
    QString what;
    QRectF room;     // where the widget lays the text out
    QRectF clip;     // the inside of the widget, past which glyphs are cut or touch its frame
    QRectF ink;      // where the glyphs fall
    // Stays 0 for word-wrapped labels, which have no single advance, so the width check passes for
    // them and their ink alone decides.
    double advance;  // the pen's travel, trailing spaces included
};

// The rectangle QLabel lays its text out in.
QRectF labelRoom(const QLabel* l) {
    QRect cr = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    int indent = l->indent();
    // A negative indent means automatic to QLabel: with a frame it becomes half the width of an x
    // less the margin. An x of 7 pixels and no margin give 3, by whole-number division.
    if (indent < 0 && l->frameWidth() > 0) indent = l->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - l->margin();
    // The indent moves in from the aligned edges alone, so centred text keeps the full width.
    if (indent > 0) {
        const Qt::Alignment a = l->alignment();
        if (a & Qt::AlignLeft) cr.setLeft(cr.left() + indent);
        if (a & Qt::AlignRight) cr.setRight(cr.right() - indent);
        if (a & Qt::AlignTop) cr.setTop(cr.top() + indent);
        if (a & Qt::AlignBottom) cr.setBottom(cr.bottom() - indent);
    }
    return QRectF(cr);
}

// Qt rounds glyph boxes out to whole pixels; a scalable face is measured large
// for the outline it really draws.
QRectF tightInk(const QFont& font, const QString& text) {
    // QFontInfo tells which face was matched, which may differ from the one the QFont asked for.
    const QFontInfo info(font);
    // A bitmap face has no outline to enlarge, and its glyphs fill whole pixels anyway, so its own
    // box is exact enough.
    if (!QFontDatabase::isSmoothlyScalable(info.family(), info.styleName()))
        return QFontMetricsF(font).tightBoundingRect(text);
    constexpr int k = 32;
    QFont big(font);
    // Enlarging shrinks the rounding error: an edge at 3.3 pixels falls at 105.6 in the large
    // face, is rounded out to 106 at most, and comes back as about 3.31 instead of 4.
    big.setPixelSize(info.pixelSize() * k);
    const QRectF r = QFontMetricsF(big).tightBoundingRect(text);
    return QRectF(r.x() / k, r.y() / k, r.width() / k, r.height() / k);
}

// Where one line falls when drawn into `room` with `align`.
QRectF inkOf(const QFont& font, const QString& text, const QRectF& room, Qt::Alignment align) {
    // The line is placed by its advance and the font's height, as text drawing does, and the glyph
    // box is then moved there. Placing by the ink itself would hide overhang and side bearings.
    const QFontMetricsF fm(font);
    const double advance = fm.horizontalAdvance(text);
    double x = room.left();
    // A text of advance 60 in a room 100 wide starts 20 in. One of advance 120 starts 10 left of
    // the room, so an overflow shows on both sides.
    if (align & Qt::AlignHCenter) x = room.left() + (room.width() - advance) / 2;
    if (align & Qt::AlignRight) x = room.right() - advance;
    // Vertical centring is the default, taken when neither top nor bottom is asked for. In a room
    // 20 high, a font of height 13 and ascent 11 puts the baseline at 14.5, which the rounding
    // below makes 15 at ratio 1 and leaves at 14.5 at ratio 2.
    double baseline = room.top() + (room.height() - fm.height()) / 2 + fm.ascent();
    if (align & Qt::AlignTop) baseline = room.top() + fm.ascent();
    if (align & Qt::AlignBottom) baseline = room.bottom() - fm.descent();
    // Lines are set on whole pixels of the device.
    const double dpr = qApp->devicePixelRatio();
    // The glyph box is relative to the pen's start on the baseline, with negative y above it, so x
    // and the baseline are all that must be added.
    return tightInk(font, text).translated(x, std::round(baseline * dpr) / dpr);
}

// mapTo() needs top to be an ancestor of w, which holds because the callers take w from top's own
// children.
QRectF toTop(QWidget* w, QWidget* top, const QRectF& r) { return r.translated(QPointF(w->mapTo(top, QPoint(0, 0)))); }

// Names the face and pixel size in use, so a failure caused by a substituted font can be told from
// one caused by the layout.
QString describe(const QWidget* w, const QString& text) {
    return w->objectName() + QStringLiteral(" \"") + text + QStringLiteral("\" in ") + QFontInfo(w->font()).family() +
           QStringLiteral(" ") + QString::number(QFontInfo(w->font()).pixelSize()) + QStringLiteral("px");
}

// Gathers the texts of labels, buttons and caption frames in top's coordinates, so that texts
// under different parents can be compared. Text inside lists and text boxes is not gathered; those
// count as solid faces in solidsOf().
std::vector<Drawn> textsOf(QWidget* top) {
    std::vector<Drawn> out;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        // Asks whether the widget would show if top did, so a window that was never shown can be
        // measured while its hidden children are still left out.
        if (!w->isVisibleTo(top)) continue;
        const QFontMetricsF fm(w->font());
        if (auto* l = qobject_cast<QLabel*>(w)) {
            // A label with a picture is handled as a face by solidsOf(), and an empty one has no
            // ink.
            if (l->text().isEmpty() || !l->pixmap().isNull()) continue;
            const QRectF room = labelRoom(l);
            QRectF ink;
            double advance = 0;
            if (l->wordWrap()) {
                // The wrapped block is measured as line boxes, not tight ink, and grows past the
                // room when it needs too many lines, which the clip check then reports.
                ink = fm.boundingRect(room, int(l->alignment() | Qt::TextWordWrap), l->text());
            } else {
                ink = inkOf(l->font(), l->text(), room, l->alignment());
                advance = fm.horizontalAdvance(l->text());
            }
            // The clip is wider than the room: ink may enter the margin and indent but not the
            // frame.
            out.push_back({l, describe(l, l->text()), toTop(l, top, room), toTop(l, top, QRectF(l->contentsRect())),
                           toTop(l, top, ink), advance});
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            // The style works out the contents rectangle from this option, so it needs the
            // button's real size and state, which initFrom() copies.
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = b->text();
            const QRectF room(b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b));
            // The contents rectangle serves as both room and clip, so a caption that reaches the
            // button's border fails.
            out.push_back({b, describe(b, b->text()), toTop(b, top, room), toTop(b, top, room),
                           toTop(b, top, inkOf(b->font(), b->text(), room, Qt::AlignCenter)),
                           fm.horizontalAdvance(b->text())});
        } else if (auto* g = qobject_cast<CaptionFrame*>(w)) {
            if (g->title().isEmpty()) continue;
            const QRectF caption(g->captionRect());
            const QRectF box = toTop(g, top, QRectF(g->rect()));
            // The advance is held to the caption's rectangle, while the ink may leave that as long
            // as it stays in the widget. The text is taken to start one pixel in from the
            // caption's left edge.
            out.push_back({g, describe(g, g->title()), toTop(g, top, caption), box,
                           toTop(g, top, inkOf(g->font(), g->title(), caption.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop)),
                           QFontMetricsF(g->font()).horizontalAdvance(g->title())});
        }
    }
    return out;
}

// Widgets with a face of their own that no other widget's text may touch: pictures,
// lists, text boxes and buttons.
std::vector<std::pair<QWidget*, QRectF>> solidsOf(QWidget* top) {
    // Plain frames are left out on purpose: texts lie inside them, and counting them would fail
    // each of those.
    std::vector<std::pair<QWidget*, QRectF>> out;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(top)) continue;
        const auto* l = qobject_cast<QLabel*>(w);
        if ((l && !l->pixmap().isNull()) || qobject_cast<QAbstractScrollArea*>(w) || qobject_cast<QPushButton*>(w))
            out.emplace_back(w, toTop(w, top, QRectF(w->rect())));
    }
    return out;
}

// Clear means a row or column of the device's pixels between.
bool clear(const QRectF& a, const QRectF& b) {
    // At ratio 2 the gap is 0.5: a box ending at 10 is clear of one starting at 10.5, since
    // rectangles that share just an edge do not intersect, but not of one starting at 10.4.
    const double gap = 1.0 / qApp->devicePixelRatio();
    return !a.adjusted(-gap, -gap, gap, gap).intersects(b);
}

// Each text within its box and its window, and clear of every other text and of
// every other widget's face.
void expectTextsFit(QWidget* top) {
    SCOPED_TRACE(top->objectName().toStdString());
    const std::vector<Drawn> texts = textsOf(top);
    // Without this a window that yields no text would pass all the checks below. A failure leaves
    // this helper only; the calling test goes on.
    ASSERT_FALSE(texts.empty());
    const QRectF window(QPointF(0, 0), QSizeF(top->size()));
    for (const Drawn& d : texts) {
        const std::string what = d.what.toStdString();
        // Compares the pen's travel, so trailing spaces count here, while the ink checks below
        // catch glyphs that lean out of the box.
        EXPECT_LE(d.advance, d.room.width() + kSlack) << what << " is wider than its box by " << d.advance - d.room.width();
        EXPECT_GE(d.ink.left(), d.clip.left() - kInkSlack) << what << " starts left of its box";
        EXPECT_LE(d.ink.right(), d.clip.right() + kInkSlack) << what << " runs past its box by " << d.ink.right() - d.clip.right();
        EXPECT_GE(d.ink.top(), d.clip.top() - kInkSlack) << what << " rises above its box";
        EXPECT_LE(d.ink.bottom(), d.clip.bottom() + kInkSlack) << what << " hangs below its box by " << d.ink.bottom() - d.clip.bottom();
        EXPECT_TRUE(window.adjusted(-kInkSlack, -kInkSlack, kInkSlack, kInkSlack).contains(d.ink))
            << what << " leaves the window";
    }
    for (const Drawn& d : texts) {
        for (const auto& [w, face] : solidsOf(top)) {
            if (w == d.widget) continue;
            EXPECT_TRUE(clear(d.ink, face)) << d.what.toStdString() << " touches " << w->objectName().toStdString();
        }
    }
    // Starting j after i tests each pair once and no text against itself.
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_TRUE(clear(texts[i].ink, texts[j].ink))
                << texts[i].what.toStdString() << " touches " << texts[j].what.toStdString();
}

class FitTest : public ::testing::Test {
protected:
    void SetUp() override {
        program = std::make_unique<Program>(PlayOptions{SKIDPELT_TEST_DATA_DIR, {}, 11, {}});
        // Both pointers borrow from program and dangle once TearDown() has reset it.
        platform = &program->platform();
        game = &program->game();
    }
    void TearDown() override { program.reset(); }
    // The windows only show their models here.
    static inline const InputSink noRefresh{};

    std::unique_ptr<Program> program;
    QtPlatform* platform = nullptr;
    Game* game = nullptr;
};

// Guards the other tests: if the scale factor did not take effect, they would pass while measuring
// at the wrong ratio. With the variable unset, 1 is expected.
TEST_F(FitTest, RunsAtTheDevicePixelRatioAsked) {
    const double asked = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1.0;
    EXPECT_DOUBLE_EQ(qApp->devicePixelRatio(), asked);
}

TEST_F(FitTest, FacesFollowTheSizeInPixels) {
    // The bitmap strike where one exists for the size on the screen, a scalable face elsewhere.
    const bool oneToOne = qApp->devicePixelRatio() == 1.0;
    // The 8 point row alone depends on the ratio; the others expect the scalable face at both.
    const struct {
        int points;
        const char* family;
        bool bitmap;
    } table[] = {
        {8, oneToOne ? "MS Sans Serif" : "Tahoma", oneToOne},
        {7, "Tahoma", false},
        {18, "Tahoma", false},
        {24, "Tahoma", false},
    };
    for (const auto& row : table) {
        const QFontInfo info(classicFont(row.points));
        EXPECT_EQ(info.family().toStdString(), row.family) << row.points << " pt";
        EXPECT_EQ(QFontDatabase::isSmoothlyScalable(info.family(), info.styleName()), !row.bitmap) << row.points << " pt";
    }
}

TEST_F(FitTest, StatusBarPanelsHoldTheirWidestTexts) {
    GameState& s = game->state;
    s.clockMinutes = 5;
    s.clockSeconds = 0;
    // The widths are driven by digits and signs: three digits here, and below the ends of the
    // signed 16-bit range, where -32768 is the longest value.
    s.animalsLeft = 100;
    s.obstaclesHit = 32767;
    s.score = -32768;
    s.skill = 5;
    ShowClock(*game);
    ShowAnimalsLeft(*game);
    ShowObstaclesHit(*game);
    ShowScore(*game);
    ShowSkill(*game);
    platform->showMainWindow();
    MainWindow& w = *platform->mainWindow();
    w.refresh();
    // Proves that the long text has reached the panel; measuring a shorter one would pass without
    // testing anything.
    ASSERT_EQ(w.panel(1)->text().toStdString(), "100 animal(s) left to hit");
    expectTextsFit(&w);
}

TEST_F(FitTest, GaugeTextsStayOnTheDialClearOfTheNeedle) {
    platform->showMainWindow();
    MainWindow& w = *platform->mainWindow();
    for (NeedleGauge* g : {w.speedGauge(), w.damageGauge()}) {
        SCOPED_TRACE(g->caption().toStdString());
        const NeedleGauge::Layout l = g->dialLayout();
        const QRectF widget(QPointF(0, 0), QSizeF(g->size()));
        // Makes a square around the round pivot, so the checks are slightly stricter than the
        // circle at its corners.
        const QPointF half(l.pivotRadius, l.pivotRadius);
        const QRectF pivot(l.centre - half, l.centre + half);
        // At either end of its travel the needle lies along the dial's base.
        const QRectF rest(l.centre.x() - l.radius, l.centre.y() - l.needleWidth / 2, 2 * l.radius, l.needleWidth);

        EXPECT_TRUE(widget.contains(l.captionInk));
        EXPECT_TRUE(clear(l.captionInk, pivot)) << "the caption touches the needle's base";
        EXPECT_TRUE(clear(l.captionInk, rest));
        // The loop checks only the marks it finds, so a missing one must fail here.
        ASSERT_EQ(l.markInk.size(), 5);
        for (qsizetype i = 0; i < l.markInk.size(); ++i) {
            const QRectF& m = l.markInk[i];
            SCOPED_TRACE(i);
            // A circle is convex, so four corners inside it put the whole box inside. With the
            // centre at 50,50 and radius 40, a corner at 74,18 is 24 and 32 away, exactly 40, and
            // fails.
            for (const QPointF& corner : {m.topLeft(), m.topRight(), m.bottomLeft(), m.bottomRight()})
                EXPECT_LT(std::hypot(corner.x() - l.centre.x(), corner.y() - l.centre.y()), l.radius) << "off the dial";
            EXPECT_TRUE(clear(m, rest)) << "under the needle at rest";
            EXPECT_TRUE(clear(m, pivot));
            EXPECT_TRUE(clear(m, l.captionInk));
            for (qsizetype j = i + 1; j < l.markInk.size(); ++j) EXPECT_TRUE(clear(m, l.markInk[j])) << "mark " << j;
        }
    }
}

TEST_F(FitTest, SelectCarHoldsEverySampleCarAndTheWidestNumbers) {
    SelectCarDialog model(*game);
    ASSERT_FALSE(model.files.empty()) << "the sample cars are built beside the program";
    SelectCarWindow w(model, noRefresh);
    std::string longestName;
    for (const std::string& file : model.files) {
        SCOPED_TRACE(file);
        model.File1_Click(file);
        w.refresh();
        expectTextsFit(&w);
        // Length is counted in bytes, not pixels, and a tie keeps the earlier name.
        if (model.nameText.size() > longestName.size()) longestName = model.nameText;
    }
    model.nameText = longestName;
    // Joins the longest name with six-character numbers, a combination that no single sample car
    // need have.
    model.accelText = model.brakingText = model.coastingText = model.damageText = "-32768";
    w.refresh();
    expectTextsFit(&w);
}

TEST_F(FitTest, RoundOverHoldsEveryOutcome) {
    const struct {
        const char* what;
        bool outOfTime, won, wrecked;
    } table[] = {
        {"out of time", true, false, false},
        {"won", false, true, false},
        {"wrecked", false, false, true},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        GameState& s = game->state;
        s.skill = 4;  // every row of the breakdown shows
        s.outOfTime = row.outOfTime;
        s.roundWon = row.won;
        s.wrecked = row.wrecked;
        s.animalsRequired = 100;
        s.timeBonus = 32767;
        for (int code = 1; code <= kSpeciesCodes; ++code) s.smiteCounts[code] = 100;
        RoundOverDialog model(*game);
        RoundOverWindow w(model, noRefresh);
        w.refresh();
        expectTextsFit(&w);
    }
}

TEST_F(FitTest, VictoryHoldsTheWholeChallenge) {
    game->state.score = -32768;
    WinGameDialog model(*game);
    // The full message stands as typed before showbuttons() runs, so the window is measured with
    // the challenge completed.
    model.typed = model.challengeMessage;
    model.showbuttons();
    WinGameWindow w(model, noRefresh);
    w.refresh();
    expectTextsFit(&w);
}

TEST_F(FitTest, SkillDialogHoldsItsCaptions) {
    game->state.skill = 4;
    CheatDialog model(*game);
    CheatWindow w(model, noRefresh);
    w.refresh();
    expectTextsFit(&w);
}

TEST_F(FitTest, AboutHoldsItsCreditsInTheDialogFaceClearOfTheEdge) {
    AboutDialog model;
    AboutWindow w(model, SKIDPELT_TEST_DATA_DIR, noRefresh);
    w.refresh();
    for (QLabel* l : w.findChildren<QLabel*>())
        EXPECT_EQ(l->font(), w.font()) << l->objectName().toStdString() << " is set in a face of its own";
    expectTextsFit(&w);
    for (const Drawn& d : textsOf(&w))
        EXPECT_GE(d.ink.left(), px(90)) << d.what.toStdString() << " hugs the window's left edge";
}

TEST_F(FitTest, SplashKeepsItsLinesInPlaceAndClearOfTheFrame) {
    SplashWindow model;
    SplashScreen w(model, SKIDPELT_TEST_DATA_DIR);
    w.refresh();
    expectTextsFit(&w);

    auto* title = w.findChild<QLabel*>("lblTitle");
    auto* frame = w.findChild<QFrame*>("Frame1");
    // Both are found by object name, so a renamed widget stops the test here instead of being
    // dereferenced as null.
    ASSERT_TRUE(title && frame);
    // The two offsets are added before px() converts them, so the sum is converted once.
    EXPECT_EQ(title->pos(), QPoint(px(150 + 5340), px(60 + 120))) << "the title keeps its place";
    // contentsRect() is in the frame's own coordinates; adding pos() brings it into those of its
    // parent, to be compared with ink in the window's. The 2 pixels keep the texts off the frame's
    // inner edge.
    const QRectF inside = QRectF(frame->contentsRect().translated(frame->pos())).adjusted(2, 2, -2, -2);
    for (const Drawn& d : textsOf(&w))
        EXPECT_TRUE(inside.contains(d.ink)) << d.what.toStdString() << " is not clear of the frame: " << d.ink.left() << "," << d.ink.top() << " " << d.ink.right() << "," << d.ink.bottom() << " inside " << inside.left() << "," << inside.top() << " " << inside.right() << "," << inside.bottom();
}

}  // namespace
}  // namespace skidpelt::ui::test
