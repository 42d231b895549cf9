/*
 * Builds the training dialog: a dummy picture painted in code, a question, a combo box of
 * statistics filled from TrainingLines, and Train and Cancel buttons. Each Train click sends one
 * SendUseStatPoint carrying the combo's index, so the order of TrainingLines decides which index
 * each statistic sends. The dialog stays open for more clicks. The picture class is reachable only
 * from this file.
 */
#include "windows/TrainingWindow.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "net/ItemSenders.h"
#include "platform/QtText.h"
#include "shell/Client.h"
#include "windows/ListLines.h"

namespace corvel {

namespace {

// A straw training dummy on its post before a target, drawn in code.
class TrainingPicture final : public QWidget {
public:
    explicit TrainingPicture(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("picTraining"));
        setAccessibleName(QStringLiteral("A training dummy before a target"));
        // Kept out of the tab chain, which runs from the combo box to the buttons.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by 2 pixels so the 2-pixel frame drawn last stays inside the widget.
        const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
        QPainterPath frame;
        frame.addRoundedRect(r, 6, 6);
        // Everything painted until clipping is switched off stays within the rounded frame.
        p.setClipPath(frame);
        // With stops at 0.6 and 0.61 the gradient breaks sharply at 60% of the height into green
        // below.
        QLinearGradient yard(r.topLeft(), r.bottomLeft());
        yard.setColorAt(0, QColor(84, 52, 104));
        yard.setColorAt(0.6, QColor(214, 124, 84));
        yard.setColorAt(0.61, QColor(96, 120, 58));
        yard.setColorAt(1, QColor(58, 78, 34));
        p.fillRect(r, yard);

        // All shapes scale with u, a twentieth of the width: the 120-pixel widget gives r 116
        // wide, so u is 5.8 and the base sits 11.6 pixels above r's bottom.
        const double u = r.width() / 20.0;
        const QPointF base(r.center().x(), r.bottom() - 2 * u);
        // The target behind, to the right.
        const QPointF target(r.right() - 4.5 * u, r.top() + 0.42 * r.height());
        for (int ring = 0; ring < 4; ++ring) {
            p.setPen(Qt::NoPen);
            p.setBrush(ring % 2 == 0 ? QColor(236, 222, 190) : QColor(168, 36, 30));
            // Radii shrink by 0.9u per ring, from 3.6u down to 0.9u (20.88 to 5.22 pixels at u =
            // 5.8), alternating pale and red, each drawn over the centre of the last.
            p.drawEllipse(target, 3.6 * u - ring * 0.9 * u, 3.6 * u - ring * 0.9 * u);
        }
        // The post and the cross-bar.
        p.setBrush(QColor(92, 56, 30));
        p.setPen(QPen(QColor(40, 22, 8), 1));
        p.drawRect(QRectF(base.x() - 0.6 * u, base.y() - 15 * u, 1.2 * u, 15 * u));
        p.drawRect(QRectF(base.x() - 5.5 * u, base.y() - 11.5 * u, 11 * u, 1.1 * u));
        // Straw body and head.
        QRadialGradient straw(QPointF(base.x() - u, base.y() - 9 * u), 5 * u);
        straw.setColorAt(0, QColor(246, 214, 120));
        straw.setColorAt(1, QColor(182, 138, 52));
        p.setBrush(straw);
        // Drawn after the post and bar, so the body covers their middle.
        p.drawRoundedRect(QRectF(base.x() - 3 * u, base.y() - 11 * u, 6 * u, 7 * u), 2 * u, 2 * u);
        p.drawEllipse(QPointF(base.x(), base.y() - 13.2 * u), 2 * u, 2 * u);
        p.setPen(QPen(QColor(122, 82, 30), 1.2));
        p.drawLine(QPointF(base.x() - 3 * u, base.y() - 8 * u), QPointF(base.x() + 3 * u, base.y() - 8 * u));
        p.drawLine(QPointF(base.x() - 3 * u, base.y() - 6 * u), QPointF(base.x() + 3 * u, base.y() - 6 * u));
        // Off again so the whole width of the frame's pen shows.
        p.setClipping(false);
        p.setPen(QPen(QColor(201, 162, 78), 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(frame);
    }
};

} // namespace

TrainingWindow::TrainingWindow(Client& client, QWidget* parent)
    : GameDialog(parent, QStringLiteral("frmTraining"), QSize(460, 280), QStringLiteral("Training")),
      client_(client) {
    AddHeading(QStringLiteral("Training"));
    picTraining = new TrainingPicture(this);
    picTraining->setGeometry(34, 76, 120, 168);

    const QString question = QStringLiteral("What stat would you like to train?");
    auto* label = new QLabel(question, this);
    label->setWordWrap(true);
    label->setGeometry(172, 76, 250, 48);

    cmbStat = new QComboBox(this);
    cmbStat->setObjectName(QStringLiteral("cmbStat"));
    cmbStat->setAccessibleName(question);
    for (const std::string& line : TrainingLines()) cmbStat->addItem(FromWire(line));
    cmbStat->setCurrentIndex(0);
    cmbStat->setGeometry(172, 132, 250, 36);
    label->setBuddy(cmbStat);

    picTrain = new PictureButton(QStringLiteral("picTrain"), QStringLiteral("Train"), this);
    picTrain->setGeometry(172, 196, 122, 44);
    picCancel = new PictureButton(QStringLiteral("picCancel"), QStringLiteral("Cancel"), this);
    picCancel->setGeometry(300, 196, 122, 44);
    // Each click sends one point for the current index; std::max turns the -1 an empty combo box
    // reports into 0.
    connect(picTrain, &QAbstractButton::clicked, this,
            [this] { SendUseStatPoint(client_, std::max(0, cmbStat->currentIndex())); });
    connect(picCancel, &QAbstractButton::clicked, this, &QDialog::reject);

    setTabOrder(cmbStat, picTrain);
    setTabOrder(picTrain, picCancel);
    cmbStat->setFocus();
}

} // namespace corvel
