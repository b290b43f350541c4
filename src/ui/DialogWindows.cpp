#include "ui/DialogWindows.h"

#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include "ui/PictureFile.h"
#include "ui/PlayfieldPainter.h"
#include "ui/Twips.h"

namespace skidpelt::ui {

namespace {

void classicLook(QWidget* w) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    pal.setColor(QPalette::Button, QColor(192, 192, 192));
    w->setPalette(pal);
    w->setFont(classicFont(8));
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, float l, float t, float w, float h) {
    auto* lab = new QLabel(parent);
    lab->setObjectName(name);
    // Car files say what they like; a name in angle brackets is shown, not obeyed.
    lab->setTextFormat(Qt::PlainText);
    // Text hangs from the top of its box, wherever the box ends below.
    lab->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lab->setText(text);
    lab->setGeometry(pxRect(l, t, w, h));
    return lab;
}

// For a box one line high: the text stands on its bottom, so a face whose line is
// taller than the box loses only the room above its capitals, never a descender.
void standOnBottom(QLabel* l, Qt::Alignment horizontal = Qt::AlignLeft) { l->setAlignment(horizontal | Qt::AlignBottom); }

void setText(QLabel* l, const std::string& text) {
    const QString t = qs(text);
    if (l->text() != t) l->setText(t);
}

QGroupBox* group(QWidget* parent, const QString& name, const QString& title, float l, float t, float w, float h) {
    auto* g = new CaptionFrame(title, parent);
    g->setObjectName(name);
    g->setGeometry(pxRect(l, t, w, h));
    return g;
}

void fixedClientSize(QWidget* w, float widthTwips, float heightTwips) {
    w->setFixedSize(px(widthTwips), px(heightTwips));
}

// What graphics/title.png shows, for those who cannot see it.
QString titlePictureName() {
    return QCoreApplication::translate("skidpelt", "Skidpelt: a car on a road among animals and traffic cones");
}

constexpr Qt::WindowFlags kWithCloseBox = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
constexpr Qt::WindowFlags kNoCloseBox =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;

}  // namespace

QRect CaptionFrame::captionRect() const {
    if (title().isEmpty()) return {};
    const QFontMetrics fm(font());
    // Indented as the frames of old, with a pixel of the window's colour either side.
    return QRect(6, 0, fm.horizontalAdvance(title()) + 2, fm.height());
}

void CaptionFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int top = title().isEmpty() ? 0 : fontMetrics().height() / 2;
    const QRect box = rect().adjusted(0, top, -1, -1);
    p.setPen(QColor(128, 128, 128));
    p.drawRect(box.adjusted(0, 0, -1, -1));
    p.setPen(Qt::white);
    p.drawRect(box.adjusted(1, 1, 0, 0));
    const QRect caption = captionRect();
    if (caption.isEmpty()) return;
    p.fillRect(caption, palette().window());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(caption.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title());
}

QPixmap loadPixmap(const std::string& path) {
    const QImage img = readPictureFile(path);
    if (img.isNull()) return {};
    return QPixmap::fromImage(img);
}

DialogWindow::DialogWindow(InputSink sink, QWidget* parent) : QDialog(parent), sink_(std::move(sink)) {
    classicLook(this);
}

void DialogWindow::finishIfClosed() {
    if (finished_ || !modelClosed()) return;
    finished_ = true;
    done(QDialog::Accepted);
}

void DialogWindow::closeEvent(QCloseEvent* event) {
    if (finished_) {
        event->accept();
        return;
    }
    event->ignore();
    closeBox();
}

namespace {

bool isEnter(const QKeyEvent& e) {
    return (e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter) &&
           (e.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

// Down while held and pressed when let go, as Space does: so the next dialog
// opens with the key already up, and a held Enter cannot answer it too.
void DialogWindow::keyPressEvent(QKeyEvent* event) {
    if (!isEnter(*event)) return QDialog::keyPressEvent(event);
    event->accept();
    if (!enterPresses_ || event->isAutoRepeat()) return;
    auto* focused = qobject_cast<QPushButton*>(focusWidget());
    if (!focused || !focused->isVisible() || !focused->isEnabled()) return;
    focused->setDown(true);
    enterDown_ = focused;
}

void DialogWindow::keyReleaseEvent(QKeyEvent* event) {
    if (!isEnter(*event)) return QDialog::keyReleaseEvent(event);
    event->accept();
    if (event->isAutoRepeat()) return;
    QPushButton* b = enterDown_;
    enterDown_ = nullptr;
    // Losing the focus lets a button up; then the release presses nothing.
    if (!b || !b->isDown()) return;
    b->setDown(false);
    if (b == focusWidget() && b->isVisible() && b->isEnabled()) b->click();
}

QPushButton* DialogWindow::button(const QString& text, const char* name, float l, float t, float w, float h,
                                  QWidget* parent) {
    auto* b = new QPushButton(text, parent ? parent : this);
    b->setObjectName(QString::fromLatin1(name));
    // No button is the default: Enter presses the focused one (keyPressEvent),
    // never one the focus is not on.
    b->setAutoDefault(false);
    b->setDefault(false);
    b->setGeometry(pxRect(l, t, w, h));
    return b;
}

// --- Select Car ---

namespace {

// Focus makes a list's first row current without selecting it, so the first
// arrow key would step past it. Until something is picked, nothing is current:
// the first Down then picks the first car.
class FileList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    void focusInEvent(QFocusEvent* event) override {
        QListWidget::focusInEvent(event);
        if (selectedItems().isEmpty()) selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }

    // With nothing current Qt takes every move to the first row; End still goes to the last.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        if (action == MoveEnd && !currentIndex().isValid() && count() > 0) return indexFromItem(item(count() - 1));
        return QListWidget::moveCursor(action, modifiers);
    }
};

}  // namespace

SelectCarWindow::SelectCarWindow(SelectCarDialog& model, InputSink sink, QWidget* parent)
    : DialogWindow(std::move(sink), parent), model_(model) {
    setObjectName(QStringLiteral("frmSelectCar"));
    setWindowTitle(tr("Select Car"));
    setEnterPressesFocusedButton(false);
    setWindowFlags(kWithCloseBox);
    fixedClientSize(this, 7125, 2850);

    list_ = new FileList(this);
    list_->setObjectName(QStringLiteral("File1"));
    list_->setGeometry(pxRect(0, 0, 1935, 2820));
    list_->setAccessibleName(tr("Cars"));
    // A name is shown as the file system decodes it and handed back as its bytes,
    // so that one which is not UTF-8 still opens.
    for (const std::string& f : model_.files) {
        const QByteArray bytes = QByteArray::fromStdString(f);
        auto* item = new QListWidgetItem(QFile::decodeName(bytes), list_);
        item->setData(Qt::UserRole, bytes);
    }

    image_ = new QLabel(this);
    image_->setObjectName(QStringLiteral("Image1"));
    image_->setFrameStyle(QFrame::Box | QFrame::Plain);
    image_->setAlignment(Qt::AlignCenter);
    image_->setGeometry(pxRect(2040, 60, 1215, 495));
    image_->setAccessibleName(tr("Car picture"));

    const std::array<const char*, 5> captions{"Name:", "Accel:", "Braking:", "Coasting:", "Damage:"};
    for (std::size_t i = 0; i < captions.size(); ++i) {
        const float top = 60.0f + 240.0f * static_cast<float>(i);
        label(this, QStringLiteral("Label%1").arg(2 * i + 1), tr(captions[i]), 3540, top, 780, 240);
        values_[i] = label(this, QStringLiteral("Label%1").arg(2 * i + 2), QString(), 4320, top, 2760, 240);
    }

    auto* frame = group(this, QStringLiteral("Frame1"), tr("Comments"), 3540, 1320, 3555, 1515);
    comments_ = new QPlainTextEdit(frame);
    comments_->setObjectName(QStringLiteral("Text1"));
    comments_->setReadOnly(true);
    comments_->setGeometry(pxRect(60, 180, 3435, 1275));
    comments_->setAccessibleName(tr("Comments"));

    QPushButton* ok = button(tr("OK"), "cmdOK", 2160, 1860, 1215, 495, this);
    QPushButton* cancel = button(tr("Cancel"), "cmdCancel", 2160, 2340, 1215, 495, this);
    connect(ok, &QPushButton::clicked, this, [this] { send(replay::CarOK{}); });
    connect(cancel, &QPushButton::clicked, this, [this] { send(replay::CarCancel{}); });
    // Selection, not the current item: focusing the list makes its first row current,
    // and the dialog opens with no file read.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        const auto selected = list_->selectedItems();
        if (selected.isEmpty()) return;
        send(replay::CarClicked{selected.front()->data(Qt::UserRole).toByteArray().toStdString()});
    });
    list_->setFocus();
}

void SelectCarWindow::closeBox() { send(replay::CarCloseBox{}); }

void SelectCarWindow::refresh() {
    if (!model_.selectedFile.empty()) {
        const QByteArray sel = QByteArray::fromStdString(model_.selectedFile);
        const auto bytesOf = [](const QListWidgetItem* item) { return item->data(Qt::UserRole).toByteArray(); };
        if (list_->currentItem() == nullptr || bytesOf(list_->currentItem()) != sel) {
            for (int i = 0; i < list_->count(); ++i) {
                if (bytesOf(list_->item(i)) != sel) continue;
                const QSignalBlocker block(list_);
                list_->setCurrentItem(list_->item(i));
                break;
            }
        }
    }
    if (model_.image.get() != shownPicture_) {
        shownPicture_ = model_.image.get();
        if (model_.image) {
            const QPixmap pm = QPixmap::fromImage(PlayfieldPainter::toImage(*model_.image));
            image_->setPixmap(pm);
            image_->resize(pm.width() + 2, pm.height() + 2);
        } else {
            image_->clear();
            image_->resize(px(1215), px(495));
        }
        const QString car = qs(model_.nameText);
        image_->setAccessibleName(model_.image && !car.isEmpty() ? tr("Picture of %1").arg(car) : tr("Car picture"));
    }
    setText(values_[0], model_.nameText);
    setText(values_[1], model_.accelText);
    setText(values_[2], model_.brakingText);
    setText(values_[3], model_.coastingText);
    setText(values_[4], model_.damageText);
    const QString comments = qs(model_.commentsText);
    if (comments_->toPlainText() != comments) comments_->setPlainText(comments);
    finishIfClosed();
}

// --- Round Over ---

RoundOverWindow::RoundOverWindow(RoundOverDialog& model, InputSink sink, QWidget* parent)
    : DialogWindow(std::move(sink), parent), model_(model) {
    setObjectName(QStringLiteral("frmRoundOver"));
    setWindowTitle(tr("Round Over"));
    setWindowFlags(kNoCloseBox);
    fixedClientSize(this, 4680, 4305);

    headline_ = label(this, QStringLiteral("Label1"), QString(), 60, 120, 4575, 195);
    standOnBottom(headline_, Qt::AlignHCenter);
    // One line high, like the bonus beside it, so the two share a baseline.
    standOnBottom(label(this, QStringLiteral("Label4"), tr("Time Bonus: "), 2100, 600, 1020, 195));
    bonus_ = label(this, QStringLiteral("Label5"), QString(), 3120, 600, 975, 195);
    standOnBottom(bonus_);

    auto* frame = group(this, QStringLiteral("Frame1"), tr("Breakdown of Smites"), 0, 420, 1995, 3435);
    for (std::size_t k = 0; k < names_.size(); ++k) {
        const float top = 300.0f + 240.0f * static_cast<float>(k);
        names_[k] = label(frame, QStringLiteral("Label2_%1").arg(k), QString(), 60, top, 900, 240);
        counts_[k] = label(frame, QStringLiteral("Label3_%1").arg(k), QString(), 960, top, 975, 240);
    }

    QPushButton* ok = button(tr("OK"), "Command1", 3420, 3780, 1215, 495, this);
    connect(ok, &QPushButton::clicked, this, [this] { send(replay::ReportOK{}); });
    ok->setFocus();
}

void RoundOverWindow::refresh() {
    setText(headline_, model_.headline);
    setText(bonus_, model_.bonus);
    for (std::size_t k = 0; k < names_.size(); ++k) {
        const auto& row = model_.rows[k];
        setText(names_[k], row.name);
        setText(counts_[k], row.count);
        // A hidden row is blank on screen, and a screen reader finds nothing there either.
        names_[k]->setVisible(row.nameVisible);
        counts_[k]->setVisible(row.nameVisible);
    }
    finishIfClosed();
}

// --- Cheater!! ---

CheatWindow::CheatWindow(CheatDialog& model, InputSink sink, QWidget* parent)
    : DialogWindow(std::move(sink), parent), model_(model) {
    setObjectName(QStringLiteral("frmCheat"));
    setWindowTitle(tr("Cheater!!"));
    setWindowFlags(kWithCloseBox);
    fixedClientSize(this, 1440, 2310);

    auto* frame = group(this, QStringLiteral("Frame1"), tr("Change Skill To:"), 0, 0, 1395, 1995);
    const std::array<float, 4> tops{240, 660, 1080, 1500};
    for (int n = 1; n <= 4; ++n) {
        const QByteArray name = "cmdSkill" + QByteArray::number(n);
        QPushButton* b = button(QString::number(n), name.constData(), 60, tops[static_cast<std::size_t>(n - 1)],
                                1275, 435, frame);
        connect(b, &QPushButton::clicked, this, [this, n] { send(replay::SkillChosen{static_cast<i16>(n)}); });
    }
    status_ = label(this, QStringLiteral("StatusBar1"), QString(), 0, 2310 - 285, 1440, 285);
    status_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    status_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    status_->setIndent(2);
}

void CheatWindow::closeBox() { send(replay::CheatCloseBox{}); }

void CheatWindow::refresh() {
    setText(status_, model_.statusText);
    finishIfClosed();
}

// --- About ---

AboutWindow::AboutWindow(AboutDialog& model, const std::string& programFolder, InputSink sink,
                         QWidget* parent)
    : DialogWindow(std::move(sink), parent), model_(model) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(tr("About Skidpelt"));
    setWindowFlags(kNoCloseBox);
    fixedClientSize(this, 5265, 2490);

    version_ = label(this, QStringLiteral("lblVersion"), QString(), 45, 45, 2205, 240);
    for (std::size_t i = 0; i < credits_.size(); ++i) {
        const float top = 315.0f + (1665.0f - 315.0f) * static_cast<float>(i) / 4.0f;
        credits_[i] = label(this, QStringLiteral("lblCredit%1").arg(i + 1), QString(), 0, top, 2250, 337.5f);
    }
    joke_ = label(this, QStringLiteral("lblJoke"), QString(), 0, 2295, 4050, 195);
    standOnBottom(joke_);
    // The lines stand at the window's very edge; their text keeps a margin from it.
    for (QLabel* l : credits_) l->setContentsMargins(px(90), 0, 0, 0);
    joke_->setContentsMargins(px(90), 0, 0, 0);
    version_->setContentsMargins(px(45), 0, 0, 0);

    auto* picture = label(this, QStringLiteral("Image1"), QString(), 2250, 0, 2970, 1605);
    picture->setAlignment(Qt::AlignCenter);
    picture->setAccessibleName(titlePictureName());
    const QPixmap title = loadPixmap(programFolder + "/graphics/title.png");
    if (!title.isNull())
        picture->setPixmap(title.scaled(picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));

    QPushButton* ok = button(tr("OK"), "Command1", 4050, 1980, 1185, 510, this);
    connect(ok, &QPushButton::clicked, this, [this] { send(replay::AboutOK{}); });
    ok->setFocus();
}

void AboutWindow::refresh() {
    setText(version_, model_.versionLine);
    for (std::size_t i = 0; i < credits_.size(); ++i) setText(credits_[i], model_.credits[i]);
    setText(joke_, model_.jokeLine);
    finishIfClosed();
}

// --- You Won!! ---

WinGameWindow::WinGameWindow(WinGameDialog& model, InputSink sink, QWidget* parent)
    : DialogWindow(std::move(sink), parent), model_(model) {
    setObjectName(QStringLiteral("frmWinGame"));
    setWindowTitle(tr("You Won!!"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(false);
    // As wide as the challenge's box, which is 15 twips wider than the window was.
    resize(px(4695), px(2835));

    headline_ = label(this, QStringLiteral("Label1"), QString(), 0, 0, 4635, 315);
    headline_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    typed_ = label(this, QStringLiteral("Label2"), QString(), 0, 420, 4695, 1755);
    typed_->setWordWrap(true);
    yes_ = button(tr("Yes"), "Command1", 60, 2280, 1215, 495, this);
    no_ = button(tr("No"), "Command2", 1380, 2280, 1215, 495, this);
    connect(yes_, &QPushButton::clicked, this, [this] { send(replay::VictoryButton{true}); });
    connect(no_, &QPushButton::clicked, this, [this] { send(replay::VictoryButton{false}); });
}

void WinGameWindow::refresh() {
    setText(headline_, model_.headline);
    setText(typed_, model_.typed);
    const bool appearing = model_.buttonsVisible && yes_->isHidden();
    yes_->setVisible(model_.buttonsVisible);
    no_->setVisible(model_.buttonsVisible);
    // Nothing could hold the focus while the text was typed; Enter then answers Yes.
    if (appearing) yes_->setFocus();
}

// --- Splash ---

SplashScreen::SplashScreen(SplashWindow& model, const std::string& programFolder)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), model_(model) {
    setObjectName(QStringLiteral("frmSplash"));
    classicLook(this);
    setAutoFillBackground(true);
    setFixedSize(px(7380), px(4245));

    // The labels sit on the window rather than in the frame so a long line is not cut at its edge.
    constexpr float fl = 150, ft = 60;
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame->setGeometry(pxRect(fl, ft, 7080, 4050));

    title_ = label(this, QStringLiteral("lblTitle"), QString(), fl + 5340, ft + 120, 1695, 495);
    title_->setFont(classicFont(24));
    standOnBottom(title_);
    version_ = label(this, QStringLiteral("lblVersion"), QString(), fl + 5355, ft + 600, 1725, 240);
    auto* picture = label(this, QStringLiteral("Image1"), QString(), fl + 90, ft + 810, 5955, 3210);
    picture->setAccessibleName(titlePictureName());
    const QPixmap title = loadPixmap(programFolder + "/graphics/title.png");
    if (!title.isNull()) picture->setPixmap(title);
    loading_ = label(this, QStringLiteral("lblLoading"), QString(), fl + 6300, ft + 3780, 7380 - fl - 6300, 240);

    if (const QScreen* scr = QGuiApplication::primaryScreen()) {
        QRect r(QPoint(), size());
        r.moveCenter(scr->availableGeometry().center());
        move(r.topLeft());
    }
    refresh();
}

void SplashScreen::refresh() {
    setText(title_, model_.titleLine);
    // These two are as wide as their text, and a row high so a descender is not cut.
    for (auto [l, text] : {std::pair{version_, &model_.versionLine}, std::pair{loading_, &model_.loadingLine}}) {
        setText(l, *text);
        l->resize(l->sizeHint().width(), std::max(l->sizeHint().height(), px(240)));
    }
}

}  // namespace skidpelt::ui
