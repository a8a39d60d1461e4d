#pragma once

#include <QString>

// An object created by its programmatic identifier (ProgID) through
// ComObjects::CreateObject. It is one of the stand-ins this platform has for
// a component the program uses; as<T>() gives the stand-in's own object.
class ComObject
{
  public:
    explicit ComObject(QString progID) : m_progID(std::move(progID)) {}
    virtual ~ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    const QString& ProgID() const { return m_progID; }

    // The stand-in object, or null when this object is of another kind.
    template <typename T> T* as();

  private:
    QString m_progID;
};

// A ComObject holding one stand-in of type T.
template <typename T> class ComStandIn : public ComObject
{
  public:
    using ComObject::ComObject;
    T object;
};

template <typename T> T* ComObject::as()
{
    auto* standIn = dynamic_cast<ComStandIn<T>*>(this);
    return standIn ? &standIn->object : nullptr;
}
