/*
 * Holds the file-naming window's fields (the name worked on, the name and folder edit texts, the
 * main window's file label) and applies them to the contest file. activate proposes a name when
 * none is set and fills the name field. The dialogs fill the fields through chooseFolder and
 * chooseExistingFile. confirm builds the path from the fields and refuses names that would clash
 * with reports, copies or files in use. It then moves the contest file there and creates it when
 * no file exists. showOpenedFile refreshes every field from a file that was opened.
 */
#include "setup/file_naming.h"

#include "contest_log/contest_terms.h"

#include "contest_log/contest_file.h"
#include "contest_log/log_table.h"
#include "platform/errors.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace vu {

FileNamingForm::FileNamingForm(const StationIdentity& station, LogTable& table,
                               ContestFile& contestFile, QString filesFolder)
    : m_station(station), m_table(table), m_contestFile(contestFile),
      m_filesFolder(std::move(filesFolder)) {}

QString FileNamingForm::proposedName(int year, const QString& operatorCall) {
    // A portable call ("F/D4ERI") would name a folder: its strokes become "_".
    QString call = operatorCall;
    call.replace(u'/', u'_').replace(u'\\', u'_');
    // rightJustified pads but never cuts. For example, year 987 and "F/D4ERI" give
    // "ZIV_URU_0987@F_D4ERI" followed by the extension.
    return QStringLiteral("ZIV_URU_") + QString::number(year).rightJustified(4, u'0') +
           QLatin1Char('@') + call + contestFileExtension();
}

QString FileNamingForm::fileLabelText(const QString& fileName) {
    // Everything before the first dot: "a.b.QRP" gives "a".
    return fileName.section(u'.', 0, 0);
}

void FileNamingForm::activate(QDate today) {
    if (m_fileName.isEmpty()) {
        m_fileName = proposedName(today.year(), m_station.operatorCall);
    }
    // A name without an extension is shown whole, so that confirming keeps it.
    const qsizetype dot = m_fileName.indexOf(u'.');
    m_editNomFichier = m_fileName.left(dot);
    m_table.requestEditor();
}

void FileNamingForm::chooseFolder(const QString& folder, QDate today) {
    m_editChemin = folder;
    // activate keeps an existing name, so picking a folder changes only the folder field.
    activate(today);
}

void FileNamingForm::chooseExistingFile(const QString& path) {
    const FileLocation chosen = FileLocation::ofPath(path);
    m_fileName = chosen.name;
    m_editChemin = chosen.folder;
    // Unlike activate, the name field here keeps its extension.
    m_editNomFichier = chosen.name;
}

void FileNamingForm::showOpenedFile() {
    m_fileName = m_contestFile.fileName();
    m_editNomFichier = m_contestFile.fileName();
    m_editChemin = m_contestFile.folder();
    m_mainFileLabel = fileLabelText(m_contestFile.fileName());
}

void FileNamingForm::checkContestFileExtension(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // Taken from the last dot and upper-cased, so "log.final.adi" is refused as ".ADI". A name
    // without a dot passes.
    const QString extension = dot < 0 ? QString() : name.mid(dot).toUpper();
    if (extension == u".CBR" || extension == u".ADI" || extension == u".BAK") {
        throw AppError(QStringLiteral("Le nom %1 est refusé : l'extension %2 est celle des "
                                      "comptes rendus et des copies, qui écraseraient le "
                                      "fichier de concours")
                           .arg(path, extension));
    }
}

void FileNamingForm::checkContestFile(const QString& path) const {
    checkContestFileExtension(path);
    // Another program's file under the name of this one's quit copy would be replaced at quit.
    const QString quitCopy = path + QStringLiteral("_Mem");
    // The IoError handler comes first, so an IoError is rethrown unchanged; only an AppError is
    // reworded to name the path.
    try {
        m_contestFile.checkNotInUse(quitCopy);
    } catch (const IoError&) {
        throw;
    } catch (const AppError&) {
        throw AppError(
            QStringLiteral("Le nom %1 est refusé : sa copie %2 est ouverte par un autre programme")
                .arg(path, quitCopy));
    }
    // The quit copy or a rotating backup of a file another program writes into is replaced
    // by that program.
    static const QRegularExpression copyForm(QStringLiteral("^(.+)(_Mem|_\\d\\d\\.sav)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Group 1 is what precedes "_Mem" or "_NN.sav", in any case: "C:/x/log.QRP_03.sav" is checked
    // against "C:/x/log.QRP".
    const QRegularExpressionMatch match = copyForm.match(path);
    if (match.hasMatch()) {
        const QString original = match.captured(1);
        try {
            m_contestFile.checkNotInUse(original);
        } catch (const IoError&) {
            throw;
        } catch (const AppError&) {
            throw AppError(QStringLiteral("Le nom %1 est refusé : c'est une copie du fichier %2, "
                                          "ouvert par un autre programme")
                               .arg(path, original));
        }
    }
}

void FileNamingForm::confirm(const QDateTime& localNow) {
    // A name holding any dot keeps it as typed, so "my.log" gets no contest extension.
    QString name = m_editNomFichier.trimmed();
    if (!name.contains(u'.')) {
        name += contestFileExtension();
    }
    const FileLocation location{m_editChemin, name};
    // The checks come before setLocation, so a refused name leaves the current contest file in
    // place.
    checkContestFile(location.path());
    m_contestFile.setLocation(location); // refuses a file another program holds
    m_fileName = name;
    // An existing file at the path is kept as it is; only a missing one is created.
    if (!QFileInfo::exists(location.path())) {
        m_contestFile.createNew(localNow);
    }
    // The label takes the field as typed, while showOpenedFile strips the extension.
    m_mainFileLabel = m_editNomFichier;
}

} // namespace vu
