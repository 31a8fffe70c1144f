#include "axautomation.h"

#include <QAxObject>

#include <vector>

namespace {

// Wraps one QAxObject. The object bound to the server owns its QAxObject; a
// sub-object's QAxObject is a child of the one it came from and goes with it.
class AxAutomationObject : public AutomationObject
{
public:
    AxAutomationObject(QAxObject *object, bool owned)
        : object_(object)
        , owned_(owned)
    {
    }

    ~AxAutomationObject() override
    {
        children_.clear();
        if (owned_)
            delete object_;
    }

    bool setControl(const QString &server) override { return object_->setControl(server); }

    QVariant dynamicCall(const QString &member, const QVariantList &args) override
    {
        return object_->dynamicCall(member.toLatin1().constData(), args);
    }

    AutomationObject *querySubObject(const QString &member, const QVariantList &args) override
    {
        QVariantList vars = args;
        QAxObject *sub = object_->querySubObject(member.toLatin1().constData(), vars);
        if (!sub)
            return nullptr;
        children_.push_back(std::make_unique<AxAutomationObject>(sub, false));
        return children_.back().get();
    }

    bool setProperty(const QString &name, const QVariant &value) override
    {
        return object_->setProperty(name.toLatin1().constData(), value);
    }

private:
    QAxObject *object_;
    bool owned_;
    std::vector<std::unique_ptr<AxAutomationObject>> children_;
};

} // namespace

std::unique_ptr<AutomationObject> createAxAutomationObject()
{
    return std::make_unique<AxAutomationObject>(new QAxObject, true);
}
