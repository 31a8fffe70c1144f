#ifndef K5206_SETTINGSFILE_H
#define K5206_SETTINGSFILE_H

#include <QString>

// Where this copy of the program keeps options.xml (see
// SettingsStorage::filePath); the other small files it remembers things in
// stand beside it.
QString settingsFilePath();

#endif
