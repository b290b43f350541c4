#include <QFile>
#include <QListWidget>

#include "UiFixture.h"

namespace skidpelt::ui::test {
namespace {

using CarListWindow = UiTest;

TEST_F(CarListWindow, ANameThatIsNotUtf8IsShownReadablyAndOpens) {
    const std::string latin1 = "Caf\xe9.cfo";
    ASSERT_TRUE(carfiles::writeCarFile(folder + "/cars/" + latin1, {"Cafe", "testa.png", "", 1, 2, 3, 4}));
    SelectCarDialog model(*game);
    bool checked = false;
    onModal([&](QWidget* d) {
        auto* list = d->findChild<QListWidget*>(QStringLiteral("File1"));
        ASSERT_TRUE(list);
        const auto shown = list->findItems(QFile::decodeName(QByteArray::fromStdString(latin1)), Qt::MatchExactly);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.front()->text().startsWith(QStringLiteral("Caf")));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(shown.front()).center());
        EXPECT_EQ(model.selectedFile, latin1);
        EXPECT_EQ(model.nameText, "Cafe") << "read, not Invalid File";
        // The other car and back: the list follows the model by the name's bytes.
        model.File1_Click("testa.cfo");
        model.File1_Click(latin1);
        platform->refresh();
        EXPECT_EQ(list->currentItem(), shown.front());
        checked = true;
        model.cmdOK_Click();
        platform->refresh();
    });
    game->platform.runModal(&model);
    EXPECT_TRUE(checked);
    // QTemporaryDir cannot remove a name that is not UTF-8.
    std::filesystem::remove(folder + "/cars/" + latin1);
}

}  // namespace
}  // namespace skidpelt::ui::test
