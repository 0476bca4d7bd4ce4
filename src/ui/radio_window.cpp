/*
 * Builds the radio settings window and moves settings between its widgets and a RadioForm.
 * render() loads the settings in force from RadioSetup into m_form and fills the widgets from it.
 * The search box and the model list talk to m_form as they change, while the remaining fields are
 * read only when OK is pressed. OK applies the settings that m_form gives to RadioSetup, then
 * hides the window and emits closedByButton. Cancel only hides the window and emits the signal, so
 * typed values remain in the widgets until render() runs again.
 */
#include "ui/radio_window.h"

#include "app/radio.h"
#include "ui/dialogs.h"
#include "ui/language_binding.h"
#include "ui/object_name.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vu {

RadioWindow::RadioWindow(RadioSetup& radio, const LanguageTexts& texts, Dialogs& dialogs,
                         QWidget* parent)
    : QWidget(parent, Qt::Window), m_radio(radio), m_texts(texts), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("TForm_radio"));
    setWindowTitle(QStringLiteral("Radio"));
    Label_recherche = new QLabel(QStringLiteral("Chercher"), this);
    Edit_recherche = new QLineEdit(this);
    Label_modele = new QLabel(QStringLiteral("Modèle"), this);
    ComboBox_modele = new QComboBox(this);
    // Sized for 36 characters whatever the list holds, so the window does not change width as the
    // search narrows the list.
    ComboBox_modele->setMinimumContentsLength(36);
    Label_port = new QLabel(QStringLiteral("Port (série, ou hôte:port de rigctld)"), this);
    Edit_port = new QLineEdit(this);
    Label_vitesse_port = new QLabel(QStringLiteral("Vitesse du port"), this);
    ComboBox_vitesse_port = new QComboBox(this);
    CheckBox_radio = new QCheckBox(QStringLiteral("Radio en service"), this);
    Label_wpm = new QLabel(QStringLiteral("Vitesse Morse (mots/min)"), this);
    SpinBox_wpm = new QSpinBox(this);
    // The spin box only accepts speeds within the range RadioSettings allows.
    SpinBox_wpm->setRange(RadioSettings::kMinWpm, RadioSettings::kMaxWpm);
    CheckBox_chiffres_courts =
        new QCheckBox(QStringLiteral("Report en chiffres courts (5NN)"), this);
    Label_messages = new QLabel(this);
    Button_ok = new QPushButton(QStringLiteral("OK"), this);
    Button_annuler = new QPushButton(QStringLiteral("Annuler"), this);

    auto* form = new QFormLayout;
    form->addRow(Label_recherche, Edit_recherche);
    form->addRow(Label_modele, ComboBox_modele);
    form->addRow(Label_port, Edit_port);
    form->addRow(Label_vitesse_port, ComboBox_vitesse_port);
    form->addRow(QString(), CheckBox_radio);
    form->addRow(Label_wpm, SpinBox_wpm);
    form->addRow(QString(), CheckBox_chiffres_courts);
    auto* keys = new QGridLayout;
    // Builds one row per function key. For example, i = 0 gives the label "F1" and the object name
    // "Edit_F1". at() checks the index against the array's eight slots.
    for (int i = 0; i < RadioSettings::kMessages; ++i) {
        Edit_messages.at(i) = new QLineEdit(this);
        Edit_messages.at(i)->setObjectName(QStringLiteral("Edit_F%1").arg(i + 1));
        Edit_messages.at(i)->setMaxLength(120);
        keys->addWidget(new QLabel(QStringLiteral("F%1").arg(i + 1), this), i, 0);
        keys->addWidget(Edit_messages.at(i), i, 1);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_ok);
    buttons->addWidget(Button_annuler);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Label_messages);
    layout->addLayout(keys);
    layout->addLayout(buttons);

    VU_NAME(Label_recherche);
    VU_NAME(Edit_recherche);
    VU_NAME(Label_modele);
    VU_NAME(ComboBox_modele);
    VU_NAME(Label_port);
    VU_NAME(Edit_port);
    VU_NAME(Label_vitesse_port);
    VU_NAME(ComboBox_vitesse_port);
    VU_NAME(CheckBox_radio);
    VU_NAME(Label_wpm);
    VU_NAME(SpinBox_wpm);
    VU_NAME(CheckBox_chiffres_courts);
    VU_NAME(Label_messages);
    VU_NAME(Button_ok);
    VU_NAME(Button_annuler);

    // Each keystroke narrows the form's model list, and the combo box is rebuilt from it.
    connect(Edit_recherche, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_form.setSearch(text);
        listModels();
    });
    // An index of -1 (the list emptied) chooses nothing. The rebuild in listModels is
    // signal-blocked, so it does not reach this handler either.
    connect(ComboBox_modele, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) {
            m_form.chooseModel(ComboBox_modele->itemData(index).toInt());
        }
    });
    // runHandler runs the OK action with m_dialogs, so a failure while applying goes to the
    // program's boxes.
    connect(Button_ok, &QPushButton::clicked, this,
            [this] { runHandler(m_dialogs, [this] { Button_okClick(); }); });
    // Cancel reads no field, so m_radio keeps its settings unchanged.
    connect(Button_annuler, &QPushButton::clicked, this, [this] {
        hide();
        Q_EMIT closedByButton();
    });
    // Filled at construction so the window holds the settings in force before it is first shown.
    render();
}

void RadioWindow::applyTexts() {
    applyLanguage(this, Form::Radio, m_texts);
}

void RadioWindow::listModels() {
    // Without the blocker, clear() and addItem would emit currentIndexChanged and overwrite the
    // model chosen in m_form with whichever row happened to be current. setCurrentIndex then
    // selects the form's row, or none when modelRow is -1.
    const QSignalBlocker block(ComboBox_modele);
    ComboBox_modele->clear();
    for (const RigChoice& choice : m_form.models()) {
        ComboBox_modele->addItem(choice.text, choice.id);
    }
    ComboBox_modele->setCurrentIndex(m_form.modelRow());
}

void RadioWindow::render() {
    const RadioSettings& s = m_radio.settings();
    // The form is loaded first, because listModels and serialSpeeds below read from it.
    m_form.load(s);
    {
        // Blocked so that clearing the search box does not call setSearch and listModels from the
        // signal; the list is built once just below.
        const QSignalBlocker block(Edit_recherche);
        Edit_recherche->clear();
    }
    listModels();
    Edit_port->setText(s.port);
    ComboBox_vitesse_port->clear();
    for (const int speed : m_form.serialSpeeds()) {
        ComboBox_vitesse_port->addItem(RadioForm::speedText(speed), speed);
    }
    // If the saved speed is not among the listed ones, findData gives -1 and no speed is selected.
    ComboBox_vitesse_port->setCurrentIndex(ComboBox_vitesse_port->findData(s.serialSpeed));
    CheckBox_radio->setChecked(s.enabled);
    SpinBox_wpm->setValue(s.wpm);
    CheckBox_chiffres_courts->setChecked(s.cutNumbers);
    for (int i = 0; i < RadioSettings::kMessages; ++i) {
        Edit_messages.at(i)->setText(s.messages.at(i));
    }
}

// The search and the model are already in m_form through the signals; this reads the remaining
// fields into it.
RadioSettings RadioWindow::typedSettings() {
    m_form.setEnabled(CheckBox_radio->isChecked());
    m_form.setPort(Edit_port->text());
    m_form.setSerialSpeed(ComboBox_vitesse_port->currentData().toInt());
    m_form.setWpm(SpinBox_wpm->value());
    m_form.setCutNumbers(CheckBox_chiffres_courts->isChecked());
    for (int i = 0; i < RadioSettings::kMessages; ++i) {
        m_form.setMessage(i, Edit_messages.at(i)->text());
    }
    return m_form.settings();
}

void RadioWindow::Button_okClick() {
    // The settings are applied before the window hides, so a failure thrown by apply leaves the
    // window open with the values still typed.
    m_radio.apply(typedSettings());
    hide();
    Q_EMIT closedByButton();
}

} // namespace vu
