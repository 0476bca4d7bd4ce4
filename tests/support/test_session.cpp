/*
 * Gives each test a contest session in a temporary folder of its own, with the country file and a
 * two-member roster laid into it before anything reads them.
 */
#include "support/test_session.h"

#include <QDir>

namespace vu::test {

namespace {

QString laidOut(const QTemporaryDir& dir) {
    const QString folder = dir.path();
    QFile::copy(fixture(QStringLiteral("cty_wt.dat")), folder + QStringLiteral("/cty_wt.dat"));
    QDir().mkpath(folder + QStringLiteral("/Fichiers_BD"));
    writeFile(folder + QStringLiteral("/Fichiers_BD/VUZ_adar_2021.csv"),
              "Indicatif,Numero,Prenom,Adhesion\r\nF5ABC,123,Jean,2020\r\nD4ERI,12,Eric,2020\r\n");
    return folder;
}

} // namespace

// Member order matters: m_dir is declared first, so laidOut fills it while countries is built,
// before roster and session read the folder.
TestSession::TestSession(const QDateTime& now)
    : countries(laidOut(m_dir)), roster(m_dir.path()), time(now),
      session(station, mail, countries, roster, texts, time,
              m_dir.path() + QStringLiteral("/Files")),
      table(session.table()), clock(session.clock()), file(session.contestFile()) {
    file.setLocation(m_dir.path(), QStringLiteral("LOG.QRP"));
    station.operatorCall = QStringLiteral("D4ERI");
    station.stationCall = QStringLiteral("D4ERI");
}

} // namespace vu::test
