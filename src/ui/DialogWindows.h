#pragma once
// The dialogs. Each shows one model from the core, hands its clicks to the
// input sink and goes away when the model says it is closed.
#include <QDialog>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frontend/DialogLayouts.h"
#include "game/Dialogs.h"
#include "replay/ReplayRecorder.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;

namespace skidpelt::ui {

// Where a dialog's clicks go: the input hub, which hands them to the model and
// brings every window up to date. Without one the window only shows its model.
using InputSink = std::function<void(const replay::Input&)>;

// A frame as the game's windows draw it: an etched line through the middle of the
// caption, which hangs from the top edge, so what sits 180 twips down clears it.
class CaptionFrame : public QGroupBox {
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;
    // Where the caption is written, top-aligned.
    QRect captionRect() const;

protected:
    void paintEvent(QPaintEvent*) override;
};

class DialogWindow : public QDialog {
    Q_OBJECT
public:
    DialogWindow(InputSink sink, QWidget* parent);
    // From the model; closes the window once the model is closed.
    virtual void refresh() = 0;
    virtual bool modelClosed() const = 0;

protected:
    void send(const replay::Input& in) {
        if (sink_) sink_(in);
    }
    void finishIfClosed();
    // Escape means nothing in these dialogs.
    void reject() override {}
    // Enter presses the button that has the focus, as Space does; Select Car
    // alone gives it no meaning.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void setEnterPressesFocusedButton(bool on) { enterPresses_ = on; }
    void closeEvent(QCloseEvent* event) override;
    // The close box; the dialogs that have none ignore it.
    virtual void closeBox() {}
    // The window at the layout's size, with its controls; each is found again
    // by its name. An image's picture is read from `programFolder`.
    void build(const frontend::DialogLayout& layout, const std::string& programFolder = {});
    template <class W>
    W* control(const std::string& name) const {
        return static_cast<W*>(controls_.at(name));
    }

private:
    std::map<std::string, QWidget*> controls_;
    InputSink sink_;
    bool finished_ = false;
    bool enterPresses_ = true;
    QPointer<QPushButton> enterDown_;  // held down by Enter
};

class SelectCarWindow : public DialogWindow {
    Q_OBJECT
public:
    SelectCarWindow(SelectCarDialog& model, InputSink sink, QWidget* parent = nullptr);
    void refresh() override;
    bool modelClosed() const override { return model_.closed; }

protected:
    void closeBox() override;

private:
    SelectCarDialog& model_;
    QListWidget* list_ = nullptr;
    QLabel* image_ = nullptr;
    const Picture* shownPicture_ = nullptr;
    std::array<QLabel*, 5> values_{};
    QPlainTextEdit* comments_ = nullptr;
};

class RoundOverWindow : public DialogWindow {
    Q_OBJECT
public:
    RoundOverWindow(RoundOverDialog& model, InputSink sink, QWidget* parent = nullptr);
    void refresh() override;
    bool modelClosed() const override { return model_.closed; }

private:
    RoundOverDialog& model_;
    QLabel* headline_ = nullptr;
    QLabel* bonus_ = nullptr;
    std::array<QLabel*, kSpeciesCodes> names_{};
    std::array<QLabel*, kSpeciesCodes> counts_{};
};

class CheatWindow : public DialogWindow {
    Q_OBJECT
public:
    CheatWindow(CheatDialog& model, InputSink sink, QWidget* parent = nullptr);
    void refresh() override;
    bool modelClosed() const override { return model_.closed; }

protected:
    void closeBox() override;

private:
    CheatDialog& model_;
    QLabel* status_ = nullptr;
};

class AboutWindow : public DialogWindow {
    Q_OBJECT
public:
    AboutWindow(AboutDialog& model, const std::string& programFolder, InputSink sink, QWidget* parent = nullptr);
    void refresh() override;
    bool modelClosed() const override { return model_.closed; }

private:
    AboutDialog& model_;
    QLabel* version_ = nullptr;
    std::array<QLabel*, 5> credits_{};
    QLabel* joke_ = nullptr;
};

class WinGameWindow : public DialogWindow {
    Q_OBJECT
public:
    WinGameWindow(WinGameDialog& model, InputSink sink, QWidget* parent = nullptr);
    void refresh() override;
    bool modelClosed() const override { return false; }

private:
    WinGameDialog& model_;
    QLabel* headline_ = nullptr;
    QLabel* typed_ = nullptr;
    QPushButton* yes_ = nullptr;
    QPushButton* no_ = nullptr;
};

class SplashScreen : public QWidget {
    Q_OBJECT
public:
    SplashScreen(SplashWindow& model, const std::string& programFolder);
    void refresh();

private:
    SplashWindow& model_;
    QLabel* title_ = nullptr;
    QLabel* version_ = nullptr;
    QLabel* loading_ = nullptr;
    std::vector<std::pair<QLabel*, int>> fitted_;  // and the least height each keeps
};

// The dialog face and the windows' grey, for a window and all it holds.
void classicLook(QWidget* window);

// The controls of `layout` on `window`, by their names. An image's picture is
// read from `programFolder`.
std::map<std::string, QWidget*> buildControls(QWidget* window, const frontend::DialogLayout& layout,
                                              const std::string& programFolder = {});

// The window of a modal dialog's model.
std::unique_ptr<DialogWindow> makeDialogWindow(ModalDialog dialog, const std::string& programFolder, InputSink sink,
                                               QWidget* parent);

// The picture from a file, or a null pixmap when it is missing.
QPixmap loadPixmap(const std::string& path);

}  // namespace skidpelt::ui
