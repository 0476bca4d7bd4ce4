#include "ui/main_window.h"

#include "app/contest_session.h"
#include "platform/errors.h"
#include "setup/file_naming.h"
#include "setup/station_form.h"
#include "ui/band_selector.h"
#include "ui/dialogs.h"
#include "ui/language_binding.h"
#include "ui/log_grid_delegate.h"
#include "ui/log_grid_model.h"
#include "ui/log_grid_view.h"
#include "ui/radio_panel.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QTimeEdit>
#include <QTimer>
#include <QUrl>

namespace vu {

namespace {

// "Alt" alone, without Shift or Ctrl.
bool altAlone(const QKeyEvent* event) {
    return (event->modifiers() & (Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier)) ==
           Qt::AltModifier;
}

bool isEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// The check partial line: each match as its call, member number, first name, the bands it is
// logged on and DUPE when it is logged on the current band.
QString partialText(const std::vector<PartialMatch>& matches) {
    QStringList shown;
    for (const PartialMatch& m : matches) {
        QStringList parts{m.call, m.number};
        if (!m.firstName.isEmpty()) {
            parts << m.firstName;
        }
        if (!m.bands.isEmpty()) {
            parts << m.bands.join(QLatin1Char('+'));
        }
        if (m.dupe) {
            parts << QStringLiteral("DUPE");
        }
        shown << parts.join(QLatin1Char(' '));
    }
    return shown.join(QStringLiteral("   "));
}

QString rateText(const OperatingRate& rate) {
    return QStringLiteral("Cadence = %1/h   60 min = %2").arg(rate.perHour).arg(rate.lastHour);
}

} // namespace

MainWindow::MainWindow(ContestSession& session, const LanguageTexts& texts,
                       const MainLabels& labels, Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), m_session(session), m_texts(texts), m_labels(labels),
      m_dialogs(dialogs) {
    buildWindow(); // main_window_build.cpp
    applyTexts();
    m_shownRealTime = m_session.clock().isRealTime();
    m_session.clock().setOnChange([this] { syncTimer(); });
    if (Radio* link = m_session.radio().link()) {
        // The radio's worker thread reports; its news is taken on this window's thread.
        connect(
            link, &Radio::changed, this, [this] { radioChanged(); }, Qt::QueuedConnection);
    }
    render();
    syncTimer();
}

MainWindow::~MainWindow() {
    m_session.clock().setOnChange({});
}

void MainWindow::applyTexts() {
    applyLanguage(this, Form::Main, m_texts);
    // The pop-up menu is a window of its own.
    if (m_texts.isLoaded()) {
        Effacercetteligne1->setText(m_texts.caption(Form::Main, u"Effacercetteligne1"));
    }
    renderRadio();
}

void MainWindow::FormActivate() {
    guarded(*this, m_dialogs, [this] {
        setWindowTitle(m_session.mainCaption());
        m_session.loadLog();
    });
    Edit_saisie->setFocus();
    // The reload took the band of the log's last line; with the radio on, the dial's band holds.
    radioChanged();
}

void MainWindow::render() {
    const EntryPanel& panel = m_session.entryPanel();
    if (Edit_saisie->text() != panel.entryText()) {
        const QSignalBlocker block(Edit_saisie);
        Edit_saisie->setText(panel.entryText());
    }
    Label_prenom->setText(panel.memberLabel());
    Label_partiel->setText(partialText(m_session.partialMatches()));
    Label_erreur->setText(panel.errorLabel());
    Panel_dupe->setVisible(panel.dupeVisible());
    Label_score->setText(m_session.scoreLabel());
    Label_cadence->setText(rateText(m_session.rate()));
    Label_his_continent->setText(m_session.hisContinent());
    Label_station->setText(m_labels.station.mainStationLabel());
    Label_categorie->setText(m_labels.station.mainCategoryLabel());
    Label_nomfichier->setText(m_labels.fileNaming.mainFileLabel());
    Label_sauvegarde->setText(m_texts.message(MessageText::BackupFailed));
    Label_sauvegarde->setVisible(m_session.backups().failing());
    // Scores made without the country table or the roster are wrong: said while it lasts.
    const QString missing = m_session.referenceWarnings().join(QStringLiteral(" - "));
    Label_listes->setText(missing);
    Label_listes->setVisible(!missing.isEmpty());
    Grille_band->setSelected(m_session.lines().bandIndex());
    syncTimer();
}

void MainWindow::syncTimer() {
    const ContestClock& clock = m_session.clock();
    if (clock.tickEnabled() != Timer1->isActive()) {
        clock.tickEnabled() ? Timer1->start() : Timer1->stop();
    }
    {
        const QSignalBlocker dateBlock(DateTimePicker_date);
        const QSignalBlocker timeBlock(DateTimePicker_time);
        // Set only when it differs: setting a picker puts its text and cursor back, which would
        // undo the section the operator is typing into.
        if (DateTimePicker_date->date() != clock.pickerDate()) {
            DateTimePicker_date->setDate(clock.pickerDate());
        }
        if (DateTimePicker_time->time() != clock.pickerTime()) {
            DateTimePicker_time->setTime(clock.pickerTime());
        }
    }
    DateTimePicker_date->setEnabled(!clock.isRealTime());
    DateTimePicker_time->setEnabled(!clock.isRealTime());
    if (clock.isRealTime() != m_shownRealTime) {
        // Whoever switched the mode (the mode buttons, the file naming window's OK), the label
        // names the mode the clock is in.
        m_shownRealTime = clock.isRealTime();
        Label_temps->setText(
            m_texts.message(m_shownRealTime ? MessageText::TpsReel : MessageText::TpsDiffere));
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing the main window by any means ends the program at once, without the work of
    // "Quitter".
    event->accept();
    Q_EMIT closed();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        // One click selects the part of the date or time under the mouse, so the digits typed
        // replace it (the editors' own click only places the cursor). The click lands on the
        // editor's line.
        for (QDateTimeEdit* picker : {static_cast<QDateTimeEdit*>(DateTimePicker_date),
                                      static_cast<QDateTimeEdit*>(DateTimePicker_time)}) {
            if (watched == picker || watched->parent() == picker) {
                QTimer::singleShot(
                    0, picker, [picker] { picker->setSelectedSection(picker->currentSection()); });
            }
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress) {
        return QMainWindow::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == Edit_saisie) {
        return Edit_saisieKeyPress(key);
    }
    if (watched == Grille_log) {
        return Grille_logKeyPress(key);
    }
    return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::Edit_saisieKeyPress(QKeyEvent* event) {
    if (radioKeyPress(event)) {
        return true;
    }
    const EntryPanel& panel = m_session.entryPanel();
    if (isEnter(event)) {
        guarded(*this, m_dialogs, [&] {
            if (m_session.pressEnter() == EntryPanel::EnterOutcome::Refused) {
                // Code 22 selects token 2; any other refusal leaves no selection behind.
                if (panel.selectionLength() > 0) {
                    Edit_saisie->setSelection(panel.selectionStart(), panel.selectionLength());
                } else {
                    Edit_saisie->deselect();
                }
            }
        });
        Edit_saisie->setFocus();
        return true;
    }
    if (altAlone(event)) {
        switch (event->key()) {
        case Qt::Key_W:
            m_session.clearEntry();
            render();
            return true;
        case Qt::Key_F1:
            m_session.bandLeft();
            render();
            return true;
        case Qt::Key_F2:
            m_session.bandRight();
            render();
            return true;
        default:
            return false;
        }
    }
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        m_session.entryArrow(event->key() == Qt::Key_Up ? +1 : -1);
        render();
        return true;
    }
    return false;
}

bool MainWindow::radioKeyPress(const QKeyEvent* event) {
    RadioSession& radio = m_session.radio();
    if (!radio.isRadioKey(event->key(), event->modifiers())) {
        return false;
    }
    guarded(*this, m_dialogs, [&] { radio.pressKey(event->key(), Edit_saisie->text()); });
    renderRadio();
    return true;
}

void MainWindow::radioChanged() {
    renderRadio();
    RadioSession& radio = m_session.radio();
    if (radio.hasReading() && m_dialogs.busy()) {
        // Never inside a command or under a box: the band is taken once it has ended.
        if (!m_radioWaits) {
            m_radioWaits = true;
            m_dialogs.whenIdle([window = QPointer<MainWindow>(this)] {
                if (window) {
                    window->m_radioWaits = false;
                    window->radioChanged();
                }
            });
        }
        return;
    }
    // Shown again only when the band moved (or the command failed): readings come twice a
    // second.
    bool moved = false;
    bool done = false;
    runHandler(
        m_dialogs,
        [&] {
            moved = radio.followDial();
            done = true;
        },
        [&] {
            if (moved || !done) {
                render();
            }
        });
}

void MainWindow::renderRadio() {
    Panel_radio->render(m_session.radio(), m_texts);
}

void MainWindow::Edit_saisieChange() {
    // The field's text as it is now: a change signal can arrive after the text was turned into
    // capitals.
    const QString text = Edit_saisie->text();
    if (text != m_session.entryPanel().entryText()) {
        m_session.setEntryText(text);
    }
}

bool MainWindow::Grille_logKeyPress(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        guarded(*this, m_dialogs, [&] { m_session.gridSpace(); });
        return true;
    }
    if (isEnter(event)) {
        bool stored = false;
        guarded(*this, m_dialogs, [&] { stored = m_session.gridEnter(); });
        if (stored) {
            // The next call typed goes to the entry line, not over the next logged line; the
            // grid's editor opens without the keyboard.
            Edit_saisie->setFocus();
        }
        return true;
    }
    if (altAlone(event) && event->key() == Qt::Key_W) {
        guarded(*this, m_dialogs, [this] { Effacercetteligne1Click(); });
        return true;
    }
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        const bool consumed = m_session.gridArrow(event->key() == Qt::Key_Up ? +1 : -1);
        render();
        return consumed;
    }
    const QString text = event->text();
    if (text.size() == 1 && m_session.gridCategoryKey(text[0])) {
        render();
        return true;
    }
    return false;
}

void MainWindow::Grille_logSelectCell(int col, int tableRow) {
    // The message is for a time cell the operator chose (a click, an arrow key), never for one
    // the program made current (a reload, a renumbering). It shows once his input is handled.
    if (m_session.gridCellEntered(col, tableRow) && Grille_log->operatorMoving()) {
        QTimer::singleShot(0, this, [this] {
            guarded(*this, m_dialogs,
                    [this] { m_dialogs.message(GridEditing::timeColumnMessage()); });
        });
    }
}

void MainWindow::showGridEditor() {
    const QModelIndex index = Grille_log->currentIndex();
    if (!index.isValid() || !(m_model->flags(index) & Qt::ItemIsEditable)) {
        return;
    }
    QWidget* focus = focusWidget(); // also known while another window has the keyboard
    QWidget* open = m_delegate->openEditor();
    const bool openHere =
        open != nullptr && Grille_log->indexAt(open->geometry().center()) == index;
    if (open != nullptr && !openHere) {
        m_delegate->closeOpenEditor(); // an editor left open on another cell
    }
    if (!openHere) {
        Grille_log->edit(index);
    }
    if (focus != nullptr && focus != Grille_log && !Grille_log->isAncestorOf(focus)) {
        focus->setFocus(); // the editor opens, the keyboard stays where it was
    }
}

void MainWindow::Timer1Timer() {
    if (m_dialogs.busy()) {
        return; // never inside a command; a later tick does the work
    }
    Timer1->stop();
    guarded(*this, m_dialogs, [this] {
        const QString error = m_session.tick();
        if (!error.isEmpty()) {
            m_dialogs.error(error);
        }
    });
    syncTimer();
}

void MainWindow::SpeedButton_helpClick() {
    const QString path = m_labels.station.helpFilePath();
    // Opened by the desktop's viewer for its type; with none there the operator learns where the
    // guide lies.
    auto* opener = new QProcess(this);
    const QString noViewer =
        m_texts.message(MessageText::NoHelpViewer) + QStringLiteral("\n") + path;
    const auto fail = [this, opener, noViewer] {
        opener->deleteLater();
        guarded(*this, m_dialogs, [&] { m_dialogs.message(noViewer, Dialogs::Icon::Warning); });
    };
    connect(opener, &QProcess::errorOccurred, this, [fail](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            fail();
        }
    });
    connect(opener, &QProcess::finished, this, [opener, fail](int code, QProcess::ExitStatus) {
        if (code != 0) {
            fail();
        } else {
            opener->deleteLater();
        }
    });
    opener->start(QStringLiteral("xdg-open"), {QUrl::fromLocalFile(path).toString()});
}

void MainWindow::SpeedButton_temps_differeClick() {
    m_session.clock().setDeferredTime();
    render();
    m_dialogs.message(m_texts.message(MessageText::Qtr));
    Edit_saisie->setFocus(); // the buttons take no focus: the keyboard goes back to the entry
}

void MainWindow::SpeedButton_temps_reelClick() {
    m_session.clock().setRealTime();
    Label_temps->setText(m_texts.message(MessageText::TpsReel));
    render();
    Edit_saisie->setFocus();
}

void MainWindow::SpeedButton_taille_plusClick() {
    setGridFontSize(m_gridFontSize + 1);
}

void MainWindow::SpeedButton_Taille_moinsClick() {
    setGridFontSize(kGridFontSize);
}

void MainWindow::SpeedButton_calculatriceClick() {
    m_session.rescoreAll();
}

void MainWindow::Effacercetteligne1Click() {
    if (m_dialogs.ask(m_session.deleteLineQuestion(), Dialogs::Icon::Information)) {
        m_session.deleteCurrentLine();
    }
}

void MainWindow::Insrerunelignevide1Click() {
    if (m_dialogs.ask(m_session.insertLineQuestion(), Dialogs::Icon::Question)) {
        m_session.insertBlankLine();
    }
}

void MainWindow::settleCorrections() {
    m_session.settlePendingCorrections([this] {
        return m_dialogs.ask(ContestSession::pendingCorrectionQuestion(), Dialogs::Icon::Question);
    });
}

void MainWindow::reportsClick() {
    guarded(*this, m_dialogs, [this] {
        settleCorrections();
        m_dialogs.message(m_session.writeReports());
        // What the committee's robot would refuse or query in the Cabrillo file just written.
        if (const CabrilloCheck& check = m_session.reportCheck(); !check.empty()) {
            m_dialogs.message(check.lines().join(u'\n'), check.hasErrors()
                                                             ? Dialogs::Icon::Warning
                                                             : Dialogs::Icon::Information);
        }
    });
}

void MainWindow::CrationADIF1Click() {
    guarded(*this, m_dialogs, [this] {
        settleCorrections();
        m_session.writeAdif();
    });
}

void MainWindow::Ouvrir1Click() {
    guarded(*this, m_dialogs, [this] {
        const QString path = m_dialogs.openFile(m_session.filesFolder(),
                                                QStringLiteral("Fichier QEP (*.QRP)"), true);
        if (!path.isEmpty()) {
            m_session.openLog(path);
        }
    });
    Q_EMIT logOpened();
    Edit_saisie->setFocus();
}

void MainWindow::SpeedButton_retour_infoClick() {
    guarded(*this, m_dialogs, [this] {
        m_session.newLog([this] {
            return m_dialogs.ask(QStringLiteral("Effacer les QSO actuels ?"),
                                 Dialogs::Icon::Information);
        });
    });
    Q_EMIT stationWanted();
    render();
}

void MainWindow::BitBtn_quitClick() {
    bool quit = false;
    guarded(*this, m_dialogs, [this, &quit] {
        m_session.quit(); // on an error the program keeps running
        quit = true;
    });
    if (quit) {
        Q_EMIT quitDone();
    }
}

void MainWindow::SpeedButton_mailClick() {
    bool refused = false;
    guarded(*this, m_dialogs, [this, &refused] {
        m_session.mailWanted(
            [this] {
                return m_dialogs.ask(ContestSession::pendingCorrectionQuestion(),
                                     Dialogs::Icon::Question);
            },
            [this, &refused](const QString& refusal) {
                refused = true;
                m_dialogs.message(refusal);
            });
    });
    if (!refused) {
        Q_EMIT reportMailWanted();
    }
}

} // namespace vu
