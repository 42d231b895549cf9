/*
 * Builds the sound options dialog: two volume scroll bars, each with a value label, and a mute
 * box, all reporting through the callback given at construction. Settings reads the controls
 * afresh on every call, so the callback always gets what the window shows. Changes are passed on
 * as they happen, and the window deletes itself when closed.
 */
#include "windows/OptionsWindow.h"

namespace corvel {

namespace {
QString ValueText(int value) {
    // The value text starts with a space: 42 shows as " 42".
    return QStringLiteral(" %1").arg(value);
}
} // namespace

OptionsWindow::OptionsWindow(const SoundSettings& settings, Change change, QWidget* parent)
    : GameDialog(parent, QStringLiteral("frmOptions"), QSize(420, 280), QStringLiteral("Sound options")),
      change_(std::move(change)) {
    // The window deletes itself when closed.
    setAttribute(Qt::WA_DeleteOnClose);
    AddHeading(QStringLiteral("Sound"));
    scrlMusicVolume = AddVolume(QStringLiteral("MusicVolume"), QStringLiteral("Music volume"),
                                settings.musicVolume, 84, lblMusicVolume);
    scrlEffectsVolume = AddVolume(QStringLiteral("EffectsVolume"), QStringLiteral("Effects volume"),
                                  settings.effectsVolume, 126, lblEffectsVolume);

    chkMute = new QCheckBox(QStringLiteral("Mute"), this);
    chkMute->setObjectName(QStringLiteral("chkMute"));
    chkMute->setAccessibleName(QStringLiteral("Mute"));
    chkMute->setChecked(settings.muted);
    chkMute->setGeometry(166, 166, 200, 28);
    // A mute toggle is a final change, so keep is true.
    connect(chkMute, &QCheckBox::toggled, this, [this] { Changed(true); });

    picClose = new PictureButton(QStringLiteral("picClose"), QStringLiteral("Close"), this);
    picClose->setGeometry(149, 212, 122, 44);
    // Close only accepts; every change was already passed on as it happened.
    connect(picClose, &QAbstractButton::clicked, this, &QDialog::accept);

    setTabOrder(scrlMusicVolume, scrlEffectsVolume);
    setTabOrder(scrlEffectsVolume, chkMute);
    setTabOrder(chkMute, picClose);
    scrlMusicVolume->setFocus();
}

// Places one captioned bar with its value label in a row at `top`, and hands the label back
// through `valueLabel` so the caller's field is set.
QScrollBar* OptionsWindow::AddVolume(const QString& name, const QString& caption, int value, int top,
                                     QLabel*& valueLabel) {
    auto* label = new QLabel(caption, this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(20, top, 136, 28);
    auto* bar = new QScrollBar(Qt::Horizontal, this);
    bar->setObjectName(QStringLiteral("scrl") + name);
    bar->setAccessibleName(caption);
    bar->setRange(0, 100);
    bar->setSingleStep(1);
    bar->setPageStep(10);
    bar->setValue(value);
    bar->setFocusPolicy(Qt::StrongFocus);
    bar->setGeometry(166, top + 4, 180, 20);
    label->setBuddy(bar);
    valueLabel = new QLabel(ValueText(value), this);
    valueLabel->setObjectName(QStringLiteral("lbl") + name);
    valueLabel->setGeometry(352, top, 52, 28);
    QLabel* shown = valueLabel;
    // Each value change updates the label; while the slider is dragged keep is false, while clicks
    // and keys give keep true at once.
    connect(bar, &QScrollBar::valueChanged, this, [this, bar, shown](int v) {
        shown->setText(ValueText(v));
        Changed(!bar->isSliderDown());
    });
    // Releasing the slider sends the last value again with keep true, since the drag's changes
    // were only tried out.
    connect(bar, &QScrollBar::sliderReleased, this, [this] { Changed(true); });
    return bar;
}

SoundSettings OptionsWindow::Settings() const {
    // Music, effects, then muted, in the order of the settings' fields.
    return {scrlMusicVolume->value(), scrlEffectsVolume->value(), chkMute->isChecked()};
}

void OptionsWindow::Changed(bool keep) {
    if (change_) change_(Settings(), keep);
}

} // namespace corvel
