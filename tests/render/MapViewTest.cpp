/*
 * Tests MapView, the widget that shows the back buffer. SetSource points it at the image, and
 * Present makes the current contents the frame it shows. It scales by the largest whole number
 * that fits, keeps hard pixel edges, and paints black where there is no picture. Presses and moves
 * are turned back into map pixels for the handlers. The paint test pairs a FrameComposer with
 * Present and counts paint events, to check that a still frame causes no repaint.
 */
#include <QTest>
#include <vector>

#include "RenderFixture.h"
#include "render/MapView.h"

namespace corvel::test {
namespace {

struct Press {
    int x, y;
    Qt::MouseButton button;
    // The defaulted comparison lets the recorded vectors be compared in one assertion.
    bool operator==(const Press&) const = default;
};

TEST_F(RenderTest, MapViewShowsTheBackBufferOneToOne) {
    MapView view;
    EXPECT_EQ(view.objectName(), QStringLiteral("picScreen"));
    EXPECT_EQ(view.focusPolicy(), Qt::NoFocus);
    // 512 by 384 is exactly the back buffer, so the scale is 1.
    view.resize(512, 384);
    state.CurrentMap.Tile.at(3, 2).Ground = 8;
    // The view keeps a pointer to the back buffer, so composing redraws the image it reads.
    view.SetSource(&display->BackBuffer());
    Compose();
    view.Present();
    const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(512, 384));
    EXPECT_EQ(shown, display->BackBuffer());
}

TEST_F(RenderTest, MapViewScalesByWholeNumbers) {
    MapView view;
    // 1100 / 512 and 800 / 384 both round down to 2; scale 3 would need 1536 by 1152.
    view.resize(1100, 800); // room for twice, not three times
    EXPECT_EQ(view.Scale(), 2);
    state.CurrentMap.Tile.at(0, 0).Ground = 8;
    view.SetSource(&display->BackBuffer());
    Compose();
    const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // At scale 2, tile (0, 0) covers widget pixels 0 to 63.
    EXPECT_EQ(Px(shown, 63, 63), TileColour(1, 1));
    EXPECT_EQ(Px(shown, 64, 64), TileColour(0, 0));
    // x 1050 lies past the 1024 pixels of the scaled picture.
    EXPECT_EQ(Px(shown, 1050, 100), kBlack); // beside the picture
}

TEST_F(RenderTest, MapViewRescalesOnlyAPresentedFrameAndKeepsItsPixelsSharp) {
    MapView view;
    view.SetSource(&display->BackBuffer());
    for (int scale : {2, 3}) {
        view.resize(512 * scale, 384 * scale);
        state.CurrentMap.Tile.at(1, 0).Ground = 8;
        Compose();
        view.Present();
        const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), QSize(512 * scale, 384 * scale));
        // Every screen pixel is its map pixel: no blending at the edges of a scale by scale block.
        EXPECT_EQ(shown,
                  display->BackBuffer().scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation))
            << scale << "x";

        // Redrawn but not presented: a repaint shows the frame presented last.
        state.CurrentMap.Tile.at(1, 0).Ground = 0;
        // The buffer changes, but without Present the view still shows the last presented frame.
        Compose();
        EXPECT_EQ(view.grab().toImage().convertToFormat(QImage::Format_RGB32), shown) << scale << "x";
        view.Present();
        // After Present, tile (1, 0) starts at x 32 * scale and shows ground 0.
        EXPECT_EQ(Px(view.grab().toImage().convertToFormat(QImage::Format_RGB32), 32 * scale, 0),
                  TileColour(0, 0));
    }
}

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        // Every paint event is counted, and returning false lets the widget still handle it.
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

TEST_F(RenderTest, AStillFrameIsNeitherComposedNorShownAgain) {
    for (int scale : {1, 2}) {
        MapView view;
        view.resize(512 * scale, 384 * scale);
        view.SetSource(&display->BackBuffer());
        view.show();
        // Waiting for the window to be exposed lets its first paint finish before counting starts.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        PaintCounter counter;
        view.installEventFilter(&counter);
        FrameComposer composer;
        const auto pass = [&](std::int64_t now) {
            const bool changed = composer.Compose(*display, state, FrameContext::FromState(state, now, 0));
            // The view is presented only when the composer drew.
            if (changed) view.Present();
            // This brief wait lets any paint that Present triggered arrive before the count is
            // read.
            QTest::qWait(20);
            return changed;
        };
        EXPECT_TRUE(pass(100000)) << scale << "x";
        const int afterFirst = counter.paints;
        EXPECT_GE(afterFirst, 1) << scale << "x";

        // Later, nothing having changed: nothing to draw or show.
        EXPECT_FALSE(pass(100050)) << scale << "x";
        // Nothing was presented, so no paint may have arrived.
        EXPECT_EQ(counter.paints, afterFirst) << scale << "x";

        // One cell changed: shown, and shown right.
        state.CurrentMap.Tile.at(2, 1).Ground = 8;
        EXPECT_TRUE(pass(100100)) << scale << "x";
        EXPECT_GT(counter.paints, afterFirst) << scale << "x";
        // Cell (2, 1) starts at (64, 32) in map pixels, so at x 64 * scale and y 32 * scale on
        // screen; ground 8 is sheet cell (1, 1).
        EXPECT_EQ(Px(view.grab().toImage().convertToFormat(QImage::Format_RGB32), 64 * scale, 32 * scale),
                  TileColour(1, 1))
            << scale << "x";
        // The ground is reset so the next scale starts from the same map.
        state.CurrentMap.Tile.at(2, 1).Ground = 0;
    }
}

TEST(MapViewInput, ReportsPressesAndDragsInMapPixels) {
    MapView view;
    view.resize(1024, 768);
    std::vector<Press> presses;
    std::vector<Press> moves;
    view.SetPressHandler([&](int x, int y, Qt::MouseButton b, Qt::KeyboardModifiers) {
        presses.push_back({x, y, b});
    });
    view.SetMoveHandler([&](int x, int y, Qt::MouseButtons b) {
        moves.push_back({x, y, b.testFlag(Qt::LeftButton) ? Qt::LeftButton : Qt::NoButton});
    });
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    // At 1024 by 768 the scale is 2, so (201, 101) maps to (100, 50) with the remainder dropped.
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(201, 101));
    QTest::mouseMove(&view, QPoint(300, 40));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(300, 40));
    // The bottom-right widget pixel maps to the last map pixel, (511, 383).
    QTest::mousePress(&view, Qt::RightButton, {}, QPoint(1023, 767));
    QTest::mouseRelease(&view, Qt::RightButton, {}, QPoint(1023, 767));
    EXPECT_EQ(presses, (std::vector<Press>{{100, 50, Qt::LeftButton}, {511, 383, Qt::RightButton}}));
    ASSERT_FALSE(moves.empty());
    // A move with the left button held maps (300, 40) to (150, 20).
    EXPECT_EQ(moves.front(), (Press{150, 20, Qt::LeftButton}));

    int x = 0, y = 0;
    // At 600 by 400 the scale is 1 and the picture covers only x 0 to 511, so x 550 is outside it.
    view.resize(600, 400); // scale 1: the strip beside the picture is not the map
    EXPECT_FALSE(view.ToMapPixel(QPoint(550, 10), x, y));
    EXPECT_FALSE(view.ToMapPixel(QPoint(-1, 10), x, y));
    EXPECT_TRUE(view.ToMapPixel(QPoint(511, 383), x, y));
    EXPECT_EQ(x, 511);
    EXPECT_EQ(y, 383);
    // Clicks do not give the view focus, because its focus policy is NoFocus.
    EXPECT_FALSE(view.hasFocus());
}

TEST(MapViewInput, PaintsBlackWithoutAFrame) {
    MapView view;
    view.resize(512, 384);
    // No source was ever set, so nothing but the black background is painted.
    const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(Px(shown, 100, 100), kBlack);
}

} // namespace
} // namespace corvel::test
