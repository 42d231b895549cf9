#include <QAbstractButton>
#include <QRadioButton>
#include <QTest>

#include "editor/Editors.h"
#include "editor/MapEditorPanel.h"
#include "game/GameWindow.h"
#include "render/MapView.h"
#include "tests/e2e/SampleWorldGame.h"

// A world builder's evening with the real client and server on the sample
// world: a region copied on one map, then at home a stroke painted, a field
// flood-filled, the region pasted, two slips undone, and the map sent. The
// player standing there sees exactly the map the builder sent.
namespace corvel::test {
namespace {

class BuildTogether : public SampleWorldGame {
protected:
    static const PlayerRecord& Own(Client& c) { return *c.state().Own(); }
    static QPoint Cell(int x, int y) { return QPoint(x * 32 + 16, y * 32 + 16); }
    template <typename T> static T* Control(QWidget* in, const char* name) {
        T* found = in->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    // A drag over the map view with the real pointer events, cell by cell.
    static void Drag(Client& c, Qt::MouseButton button, QPoint from, QPoint to) {
        MapView& view = c.gameWindow().screen();
        QTest::mousePress(&view, button, {}, Cell(from.x(), from.y()));
        QPoint at = from;
        while (at != to) {
            at += QPoint((to.x() > at.x()) - (to.x() < at.x()), (to.y() > at.y()) - (to.y() < at.y()));
            QTest::mouseMove(&view, Cell(at.x(), at.y()));
        }
        QTest::mouseRelease(&view, button, {}, Cell(to.x(), to.y()));
    }
    static void Key(Client& c, Qt::Key key, Qt::KeyboardModifiers keys) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == &c.gameWindow() ? focus : &c.gameWindow(), key, keys);
    }
    static bool OnMapAt(Client& c, int map) {
        return WaitFor([&] { return Own(c).Map == map && !c.state().AwaitingMap; }, 10000);
    }
    static void ChooseTile(MapEditorPanel& panel, int column, int row) {
        QTest::mouseClick(Control<QWidget>(&panel, "picBackSelect"), Qt::LeftButton, {},
                          QPoint(column * 32 + 4, row * 32 + 4));
    }
};

TEST_F(BuildTogether, PaintFillPasteFromAnotherMapUndoTwiceSendAndTheOtherPlayerSeesExactlyThat) {
    MakeCharacter(QStringLiteral("Maria"), "Mara", [](server::CharacterRow& r) { r.access = 2; });
    MakeCharacter(QStringLiteral("Bert"), "Wren");
    auto mara = NewClient();
    ASSERT_NO_FATAL_FAILURE(LogInAndPlay(*mara, QStringLiteral("Maria")));
    auto wren = NewClient();
    ASSERT_NO_FATAL_FAILURE(LogInAndPlay(*wren, QStringLiteral("Bert")));
    Client& m = mara->client();
    Client& w = wren->client();
    const int home = Own(m).Map;
    ASSERT_EQ(Own(w).Map, home);
    int away = 0;
    for (const auto& entry : server_->world().maps)
        if (entry.first != home) away = entry.first;
    ASSERT_NE(away, 0);

    // Away: a region of three by two cells is marked and copied.
    Type(m, QStringLiteral("/warpto %1").arg(away));
    ASSERT_TRUE(OnMapAt(m, away));
    Type(m, QStringLiteral("/mapeditor"));
    ASSERT_TRUE(WaitFor([&] { return m.state().MapEditing; }));
    MapEditorPanel& panel = m.gameWindow().editors().panel();
    Control<QRadioButton>(&panel, "optSelect")->click();
    Drag(m, Qt::LeftButton, {2, 3}, {4, 4});
    Key(m, Qt::Key_C, Qt::ControlModifier);
    const MapRecord there = m.state().CurrentMap;
    Control<QAbstractButton>(&panel, "cmdCancel")->click();

    // Home again, where Wren stands.
    Type(m, QStringLiteral("/warpto %1").arg(home));
    ASSERT_TRUE(OnMapAt(m, home));
    const std::int32_t revision = w.state().CurrentMap.Revision;
    Type(m, QStringLiteral("/mapeditor"));
    ASSERT_TRUE(WaitFor([&] { return m.state().MapEditing; }));
    EXPECT_EQ(m.gameWindow().editors().mapEditor().clipboard.columns, 3) << "the clipboard stayed";

    // A stroke of tile 9 along the top row.
    Control<QRadioButton>(&panel, "optPaint")->click();
    ChooseTile(panel, 2, 1);
    Drag(m, Qt::LeftButton, {0, 0}, {5, 0});
    // A flood fill of tile 12 from the bottom right corner.
    Control<QRadioButton>(&panel, "optFill")->click();
    ChooseTile(panel, 5, 1);
    QTest::mouseClick(&m.gameWindow().screen(), Qt::LeftButton, {}, Cell(15, 11));
    // The copied region, put down at (10, 1).
    Key(m, Qt::Key_V, Qt::ControlModifier);
    QTest::mouseClick(&m.gameWindow().screen(), Qt::LeftButton, {}, Cell(10, 1));
    const MapRecord meant = m.state().CurrentMap;

    // Two slips, then both undone: one by the button, one by the keys.
    Control<QRadioButton>(&panel, "optPaint")->click();
    Drag(m, Qt::RightButton, {0, 0}, {3, 0});
    Drag(m, Qt::LeftButton, {0, 6}, {6, 6});
    ASSERT_NE(m.state().CurrentMap, meant);
    Control<QAbstractButton>(&panel, "cmdUndo")->click();
    Key(m, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(m.state().CurrentMap, meant);
    EXPECT_FALSE(m.state().ControlHeld) << "the shortcuts never attacked";

    for (int x = 0; x <= 5; ++x) EXPECT_EQ(meant.Tile.at(x, 0).Ground, 9) << x;
    EXPECT_EQ(meant.Tile.at(15, 11).Ground, 12);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(meant.Tile.at(10 + x, 1 + y), there.Tile.at(2 + x, 3 + y)) << x << "," << y;

    Control<QAbstractButton>(&panel, "cmdSend")->click();
    EXPECT_FALSE(m.state().MapEditing);

    // Wren's client gets the map with the next revision: exactly what was sent.
    ASSERT_TRUE(WaitFor(
        [&] { return w.state().CurrentMap.Revision == revision + 1 && !w.state().AwaitingMap; }, 10000));
    MapRecord seen = w.state().CurrentMap;
    seen.Revision = meant.Revision;
    EXPECT_EQ(seen, meant);
    EXPECT_TRUE(Hears(m, QStringLiteral("Map %1 saved as revision %2.").arg(home).arg(revision + 1)));
}

} // namespace
} // namespace corvel::test
