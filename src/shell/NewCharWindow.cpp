/*
 * Lays out the new-character form on fixed coordinates: a dusk strip under a ribbon heading, the
 * name box, the class list, the sex choice, a grid of seven class values over a painted inset, and
 * the add and cancel plaques. The class list and the value labels are filled from outside through
 * setClasses and showClassValues, and changing the class calls classSelected. Closing the window
 * from its frame clicks Cancel.
 */
#include "shell/NewCharWindow.h"

#include <QButtonGroup>
#include <QPainter>

#include "model/Limits.h"

namespace corvel {

namespace {
// Object names and captions of the value labels, index for index in the HP, MP, SP, STR, DEF,
// SPEED, MAGI order that ClassValueTexts returns.
constexpr std::array<const char*, 7> kValueNames = {"lblHP",  "lblMP",    "lblSP",  "lblSTR",
                                                    "lblDEF", "lblSPEED", "lblMAGI"};
constexpr std::array<const char*, 7> kValueCaptions = {"HP", "MP", "SP", "STR", "DEF", "SPEED", "MAGI"};

// Right-aligned so each caption ends just before its control: a label at x 40 and 100 wide ends at
// 140, and the controls start at 156.
QLabel* CaptionLabel(QWidget* parent, const QString& text, QRect geometry) {
    auto* label = new QLabel(text, parent);
    label->setFont(ArtTextFont(16, true));
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
    return label;
}
} // namespace

NewCharWindow::NewCharWindow()
    : FrontEndWindow(QStringLiteral("frmNewChar"), QSize(520, 510), QStringLiteral("New character")) {
    auto* scene = new ArtPicture(QStringLiteral("Picture1"), ArtPicture::Kind::DuskScene,
                                 QStringLiteral("A keep under the moon at dusk"), this);
    scene->setGeometry(28, 28, 464, 80);
    auto* heading = new ArtPicture(QStringLiteral("picNewAccount"), ArtPicture::Kind::Ribbon,
                                   QStringLiteral("New Character"), this);
    // The ribbon is created after the scene, so as the later sibling it draws on top where it
    // overlaps the bottom of the strip (y 82 to 108).
    heading->setGeometry(90, 82, 340, 52);

    auto* nameCaption = CaptionLabel(this, QStringLiteral("Name"), QRect(40, 148, 100, 32));
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setMaxLength(NAME_LENGTH);
    txtName->setAccessibleName(QStringLiteral("Name"));
    txtName->setGeometry(156, 148, 300, 34);
    nameCaption->setBuddy(txtName);

    auto* classCaption = CaptionLabel(this, QStringLiteral("Class"), QRect(40, 192, 100, 32));
    cmbClass = new QComboBox(this);
    cmbClass->setObjectName(QStringLiteral("cmbClass"));
    cmbClass->setAccessibleName(QStringLiteral("Class"));
    cmbClass->setAccessibleDescription(QStringLiteral("Class"));
    cmbClass->setGeometry(156, 192, 300, 34);
    classCaption->setBuddy(cmbClass);

    // Unlike the other captions, this one has no buddy. The button group below makes the two radio
    // buttons exclusive, and Male starts checked.
    CaptionLabel(this, QStringLiteral("Sex"), QRect(40, 236, 100, 32));
    optMale = new QRadioButton(QStringLiteral("Male"), this);
    optMale->setObjectName(QStringLiteral("optMale"));
    optMale->setGeometry(160, 236, 110, 32);
    optFemale = new QRadioButton(QStringLiteral("Female"), this);
    optFemale->setObjectName(QStringLiteral("optFemale"));
    optFemale->setGeometry(280, 236, 120, 32);
    auto* sexes = new QButtonGroup(this);
    sexes->addButton(optMale);
    sexes->addButton(optFemale);
    optMale->setChecked(true);

    // The first three values go in the left column at x 60 and the other four in the right column
    // at x 280. Rows are 29 pixels apart from y 284, so index 6 sits in row 3 at y 371 and ends at
    // 399, inside the inset painted from 280 to 404.
    for (std::size_t i = 0; i < valueLabels.size(); ++i) {
        const bool left = i < 3;
        const int row = static_cast<int>(left ? i : i - 3);
        const int x = left ? 60 : 280;
        const int y = 284 + row * 29;
        auto* caption = new QLabel(QLatin1String(kValueCaptions[i]), this);
        caption->setFont(ArtTextFont(15, true));
        caption->setGeometry(x, y, 80, 28);
        auto* value = new QLabel(QStringLiteral("0"), this);
        value->setObjectName(QLatin1String(kValueNames[i]));
        value->setFont(ArtTextFont(15));
        value->setGeometry(x + 82, y, 80, 28);
        // The spoken name pairs the caption with the value, such as "HP 0", so a screen reader
        // does not read a bare number.
        value->setAccessibleName(QLatin1String(kValueCaptions[i]) + QStringLiteral(" 0"));
        valueLabels[i] = value;
    }

    picAddChar = new PictureButton(QStringLiteral("picAddChar"), QStringLiteral("Add Character"), this);
    picAddChar->setGeometry(60, 420, 192, 44);
    picCancel = new PictureButton(QStringLiteral("picCancel"), QStringLiteral("Cancel"), this);
    picCancel->setGeometry(268, 420, 192, 44);

    setTabOrder(txtName, cmbClass);
    setTabOrder(cmbClass, optMale);
    setTabOrder(optMale, optFemale);
    setTabOrder(optFemale, picAddChar);
    setTabOrder(picAddChar, picCancel);
    txtName->setFocus();

    connect(cmbClass, &QComboBox::currentIndexChanged, this, &NewCharWindow::classSelected);
    // Closing the window from its frame takes the same path as pressing Cancel.
    connect(this, &FrontEndWindow::closeRequested, picCancel, &QAbstractButton::click);
}

void NewCharWindow::paintEvent(QPaintEvent* event) {
    // The base backdrop is painted first, so the translucent inset tints the parchment; child
    // labels paint after the window, so the values stay on top.
    FrontEndWindow::paintEvent(event);
    // A darker inset behind the class values.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(122, 88, 34, 160), 1.5));
    p.setBrush(QColor(120, 80, 30, 28));
    p.drawRoundedRect(QRectF(44, 280, 432, 124), 8, 8);
}

void NewCharWindow::setClasses(const QStringList& names) {
    cmbClass->clear();
    cmbClass->addItems(names);
    // An empty list leaves the index at -1; otherwise the first class is selected. Any index
    // change made here reaches classSelected through the constructor's connection.
    cmbClass->setCurrentIndex(0);
}

void NewCharWindow::showClassValues(const std::array<QString, 7>& texts) {
    for (std::size_t i = 0; i < valueLabels.size(); ++i) {
        valueLabels[i]->setText(texts[i]);
        // Whitespace around the value is trimmed only in the spoken name; the label shows the text
        // as given.
        valueLabels[i]->setAccessibleName(QLatin1String(kValueCaptions[i]) + QLatin1Char(' ') +
                                          texts[i].trimmed());
    }
}

} // namespace corvel
