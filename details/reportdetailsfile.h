#ifndef K5206_REPORTDETAILSFILE_H
#define K5206_REPORTDETAILSFILE_H

#include "reportdetails.h"
#include "settingsstorage.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// report.xml: the details of the last test report, offered again for the
// next one. A file of its own beside options.xml, read and replaced by the
// rules of SettingsStorage (a regular file only, at most maxFileSize bytes,
// replaced whole or not at all).
//
//   <report>
//       <Asset>Motor 3</Asset>
//       <Location>Pump house</Location>
//       <Operator>J. Smith</Operator>
//       <Winding>Before1970</Winding>
//       <RatedKilovolts>6.6</RatedKilovolts>
//       <WindingTemperature>31.5</WindingTemperature>
//       <AmbientTemperature>22</AmbientTemperature>
//       <RelativeHumidity>55</RelativeHumidity>
//       <Notes>...</Notes>
//   </report>
//
// The three measured values are left out while they are not given.
class ReportDetailsFile
{
public:
    static QString fileName() { return QStringLiteral("report.xml"); }

    // report.xml in the folder of the settings file at settingsPath.
    static QString pathBeside(const QString &settingsPath);

    // The document for details. Texts are cut to ReportDetailsLimits and
    // lose the characters an XML document cannot hold; line breaks in the
    // notes become "\n"; numbers outside the limits are left out.
    static QByteArray document(const ReportDetails &details);

    // Reads a document leniently: each known element applies where its text
    // is good, in any order and nesting, a later one over an earlier one;
    // anything else is passed over. A text longer than its limit is cut. A
    // number that does not read as one, is not finite or lies outside the
    // limits is skipped, and so is an unknown winding: that detail keeps its
    // default. A malformed or cut-short document keeps what came before the
    // fault.
    static ReportDetails read(QIODevice *device);

    // The details in the file at path; the defaults when it is not read.
    static SettingsStorage::LoadResult load(const QString &path, ReportDetails *details);
    static SettingsStorage::SaveResult save(const QString &path, const ReportDetails &details);
};

#endif
