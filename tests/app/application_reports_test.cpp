/*
 * Drives a whole Application through its report paths: writing the Cabrillo and ADIF files,
 * checking the report just written, mailing it, and refusing any report or log name that would put
 * a report over the open contest file. The fixture lays a program folder whose settings give
 * station, operator and address, writes a two-QSO log under logs/, then starts the application
 * with the network off and a fixed clock, accepts the station form and opens the log. Tests reach
 * everything through app's session and station form, and each test gets a fresh fixture, so form
 * edits last only within one test.
 */
#include "app/application.h"
#include "contest_log/record_file.h"
#include "platform/cp1252.h"
#include "platform/version.h"
#include "support/smtp_sink.h"
#include "support/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace vu {
namespace {

// A program whose station comes from its settings file, with a log of two QSOs kept outside
// the Files folder.
class ApplicationReportsTest : public ::testing::Test {
protected:
    // The steps keep this order: mail options before startUp, then station acceptance, then the
    // contest file and the main window, so each test starts with the form holding the accepted
    // settings and LOG.QRP open.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        const QString program = m_dir.filePath("program");
        // The settings hold an accented operator name, which the reports below expect with its
        // accents dropped; the address lines feed the Cabrillo ADDRESS fields and the ADIF MY_
        // fields.
        test::layProgramFolder(program, {"[VGlobales]", "OPERATOR=D4ERI", "MY_STATION=D4ERI/P",
                                         "[OP]", "NAME=Hélène Dupré", "AD1=1 rue des Lilas",
                                         "AD2=Lyon", "AD3=69001", "email=d4eri@orange.fr"});
        test::layReferenceData(program);
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath("logs")));
        const QDate day(2024, 1, 15);
        // The file is a blank header of kRecordSize zero bytes, then a QSO with D4ERI on 40 m at
        // 08:05 with exchange 123, and one with DL1ABC on 20 m at 08:06 with NM from a QRO
        // station.
        test::writeFile(
            m_dir.filePath("logs/LOG.QRP"),
            QByteArray(kRecordSize, '\0') +
                encodeRecord(test::lineRecord("D4ERI", "40", day, {8, 5}, "123")) +
                encodeRecord(test::lineRecord("DL1ABC", "20", day, {8, 6}, "NM", "QRO")));

        ApplicationOptions options;
        options.programFolder = program;
        // With the network off, start-up uses only what layReferenceData laid, and the fixed clock
        // makes any time the session takes repeatable.
        options.allowNetwork = false;
        options.timeSource = &clock;
        app = std::make_unique<Application>(options);
        app->session().setReportMailOptions({QString::fromLatin1(kCommitteeAddress), 2000, 10000});
        app->startUp();
        app->acceptStation();
        test::setContestFile(*app, m_dir.filePath("logs/LOG.QRP"));
        app->activateMain();
    }

    QTemporaryDir m_dir;
    // Fixed one day after the logged QSOs, in UTC.
    test::FixedTime clock{QDateTime(QDate(2024, 1, 16), QTime(9, 0), Qt::UTC)};
    std::unique_ptr<Application> app;
};

TEST_F(ApplicationReportsTest, CabrilloGoesToTheFilesFolderFromSettingsAndStationForm) {
    // The report goes to the program folder's Files subfolder under the log's base name, not
    // beside the log.
    const QString path = app->session().writeCabrillo();
    EXPECT_EQ(path, m_dir.filePath("program/Files/LOG.CBR"));
    // The expected bytes are CP1252 lines; CALLSIGN comes from MY_STATION and OPERATORS from
    // OPERATOR, and each QSO line pads both calls to fixed columns, band 40 becoming 7000 and band
    // 20 becoming 14000, with the same sent part 599 123 QRP on both lines.
    EXPECT_EQ(test::readFile(path),
              cp1252Lines({
                  "START-OF-LOG: 3.0",
                  "CREATED-BY: VARURAV_UDA_V " + programVersion(),
                  "CONTEST: ZIR-QRP",
                  "CALLSIGN: D4ERI/P",
                  "CATEGORY-MODE: CW",
                  "CATEGORY-OPERATOR: SINGLE-OP",
                  "CATEGORY-POWER: QRP",
                  "CATEGORY-TRANSMITTER: ONE",
                  "CLUB: ZIR",
                  "NAME: Helene Dupre",
                  "ADDRESS: 1 rue des Lilas",
                  "ADDRESS-CITY: Lyon",
                  "ADDRESS-POSTALCODE: 69001",
                  "EMAIL: d4eri@orange.fr",
                  "OPERATORS: D4ERI",
                  "SOAPBOX: CLub nr : ",
                  "",
                  "QSO:  7000 CW 2024-01-15 0805 D4ERI/P       599 123  QRP D4ERI         599 123 "
                  " QRP  ",
                  "QSO: 14000 CW 2024-01-15 0806 D4ERI/P       599 123  QRP DL1ABC        599 NM  "
                  " QRO  ",
                  "END-OF-LOG:",
              }));
}

// A report whose name is the open contest file's (here a second link to it) would replace the
// log: it is refused, naming it, and the log keeps its contacts.
TEST_F(ApplicationReportsTest, AReportNeverWritesOverTheOpenContestFile) {
    const QString log = m_dir.filePath("logs/LOG.QRP");
    // Taken before any attempt so each step below can show the log's bytes unchanged.
    const QByteArray before = test::readFile(log);
    // Pairs a report path with the session member that writes it, so both report kinds go through
    // the same steps.
    struct Case {
        QString report;
        QString (ContestSession::*write)();
    };
    const Case cases[] = {{m_dir.filePath("program/Files/LOG.CBR"), &ContestSession::writeCabrillo},
                          {m_dir.filePath("logs/LOG.ADI"), &ContestSession::writeAdif}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report.toStdString());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(c.report).absolutePath()));
        QFile::remove(c.report);
        // A hard link gives the report name the log's own file, so only a check for the same file,
        // not the same name, can stop the write from replacing the log's contents.
        ASSERT_EQ(
            ::link(QFile::encodeName(log).constData(), QFile::encodeName(c.report).constData()), 0);
        // The write has to throw AppError; returning at all means the report was written under the
        // linked name.
        try {
            (void)(app->session().*c.write)();
            ADD_FAILURE() << "the report was written";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.message().contains(c.report)) << e.message().toStdString();
        }
        EXPECT_EQ(test::readFile(log), before);
        // Removing the link frees the name without touching the log, so the next write must
        // succeed and leave the log as it was.
        QFile::remove(c.report);
        EXPECT_FALSE((app->session().*c.write)().isEmpty()); // once apart, it is written
        EXPECT_EQ(test::readFile(log), before);
    }
}

// The main window's open refuses a log named like a report too, and keeps the current one.
TEST_F(ApplicationReportsTest, OpeningALogNamedLikeAReportIsRefused) {
    const QString named = m_dir.filePath("logs/OTHER.CBR");
    // The file holds real contest data, so only its report-like .CBR name can cause the refusal.
    test::writeFile(named, test::readFile(m_dir.filePath("logs/LOG.QRP")));
    try {
        app->session().openLog(named);
        ADD_FAILURE() << "opened";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains(named)) << e.message().toStdString();
    }
    // The refused open leaves the session on the log it already had.
    EXPECT_EQ(app->session().contestFile().path(), m_dir.filePath("logs/LOG.QRP"));
}

TEST_F(ApplicationReportsTest, AdifGoesBesideTheContestFileWithTheCountriesOfTheTable) {
    const QString path = app->session().writeAdif();
    EXPECT_EQ(path, m_dir.filePath("logs/LOG.ADI"));
    // The file is decoded from CP1252 and split on CR LF, the ADIF line end.
    const QStringList lines = fromCp1252(test::readFile(path)).split("\r\n");
    ASSERT_EQ(lines.size(), 11); // eight header lines, two records, nothing after the last CR LF
    // Each record opens with the station's own fields; the number in each tag is its value's
    // length, for instance 12 for the 12-character name.
    const QString mine = "<MY_NAME:12>Helene Dupre <OPERATOR:5>D4ERI <MY_STATION:7>D4ERI/P "
                         "<TX_PWR:1>5 <MY_STREET:15>1 rue des Lilas <MY_CITY:4>Lyon "
                         "<MY_POSTAL_CODE:5>69001 <MY_EMAIL:15>d4eri@orange.fr ";
    // Country, DXCC number and continent come from the laid reference data; the first record, with
    // the numeric exchange 123, carries a NAME and an SRX field, while the second, with NM,
    // carries only the string forms.
    EXPECT_EQ(lines[8], mine + "<CALL:5>D4ERI <COUNTRY:10>Cape Verde <DXCC:3>409 <CONT:2>AF "
                               "<QSO_DATE:8>20240115 <TIME_ON:4>0805 <MODE:2>CW <BAND:3>40M "
                               "<FREQ:1>7 <RST_SENT:3>599 <RST_RCVD:3>599 <NAME:4>Eric "
                               "<APP_LOGGER32_USER_1:3>123 <SRX:3>123 <SRX_STRING:3>123 <EOR>");
    EXPECT_EQ(lines[9], mine + "<CALL:6>DL1ABC <COUNTRY:20>Fed. Rep. of Germany <DXCC:3>230 "
                               "<CONT:2>EU <QSO_DATE:8>20240115 <TIME_ON:4>0806 <MODE:2>CW "
                               "<BAND:3>20M <FREQ:2>14 <RST_SENT:3>599 <RST_RCVD:3>599 "
                               "<APP_LOGGER32_USER_1:2>NM <SRX_STRING:2>NM <EOR>");
}

TEST_F(ApplicationReportsTest, FieldsTypedAfterOkReachTheCabrilloButNotTheAcceptedName) {
    StationForm& form = app->stationForm();
    // These edits are made after acceptStation, in the form only.
    form.setEditNom("Jean Martin");
    form.setEditNZRB("NM");
    form.setQrpChecked(false);
    // The Cabrillo is written from the form's current fields, so the new club, name and category
    // all show in it.
    const QStringList cabrillo =
        fromCp1252(test::readFile(app->session().writeCabrillo())).split("\r\n");
    EXPECT_EQ(cabrillo[8], "CLUB: NM");
    EXPECT_EQ(cabrillo[9], "NAME: Jean Martin");
    // cabrillo[17] is the first QSO line; characters 53 to 56 hold the sent category, which read
    // QRP before the box was cleared.
    EXPECT_EQ(cabrillo[17].mid(53, 4), "QRO ");
    // The ADIF keeps the name accepted with OK, even though its power follows the category box.
    const QString adif = fromCp1252(test::readFile(app->session().writeAdif()));
    EXPECT_TRUE(adif.contains("<MY_NAME:12>Helene Dupre "));
    EXPECT_TRUE(adif.contains("<TX_PWR:3>100 ")); // the category follows the box
}

// The check the report mail and the report button show is that of the file just written; the
// command-line check reads the log as it is now.
TEST_F(ApplicationReportsTest, TheCheckFollowsTheCabrilloFileWritten) {
    // Before any report is written there is no check to show.
    EXPECT_TRUE(app->session().reportCheck().empty());
    (void)app->session().writeReports();
    EXPECT_TRUE(app->session().reportCheck().empty())
        << app->session().reportCheck().lines().join(u'\n').toStdString();
    app->stationForm().setEditAD1("");
    // checkReport checks the log and form as they are now, while reportCheck keeps the result for
    // the file last written.
    EXPECT_EQ(app->session().checkReport().lines(), QStringList{"warning: ADDRESS is empty"});
    EXPECT_TRUE(app->session().reportCheck().empty());
    // An empty return means the mail went ahead; it writes the Cabrillo again, so reportCheck now
    // holds the address warning.
    EXPECT_TRUE(app->session().activateReportMail().isEmpty());
    EXPECT_EQ(app->session().reportCheck().lines(), QStringList{"warning: ADDRESS is empty"});
}

TEST_F(ApplicationReportsTest, MailSendsTheFreshCabrilloFileThroughTheFormsServerAndPort) {
    // An empty refusal text means the mail button is allowed.
    EXPECT_TRUE(app->session().mailButtonRefusal().isEmpty());
    test::SmtpSink sink;
    // A port of 0 would mean the sink is not listening.
    ASSERT_NE(sink.port(), 0);
    // The send uses the texts of the SMTP and port fields, not the values OK took.
    app->stationForm().setEditSmtp("127.0.0.1");
    app->stationForm().setEditPort(QString::number(sink.port()));
    const QString cabrillo = m_dir.filePath("program/Files/LOG.CBR");
    // The Cabrillo is absent here, so only activating the mail can have written the attachment
    // checked below.
    ASSERT_FALSE(QFileInfo::exists(cabrillo));

    EXPECT_TRUE(app->session().activateReportMail().isEmpty());
    // The clock's tick is off while the mail is pending and back on once the send returns.
    EXPECT_FALSE(app->session().clock().tickEnabled());
    EXPECT_EQ(app->session().reportMail().message().attachmentPath, cabrillo);
    // The label pads the file name on the left to a fixed width.
    EXPECT_EQ(app->session().reportMail().attachmentLabel(), "        LOG.CBR");
    const SendOutcome outcome =
        app->session().sendReportMail(app->stationForm().editSmtp(), app->stationForm().editPort());
    EXPECT_TRUE(outcome.sent) << outcome.messages.join(" / ").toStdString();
    EXPECT_TRUE(app->session().clock().tickEnabled());

    // message(1) is the first message the sink took; its second part is the attachment, carried as
    // hex.
    const QJsonObject got = sink.message(1);
    ASSERT_FALSE(got.isEmpty());
    // The envelope sender is the station's email from the settings, and the subject ends in the
    // call without its /P.
    EXPECT_EQ(got["mailFrom"].toString(), "d4eri@orange.fr");
    EXPECT_EQ(got["headers"]["Subject"].toString(), "ZIV_URU_D4ERI");
    const QJsonArray parts = got["parts"].toArray();
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[1]["filename"].toString(), "LOG.CBR");
    EXPECT_EQ(QByteArray::fromHex(parts[1]["hex"].toString().toLatin1()), test::readFile(cabrillo));
}

TEST_F(ApplicationReportsTest, MailButtonRefusesAnAddressWithoutADotAfterTheAtSign) {
    // A copy of the accepted mail settings, with the dot removed from the domain, is put back into
    // the form, and the button then refuses it.
    StationMail mail = app->stationMail();
    mail.email = "d4eri@orange";
    app->stationForm().restoreMail(mail);
    EXPECT_EQ(app->session().mailButtonRefusal(),
              "Les données fournies (EMail, SMTP, Port) ne permettent pas d'envoyer votre "
              "compte rendu\n\rUtilisez votre propre gestionaire d'emails");
}

} // namespace
} // namespace vu
