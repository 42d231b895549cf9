/*
 * Draws the whole front-end look in code: a wooden frame around parchment, red ribbon headings and
 * a dusk landscape. It also supplies two fonts and the style sheet for input controls.
 * PictureButton and ArtPicture are widgets whose paintEvent calls these painters. FrontEndWindow
 * is the base of the account, character and credits windows. It gives them a fixed size, the game
 * caption, the style sheet and a parchment background, and it turns close or Escape into
 * closeRequested instead of closing. All patterns come from fixed formulas, so repeated paints
 * give the same picture.
 */
#include "shell/FrontEndArt.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "shell/Captions.h"

namespace corvel {

namespace {
// Light, middle and dark gold are shared by the frame trim, the studs, the ribbon rules and the
// button borders.
const QColor kFrameGoldLight(240, 210, 130);
const QColor kFrameGold(201, 162, 78);
const QColor kFrameGoldDark(122, 88, 34);
const QColor kInk(59, 35, 15);

// Fine grain lines across a wooden surface; fixed, so every paint looks the same.
void PaintWoodGrain(QPainter& p, const QRect& area) {
    p.save();
    p.setClipRect(area);
    // Draws one grain line every 5 pixels. Its alpha is 18 + (i×37) mod 23, which stays between 18
    // and 40. For example, i = 5 gives 18 + 185 mod 23 = 19.
    for (int i = 0; i < area.height(); i += 5) {
        const int alpha = 18 + (i * 37) % 23;
        p.setPen(QPen(QColor(20, 10, 4, alpha), 1));
        QPainterPath line;
        const double y = area.top() + i;
        line.moveTo(area.left(), y);
        for (int x = 0; x <= area.width(); x += 16) {
            // Each line wanders up to 1.6 pixels either side. The phase shifts with i, so
            // neighbouring lines do not move in step.
            line.lineTo(area.left() + x, y + 1.6 * std::sin((x + i * 7) / 37.0));
        }
        p.drawPath(line);
    }
    p.restore();
}

void PaintCornerStud(QPainter& p, QPointF at) {
    // The gradient centre is offset 1.5 pixels up and to the left, which lights the stud from the
    // top left.
    QRadialGradient g(at - QPointF(1.5, 1.5), 6);
    g.setColorAt(0, kFrameGoldLight);
    g.setColorAt(1, kFrameGoldDark);
    p.setPen(QPen(QColor(40, 24, 8), 1));
    p.setBrush(g);
    p.drawEllipse(at, 5, 5);
}
} // namespace

QFont ArtTitleFont(int pixelSize) {
    QFont f(QStringLiteral("Z003"));
    f.setStyleHint(QFont::Serif);
    f.setPixelSize(pixelSize);
    return f;
}

QFont ArtTextFont(int pixelSize, bool bold) {
    QFont f(QStringLiteral("URW Bookman"));
    f.setStyleHint(QFont::Serif);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// Paints three layers from the outside in. First the wood fill with grain covers the whole area,
// then a gold trim is drawn 7.5 pixels in, then a parchment sheet 14 pixels in. Stains, an inner
// rule and studs on the trim corners follow.
void PaintFramedParchment(QPainter& p, const QRect& area) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wood(area.topLeft(), area.bottomRight());
    wood.setColorAt(0, QColor(92, 56, 30));
    wood.setColorAt(0.5, QColor(70, 40, 20));
    wood.setColorAt(1, QColor(43, 23, 11));
    p.fillRect(area, wood);
    PaintWoodGrain(p, area);

    const QRectF trim = QRectF(area).adjusted(7.5, 7.5, -7.5, -7.5);
    QLinearGradient gold(trim.topLeft(), trim.bottomRight());
    gold.setColorAt(0, kFrameGoldLight);
    gold.setColorAt(0.5, kFrameGold);
    gold.setColorAt(1, kFrameGoldDark);
    p.setPen(QPen(QBrush(gold), 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(trim, 6, 6);

    const QRectF sheet = QRectF(area).adjusted(14, 14, -14, -14);
    // The radius is 0.65 of the larger side. For a 480×390 window the sheet is 452×362, so the
    // radius is about 294. That is just past the sheet's half-diagonal of about 290, so the
    // corners come close to the darkest stop.
    QRadialGradient parchment(sheet.center(), std::max(sheet.width(), sheet.height()) * 0.65);
    parchment.setColorAt(0, QColor(246, 232, 194));
    parchment.setColorAt(0.7, QColor(232, 210, 160));
    parchment.setColorAt(1, QColor(196, 160, 104));
    p.setPen(Qt::NoPen);
    p.setBrush(parchment);
    p.drawRoundedRect(sheet, 4, 4);

    // Age stains, placed by a fixed pattern.
    for (int i = 0; i < 5; ++i) {
        // Stain centres run across at 15, 34, 53, 72 and 91 percent of the width. (i×3) mod 4
        // gives 0, 3, 2, 1, 0, so the heights are 20, 51, about 41, about 30 and 20 percent.
        const QPointF c(sheet.left() + sheet.width() * (0.15 + 0.19 * i),
                        sheet.top() + sheet.height() * (0.2 + 0.31 * ((i * 3) % 4) / 3.0));
        QRadialGradient stain(c, 40 + 9 * i);
        stain.setColorAt(0, QColor(160, 120, 60, 26));
        stain.setColorAt(1, QColor(160, 120, 60, 0));
        p.setBrush(stain);
        // The stains grow with i, from 40 by 30 up to 76 by 58 pixels. Their alpha fades from 26
        // to 0 at the rim.
        p.drawEllipse(c, 40.0 + 9 * i, 30.0 + 7 * i);
    }
    p.setPen(QPen(QColor(122, 88, 34, 150), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(sheet.adjusted(6, 6, -6, -6), 3, 3);

    for (const QPointF& at : {trim.topLeft(), trim.topRight(), trim.bottomLeft(), trim.bottomRight()}) {
        PaintCornerStud(p, at);
    }
    p.restore();
}

void PaintRibbon(QPainter& p, const QRect& area, const QString& text) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(area);
    // The tail is 28 pixels or one eighth of the width, whichever is smaller. For the 360-wide
    // heading, 360/8 = 45, so it is 28.
    const double tail = std::min(28.0, r.width() / 8);
    // The inset is 18 percent of the height, about 10 pixels for a 56-pixel ribbon. The tails
    // start two insets down and reach the bottom, while the band stops one inset short of the
    // bottom, so the tails show below it.
    const double inset = r.height() * 0.18;
    // Tails behind the band, notched.
    QPainterPath tails;
    for (int side = 0; side < 2; ++side) {
        const double x0 = side == 0 ? r.left() : r.right();
        const double dir = side == 0 ? 1 : -1;
        tails.moveTo(x0, r.top() + inset * 2);
        // Each tail reaches 10 pixels past the band's edge. That overlap is covered when the band
        // is painted afterwards.
        tails.lineTo(x0 + dir * (tail + 10), r.top() + inset * 2);
        tails.lineTo(x0 + dir * (tail + 10), r.bottom());
        tails.lineTo(x0, r.bottom());
        // The notch point is half a tail in from the outer edge, midway down the tail.
        tails.lineTo(x0 + dir * tail * 0.5, (r.top() + inset * 2 + r.bottom()) / 2);
        tails.closeSubpath();
    }
    p.setPen(QPen(QColor(50, 8, 8), 1));
    p.setBrush(QColor(104, 18, 18));
    p.drawPath(tails);

    const QRectF band(r.left() + tail, r.top(), r.width() - 2 * tail, r.height() - inset);
    QLinearGradient red(band.topLeft(), band.bottomLeft());
    red.setColorAt(0, QColor(176, 40, 36));
    red.setColorAt(0.55, QColor(140, 24, 22));
    red.setColorAt(1, QColor(92, 12, 12));
    p.setBrush(red);
    p.setPen(QPen(QColor(50, 8, 8), 1));
    p.drawRect(band);
    p.setPen(QPen(kFrameGold, 1.5));
    p.drawLine(band.topLeft() + QPointF(0, 4), band.topRight() + QPointF(0, 4));
    p.drawLine(band.bottomLeft() - QPointF(0, 4), band.bottomRight() - QPointF(0, 4));

    // The title is 62 percent of the band height. A 56-pixel ribbon has a band of about 46 pixels,
    // giving a 28-pixel font.
    p.setFont(ArtTitleFont(static_cast<int>(band.height() * 0.62)));
    p.setPen(QColor(30, 4, 4, 200));
    p.drawText(band.translated(1.5, 1.5), Qt::AlignCenter, text);
    p.setPen(QColor(250, 228, 160));
    p.drawText(band, Qt::AlignCenter, text);
    p.restore();
}

void PaintDuskScene(QPainter& p, const QRect& area, bool withTitle) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(area);
    QPainterPath frame;
    // The frame is inset 1 pixel and used as a clip, so sky, hills and keep stay inside the
    // rounded corners. The same path is stroked again at the end as the gold border.
    frame.addRoundedRect(r.adjusted(1, 1, -1, -1), 6, 6);
    p.setClipPath(frame);

    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(22, 20, 54));
    sky.setColorAt(0.45, QColor(84, 52, 104));
    sky.setColorAt(0.78, QColor(214, 124, 84));
    sky.setColorAt(1, QColor(244, 186, 112));
    p.fillRect(r, sky);

    p.setPen(Qt::NoPen);
    for (int i = 0; i < 40; ++i) {
        // The 40 stars are spread by fmod across the full width and kept in the top 40 percent of
        // the height. Their alpha runs from 90 to 239 and their radius from 0.9 to 1.5.
        const double x = r.left() + std::fmod(i * 97.3, r.width());
        const double y = r.top() + std::fmod(i * 41.7, r.height() * 0.4);
        p.setBrush(QColor(255, 250, 230, 90 + (i * 53) % 150));
        p.drawEllipse(QPointF(x, y), 0.9 + (i % 3) * 0.3, 0.9 + (i % 3) * 0.3);
    }

    // The moon sits 80 percent across and 26 percent down. Its radius is 11 percent of the height,
    // and its glow fades out at 3.2 times that radius.
    const QPointF moon(r.left() + r.width() * 0.8, r.top() + r.height() * 0.26);
    const double moonR = r.height() * 0.11;
    QRadialGradient glow(moon, moonR * 3.2);
    glow.setColorAt(0, QColor(255, 244, 210, 120));
    glow.setColorAt(1, QColor(255, 244, 210, 0));
    p.setBrush(glow);
    p.drawEllipse(moon, moonR * 3.2, moonR * 3.2);
    p.setBrush(QColor(246, 238, 210));
    p.drawEllipse(moon, moonR, moonR);

    // Builds a ridge from points every 8 pixels to just past the right edge. The height mixes two
    // sine waves, the second at 2.7 times the frequency and 0.4 times the amplitude. The shape is
    // closed along the bottom.
    auto hills = [&](double base, double amp, double freq, double phase, const QColor& colour) {
        QPainterPath path;
        path.moveTo(r.left(), r.bottom());
        for (double x = 0; x <= r.width() + 8; x += 8) {
            const double y = r.top() + r.height() * base - amp * std::sin(x * freq + phase) -
                             amp * 0.4 * std::sin(x * freq * 2.7 + phase * 2);
            path.lineTo(r.left() + x, y);
        }
        path.lineTo(r.right(), r.bottom());
        path.closeSubpath();
        p.setBrush(colour);
        p.drawPath(path);
    };
    hills(0.74, r.height() * 0.08, 0.013, 0.6, QColor(76, 48, 86));
    // The order gives depth: the lighter far ridge first, the darker near ridge next, then the
    // keep, and finally the foreground ridge at 95 percent, which covers the keep's foot.
    hills(0.84, r.height() * 0.06, 0.021, 2.1, QColor(44, 28, 52));

    // A keep on the near hill, windows lit.
    const double unit = r.height() / 24.0;
    const double kx = r.left() + r.width() * 0.16;
    const double ky = r.top() + r.height() * 0.80;
    QPainterPath keep;
    keep.addRect(kx, ky - 6 * unit, 9 * unit, 6 * unit);
    keep.addRect(kx + 2.5 * unit, ky - 11 * unit, 4 * unit, 5 * unit);
    // Adds the battlements: five merlons every 2 units on the body and three every 1.5 units on
    // the tower.
    for (int i = 0; i < 5; ++i) keep.addRect(kx + i * 2 * unit, ky - 7 * unit, unit, unit);
    for (int i = 0; i < 3; ++i) keep.addRect(kx + 2.5 * unit + i * 1.5 * unit, ky - 12 * unit, unit, unit);
    // Winding fill makes the overlapping rectangles paint as one solid shape. The default odd-even
    // rule would leave holes where they overlap.
    keep.setFillRule(Qt::WindingFill);
    p.setBrush(QColor(22, 14, 26));
    p.drawPath(keep);
    p.setBrush(QColor(255, 196, 96));
    p.drawRect(QRectF(kx + 4.2 * unit, ky - 9.5 * unit, 0.7 * unit, 1.2 * unit));
    p.drawRect(QRectF(kx + 1.5 * unit, ky - 4 * unit, 0.7 * unit, 1.1 * unit));
    p.drawRect(QRectF(kx + 6.5 * unit, ky - 4 * unit, 0.7 * unit, 1.1 * unit));
    hills(0.95, r.height() * 0.03, 0.03, 4.0, QColor(20, 12, 22));

    if (withTitle) {
        const QString title = QStringLiteral("Corvel");
        QPainterPath text;
        const QFont font = ArtTitleFont(static_cast<int>(r.height() * 0.36));
        // The text is laid out at the origin, then moved so its bounding box is centred across the
        // scene with its middle 42 percent down.
        text.addText(0, 0, font, title);
        const QRectF box = text.boundingRect();
        const QPointF at(r.center().x() - box.center().x(), r.top() + r.height() * 0.42 - box.center().y());
        text.translate(at);
        QLinearGradient gold(text.boundingRect().topLeft(), text.boundingRect().bottomLeft());
        gold.setColorAt(0, QColor(255, 236, 170));
        gold.setColorAt(0.5, kFrameGold);
        gold.setColorAt(1, QColor(150, 100, 36));
        p.setBrush(QColor(0, 0, 0, 120));
        p.drawPath(text.translated(3, 3));
        p.setPen(QPen(QColor(60, 30, 8), 1.5));
        p.setBrush(gold);
        p.drawPath(text);
        p.setPen(QColor(250, 230, 190));
        p.setFont(ArtTextFont(static_cast<int>(r.height() * 0.08), true));
        p.drawText(QRectF(r.left(), r.top() + r.height() * 0.6, r.width(), r.height() * 0.12),
                   Qt::AlignCenter, QStringLiteral("~  Duskmoor  ~"));
    }
    // Clipping is switched off so the border pen is not cut in half by the clip path.
    p.setClipping(false);
    p.setPen(QPen(kFrameGold, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(frame);
    p.restore();
}

QString ParchmentControlStyle() {
    return QStringLiteral(
        "QLineEdit { background: #fbf1d6; color: #3b230f; border: 2px solid #8a6424; border-radius: 4px;"
        " padding: 3px 6px; font-family: 'URW Bookman'; font-size: 15px; selection-background-color: #8a3b1c;"
        " selection-color: #fbf1d6; lineedit-password-character: 42; }"
        "QLineEdit:focus { border: 2px solid #e0a81e; background: #fffaf0; }"
        "QListWidget { background: #fbf1d6; color: #3b230f; border: 2px solid #8a6424; border-radius: 4px;"
        " font-family: 'URW Bookman'; font-size: 15px; outline: 0; }"
        "QListWidget::item { padding: 7px 8px; border-bottom: 1px solid #e0cda0; }"
        "QListWidget::item:selected { background: #7a2e14; color: #fbe9b8; }"
        "QListWidget:focus { border: 2px solid #e0a81e; }"
        "QComboBox { background: #fbf1d6; color: #3b230f; border: 2px solid #8a6424; border-radius: 4px;"
        " padding: 3px 8px; font-family: 'URW Bookman'; font-size: 15px; }"
        "QComboBox:focus { border: 2px solid #e0a81e; }"
        "QComboBox QAbstractItemView { background: #fbf1d6; color: #3b230f; selection-background-color: "
        "#7a2e14;"
        " selection-color: #fbe9b8; }"
        "QRadioButton { color: #3b230f; font-family: 'URW Bookman'; font-size: 15px; spacing: 6px; }"
        "QRadioButton:focus { color: #7a2e14; text-decoration: underline; }"
        "QLabel { color: #3b230f; }");
}

// The caption becomes visible text only for the Plaque shape. A CloseMark keeps it only as its
// accessible name.
PictureButton::PictureButton(const QString& objectName, const QString& caption, QWidget* parent, Shape shape)
    : QAbstractButton(parent), shape_(shape) {
    setObjectName(objectName);
    if (shape_ == Shape::Plaque) setText(caption);
    setAccessibleName(caption);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // With hover tracking on, the button repaints as the mouse enters and leaves, so the hover
    // colours in paintEvent take effect.
    setAttribute(Qt::WA_Hover);
}

QSize PictureButton::sizeHint() const {
    return shape_ == Shape::Plaque ? QSize(200, 40) : QSize(30, 30);
}

// Return and Enter click the button, in addition to the keys QAbstractButton already handles.
// Accepting the event keeps it from reaching the window.
void PictureButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// The body is inset 3 pixels. The 5-pixel focus ring is stroked on that same outline, so it
// spreads outside the body. A pressed button takes its colour over hover or focus.
void PictureButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool down = isDown();
    const bool hover = underMouse();
    const bool focus = hasFocus();
    const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);

    if (focus) {
        p.setPen(QPen(QColor(255, 214, 96, 170), 5));
        p.setBrush(Qt::NoBrush);
        if (shape_ == Shape::Plaque) {
            p.drawRoundedRect(r, 9, 9);
        } else {
            p.drawEllipse(r);
        }
    }
    QLinearGradient wood(r.topLeft(), r.bottomLeft());
    if (down) {
        wood.setColorAt(0, QColor(58, 32, 14));
        wood.setColorAt(1, QColor(96, 58, 30));
    } else if (hover || focus) {
        wood.setColorAt(0, QColor(152, 98, 52));
        wood.setColorAt(1, QColor(92, 54, 24));
    } else {
        wood.setColorAt(0, QColor(126, 78, 40));
        wood.setColorAt(1, QColor(72, 40, 18));
    }
    // Setting the stops at 0 and 1 again replaces the colours chosen above, so a disabled button
    // always looks grey.
    if (!isEnabled()) {
        wood.setColorAt(0, QColor(110, 100, 90));
        wood.setColorAt(1, QColor(80, 72, 64));
    }
    p.setPen(QPen(focus ? QColor(255, 226, 130) : kFrameGold, 2));
    p.setBrush(wood);

    if (shape_ == Shape::CloseMark) {
        p.drawEllipse(r);
        const QRectF x = r.adjusted(r.width() * 0.3, r.height() * 0.3, -r.width() * 0.3, -r.height() * 0.3);
        p.setPen(QPen(kFrameGoldLight, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(x.topLeft(), x.bottomRight());
        p.drawLine(x.topRight(), x.bottomLeft());
        // The close mark returns here, with no studs and no text.
        return;
    }
    p.drawRoundedRect(r, 8, 8);
    p.setPen(QPen(QColor(255, 230, 170, 60), 1));
    p.drawLine(QPointF(r.left() + 8, r.top() + 3), QPointF(r.right() - 8, r.top() + 3));
    for (const double x : {r.left() + 9, r.right() - 9}) PaintCornerStud(p, QPointF(x, r.center().y()));

    // A pressed button shifts its text 1 pixel down and right. The 16-pixel margins keep the text
    // clear of the studs 9 pixels in.
    const QRectF textArea = r.translated(down ? 1 : 0, down ? 1 : 0).adjusted(16, 0, -16, 0);
    // The font is 42 percent of the inner height, clamped to 11 through 18 pixels. A 44-pixel
    // button has an inner height of 38, which gives 15 pixels.
    p.setFont(ArtTextFont(std::clamp(static_cast<int>(r.height() * 0.42), 11, 18), true));
    p.setPen(QColor(20, 8, 2, 200));
    p.drawText(textArea.translated(1, 1), Qt::AlignCenter, text());
    p.setPen(isEnabled() ? QColor(250, 224, 150) : QColor(200, 196, 190));
    p.drawText(textArea, Qt::AlignCenter, text());
}

ArtPicture::ArtPicture(const QString& objectName, Kind kind, const QString& text, QWidget* parent)
    : QWidget(parent), kind_(kind), text_(text) {
    setObjectName(objectName);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(text);
}

void ArtPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (kind_ == Kind::Ribbon) {
        PaintRibbon(p, rect(), text_);
    } else {
        // Both dusk kinds arrive here. Only DuskSceneWithTitle draws the title.
        PaintDuskScene(p, rect(), kind_ == Kind::DuskSceneWithTitle);
    }
}

FrontEndWindow::FrontEndWindow(const QString& objectName, QSize size, const QString& purpose) {
    setObjectName(objectName);
    setAccessibleDescription(purpose);
    setWindowTitle(kCaptionGame);
    setFixedSize(size);
    setStyleSheet(ParchmentControlStyle());
}

void FrontEndWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintFramedParchment(p, rect());
}

void FrontEndWindow::closeEvent(QCloseEvent* event) {
    // The window stays open. The owner decides what closing means through closeRequested.
    event->ignore();
    emit closeRequested();
}

void FrontEndWindow::keyPressEvent(QKeyEvent* event) {
    // Escape acts like close only when escapeCloses_ is set. Otherwise it goes on to QWidget as
    // usual.
    if (event->key() == Qt::Key_Escape && escapeCloses_) {
        event->accept();
        emit closeRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace corvel
