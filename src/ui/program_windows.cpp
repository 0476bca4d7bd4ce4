/*
 * Builds the program's six windows, connects them and keeps their placement and language in step
 * with the application. The constructor places the windows from the saved screen layout, applies
 * the interface texts, and registers three callbacks: one that re-applies texts on a language
 * change, one that lets the application read back window placements, and one that picks the owner
 * window for dialog boxes. The destructor clears those callbacks so none can call into a destroyed
 * object. Moving between windows goes through m_activation, where each window is registered with
 * its activation action, and window signals bring the next one forward. start() opens on the
 * station window.
 */
#include "ui/program_windows.h"

#include "app/application.h"
#include "platform/errors.h"
#include "ui/dialogs.h"
#include "ui/examples_window.h"
#include "ui/file_naming_window.h"
#include "ui/main_window.h"
#include "ui/radio_window.h"
#include "ui/report_window.h"
#include "ui/screen_fit.h"
#include "ui/station_window.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <algorithm>

namespace vu {

namespace {

// The values are given as width, y, x, height. keepPlacements stores them and applyPlacements
// hands them back to placeInsideScreen, so this order must match how WindowPlacement is
// initialised.
WindowPlacement placementOf(const QWidget* window) {
    return {window->width(), window->y(), window->x(), window->height()};
}

} // namespace

ProgramWindows::ProgramWindows(Application& app, Dialogs& dialogs)
    : m_app(app), m_dialogs(dialogs), m_activation(dialogs) {
    // All windows exist before placements, texts and connections are applied below, since each of
    // those steps reaches into every window.
    m_station = std::make_unique<StationWindow>(app, dialogs);
    m_fileNaming = std::make_unique<FileNamingWindow>(app, dialogs);
    m_main = std::make_unique<MainWindow>(app.session(), app.texts(),
                                          MainLabels{app.stationForm(), app.fileNaming()}, dialogs);
    m_examples = std::make_unique<ExamplesWindow>();
    m_report = std::make_unique<ReportWindow>(app.session(), app.stationForm(), dialogs,
                                              app.secretStore());
    m_radio = std::make_unique<RadioWindow>(app.radio(), app.texts(), dialogs);
    applyPlacements();
    applyTexts();
    // From here on, any change of language file re-runs applyTexts, so every open window follows
    // the new language without being rebuilt.
    m_app.texts().setOnChange([this] { applyTexts(); });
    // The application fills the layout it is about to keep by calling back here. The layout is
    // passed by reference and overwritten by keepPlacements.
    m_app.setLayoutSource([this](ScreenLayout& layout) { keepPlacements(layout); });

    // Boxes open over whichever window m_activation reports as current, so a message appears over
    // the window the operator is using.
    m_dialogs.setOwnerWindow([this] { return m_activation.current(); });
    m_activation.addWindow(m_station.get(), [this] { m_station->FormActivate(); });
    m_activation.addWindow(m_fileNaming.get(), [this] { m_fileNaming->FormActivate(); },
                           {BoxKind::Folder});
    m_activation.addWindow(m_main.get(), [this] { m_main->FormActivate(); }, {BoxKind::Message});
    // The examples window has no activation action: bringing it forward only shows it.
    m_activation.addWindow(m_examples.get(), {});
    m_activation.addWindow(m_report.get(), [this] { m_report->FormActivate(); });
    m_activation.addWindow(m_radio.get(), [this] { m_radio->render(); });

    // The station window leads to file naming when accepted, ends the program when cancelled, and
    // leads back to the main window when returned from.
    connect(m_station.get(), &StationWindow::accepted, this,
            [this] { m_activation.bringForward(m_fileNaming.get()); });
    connect(m_station.get(), &StationWindow::cancelled, this, &ProgramWindows::quitRequested);
    connect(m_station.get(), &StationWindow::returned, this,
            [this] { m_activation.bringForward(m_main.get()); });
    connect(m_main.get(), &MainWindow::closed, this, &ProgramWindows::quitRequested);
    connect(m_station.get(), &StationWindow::stationChanged, m_main.get(), &MainWindow::render);
    connect(m_fileNaming.get(), &FileNamingWindow::confirmed, this,
            [this] { m_activation.bringForward(m_main.get()); });
    connect(m_main.get(), &MainWindow::examplesWanted, this,
            [this] { m_activation.bringForward(m_examples.get()); });
    connect(m_main.get(), &MainWindow::quitDone, this, &ProgramWindows::quitRequested);
    connect(m_main.get(), &MainWindow::stationWanted, this,
            [this] { m_activation.bringForward(m_station.get()); });
    connect(m_main.get(), &MainWindow::reportMailWanted, this,
            [this] { m_activation.bringForward(m_report.get()); });
    connect(m_main.get(), &MainWindow::logOpened, m_fileNaming.get(), &FileNamingWindow::render);
    // The language change runs through runHandler with m_dialogs. Its second action renders the
    // main window again.
    connect(m_main.get(), &MainWindow::languageChosen, this, [this](int index) {
        runHandler(
            m_dialogs, [this, index] { m_app.chooseLanguage(index); },
            [this] { m_main->render(); });
    });
    connect(m_main.get(), &MainWindow::radioWanted, this,
            [this] { m_activation.bringForward(m_radio.get()); });
    // The main window is rendered again so its radio panel reflects the settings just applied or
    // kept.
    connect(m_radio.get(), &RadioWindow::closedByButton, this, [this] {
        m_activation.bringForward(m_main.get());
        m_main->render();
    });
    // The radio set up in an earlier run starts with the windows; without one nothing starts.
    m_app.radio().start();
}

ProgramWindows::~ProgramWindows() {
    // Cleared before the members are destroyed, so a dialog, a language change or a layout save
    // after this point no longer reaches these windows.
    m_dialogs.setOwnerWindow({});
    m_app.texts().setOnChange({});
    m_app.setLayoutSource({});
}

void ProgramWindows::start() {
    // Rendered before it is brought forward, so the first window shown already holds the current
    // station values.
    m_station->render();
    m_activation.bringForward(m_station.get());
}

void ProgramWindows::applyPlacements() {
    const ScreenLayout& layout = m_app.layout();
    placeInsideScreen(m_main.get(), layout.window(AppWindow::Main));
    placeInsideScreen(m_station.get(), layout.window(AppWindow::Station));
    placeInsideScreen(m_fileNaming.get(), layout.window(AppWindow::FileNaming));
    placeInsideScreen(m_examples.get(), layout.window(AppWindow::Examples));
    placeInsideScreen(m_report.get(), layout.window(AppWindow::ReportMail));
    // A WindowPlacement{} for the radio window matches keepPlacements, which stores no placement
    // for it.
    placeInsideScreen(m_radio.get(), WindowPlacement{}); // where the program's windows open
    // Stays true only while every column's saved width equals the default. For example, five
    // columns all at kDefaultColumnWidth leave it true, but one column dragged wider makes it
    // false and all the saved widths are kept.
    bool untouched = true;
    for (int c = 0; c < m_app.session().table().columnCount(); ++c) {
        m_main->setColumnWidth(c, layout.columnWidth(c));
        untouched = untouched && layout.columnWidth(c) == ScreenLayout::kDefaultColumnWidth;
    }
    // Widths nobody set (every column at the default) would cut the dupe column off a laptop's
    // screen: they fit the grid's texts instead.
    if (untouched) {
        m_main->fitColumnsToContents();
    }
}

// Copies the current geometry of five windows into the layout; the radio window is left out, as
// applyPlacements never reads one for it.
void ProgramWindows::keepPlacements(ScreenLayout& layout) const {
    layout.window(AppWindow::Main) = placementOf(m_main.get());
    layout.window(AppWindow::Station) = placementOf(m_station.get());
    layout.window(AppWindow::FileNaming) = placementOf(m_fileNaming.get());
    layout.window(AppWindow::Examples) = placementOf(m_examples.get());
    layout.window(AppWindow::ReportMail) = placementOf(m_report.get());
    // Cleared first so the list holds exactly one width per column of the current table, however
    // many the layout held before.
    layout.columnWidths.clear();
    for (int c = 0; c < m_app.session().table().columnCount(); ++c) {
        layout.columnWidths.push_back(m_main->columnWidth(c));
    }
}

// Runs at construction and again on every language change.
void ProgramWindows::applyTexts() {
    m_main->applyTexts();
    m_station->applyTexts();
    m_fileNaming->applyTexts();
    m_radio->applyTexts();
    const LanguageTexts& texts = m_app.texts();
    // When no language file is loaded, the examples window keeps whatever texts it had.
    if (texts.isLoaded()) {
        m_examples->setTexts(texts.caption(Form::Examples, u"Label_comment_saisie"),
                             {texts.examplesTitle(0), texts.examplesTitle(2),
                              texts.examplesTitle(3), texts.examplesTitle(4),
                              texts.examplesTitle(5)},
                             texts.windowTitle(Form::Examples));
    }
    // Every box speaks the interface language: the program's own boxes take the language
    // file's button texts, and Qt's dialogs (file and folder choice) its translation.
    m_dialogs.setButtonTexts(
        {texts.message(MessageText::ButtonOk), texts.message(MessageText::ButtonYes),
         texts.message(MessageText::ButtonNo), texts.message(MessageText::ButtonCancel)});
    m_report->setCancelText(texts.message(MessageText::ButtonCancel));
    // The index is clamped to 1..4 and picks the Qt translation file. For example, language 2
    // gives "qtbase_en", and a language of 0 or 7 is clamped to 1 or 4, giving "qtbase_fr" or
    // "qtbase_it".
    static const char* const kQtLanguages[] = {"fr", "en", "es", "it"};
    const int index = std::clamp(texts.language(), 1, 4);
    // Removed before reloading so the translator is never installed while it is being loaded. If
    // the load fails, it stays uninstalled and Qt's dialogs show their untranslated texts.
    QCoreApplication::removeTranslator(&m_qtTranslator);
    if (m_qtTranslator.load(QStringLiteral("qtbase_") + QLatin1String(kQtLanguages[index - 1]),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&m_qtTranslator);
    }
}

} // namespace vu
