#include "manual.h"

#include <QCoreApplication>
#include <QDir>

#include <windows.h>
#include <shellapi.h>

ManualOpening openManual()
{
    // The shell resolves the bare name against the current folder; when the
    // manual is not there, hand it the copy beside the executable.
    ManualOpening opening;
    opening.path = resolveManualPath(QString::fromUtf8(kManualFileName), QDir::currentPath(),
                                     QCoreApplication::applicationDirPath());
    // Values above 32 mean the shell started a program for it.
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(opening.path).utf16()),
                      nullptr, nullptr, SW_SHOW));
    opening.opened = result > 32;
    return opening;
}
