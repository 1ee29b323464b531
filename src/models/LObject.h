#pragma once
#include <string>

// Root of the L3DS reader's named records (materials, meshes, lights).
class LObject
{
public:
    LObject() = default;
    virtual ~LObject() = default;

    virtual const std::string& getName() const { return m_name; }
    virtual void setName(const std::string& name) { m_name = name; }
    bool nameEquals(const std::string& name) const { return m_name == name; }

protected:
    std::string m_name;
};
