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

#include "frontend/ListKeys.h"
#include "ui/KeyMap.h"
#include "ui/PictureFile.h"
#include "ui/PlayfieldPainter.h"
#include "ui/Twips.h"

namespace skidpelt::ui {

namespace {

// The position counts from the parent's corner, so a label inside a frame is placed relative to
// that frame. The parent owns the label and deletes it.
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

// Text that has not changed is left alone, so refresh() can run after any input without touching
// labels that already show the right words.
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

// A fixed size, since the children are placed by hand and no layout would move them if the window
// grew.
void fixedClientSize(QWidget* w, float widthTwips, float heightTwips) {
    w->setFixedSize(px(widthTwips), px(heightTwips));
}

// CustomizeWindowHint switches off the default title bar buttons, so the close box appears only
// where its own hint is named.
constexpr Qt::WindowFlags kWithCloseBox = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
constexpr Qt::WindowFlags kNoCloseBox =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;

}  // namespace

void classicLook(QWidget* window) {
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, rgb(layout::kWindowColour));
    pal.setColor(QPalette::Button, rgb(layout::kWindowColour));
    window->setPalette(pal);
    window->setFont(classicFont(frontend::kDialogPoints));
}

// An empty title gives an empty rectangle, which tells paintEvent to draw the frame without a gap.
QRect CaptionFrame::captionRect() const {
    if (title().isEmpty()) return {};
    const QFontMetrics fm(font());
    // Indented as the frames of old, with a pixel of the window's colour either side.
    return QRect(6, 0, fm.horizontalAdvance(title()) + 2, fm.height());
}

void CaptionFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The line runs through the middle of the caption: a font 16 pixels high puts it at 8. Without
    // a title the frame starts at the very top.
    const int top = title().isEmpty() ? 0 : fontMetrics().height() / 2;
    // Grey first, then white one pixel further right and down, gives the etched look. A one-pixel
    // pen draws one past a rectangle's width and height, hence the shrinking: in a widget 100
    // wide, grey covers columns 0 to 98 and white 1 to 99.
    const QRect box = rect().adjusted(0, top, -1, -1);
    p.setPen(QColor(128, 128, 128));
    p.drawRect(box.adjusted(0, 0, -1, -1));
    p.setPen(Qt::white);
    p.drawRect(box.adjusted(1, 1, 0, 0));
    const QRect caption = captionRect();
    if (caption.isEmpty()) return;
    // Painted after the lines and before the text, to wipe out the stretch of frame behind the
    // caption.
    p.fillRect(caption, palette().window());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(caption.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title());
}

// An unreadable file gives a null pixmap; the callers here test for that and leave their label
// empty.
QPixmap loadPixmap(const std::string& path) {
    const QImage img = readPictureFile(path);
    if (img.isNull()) return {};
    return QPixmap::fromImage(img);
}

DialogWindow::DialogWindow(InputSink sink, QWidget* parent) : QDialog(parent), sink_(std::move(sink)) {
    classicLook(this);
}

// Called at the end of a refresh. The flag is set before done(), so a close event that follows is
// accepted, and a later refresh does not call done() again.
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
    // The window may not close on its own, or the model would still think it open. The request
    // goes to closeBox() instead, and the window goes once the model has closed.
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

namespace {

// Focus makes a list's first row current without selecting it, so the first
// arrow key would step past it. Until something is picked, nothing is current:
// the first Down then picks the first car.
class FileList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    void focusInEvent(QFocusEvent* event) override {
        // The base class goes first, because it is what makes the first row current; NoUpdate then
        // clears the current row without touching the selection.
        QListWidget::focusInEvent(event);
        if (selectedItems().isEmpty()) selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }

    // The moves every list of the game's makes, the page's too (frontend/ListKeys).
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        Qt::Key key{};
        switch (action) {
            case MoveUp: key = Qt::Key_Up; break;
            case MoveDown: key = Qt::Key_Down; break;
            case MoveHome: key = Qt::Key_Home; break;
            case MoveEnd: key = Qt::Key_End; break;
            default: return QListWidget::moveCursor(action, modifiers);
        }
        const int current = currentIndex().isValid() ? currentIndex().row() : -1;
        const int row = frontend::listStep(virtualKeyFor(key), current, count());
        return row < 0 ? currentIndex() : indexFromItem(item(row));
    }
};

QString caption(const frontend::Control& c) { return QCoreApplication::translate("skidpelt", c.caption); }

QWidget* makeControl(const frontend::PlacedControl& c, QWidget* parent, const std::string& programFolder) {
    using frontend::ControlKind;
    const frontend::Control& row = *c.row;
    const QString name = QString::fromStdString(c.name);
    QWidget* w = nullptr;
    switch (row.kind) {
        case ControlKind::Label: {
            QLabel* l = label(parent, name, caption(row), c.left, c.top, c.width, c.height);
            // A box one line high has its text stand on its bottom, so a face whose line is
            // taller than the box loses only the room above its capitals, never a descender.
            const Qt::Alignment across = row.style & frontend::kCentred ? Qt::AlignHCenter : Qt::AlignLeft;
            l->setAlignment(across | (row.style & frontend::kStandsOnBottom ? Qt::AlignBottom : Qt::AlignTop));
            l->setWordWrap((row.style & frontend::kWraps) != 0);
            if (row.indent > 0) l->setContentsMargins(px(row.indent), 0, 0, 0);
            w = l;
            break;
        }
        case ControlKind::Button: {
            auto* b = new QPushButton(caption(row), parent);
            // No button is the default: Enter presses the focused one (keyPressEvent),
            // never one the focus is not on.
            b->setAutoDefault(false);
            b->setDefault(false);
            w = b;
            break;
        }
        case ControlKind::List: {
            auto* list = new FileList(parent);
            list->setAccessibleName(caption(row));
            w = list;
            break;
        }
        case ControlKind::Picture: {
            QLabel* l = label(parent, name, QString(), c.left, c.top, c.width, c.height);
            l->setFrameStyle(QFrame::Box | QFrame::Plain);
            l->setAlignment(Qt::AlignCenter);
            l->setAccessibleName(caption(row));
            w = l;
            break;
        }
        case ControlKind::Image: {
            QLabel* l = label(parent, name, QString(), c.left, c.top, c.width, c.height);
            l->setAccessibleName(caption(row));
            const QPixmap picture = loadPixmap(programFolder + "/" + row.file);
            if (row.style & frontend::kOwnSize) {
                if (!picture.isNull()) l->setPixmap(picture);
            } else {
                l->setAlignment(Qt::AlignCenter);
                if (!picture.isNull())
                    l->setPixmap(picture.scaled(l->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
            }
            w = l;
            break;
        }
        case ControlKind::Frame: w = group(parent, name, caption(row), c.left, c.top, c.width, c.height); break;
        case ControlKind::TextBox: {
            auto* t = new QPlainTextEdit(parent);
            t->setReadOnly(true);
            t->setAccessibleName(caption(row));
            w = t;
            break;
        }
        case ControlKind::StatusLine: {
            QLabel* l = label(parent, name, QString(), c.left, c.top, c.width, c.height);
            l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            l->setIndent(2);
            w = l;
            break;
        }
        case ControlKind::Sunken: {
            auto* f = new QFrame(parent);
            f->setFrameStyle(QFrame::Box | QFrame::Sunken);
            w = f;
            break;
        }
    }
    w->setObjectName(name);
    w->setGeometry(pxRect(c.left, c.top, c.width, c.height));
    if (row.points != frontend::kDialogPoints) w->setFont(classicFont(row.points));
    return w;
}

}  // namespace

std::map<std::string, QWidget*> buildControls(QWidget* window, const frontend::DialogLayout& layout,
                                              const std::string& programFolder) {
    window->setObjectName(QString::fromLatin1(layout.name));
    std::map<std::string, QWidget*> controls;
    for (const frontend::PlacedControl& c : frontend::placed(layout)) {
        QWidget* parent = c.row->parent ? controls.at(c.row->parent) : window;
        controls[c.name] = makeControl(c, parent, programFolder);
    }
    return controls;
}

void DialogWindow::build(const frontend::DialogLayout& layout, const std::string& programFolder) {
    setWindowTitle(QCoreApplication::translate("skidpelt", layout.title));
    controls_ = buildControls(this, layout, programFolder);
}

// --- Select Car ---

SelectCarWindow::SelectCarWindow(SelectCarDialog& model, InputSink sink, QWidget* parent)
    : DialogWindow(std::move(sink), parent), model_(model) {
    const auto& layout = frontend::dialogs::kSelectCar;
    setEnterPressesFocusedButton(false);
    setWindowFlags(kWithCloseBox);
    fixedClientSize(this, layout.width, layout.height);
    build(layout);

    list_ = control<QListWidget>("File1");
    // A name is shown as the file system decodes it and handed back as its bytes,
    // so that one which is not UTF-8 still opens.
    for (const std::string& f : model_.files) {
        const QByteArray bytes = QByteArray::fromStdString(f);
        auto* item = new QListWidgetItem(QFile::decodeName(bytes), list_);
        item->setData(Qt::UserRole, bytes);
    }
    image_ = control<QLabel>("Image1");
    for (std::size_t i = 0; i < values_.size(); ++i) values_[i] = control<QLabel>("Label" + std::to_string(2 * i + 2));
    comments_ = control<QPlainTextEdit>("Text1");

    connect(control<QPushButton>("cmdOK"), &QPushButton::clicked, this, [this] { send(replay::CarOK{}); });
    connect(control<QPushButton>("cmdCancel"), &QPushButton::clicked, this, [this] { send(replay::CarCancel{}); });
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
            constexpr const frontend::Control& box = frontend::row(frontend::dialogs::kSelectCar, "Image1");
            image_->resize(px(box.width), px(box.height));
        }
        const QString car = qs(model_.nameText);
        image_->setAccessibleName(model_.image && !car.isEmpty() ? tr("Picture of %1").arg(car)
                                                                 : caption(frontend::row(frontend::dialogs::kSelectCar, "Image1")));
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
    const auto& layout = frontend::dialogs::kRoundOver;
    setWindowFlags(kNoCloseBox);
    fixedClientSize(this, layout.width, layout.height);
    build(layout);

    headline_ = control<QLabel>("Label1");
    bonus_ = control<QLabel>("Label5");
    for (std::size_t k = 0; k < names_.size(); ++k) {
        names_[k] = control<QLabel>("Label2_" + std::to_string(k));
        counts_[k] = control<QLabel>("Label3_" + std::to_string(k));
    }
    auto* ok = control<QPushButton>("Command1");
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
    const auto& layout = frontend::dialogs::kCheat;
    setWindowFlags(kWithCloseBox);
    fixedClientSize(this, layout.width, layout.height);
    build(layout);

    for (int n = 1; n <= 4; ++n) {
        connect(control<QPushButton>("cmdSkill" + std::to_string(n)), &QPushButton::clicked, this,
                [this, n] { send(replay::SkillChosen{static_cast<i16>(n)}); });
    }
    status_ = control<QLabel>("StatusBar1");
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
    const auto& layout = frontend::dialogs::kAbout;
    setWindowFlags(kNoCloseBox);
    fixedClientSize(this, layout.width, layout.height);
    build(layout, programFolder);

    version_ = control<QLabel>("lblVersion");
    for (std::size_t i = 0; i < credits_.size(); ++i) credits_[i] = control<QLabel>("lblCredit" + std::to_string(i + 1));
    joke_ = control<QLabel>("lblJoke");
    auto* ok = control<QPushButton>("Command1");
    connect(ok, &QPushButton::clicked, this, [this] { send(replay::AboutOK{}); });
    ok->setFocus();
}

void AboutWindow::refresh() {
    setText(version_, model_.versionLine);
    for (std::size_t i = 0; i < credits_.size(); ++i) setText(credits_[i], model_.credits[i]);
    setText(joke_, model_.jokeLine);
    finishIfClosed();
}

std::unique_ptr<DialogWindow> makeDialogWindow(ModalDialog dialog, const std::string& programFolder, InputSink sink,
                                               QWidget* parent) {
    struct Make {
        const std::string& folder;
        InputSink& sink;
        QWidget* parent;
        std::unique_ptr<DialogWindow> operator()(SelectCarDialog* d) const {
            return std::make_unique<SelectCarWindow>(*d, std::move(sink), parent);
        }
        std::unique_ptr<DialogWindow> operator()(RoundOverDialog* d) const {
            return std::make_unique<RoundOverWindow>(*d, std::move(sink), parent);
        }
        std::unique_ptr<DialogWindow> operator()(CheatDialog* d) const {
            return std::make_unique<CheatWindow>(*d, std::move(sink), parent);
        }
        std::unique_ptr<DialogWindow> operator()(AboutDialog* d) const {
            return std::make_unique<AboutWindow>(*d, folder, std::move(sink), parent);
        }
    };
    return std::visit(Make{programFolder, sink, parent}, dialog);
}

// --- You Won!! ---

WinGameWindow::WinGameWindow(WinGameDialog& model, InputSink sink, QWidget* parent)
    : DialogWindow(std::move(sink), parent), model_(model) {
    const auto& layout = frontend::dialogs::kWinGame;
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(false);
    resize(px(layout.width), px(layout.height));
    build(layout);

    headline_ = control<QLabel>("Label1");
    typed_ = control<QLabel>("Label2");
    yes_ = control<QPushButton>("Command1");
    no_ = control<QPushButton>("Command2");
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
    const auto& layout = frontend::dialogs::kSplash;
    classicLook(this);
    setAutoFillBackground(true);
    setFixedSize(px(layout.width), px(layout.height));
    const auto controls = buildControls(this, layout, programFolder);
    title_ = static_cast<QLabel*>(controls.at("lblTitle"));
    version_ = static_cast<QLabel*>(controls.at("lblVersion"));
    loading_ = static_cast<QLabel*>(controls.at("lblLoading"));
    for (const frontend::PlacedControl& c : frontend::placed(layout))
        if (c.row->style & frontend::kFitsText) fitted_.push_back({static_cast<QLabel*>(controls.at(c.name)), px(c.height)});

    if (const QScreen* scr = QGuiApplication::primaryScreen()) {
        QRect r(QPoint(), size());
        r.moveCenter(scr->availableGeometry().center());
        move(r.topLeft());
    }
    refresh();
}

void SplashScreen::refresh() {
    setText(title_, model_.titleLine);
    setText(version_, model_.versionLine);
    setText(loading_, model_.loadingLine);
    // As wide as their text, and never less high than their row, so a descender is not cut.
    for (auto [l, height] : fitted_) l->resize(l->sizeHint().width(), std::max(l->sizeHint().height(), height));
}

}  // namespace skidpelt::ui
