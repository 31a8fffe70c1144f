#ifndef K5206_IMAGEFILENAME_H
#define K5206_IMAGEFILENAME_H

#include <QString>

// Completes a picture file name chosen in a save dialog: a name without a
// suffix that names a writable image format gets the default one appended,
// so that the picture is written instead of failing for want of a format.
class ImageFileName
{
public:
    static QString withImageSuffix(const QString &name, const QString &defaultSuffix = QStringLiteral("jpg"));
    // True when the suffix of name names a format that pictures can be
    // written in.
    static bool hasImageSuffix(const QString &name);
};

#endif
