/*
 * Shows the radio's frequency, Morse speed and link state as three labels in a margin-less row.
 * The labels are built once and refreshed from a RadioSession each time render is called.
 */
#include "ui/radio_panel.h"

#include "app/radio_session.h"
#include "setup/languages.h"
#include "ui/object_name.h"
#include "ui/text_colour.h"

#include <QHBoxLayout>
#include <QLabel>

namespace vu {

RadioPanel::RadioPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Panel_radio"));
    Label_frequence = new QLabel(this);
    Label_vitesse_cw = new QLabel(this);
    // Initial colours: the speed stays blue and the link text red, while render recolours the
    // frequency on each reading.
    setTextColour(Label_vitesse_cw, Qt::blue);
    Label_radio = new QLabel(this);
    setTextColour(Label_radio, Qt::red);
    VU_NAME(Label_frequence);
    VU_NAME(Label_vitesse_cw);
    VU_NAME(Label_radio);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Label_frequence);
    layout->addWidget(Label_vitesse_cw);
    layout->addWidget(Label_radio);
}

// When the radio is off, all three labels are hidden and their texts are left as they were, then
// shown again on the next render with the radio on.
void RadioPanel::render(const RadioSession& radio, const LanguageTexts& texts) {
    const bool on = radio.on();
    Label_frequence->setVisible(on);
    Label_vitesse_cw->setVisible(on);
    Label_radio->setVisible(on);
    if (!on) {
        return;
    }
    const Radio::Status status = radio.status();
    // The frequency is read through status.hz only when hasReading says there is one. For example,
    // 14025000 Hz shows as "14025.0 kHz", blue inside a contest band and red outside it.
    if (radio.hasReading()) {
        Label_frequence->setText(QString::number(*status.hz / 1000.0, 'f', 1) +
                                 QStringLiteral(" kHz"));
        setTextColour(Label_frequence, radio.inContestBand() ? Qt::blue : Qt::red);
    } else {
        Label_frequence->clear();
    }
    Label_vitesse_cw->setText(QStringLiteral("%1 wpm").arg(radio.wpm()));
    // Connecting shows its message, Lost shows its message with the error text as the tooltip, and
    // any other link state empties both the text and the tooltip.
    switch (status.link) {
    case Radio::Link::Connecting:
        Label_radio->setText(texts.message(MessageText::RadioConnecting));
        break;
    case Radio::Link::Lost:
        Label_radio->setText(texts.message(MessageText::RadioLost));
        Label_radio->setToolTip(status.error);
        break;
    default:
        Label_radio->clear();
        Label_radio->setToolTip({});
        break;
    }
}

} // namespace vu
