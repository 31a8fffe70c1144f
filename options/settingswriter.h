#ifndef K5206_SETTINGSWRITER_H
#define K5206_SETTINGSWRITER_H

#include <QByteArray>

// Everything options.xml holds: the window's layout blocks as the toolkit
// saved them and the four recording options.
struct SavedSettings
{
    QByteArray geometry;
    QByteArray state;
    int samplePoints = 0;
    bool infinite = false;
    int sampleRate = 0;
    bool skipRepeat = false;
};

// Produces the options.xml document: the declaration, the options root and
// its six elements, four spaces deep, ending in a line break.
class SettingsWriter
{
public:
    static QByteArray document(const SavedSettings &settings);
};

#endif
