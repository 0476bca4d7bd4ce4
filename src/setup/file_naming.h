#pragma once

#include "contest_log/station_identity.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace vu {

class ContestFile;
class LogTable;

// The file naming window's rules: which contest file holds the contest, and its creation.
class FileNamingForm {
public:
    // The filter of the existing-file dialog: logs, rotating backups and quit copies.
    static constexpr const char* kOpenFilter = "Fichier QRP (*.QRP *.sav *.QRP_Mem)";

    FileNamingForm(const StationIdentity& station, LogTable& table, ContestFile& contestFile,
                   QString filesFolder);

    // The name proposed for a new contest: "ZIV_URU_" + year + "@" + operator + ".QRP".
    [[nodiscard]] static QString proposedName(int year, const QString& operatorCall);

    // Activation: proposes a name when there is none and shows the name without its extension.
    void activate(QDate today);
    // A folder picked in the folder dialog: it goes into the folder field, and the window's
    // activation runs again when the dialog closes.
    void chooseFolder(const QString& folder, QDate today);
    // An existing file picked in the file dialog: its folder and name go into the fields.
    void chooseExistingFile(const QString& path);
    // The OK button: the contest file moves to the folder and name of the fields (the lock with
    // it) and is created when none exists at that path. Throws AppError (a file another program
    // holds, which leaves the current file as it was), IoError or ConvertError; the window then
    // stays open.
    void confirm(const QDateTime& localNow);
    // Another contest file was opened: the fields and the main window's file label show it.
    void showOpenedFile();
    // A new log was started (a new operator): the next activation proposes a name again.
    void forgetFileName() { m_fileName.clear(); }
    // The name (with its extension) the window works on: the contest file's, one proposed or
    // chosen; the contest file takes it on OK.
    [[nodiscard]] const QString& fileName() const { return m_fileName; }
    void setFileName(const QString& name) { m_fileName = name; }
    // Refuses (AppError naming the file) a contest file that a report or a copy of the program
    // would write over: an extension of the reports or of the deletion copy (".CBR", ".ADI",
    // ".BAK"), a quit copy ("_Mem") that is another file in use, or a file that is itself the
    // quit copy or a rotating backup (".sav") of a file in use beside it.
    void checkContestFile(const QString& path) const;
    // The first of these checks alone: refuses the extensions of the reports and the deletion
    // copy.
    static void checkContestFileExtension(const QString& path);

    [[nodiscard]] const QString& editNomFichier() const { return m_editNomFichier; }
    void setEditNomFichier(const QString& text) { m_editNomFichier = text; }
    [[nodiscard]] const QString& editChemin() const { return m_editChemin; }
    void setEditChemin(const QString& text) { m_editChemin = text; }
    // Where both dialogs open.
    [[nodiscard]] const QString& filesFolder() const { return m_filesFolder; }
    // The text of the main window's file label for a contest file name: the name without its
    // extension.
    [[nodiscard]] static QString fileLabelText(const QString& fileName);
    // The main window's file label, set on OK (as typed) and when a log is opened.
    [[nodiscard]] const QString& mainFileLabel() const { return m_mainFileLabel; }

private:
    const StationIdentity& m_station;
    LogTable& m_table;
    ContestFile& m_contestFile;
    QString m_filesFolder;
    QString m_fileName;
    QString m_editNomFichier;
    QString m_editChemin;
    QString m_mainFileLabel;
};

} // namespace vu
