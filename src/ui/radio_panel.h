#pragma once

#include <QWidget>

class QLabel;

namespace vu {

class LanguageTexts;
class RadioSession;

// The radio's labels beside the band selector, shown while the radio is on: the dial frequency
// (blue inside a contest band, red outside), the Morse speed and the link status.
class RadioPanel : public QWidget {
    Q_OBJECT
public:
    explicit RadioPanel(QWidget* parent = nullptr);

    // Shows what the radio session says.
    void render(const RadioSession& radio, const LanguageTexts& texts);

private:
    QLabel* Label_frequence;
    QLabel* Label_vitesse_cw;
    QLabel* Label_radio;
};

} // namespace vu
