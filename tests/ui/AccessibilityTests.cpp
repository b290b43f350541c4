// What a screen reader is told: the interfaces it walks, as Qt hands them out.
#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>

#include "UiFixture.h"
#include "ui/NeedleGauge.h"

namespace skidpelt::ui::test {
namespace {

using AccessibilityTest = UiTest;

// The menu's item named `name`, reached as a screen reader reaches it: from the menu down.
QAccessibleInterface* menuItem(QMenu* menu, const QString& name) {
    QAccessibleInterface* m = QAccessible::queryAccessibleInterface(menu);
    for (int i = 0; m && i < m->childCount(); ++i)
        if (QAccessibleInterface* c = m->child(i); c && c->text(QAccessible::Name) == name) return c;
    return nullptr;
}

TEST_F(AccessibilityTest, MusicSoundAndPauseReadAsSwitchesThatFollowTheirCheckMarks) {
    MainWindow& w = showMain();
    QMenu* options = nullptr;
    for (QAction* a : w.menuBar()->actions())
        if (a->menu() && a->text() == "&Options") options = a->menu();
    ASSERT_NE(options, nullptr);
    struct Case {
        const char* name;
        bool Screen::*checked;
        const char* key;
    };
    const Case cases[] = {
        {"Music", &Screen::musicChecked, "F2"},
        {"Sound", &Screen::soundChecked, "F3"},
        {"Pause", &Screen::pauseChecked, "F4"},
    };
    for (const Case& c : cases) {
        QAccessibleInterface* item = menuItem(options, c.name);
        ASSERT_NE(item, nullptr) << c.name << " is not named as the menu shows it";
        EXPECT_EQ(item->role(), QAccessible::CheckBox) << c.name;
        EXPECT_TRUE(item->state().checkable) << c.name;
        for (int flip = 0; flip < 2; ++flip) {
            EXPECT_EQ(bool(item->state().checked), game->screen.*c.checked) << c.name << " after " << flip;
            game->screen.*c.checked = !(game->screen.*c.checked);
            platform->refresh();
        }
        EXPECT_EQ(item->text(QAccessible::Accelerator), c.key) << c.name;
    }
}

TEST_F(AccessibilityTest, TheGaugesTellWhereTheirNeedlesStand) {
    MainWindow& w = showMain();
    game->screen.speedGauge.value = 37;
    game->screen.damageGauge.value = 12;
    platform->refresh();
    for (const auto& [gauge, want] : {std::pair{w.speedGauge(), 37}, std::pair{w.damageGauge(), 12}}) {
        QAccessibleInterface* dial = QAccessible::queryAccessibleInterface(gauge);
        ASSERT_NE(dial, nullptr);
        EXPECT_EQ(dial->role(), QAccessible::Dial) << gauge->caption().toStdString();
        EXPECT_TRUE(dial->state().readOnly);
        QAccessibleValueInterface* value = dial->valueInterface();
        ASSERT_NE(value, nullptr) << gauge->caption().toStdString();
        EXPECT_EQ(value->currentValue().toInt(), want);
        EXPECT_EQ(value->maximumValue().toInt(), gauge->maximum());
        EXPECT_EQ(dial->text(QAccessible::Value), QString::number(want));
    }
}

TEST_F(AccessibilityTest, PicturesHaveNamesAndTheReportsHiddenRowsAreNotThere) {
    const auto nameOf = [](QWidget* d, const char* picture) {
        return QAccessible::queryAccessibleInterface(d->findChild<QLabel*>(QString::fromLatin1(picture)))
            ->text(QAccessible::Name);
    };
    SelectCarDialog select(*game);
    QString before, after;
    onModal([&](QWidget* d) {
        before = nameOf(d, "Image1");
        auto* list = d->findChild<QListWidget*>(QStringLiteral("File1"));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        after = nameOf(d, "Image1");
        d->close();
    });
    game->platform.runModal(&select);
    EXPECT_EQ(before, "Car picture");
    EXPECT_EQ(after, "Picture of Testa");

    AboutDialog about;
    QString aboutName;
    onModal([&](QWidget* d) {
        aboutName = nameOf(d, "Image1");
        d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    });
    game->platform.runModal(&about);
    EXPECT_FALSE(aboutName.isEmpty());

    game->state.skill = 1;  // a round that shows the first six kinds of animal
    RoundOverDialog report(*game);
    QStringList exposed;
    onModal([&](QWidget* d) {
        for (int k = 0; k < 13; ++k)
            for (const char* column : {"Label2_%1", "Label3_%1"}) {
                auto* label = d->findChild<QLabel*>(QString::fromLatin1(column).arg(k));
                if (!QAccessible::queryAccessibleInterface(label)->state().invisible)
                    exposed << label->objectName();
            }
        d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    });
    game->platform.runModal(&report);
    QStringList shown;
    for (int k = 0; k < 6; ++k) shown << QStringLiteral("Label2_%1").arg(k) << QStringLiteral("Label3_%1").arg(k);
    EXPECT_EQ(exposed, shown);
}

}  // namespace
}  // namespace skidpelt::ui::test
