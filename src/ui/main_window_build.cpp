// The main window's widgets: built, named, laid out, sized and connected to the window's
// handlers.
#include "app/contest_session.h"
#include "contest_log/contest_terms.h"
#include "ui/band_selector.h"
#include "ui/dialogs.h"
#include "ui/log_grid_delegate.h"
#include "ui/log_grid_model.h"
#include "ui/log_grid_view.h"
#include "ui/main_window.h"
#include "ui/object_name.h"
#include "ui/radio_panel.h"
#include "ui/text_colour.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace vu {

using namespace Qt::StringLiterals;

namespace {

// Colours of the window's surfaces: the central widget behind the panels, the entry line's field,
// and the grey tool bar. The two status panels use kSilver.
const QColor kAqua(0, 255, 255);
const QColor kSilver(192, 192, 192);
const QColor kGrey(212, 208, 200);

// Gives a plain widget a solid colour of its own. setAutoFillBackground is needed because a plain
// QWidget does not paint its palette's Window colour; without it the parent's colour shows
// through.
void setBackground(QWidget* widget, const QColor& colour) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

// Every tool button is built here with no focus policy, so a click leaves the keyboard focus where
// it was, normally on the entry line, and typing carries on without a click back.
QToolButton* toolButton(QWidget* parent, const QString& text, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// Builds the whole window in a fixed order: the four panels and the menu first, then the layout
// that stacks them, then the names, the timer and the connections. nameControls and
// connectCommands read the members, so they must run after every build step.
void MainWindow::buildWindow() {
    setObjectName(QStringLiteral("TForm_main"));
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    auto* central = new QWidget(this);
    setBackground(central, kAqua);
    setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    buildToolBar();
    buildEntryPanel();
    buildGrid();
    buildStatusBar();
    buildMenu();
    layout->addWidget(Panel1);
    layout->addWidget(Panel3);
    // Stretch 1 gives the grid all the height the fixed-height panels above and below leave free.
    layout->addWidget(Grille_log, 1);
    layout->addWidget(Panel2);
    nameControls();

    // The one-second tick that drives Timer1Timer. Only its interval is set here; nothing in this
    // file starts it.
    Timer1 = new QTimer(this);
    VU_NAME(Timer1);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(SpeedButton_help, &QToolButton::clicked, this, [this] { SpeedButton_helpClick(); });
    connectCommands();
    // Starting size. The layout fits the panels into it: the tool bar is 40 px, the entry panel 88
    // px and the status bar 41 px, and the grid gets the remaining height.
    resize(950, 600);
}

// Gives each member the object name the design uses for its control, through VU_NAME. Edit_saisie,
// Grille_log and Label_listes also receive their names directly where they are built.
void MainWindow::nameControls() {
    VU_NAME(Panel1);
    VU_NAME(SpeedButton_help);
    VU_NAME(SpeedButton_taille_plus);
    VU_NAME(SpeedButton_Taille_moins);
    VU_NAME(SpeedButton_temps_differe);
    VU_NAME(SpeedButton_temps_reel);
    VU_NAME(Label_temps);
    VU_NAME(SpeedButton_calculatrice);
    VU_NAME(SpeedButton_mail);
    VU_NAME(SpeedButton_creation_fichiers);
    VU_NAME(SpeedButton_ouvrir);
    VU_NAME(SpeedButton_retour_info);
    VU_NAME(SpeedButton1);
    VU_NAME(BitBtn_quit);
    VU_NAME(Panel3);
    VU_NAME(Label_date);
    VU_NAME(DateTimePicker_date);
    VU_NAME(Label3);
    VU_NAME(DateTimePicker_time);
    VU_NAME(Label_bande);
    VU_NAME(Grille_band);
    VU_NAME(Label_saisie);
    VU_NAME(Edit_saisie);
    VU_NAME(Edit1);
    VU_NAME(SpeedButton_aide_saisie);
    VU_NAME(Label_prenom);
    VU_NAME(Label_partiel);
    VU_NAME(Panel_dupe);
    VU_NAME(Label_erreur);
    VU_NAME(Label_station);
    VU_NAME(Label_categorie);
    VU_NAME(Grille_log);
    VU_NAME(PopupMenu1);
    VU_NAME(Effacercetteligne1);
    VU_NAME(Insrerunelignevide1);
    VU_NAME(Panel2);
    VU_NAME(Label_nomfichier);
    VU_NAME(Label2);
    VU_NAME(Label_his_continent);
    VU_NAME(Label_score);
    VU_NAME(Label_cadence);
    VU_NAME(Label_sauvegarde);
    VU_NAME(Label_signature);
    VU_NAME(Langues1);
    VU_NAME(Franais1);
    VU_NAME(Anglais1);
    VU_NAME(Espagnol);
    VU_NAME(Italien1);
    VU_NAME(Fichers1);
    VU_NAME(Ouvrir1);
    VU_NAME(Accesficheinfos1);
    VU_NAME(Radio1);
    VU_NAME(Logs1);
    VU_NAME(Creation1);
    VU_NAME(CrationADIF1);
}

// Tool bar: the help and font size buttons, then three small groups, each in its own QHBoxLayout
// with 2 px side margins. The groups are the deferred/real time pair with Label_temps, the
// recalculation/mail/Cabrillo group, and the open/info/back group. A stretch then pushes "Quitter"
// to the right end.
void MainWindow::buildToolBar() {
    Panel1 = new QWidget(this);
    Panel1->setFixedHeight(40);
    setBackground(Panel1, kGrey);
    SpeedButton_help = toolButton(Panel1, QStringLiteral("?"), QString());
    SpeedButton_taille_plus = toolButton(Panel1, QStringLiteral("A+"), QString());
    SpeedButton_Taille_moins = toolButton(Panel1, QStringLiteral("A-"), QString());
    auto* panel4 = new QWidget(Panel1);
    SpeedButton_temps_differe = toolButton(panel4, QStringLiteral("◀"), QString());
    SpeedButton_temps_reel = toolButton(panel4, QStringLiteral("▶"), QString());
    Label_temps = new QLabel(panel4);
    auto* panel4Layout = new QHBoxLayout(panel4);
    panel4Layout->setContentsMargins(2, 0, 2, 0);
    panel4Layout->addWidget(SpeedButton_temps_differe);
    panel4Layout->addWidget(SpeedButton_temps_reel);
    panel4Layout->addWidget(Label_temps);
    auto* panel5 = new QWidget(Panel1);
    SpeedButton_calculatrice =
        toolButton(panel5, QStringLiteral("Σ"), QStringLiteral("Recalcul complet"));
    SpeedButton_mail = toolButton(panel5, QStringLiteral("CR"),
                                  QStringLiteral("Envoi du compte rendu au correcteur"));
    SpeedButton_creation_fichiers = toolButton(panel5, QStringLiteral("CBR"),
                                               QStringLiteral("Création du fichier CR CABRILLO"));
    auto* panel5Layout = new QHBoxLayout(panel5);
    panel5Layout->setContentsMargins(2, 0, 2, 0);
    panel5Layout->addWidget(SpeedButton_calculatrice);
    panel5Layout->addWidget(SpeedButton_mail);
    panel5Layout->addWidget(SpeedButton_creation_fichiers);
    auto* panel6 = new QWidget(Panel1);
    SpeedButton_ouvrir = toolButton(panel6, QString(), QString());
    SpeedButton_ouvrir->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    SpeedButton_retour_info = toolButton(panel6, QString(), QString());
    SpeedButton_retour_info->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    SpeedButton1 = toolButton(panel6, QString(), QStringLiteral("Retour page infos"));
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogBack));
    auto* panel6Layout = new QHBoxLayout(panel6);
    panel6Layout->setContentsMargins(2, 0, 2, 0);
    panel6Layout->addWidget(SpeedButton_ouvrir);
    panel6Layout->addWidget(SpeedButton_retour_info);
    panel6Layout->addWidget(SpeedButton1);
    BitBtn_quit = new QPushButton(QStringLiteral("Quitter"), Panel1);
    // Like the tool buttons, the push button takes no focus, so a click does not pull the focus
    // off the entry line.
    BitBtn_quit->setFocusPolicy(Qt::NoFocus);

    auto* bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->addWidget(SpeedButton_help);
    bar->addWidget(SpeedButton_taille_plus);
    bar->addWidget(SpeedButton_Taille_moins);
    bar->addWidget(panel4);
    bar->addWidget(panel5);
    bar->addWidget(panel6);
    bar->addStretch();
    bar->addWidget(BitBtn_quit);

    // The time and recalculation buttons run their handlers inside guarded with m_dialogs. The
    // font size buttons call theirs directly. The Alt shortcuts click these same buttons, so they
    // pass through the same path.
    connect(SpeedButton_temps_differe, &QToolButton::clicked, this,
            [this] { guarded(*this, m_dialogs, [this] { SpeedButton_temps_differeClick(); }); });
    connect(SpeedButton_temps_reel, &QToolButton::clicked, this,
            [this] { guarded(*this, m_dialogs, [this] { SpeedButton_temps_reelClick(); }); });
    connect(SpeedButton_taille_plus, &QToolButton::clicked, this,
            [this] { SpeedButton_taille_plusClick(); });
    connect(SpeedButton_Taille_moins, &QToolButton::clicked, this,
            [this] { SpeedButton_Taille_moinsClick(); });
    connect(SpeedButton_calculatrice, &QToolButton::clicked, this,
            [this] { guarded(*this, m_dialogs, [this] { SpeedButton_calculatriceClick(); }); });
}

// Entry panel in two rows. The top row holds the date, time, band selector and radio panel on the
// left, and the station and category labels pushed right. The bottom row holds the entry line, its
// hint, help button, DUPE flag, first-name label, partial matches and error text.
void MainWindow::buildEntryPanel() {
    Panel3 = new QWidget(this);
    Panel3->setFixedHeight(88);
    setBackground(Panel3, kSilver);

    Label_date = new QLabel(QStringLiteral("DATE"), Panel3);
    DateTimePicker_date = new QDateEdit(Panel3);
    DateTimePicker_date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    Label3 = new QLabel(QStringLiteral("QTR"), Panel3);
    DateTimePicker_time = new QTimeEdit(Panel3);
    DateTimePicker_time->setDisplayFormat(QStringLiteral("HH:mm"));
    Label_bande = new QLabel(QStringLiteral("Bande"), Panel3);
    Grille_band = new BandSelector(Panel3);
    Label_saisie = new QLabel(QStringLiteral("Saisie"), Panel3);
    Edit_saisie = new QLineEdit(Panel3);
    Edit_saisie->setObjectName(QStringLiteral("Edit_saisie"));
    Edit_saisie->setToolTip(QStringLiteral("Saise du QSO"));
    Edit_saisie->setMinimumWidth(220);
    QPalette entryPalette = Edit_saisie->palette();
    entryPalette.setColor(QPalette::Base, kAqua);
    Edit_saisie->setPalette(entryPalette);
    // Read-only hint beside the entry line. It takes no focus, and its minimum width is the hint's
    // pixel width plus 16, so the full hint stays visible however the layout shrinks.
    Edit1 = new QLineEdit(QStringLiteral("<-Call espace 'O' pour QRO"), Panel3);
    Edit1->setReadOnly(true);
    Edit1->setFocusPolicy(Qt::NoFocus);
    Edit1->setMinimumWidth(Edit1->fontMetrics().horizontalAdvance(Edit1->text()) + 16);
    SpeedButton_aide_saisie = toolButton(Panel3, QStringLiteral("?"), QString());
    Label_prenom = new QLabel(Panel3);
    setTextColour(Label_prenom, Qt::blue);
    // However many matches there are, the line never widens the window.
    Label_partiel = new QLabel(Panel3);
    Label_partiel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The red DUPE flag starts hidden. It fills its own background so the red shows on the silver
    // panel.
    Panel_dupe = new QLabel(QStringLiteral(" DUPE"), Panel3);
    Panel_dupe->setAutoFillBackground(true);
    QPalette dupePalette = Panel_dupe->palette();
    dupePalette.setColor(QPalette::Window, Qt::red);
    dupePalette.setColor(QPalette::WindowText, Qt::white);
    Panel_dupe->setPalette(dupePalette);
    Panel_dupe->hide();
    Label_erreur = new QLabel(Panel3);
    setTextColour(Label_erreur, Qt::red);
    Label_station = new QLabel(Panel3);
    setTextColour(Label_station, Qt::blue);
    // The category label starts with the QRP category text taken from the contest terms.
    Label_categorie = new QLabel(qrpCategory(), Panel3);
    setTextColour(Label_categorie, Qt::blue);
    Panel_radio = new RadioPanel(Panel3);

    auto* top = new QHBoxLayout;
    top->addWidget(Label_date);
    top->addWidget(DateTimePicker_date);
    top->addWidget(Label3);
    top->addWidget(DateTimePicker_time);
    top->addWidget(Label_bande);
    top->addWidget(Grille_band);
    top->addSpacing(12);
    top->addWidget(Panel_radio);
    top->addStretch();
    top->addWidget(Label_station);
    top->addWidget(Label_categorie);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Label_saisie);
    bottom->addWidget(Edit_saisie);
    bottom->addWidget(Edit1);
    bottom->addWidget(SpeedButton_aide_saisie);
    bottom->addWidget(Panel_dupe);
    // Stretch factors 1 and 3: spare width in the bottom row is shared one part to the first name
    // and three parts to the partial-match list.
    bottom->addWidget(Label_prenom, 1);
    bottom->addWidget(Label_partiel, 3);
    bottom->addWidget(Label_erreur);
    auto* panelLayout = new QVBoxLayout(Panel3);
    panelLayout->setContentsMargins(6, 4, 6, 4);
    panelLayout->addLayout(top);
    panelLayout->addLayout(bottom);

    // Key presses of the entry line pass through eventFilter before the line edit sees them.
    Edit_saisie->installEventFilter(this);
    for (QWidget* picker :
         {static_cast<QWidget*>(DateTimePicker_date), static_cast<QWidget*>(DateTimePicker_time)}) {
        // A QDateEdit or QTimeEdit receives its keys through the QLineEdit inside it. The filter
        // is therefore put on that inner child, found with findChild, rather than on the picker
        // itself.
        picker->findChild<QLineEdit*>()->installEventFilter(this);
    }
    // Forces capitals as the operator types. textEdited fires only for user edits, not for
    // setText, so the setText below does not call this lambda again. setText moves the cursor to
    // the end, so the old position is restored. Example: typing "f" after "F1" in "F1AB" gives
    // "F1fAB", which becomes "F1FAB" with the cursor still at 3.
    connect(Edit_saisie, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int cursor = Edit_saisie->cursorPosition();
            Edit_saisie->setText(upper);
            Edit_saisie->setCursorPosition(cursor);
        }
    });
    // textChanged fires for user edits and for setText alike, including the upper-casing above, so
    // Edit_saisieChange also sees the capitalised text.
    connect(Edit_saisie, &QLineEdit::textChanged, this,
            [this] { guarded(*this, m_dialogs, [this] { Edit_saisieChange(); }); });
    // A band cell clicked: the session records the band for that column, then render shows the new
    // state.
    connect(Grille_band, &BandSelector::bandClicked, this, [this](int column) {
        m_session.selectBand(column);
        render();
    });
    // When the band selector releases the mouse, focus goes back to the entry line and the grid's
    // editor is shown again.
    connect(Grille_band, &BandSelector::released, this, [this] {
        Edit_saisie->setFocus();
        showGridEditor();
    });
    connect(SpeedButton_aide_saisie, &QToolButton::clicked, this, &MainWindow::examplesWanted);
    // The pickers write straight into the session's clock, so a date or time changed by hand is
    // used without going through a handler.
    connect(DateTimePicker_date, &QDateEdit::dateChanged, this,
            [this](QDate date) { m_session.clock().setPickerDate(date); });
    connect(DateTimePicker_time, &QTimeEdit::timeChanged, this,
            [this](QTime time) { m_session.clock().setPickerTime(time); });
}

// Log grid over the session's table. The model wraps the table. The delegate sends the keys of the
// grid's cell editor to Grille_logKeyPress. Moves of the model's current cell and the view's
// current index are mirrored both ways, and the context menu offers deleting or inserting a row.
void MainWindow::buildGrid() {
    Grille_log = new LogGridView(this);
    Grille_log->setObjectName(QStringLiteral("Grille_log"));
    m_model = new LogGridModel(m_session.table(), this);
    Grille_log->setModel(m_model);
    m_delegate = new LogGridDelegate(Grille_log);
    m_delegate->setKeyHandler([this](QKeyEvent* event) { return Grille_logKeyPress(event); });
    Grille_log->setItemDelegate(m_delegate);
    Grille_log->verticalHeader()->hide();
    // Row height and font size start from m_rowHeight and m_gridFontSize, which setGridFontSize
    // changes later. Columns start at 80 px until widths are set or fitted.
    Grille_log->verticalHeader()->setDefaultSectionSize(m_rowHeight);
    Grille_log->horizontalHeader()->setDefaultSectionSize(80);
    Grille_log->setSelectionMode(QAbstractItemView::SingleSelection);
    Grille_log->setEditTriggers(QAbstractItemView::AnyKeyPressed |
                                QAbstractItemView::DoubleClicked |
                                QAbstractItemView::EditKeyPressed);
    QFont gridFont = Grille_log->font();
    gridFont.setPointSize(m_gridFontSize);
    gridFont.setBold(true);
    Grille_log->setFont(gridFont);
    QPalette palette = Grille_log->palette();
    palette.setColor(QPalette::Base, QColor(255, 251, 240));
    Grille_log->setPalette(palette);
    Grille_log->installEventFilter(this);
    Grille_log->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu1 = new QMenu(this);
    Effacercetteligne1 = PopupMenu1->addAction(QStringLiteral("Effacer cette ligne"));
    PopupMenu1->addSeparator();
    Insrerunelignevide1 = PopupMenu1->addAction(QStringLiteral("Insérer une ligne vide"));
    connect(Grille_log, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // For a scroll area, customContextMenuRequested gives the point in viewport coordinates.
        // The point is therefore mapped through the viewport, not the view, so the menu opens
        // under the mouse.
        PopupMenu1->popup(Grille_log->viewport()->mapToGlobal(at));
    });
    connect(Effacercetteligne1, &QAction::triggered, this,
            [this] { guarded(*this, m_dialogs, [this] { Effacercetteligne1Click(); }); });
    connect(Insrerunelignevide1, &QAction::triggered, this,
            [this] { guarded(*this, m_dialogs, [this] { Insrerunelignevide1Click(); }); });

    // The model moved its current cell. The view follows only when the cell exists in the view and
    // differs from the view's current index, so an unchanged cell causes no new current change and
    // no scroll.
    connect(m_model, &LogGridModel::currentCellMoved, this, [this](int col, int tableRow) {
        const QModelIndex index = m_model->indexOf(col, tableRow);
        if (index.isValid() && index != Grille_log->currentIndex()) {
            Grille_log->setCurrentIndex(index);
            Grille_log->scrollTo(index);
        }
    });
    connect(m_model, &LogGridModel::editorWanted, this,
            [this] { QTimer::singleShot(0, this, [this] { showGridEditor(); }); });
    connect(Grille_log->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) {
                    // The view's row is turned back into the table's row before the handler sees
                    // it, since the handler works in table rows.
                    Grille_logSelectCell(current.column(), LogGridModel::tableRow(current));
                }
            });
}

// Status bar: file name, the other station's continent, score, rate, and the two red warnings. The
// warnings start hidden and are shown only while a backup or a list fails. A stretch keeps the
// signature label at the right end.
void MainWindow::buildStatusBar() {
    Panel2 = new QWidget(this);
    Panel2->setFixedHeight(41);
    setBackground(Panel2, kSilver);
    Label_nomfichier = new QLabel(Panel2);
    setTextColour(Label_nomfichier, Qt::blue);
    Label2 = new QLabel(QStringLiteral("Continent = "), Panel2);
    Label_his_continent = new QLabel(Panel2);
    setTextColour(Label_his_continent, Qt::red);
    Label_score = new QLabel(QStringLiteral("Score = "), Panel2);
    setTextColour(Label_score, Qt::blue);
    Label_cadence = new QLabel(Panel2);
    Label_sauvegarde = new QLabel(Panel2);
    setTextColour(Label_sauvegarde, Qt::red);
    Label_sauvegarde->hide();
    Label_listes = new QLabel(Panel2);
    Label_listes->setObjectName(QStringLiteral("Label_listes"));
    setTextColour(Label_listes, Qt::red);
    Label_listes->hide();
    Label_signature = new QLabel(QStringLiteral("D4ERI"), Panel2);
    auto* bar = new QHBoxLayout(Panel2);
    bar->setContentsMargins(6, 2, 6, 2);
    bar->addWidget(Label_nomfichier);
    bar->addSpacing(30);
    bar->addWidget(Label2);
    bar->addWidget(Label_his_continent);
    bar->addSpacing(30);
    bar->addWidget(Label_score);
    bar->addSpacing(30);
    bar->addWidget(Label_cadence);
    bar->addSpacing(30);
    bar->addWidget(Label_sauvegarde);
    bar->addWidget(Label_listes);
    bar->addStretch();
    bar->addWidget(Label_signature);
}

// Menu bar. The order of the four language actions matters: connectCommands numbers them 1 to 4 by
// their place here.
void MainWindow::buildMenu() {
    Langues1 = menuBar()->addMenu(QStringLiteral("Langues"));
    Franais1 = Langues1->addAction(QStringLiteral("Français"));
    Anglais1 = Langues1->addAction(QStringLiteral("Anglais"));
    Espagnol = Langues1->addAction(QStringLiteral("Espagnol"));
    Italien1 = Langues1->addAction(QStringLiteral("Italien"));
    Fichers1 = menuBar()->addMenu(QStringLiteral("Fichiers"));
    Ouvrir1 = Fichers1->addAction(QStringLiteral("Ouvrir"));
    Fichers1->addSeparator();
    Accesficheinfos1 = Fichers1->addAction(QStringLiteral("Acces fiche infos"));
    Fichers1->addSeparator();
    Radio1 = Fichers1->addAction(QStringLiteral("Radio"));
    Logs1 = menuBar()->addMenu(QStringLiteral("Logs"));
    Creation1 = Logs1->addAction(QStringLiteral("Creation Cabrillo"));
    Logs1->addSeparator();
    CrationADIF1 = Logs1->addAction(QStringLiteral("Création ADIF"));
}

void MainWindow::connectCommands() {
    // Français emits languageChosen(1), Anglais 2, Espagnol 3 and Italien 4. i + 1 turns the array
    // index into that number.
    const QAction* languages[] = {Franais1, Anglais1, Espagnol, Italien1};
    for (int i = 0; i < 4; ++i) {
        connect(languages[i], &QAction::triggered, this,
                [this, i] { Q_EMIT languageChosen(i + 1); });
    }
    connect(SpeedButton_ouvrir, &QToolButton::clicked, this, [this] { Ouvrir1Click(); });
    connect(Ouvrir1, &QAction::triggered, this, [this] { Ouvrir1Click(); });
    connect(SpeedButton_retour_info, &QToolButton::clicked, this,
            [this] { SpeedButton_retour_infoClick(); });
    // The back button hides the main window before asking for the station window. The menu item
    // "Acces fiche infos" asks for it without hiding.
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        hide();
        Q_EMIT stationWanted();
    });
    connect(Accesficheinfos1, &QAction::triggered, this, &MainWindow::stationWanted);
    connect(Radio1, &QAction::triggered, this, &MainWindow::radioWanted);
    connect(BitBtn_quit, &QPushButton::clicked, this, [this] { BitBtn_quitClick(); });
    // The reports are written from the log as the contest file holds it.
    connect(Creation1, &QAction::triggered, this, [this] { reportsClick(); });
    connect(SpeedButton_creation_fichiers, &QToolButton::clicked, this, [this] { reportsClick(); });
    connect(CrationADIF1, &QAction::triggered, this, [this] { CrationADIF1Click(); });
    connect(SpeedButton_mail, &QToolButton::clicked, this, [this] { SpeedButton_mailClick(); });

    // Every button by keyboard: Alt and a letter, as the guide's key table lists them (Alt+W,
    // Alt+F1 and Alt+F2 keep their meaning).
    const std::pair<QKeySequence, QAbstractButton*> keys[] = {
        {QKeySequence(Qt::ALT | Qt::Key_Q), BitBtn_quit},
        {QKeySequence(Qt::ALT | Qt::Key_H), SpeedButton_help},
        {QKeySequence(Qt::ALT | Qt::Key_Plus), SpeedButton_taille_plus},
        {QKeySequence(Qt::ALT | Qt::Key_Equal), SpeedButton_taille_plus},
        {QKeySequence(Qt::ALT | Qt::Key_Minus), SpeedButton_Taille_moins},
        {QKeySequence(Qt::ALT | Qt::Key_D), SpeedButton_temps_differe},
        {QKeySequence(Qt::ALT | Qt::Key_T), SpeedButton_temps_reel},
        {QKeySequence(Qt::ALT | Qt::Key_R), SpeedButton_calculatrice},
        {QKeySequence(Qt::ALT | Qt::Key_M), SpeedButton_mail},
        {QKeySequence(Qt::ALT | Qt::Key_C), SpeedButton_creation_fichiers},
        {QKeySequence(Qt::ALT | Qt::Key_O), SpeedButton_ouvrir},
        {QKeySequence(Qt::ALT | Qt::Key_N), SpeedButton_retour_info},
        {QKeySequence(Qt::ALT | Qt::Key_I), SpeedButton1},
        {QKeySequence(Qt::ALT | Qt::Key_E), SpeedButton_aide_saisie},
    };
    for (const auto& [key, button] : keys) {
        // Each shortcut calls the button's click, so the button's own clicked connection runs,
        // including its guarded wrapper, exactly as for a mouse click. The shortcuts belong to the
        // window.
        connect(new QShortcut(key, this), &QShortcut::activated, button, &QAbstractButton::click);
    }
}

// Changes the grid's font size and scales rows and columns with it. The ratio must be taken before
// m_gridFontSize is overwritten. Example, size 8 to 9: ratio 1.125, an 80 px column becomes 90 px,
// and the row becomes 19 px unless the new font's height plus 4 is larger.
void MainWindow::setGridFontSize(int size) {
    // Columns and rows grow and shrink with the font, so no date or name is cut.
    const double ratio = double(size) / m_gridFontSize;
    m_gridFontSize = size;
    QFont gridFont = Grille_log->font();
    gridFont.setPointSize(m_gridFontSize);
    Grille_log->setFont(gridFont);
    // One pixel a step as designed, more when the font needs it.
    m_rowHeight =
        std::max(kRowHeight + (size - kGridFontSize), QFontMetrics(gridFont).height() + 4);
    Grille_log->verticalHeader()->setDefaultSectionSize(m_rowHeight);
    QHeaderView* header = Grille_log->horizontalHeader();
    for (int c = 0; c < header->count(); ++c) {
        // Each section is rounded on its own at every step, so going up and back down can land a
        // pixel off. For example, 75 becomes 84 and then 75 again, but other widths may not return
        // exactly.
        header->resizeSection(c, static_cast<int>(std::lround(header->sectionSize(c) * ratio)));
    }
    // The entry row stays in view.
    Grille_log->scrollTo(
        m_model->indexOf(static_cast<int>(Col::Call), m_session.table().entryRow()));
}

// Sets each column to the wider of its sample text and its title, plus 10 px of padding. Column c
// uses kSamples[c]. Columns past the end of the sample list get an empty sample, so their width
// comes from the title alone.
void MainWindow::fitColumnsToContents() {
    // The widest text each column usually holds, and its title.
    static const QString kSamples[] = {u"9999"_s,
                                       u"80"_s,
                                       u"28/12/2026"_s,
                                       u"23:59"_s,
                                       u"DL/D4ERI/P"_s,
                                       defaultReport(),
                                       defaultReport(),
                                       u"1234"_s,
                                       qrpCategory(),
                                       u"Jean-Pierre"_s,
                                       u"10"_s,
                                       u"- - - M -"_s,
                                       u"DUPE = F1ISA->12:00"_s};
    const QFontMetrics metrics(Grille_log->font());
    const QFontMetrics titles(Grille_log->horizontalHeader()->font());
    QHeaderView* header = Grille_log->horizontalHeader();
    for (int c = 0; c < header->count(); ++c) {
        const QString sample = c < int(std::size(kSamples)) ? kSamples[c] : QString();
        // The column titles are read from row 0 of the session's table, trimmed so padding spaces
        // do not widen the column. Example: a sample 40 px wide under a 55 px title gives a 65 px
        // section.
        const QString title = m_session.table().cell(c, 0).trimmed();
        header->resizeSection(
            c, std::max(metrics.horizontalAdvance(sample), titles.horizontalAdvance(title)) + 10);
    }
}

// Widths are set and read as header sections, the same sections setGridFontSize and
// fitColumnsToContents resize, so a saved layout and the fitted widths replace each other.
void MainWindow::setColumnWidth(int column, int width) {
    Grille_log->horizontalHeader()->resizeSection(column, width);
}

int MainWindow::columnWidth(int column) const {
    return Grille_log->horizontalHeader()->sectionSize(column);
}

} // namespace vu
