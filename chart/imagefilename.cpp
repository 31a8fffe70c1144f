/*
 * Looks up the lower-cased last suffix among the formats Qt can write and appends the default when
 * it is not there; an empty name stays empty.
 */
#include "imagefilename.h"

#include <QFileInfo>
#include <QImageWriter>

bool ImageFileName::hasImageSuffix(const QString &name)
{
    const QString suffix = QFileInfo(name).suffix().toLower();
    return !suffix.isEmpty() && QImageWriter::supportedImageFormats().contains(suffix.toLatin1());
}

QString ImageFileName::withImageSuffix(const QString &name, const QString &defaultSuffix)
{
    if (name.isEmpty() || hasImageSuffix(name))
        return name;
    // "plot." becomes "plot.jpg", not "plot..jpg".
    if (name.endsWith(QLatin1Char('.')))
        return name + defaultSuffix;
    return name + QLatin1Char('.') + defaultSuffix;
}
