#include "ui/Accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QWindow>

#include "ui/NeedleGauge.h"

namespace skidpelt::ui {

namespace {

// The name a menu shows, without the mnemonic's marker ("&&" is an ampersand).
QString withoutMnemonic(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) out += text[++i];
            continue;
        }
        out += text[i];
    }
    return out;
}

// A checkable item of a menu, told as a check box: Qt's own item is a "menu
// item" whether it can be checked or not, and the bridge drops the checkable
// state, so "Pause" unchecked would sound like a command.
class SwitchItem : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    SwitchItem(QAction* action, QMenu* menu) : action_(action), menu_(menu) {}

    bool isValid() const override { return action_ && menu_; }
    QObject* object() const override { return action_; }
    QWindow* window() const override { return menu_ ? menu_->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(menu_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!action_) return {};
        if (t == QAccessible::Name) return withoutMnemonic(action_->text());
        if (t == QAccessible::Accelerator) return action_->shortcut().toString(QKeySequence::NativeText);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid() || !menu_->isVisible()) return {};
        const QRect r = menu_->actionGeometry(action_);
        return QRect(menu_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::CheckBox; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) return s;
        s.invisible = !menu_->isVisible();
        s.focused = menu_->activeAction() == action_;
        s.disabled = !action_->isEnabled();
        s.checkable = true;
        s.checked = action_->isChecked();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override {
        if (!action_ || !action_->isEnabled()) return {};
        return {toggleAction()};
    }
    void doAction(const QString& name) override {
        if (action_ && action_->isEnabled() && (name == toggleAction() || name == pressAction())) action_->trigger();
    }
    QStringList keyBindingsForAction(const QString&) const override {
        if (!action_ || action_->shortcut().isEmpty()) return {};
        return {action_->shortcut().toString(QKeySequence::NativeText)};
    }

private:
    QPointer<QAction> action_;
    QPointer<QMenu> menu_;
};

// A gauge is read, never set: a dial whose value a screen reader can ask for.
class GaugeAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit GaugeAccessible(NeedleGauge* gauge) : QAccessibleWidget(gauge, QAccessible::Dial) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return QString::number(gauge()->value());
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        return s;
    }

    QVariant currentValue() const override { return gauge()->value(); }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return gauge()->maximum(); }
    QVariant minimumValue() const override { return gauge()->minimum(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    NeedleGauge* gauge() const { return static_cast<NeedleGauge*>(widget()); }
};

QAccessibleInterface* interfaceFor(const QString& className, QObject* object) {
    if (className == QLatin1String("QAction")) {
        auto* action = qobject_cast<QAction*>(object);
        if (!action || !action->isCheckable()) return nullptr;
        for (QObject* o : action->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(o)) return new SwitchItem(action, menu);
        return nullptr;
    }
    if (className == QLatin1String(NeedleGauge::staticMetaObject.className()))
        return new GaugeAccessible(static_cast<NeedleGauge*>(object));
    return nullptr;
}

}  // namespace

void installAccessibleInterfaces() {
    static const bool installed = [] {
        QAccessible::installFactory(interfaceFor);
        return true;
    }();
    (void)installed;
}

}  // namespace skidpelt::ui
