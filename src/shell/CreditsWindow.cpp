/*
 * Builds the fixed credits window. It has a ribbon heading, a close mark in the corner, a column
 * of heading and name rows from a fixed table, and two centred thank-you lines. Rows are placed
 * top down from a running y. The owner wires the close mark.
 */
#include "shell/CreditsWindow.h"

#include <QLabel>

namespace corvel {

namespace {
// Adds vertical centring and word wrap to whatever horizontal alignment the caller gives.
QLabel* Line(QWidget* parent, const QString& text, QRect geometry, QFont font, Qt::Alignment align) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setGeometry(geometry);
    label->setAlignment(align | Qt::AlignVCenter);
    label->setWordWrap(true);
    return label;
}
} // namespace

CreditsWindow::CreditsWindow()
    : FrontEndWindow(QStringLiteral("frmCredits"), QSize(520, 500), QStringLiteral("Credits")) {
    auto* heading =
        new ArtPicture(QStringLiteral("Picture1"), ArtPicture::Kind::Ribbon, QStringLiteral("Credits"), this);
    heading->setGeometry(90, 30, 340, 56);

    lbX = new PictureButton(QStringLiteral("lbX"), QStringLiteral("Close credits"), this,
                            PictureButton::Shape::CloseMark);
    lbX->setGeometry(462, 24, 34, 34);

    struct Credit {
        const char* heading;
        const char* names;
    };
    const Credit credits[] = {
        {"Created by:", "Aldren Voss"}, {"Programmer:", "Aldren Voss"},
        {"Owner:", "Merrin Thale"},     {"Artwork:", ""},
        {"GUI Art", "Sable Renwick"},   {"Tile/Sprite Art:", "Jory Calder, Wren Ashdown"},
        {"Version:", "1.0 ALPHA"},
    };
    int y = 104;
    for (const Credit& c : credits) {
        // The two art sub-headings are indented 20 pixels further than the other headings.
        const bool sub = QLatin1String(c.heading) == QLatin1String("GUI Art") ||
                         QLatin1String(c.heading) == QLatin1String("Tile/Sprite Art:");
        Line(this, QLatin1String(c.heading), QRect(sub ? 70 : 50, y, 170, 28), ArtTextFont(15, true),
             Qt::AlignRight);
        // An empty names string, as for the Artwork heading, gives a heading with no name label
        // beside it.
        if (*c.names)
            Line(this, QLatin1String(c.names), QRect(256, y, 220, 28), ArtTextFont(15), Qt::AlignLeft);
        // Each row takes 32 pixels. The seven rows end at y = 104 + 7×32 = 328. The 14-pixel gap
        // puts the first thank-you line at 342 and the second at 402.
        y += 32;
    }
    y += 14;
    Line(this, QStringLiteral("Special thanks to everybody who donated time to make this game possible!"),
         QRect(50, y, 420, 52), ArtTextFont(14), Qt::AlignCenter);
    y += 60;
    Line(this,
         QStringLiteral(
             "An extra special thanks go out to the players of Corvel, for putting up with the testing "
             "periods."),
         QRect(50, y, 420, 52), ArtTextFont(14), Qt::AlignCenter);

    // With focus on the close mark, the keyboard can leave the window straight away.
    lbX->setFocus();
}

} // namespace corvel
