#include "windows/GameDialog.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "render/MapView.h"
#include "shell/Captions.h"
#include "shell/FrontEndArt.h"

namespace corvel {

namespace {
constexpr int kGap = 6;

// The map view of the game window a dialog opens from, in screen coordinates;
// empty when it opens from elsewhere.
QRect MapViewOnScreen(const QWidget* from) {
    if (!from) return {};
    const QWidget* top = from->window();
    const auto* view = top->findChild<const MapView*>(QStringLiteral("picScreen"));
    if (!view) return {};
    return QRect(view->mapToGlobal(QPoint(0, 0)), view->size());
}
} // namespace

GameDialog::GameDialog(QWidget* parent, const QString& objectName, QSize size, const QString& purpose)
    : QDialog(parent) {
    setObjectName(objectName);
    setAccessibleDescription(purpose);
    setWindowTitle(kCaptionGame);
    setFixedSize(size);
    setModal(true);
    setStyleSheet(ParchmentControlStyle() +
                  QStringLiteral("QLabel { font-family: 'URW Bookman'; font-size: 15px; }"));
}

void GameDialog::AddHeading(const QString& text) {
    auto* ribbon = new ArtPicture(QStringLiteral("picHeading"), ArtPicture::Kind::Ribbon, text, this);
    ribbon->setGeometry(40, 18, width() - 80, 46);
}

void GameDialog::MoveAside() {
    const QWidget* from = parentWidget();
    if (!from) return;
    const QRect avoid = MapViewOnScreen(from);
    const QRect beside = from->window()->frameGeometry();
    const QScreen* screen = from->screen() ? from->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 14, 1 << 14);
    // A window opened from another dialog sits on top of it, a little down and right.
    const bool fromDialog = qobject_cast<const QDialog*>(from->window()) != nullptr;
    QPoint at = fromDialog ? from->window()->pos() + QPoint(24, 24) : PlaceAside(size(), beside, avoid, area);
    if (fromDialog && (!area.contains(QRect(at, size())) || QRect(at, size()).intersects(avoid)))
        at = PlaceAside(size(), beside, avoid, area);
    move(at);
}

void GameDialog::RunModal() {
    MoveAside();
    exec();
    // Without a window manager nobody hands the keys back to the window it
    // opened from, and the game (or the dialog below) would stay deaf to them.
    if (QWidget* back = parentWidget(); back && back->window()->isVisible()) back->window()->activateWindow();
}

void GameDialog::ShowModeless() {
    setModal(false);
    MoveAside();
    show();
    raise();
    activateWindow();
}

void GameDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintFramedParchment(p, rect());
}

QPoint PlaceAside(QSize size, const QRect& beside, const QRect& avoid, const QRect& screen) {
    const int top = avoid.isEmpty() ? beside.top() : avoid.top();
    const QPoint candidates[] = {
        {beside.right() + 1 + kGap, top},
        {beside.left() - kGap - size.width(), top},
        {avoid.isEmpty() ? beside.left() : avoid.left(),
         (avoid.isEmpty() ? beside.bottom() : avoid.bottom()) + 1 + kGap},
    };
    for (const QPoint& at : candidates) {
        const QRect r(at, size);
        if (screen.contains(r) && !r.intersects(avoid)) return at;
    }
    const QPoint below = candidates[2];
    return QPoint(
        std::clamp(below.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - size.width())),
        std::clamp(below.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height())));
}

} // namespace corvel
