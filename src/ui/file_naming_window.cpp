/*
 * Builds the window where the operator names the contest file, opens an existing one or changes
 * its folder, all held in the application's FileNamingForm. Typing writes each field into the
 * form. The buttons ask Dialogs for a folder or file and hand the choice to the form. Every
 * handler runs through guarded, so an escaping error is shown and render copies the form's values
 * back into the fields. OK confirms through the Application, and only a confirmation that succeeds
 * hides the window and emits confirmed. Closing is refused, and a minimised, maximised or
 * full-screen window is put back to normal.
 */
#include "ui/file_naming_window.h"

#include "app/application.h"
#include "platform/errors.h"
#include "ui/dialogs.h"
#include "ui/language_binding.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vu {

FileNamingWindow::FileNamingWindow(Application& app, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_app(app),
      m_dialogs(dialogs) {
    setObjectName(QStringLiteral("TForm_choix_fichier"));
    setWindowTitle(QStringLiteral("Nom et emplacement du fichier concours"));
    // Each label is a child of the window, which owns and deletes it, and gets the object name
    // given.
    const auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    Label1 = label("Label1", QStringLiteral("Vous pouvez modifier le nom "));
    Label2 = label("Label2", QStringLiteral("ou charger un fichier existant"));
    Label3 =
        label("Label3", QStringLiteral("mais le nom doit commencer par 'ZIV_URU' obligatoirement"));
    Label_nom_fichier = label("Label_nom_fichier", QStringLiteral("Proposition de nom de fichier"));
    Edit_nom_fichier = new QLineEdit(this);
    Edit_nom_fichier->setObjectName(QStringLiteral("Edit_nom_fichier"));
    Button_nom_fichier = new QPushButton(QStringLiteral("Fichier"), this);
    Button_nom_fichier->setObjectName(QStringLiteral("Button_nom_fichier"));
    Edit_chemin = new QLineEdit(this);
    Edit_chemin->setObjectName(QStringLiteral("Edit_chemin"));
    Button_emplacement = new QPushButton(QStringLiteral("Emplacement"), this);
    Button_emplacement->setObjectName(QStringLiteral("Button_emplacement"));
    Button_emplacement->setToolTip(QStringLiteral("Modifier le répertoire de sauvegarde"));
    BitBtn_fichier_close = new QPushButton(QStringLiteral("OK"), this);
    BitBtn_fichier_close->setObjectName(QStringLiteral("BitBtn_fichier_close"));

    auto* grid = new QGridLayout;
    grid->addWidget(Label_nom_fichier, 0, 0, 1, 2);
    grid->addWidget(Edit_nom_fichier, 1, 0);
    grid->addWidget(Button_nom_fichier, 1, 1);
    grid->addWidget(Edit_chemin, 2, 0);
    grid->addWidget(Button_emplacement, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(Label3);
    layout->addSpacing(12);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addWidget(BitBtn_fichier_close, 0, Qt::AlignRight);
    resize(750, 535);

    FileNamingForm& form = m_app.fileNaming();
    // textEdited fires only for the operator's own edits, not for setText, so render's updates are
    // not written back into the form.
    connect(Edit_nom_fichier, &QLineEdit::textEdited, this,
            [&form](const QString& text) { form.setEditNomFichier(text); });
    connect(Edit_chemin, &QLineEdit::textEdited, this,
            [&form](const QString& text) { form.setEditChemin(text); });
    connect(Button_emplacement, &QPushButton::clicked, this, [this] { Button_emplacementClick(); });
    // The "Fichier" button opens an existing contest file.
    connect(Button_nom_fichier, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn_fichier_close, &QPushButton::clicked, this,
            [this] { BitBtn_fichier_closeClick(); });
    // OK is the window's default button, as a dialog's OK is: Enter in either field presses it.
    BitBtn_fichier_close->setDefault(true);
    // Enter in either field clicks OK, running the same confirmation as the button.
    for (QLineEdit* field : {Edit_nom_fichier, Edit_chemin}) {
        connect(field, &QLineEdit::returnPressed, BitBtn_fichier_close, &QPushButton::click);
    }
}

void FileNamingWindow::render() {
    const FileNamingForm& form = m_app.fileNaming();
    // Each field is set only when it differs, because setText moves the cursor to the end and
    // would disturb typing in progress.
    if (Edit_nom_fichier->text() != form.editNomFichier()) {
        Edit_nom_fichier->setText(form.editNomFichier());
    }
    if (Edit_chemin->text() != form.editChemin()) {
        Edit_chemin->setText(form.editChemin());
    }
}

void FileNamingWindow::applyTexts() {
    applyLanguage(this, Form::FileNaming, m_app.texts());
}

void FileNamingWindow::FormActivate() {
    // The date passed is the session clock's local date. Focus and cursor are placed after the
    // handler has rendered, so the name ends up with the cursor at its end and no selection.
    guarded(*this, m_dialogs,
            [this] { m_app.fileNaming().activate(m_app.session().clock().localNow().date()); });
    Edit_nom_fichier->setFocus();
    Edit_nom_fichier->deselect();
    Edit_nom_fichier->end(false);
    m_app.session().table().requestEditor();
}

void FileNamingWindow::Button_emplacementClick() {
    guarded(*this, m_dialogs, [this] {
        const QString folder = m_dialogs.chooseFolder(m_app.filesFolder());
        // An empty folder means the dialog was cancelled, and the form is left as it was.
        if (!folder.isEmpty()) {
            m_app.fileNaming().chooseFolder(folder, m_app.session().clock().localNow().date());
        }
    });
}

void FileNamingWindow::BitBtn1Click() {
    guarded(*this, m_dialogs, [this] {
        // mustExist is true, so only an existing file can be picked; an empty path means cancel.
        const QString path = m_dialogs.openFile(
            m_app.filesFolder(), QString::fromLatin1(FileNamingForm::kOpenFilter), true);
        if (!path.isEmpty()) {
            m_app.fileNaming().chooseExistingFile(path);
        }
    });
}

void FileNamingWindow::BitBtn_fichier_closeClick() {
    // done is set only if confirmFileNaming returns without throwing. When it throws, guarded
    // shows the error and the window stays up.
    bool done = false;
    guarded(*this, m_dialogs, [&] {
        m_app.confirmFileNaming(); // on an error the window stays open
        done = true;
    });
    if (done) {
        hide();
        Q_EMIT confirmed();
    }
}

// The window asks for a title bar without buttons; a window manager that shows them anyway
// (openbox) finds they do nothing: OK is the way on. Closed, the window left the program running
// with nothing on the screen; minimised, it was lost on a desktop without a task bar.
void FileNamingWindow::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open in every case.
    event->ignore();
}

void FileNamingWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The base handler runs first, and the state is then checked for minimised, maximised or
    // full-screen.
    if (event->type() == QEvent::WindowStateChange &&
        (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
        // The restore is posted with a zero-delay timer, so it runs after this state change has
        // been handled instead of inside it.
        QTimer::singleShot(0, this, [this] { showNormal(); });
    }
}

} // namespace vu
