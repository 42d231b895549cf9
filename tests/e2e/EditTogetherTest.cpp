#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "editor/Editors.h"
#include "editor/IndexWindow.h"
#include "editor/MapEditorPanel.h"
#include "game/GameWindow.h"
#include "net/EditorSenders.h"
#include "render/MapView.h"
#include "server/storage/GrantAccess.h"
#include "tests/e2e/SampleWorldGame.h"
#include "tests/support/Modal.h"
#include "tests/support/Play.h"
#include "tests/support/ScriptedServer.h"

// Staff editing with the real client and server on the sample world: a staff
// member paints the map both players stand on and lays a warp, renames an
// item and changes an NPC's sprite; the other player sees all of it, walks
// through the warp, and finds it all again after a restart. A plain player's
// requests to edit are refused.
namespace corvel::test {
namespace {

// The staff members' edits are seen by whoever stands where they paint, NPCs included.
class EditTogether : public SampleWorldGame {
protected:
    EditTogether() { npcsAway_ = false; }

    template <typename T> static T* Control(QWidget* in, const char* name) {
        T* found = in->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    // A click in the middle of a tile of the map view.
    static void ClickTile(Client& c, int x, int y) {
        QTest::mouseClick(&c.gameWindow().screen(), Qt::LeftButton, {}, QPoint(x * 32 + 16, y * 32 + 16));
    }
    // Picks a definition in the index and presses "Ok"; `edit` runs in the editor the server's answer opens.
    static void PickAndEdit(Client& c, int line, std::function<void(QDialog&)> edit) {
        IndexWindow* index = c.gameWindow().editors().index();
        ASSERT_TRUE(
            WaitFor([&] { return (index = c.gameWindow().editors().index()) && index->isVisible(); }));
        bool edited = false;
        const ModalWatch watch = OnNextModal([&](QDialog& d) {
            edit(d);
            edited = true;
        });
        index->list()->setCurrentRow(line);
        Control<QAbstractButton>(index, "cmdOk")->click();
        ASSERT_TRUE(WaitFor([&] { return edited; }));
    }
};

TEST_F(EditTogether, TheMapItemsAndNpcsAStaffMemberEditsReachEveryoneAndLast) {
    auto wren = NewClient();
    Client& w = wren->client();
    ASSERT_NO_FATAL_FAILURE(PlayAs(*wren, QStringLiteral("Bert"), QStringLiteral("Wren")));
    auto first = NewClient();
    ASSERT_NO_FATAL_FAILURE(PlayAs(*first, QStringLiteral("Maria"), QStringLiteral("Mara")));

    // A plain player cannot edit, whatever the client sends.
    SendRequestEditMap(first->client());
    SendRequestEditItem(first->client());
    EXPECT_TRUE(Hears(first->client(), QStringLiteral("You are not allowed to do that.")));
    EXPECT_FALSE(first->client().state().MapEditing);

    // Mara becomes a content maker (who also makes maps) and comes back.
    first.reset();
    QString message;
    ASSERT_TRUE(server::GrantAccess(data_.path(), QStringLiteral("Mara"), 3, message))
        << message.toStdString();
    auto mara = NewClient();
    Client& m = mara->client();
    ASSERT_NO_FATAL_FAILURE(LogInAndPlay(*mara, QStringLiteral("Maria")));
    ASSERT_EQ(Own(m).Access, 3);
    ASSERT_EQ(Own(m).Map, Own(w).Map);
    const int mapNum = Own(w).Map;
    const std::int32_t revision = w.state().CurrentMap.Revision;

    // A free cell beside Wren becomes a warp to map 2; the top left tile gets a new ground.
    const struct {
        int dx, dy;
        Qt::Key key;
    } sides[] = {{-1, 0, Qt::Key_Left}, {1, 0, Qt::Key_Right}, {0, -1, Qt::Key_Up}, {0, 1, Qt::Key_Down}};
    int wx = -1, wy = -1;
    Qt::Key toWarp = Qt::Key_Left;
    for (const auto& side : sides) {
        const int x = Own(w).X + side.dx, y = Own(w).Y + side.dy;
        const TileRecord* tile = w.state().CurrentMap.Tile.find(x, y);
        bool taken = x == Own(m).X && y == Own(m).Y;
        for (const MapNpcRecord& n : w.state().MapNpcs) taken = taken || (n.Num != 0 && n.X == x && n.Y == y);
        if (tile && tile->Type == 0 && !taken) {
            wx = x;
            wy = y;
            toWarp = side.key;
            break;
        }
    }
    ASSERT_GE(wx, 0) << "no free cell beside Wren";
    Type(m, QStringLiteral("/mapeditor"));
    ASSERT_TRUE(WaitFor([&] { return m.state().MapEditing; }));
    MapEditorPanel& panel = m.gameWindow().editors().panel();
    EXPECT_TRUE(panel.isVisible());
    QTest::mouseClick(Control<QWidget>(&panel, "picBackSelect"), Qt::LeftButton, {},
                      QPoint(2 * 32 + 4, 32 + 4));
    ClickTile(m, 0, 0);
    Control<QRadioButton>(&panel, "optAttribs")->click();
    {
        const ModalWatch watch = OnNextModal([](QDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("txtMap"))->setText(QStringLiteral("2"));
            d.findChild<QScrollBar*>(QStringLiteral("scrlX"))->setValue(7);
            d.findChild<QScrollBar*>(QStringLiteral("scrlY"))->setValue(6);
            d.findChild<QAbstractButton*>(QStringLiteral("cmdOk"))->click();
        });
        Control<QRadioButton>(&panel, "optWarp")->click();
    }
    ClickTile(m, wx, wy);
    EXPECT_EQ(m.state().CurrentMap.Tile.at(wx, wy).Type, static_cast<int>(TileAttribute::Warp));
    Control<QAbstractButton>(&panel, "cmdSend")->click();
    EXPECT_FALSE(m.state().MapEditing);

    // Wren's client gets the new map with the next revision, and keeps it in its cache. Mara's
    // shows the map as it was before editing until the server's answer has come to it too.
    const auto hasNewMap = [&](Client& c) {
        return c.state().CurrentMap.Revision == revision + 1 && !c.state().AwaitingMap;
    };
    ASSERT_TRUE(WaitFor([&] { return hasNewMap(w) && hasNewMap(m); }, 10000));
    EXPECT_EQ(w.state().CurrentMap.Tile.at(0, 0).Ground, 9);
    EXPECT_EQ(w.state().CurrentMap.Tile.at(wx, wy), m.state().CurrentMap.Tile.at(wx, wy));
    EXPECT_EQ(w.state().CurrentMap.Tile.at(wx, wy).Data1, 2);
    EXPECT_EQ(w.mapCache().Revision(mapNum), revision + 1);
    EXPECT_TRUE(Hears(m, QStringLiteral("Map %1 saved as revision %2.").arg(mapNum).arg(revision + 1)));

    // The item and the NPC.
    Type(m, QStringLiteral("/edititem"));
    ASSERT_NO_FATAL_FAILURE(PickAndEdit(m, 9, [](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("txtName"))->setText(QStringLiteral("Scroll of Mending"));
        d.findChild<QScrollBar*>(QStringLiteral("scrlPic"))->setValue(12);
        d.findChild<QAbstractButton*>(QStringLiteral("cmdOk"))->click();
    }));
    ASSERT_TRUE(WaitFor([&] { return w.state().Items[10].Name.trimmed() == "Scroll of Mending"; }));
    EXPECT_EQ(w.state().Items[10].Pic, 12);
    Type(m, QStringLiteral("/editnpc"));
    ASSERT_NO_FATAL_FAILURE(PickAndEdit(m, 0, [](QDialog& d) {
        d.findChild<QScrollBar*>(QStringLiteral("scrlSprite"))->setValue(11);
        d.findChild<QAbstractButton*>(QStringLiteral("cmdOk"))->click();
    }));
    ASSERT_TRUE(WaitFor([&] { return w.state().Npcs[1].Sprite == 11; }));
    EXPECT_EQ(m.state().Npcs[1].Sprite, 11);

    // Wren walks into the warp.
    QTest::keyPress(&w.gameWindow(), toWarp);
    ASSERT_TRUE(WaitFor([&] { return Own(w).Map == 2 && !w.state().AwaitingMap; }, 10000))
        << "the warp works";
    QTest::keyRelease(&w.gameWindow(), toWarp);

    // After a restart everything edited is still there.
    wren.reset();
    mara.reset();
    server_.reset();
    ASSERT_NO_FATAL_FAILURE(StartServer());
    auto later = NewClient();
    Client& l = later->client();
    ASSERT_NO_FATAL_FAILURE(LogInAndPlay(*later, QStringLiteral("Bert")));
    EXPECT_EQ(l.state().Items[10].Name.trimmed(), "Scroll of Mending");
    EXPECT_EQ(l.state().Npcs[1].Sprite, 11);
    EXPECT_EQ(server_->world().map(mapNum)->Revision, revision + 1);
    EXPECT_EQ(server_->world().map(mapNum)->Tile.at(wx, wy).Type, static_cast<int>(TileAttribute::Warp));
}

} // namespace
} // namespace corvel::test
