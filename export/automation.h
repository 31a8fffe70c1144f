#ifndef K5206_AUTOMATION_H
#define K5206_AUTOMATION_H

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

// One object of an automation server (the spreadsheet application, one of its
// workbooks, sheets or ranges), reached by the texts of its members.
//
// A failed operation gives an invalid QVariant, a null sub-object or false;
// nothing throws. Sub-objects belong to the object they were obtained from, so
// releasing the object bound to the server releases every one of them.
class AutomationObject
{
public:
    virtual ~AutomationObject() = default;

    // Binds this object to the server registered under `server`; false when
    // that server is not available.
    virtual bool setControl(const QString &server) = 0;
    // Calls `member` (a method, or a property when given one argument, which
    // then sets it). The method's result, invalid when there is none.
    virtual QVariant dynamicCall(const QString &member, const QVariantList &args = QVariantList()) = 0;
    // The object that `member` yields with `args`; null when there is none.
    virtual AutomationObject *querySubObject(const QString &member, const QVariantList &args = QVariantList()) = 0;
    virtual bool setProperty(const QString &name, const QVariant &value) = 0;

protected:
    AutomationObject() = default;
    AutomationObject(const AutomationObject &) = delete;
    AutomationObject &operator=(const AutomationObject &) = delete;
};

// Makes a fresh, unbound automation object.
using AutomationFactory = std::function<std::unique_ptr<AutomationObject>()>;

// The platform's binding: the system's automation servers on Windows, the
// in-process workbook everywhere else.
AutomationFactory platformAutomationFactory();

// The factory that createAutomationObject() uses. An empty factory restores
// the platform's binding.
void setAutomationFactory(AutomationFactory factory);
std::unique_ptr<AutomationObject> createAutomationObject();

#endif
