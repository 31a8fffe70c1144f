#include "manual.h"

#include <QCoreApplication>
#include <QDir>

#include <windows.h>
#include <shellapi.h>

void openManual()
{
    // The shell resolves the bare name against the current folder; when the
    // manual is not there, hand it the copy beside the executable.
    const QString path = resolveManualPath(QString::fromUtf8(kManualFileName), QDir::currentPath(),
                                           QCoreApplication::applicationDirPath());
    ShellExecuteW(nullptr, L"open", reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()),
                  nullptr, nullptr, SW_SHOW);
}
