#include "Scene/TextureIdTable.h"

#include <cassert>

CTextureIdTable::CTextureIdTable(int capacity)
    : m_ids(std::make_shared<std::vector<GLuint>>(capacity > 0 ? static_cast<size_t>(capacity) : 0u, 0u))
{
}

GLuint& CTextureIdTable::operator[](int i)
{
    assert(m_ids && i >= 0 && i < size());
    return (*m_ids)[static_cast<size_t>(i)];
}

GLuint CTextureIdTable::operator[](int i) const
{
    assert(m_ids && i >= 0 && i < size());
    return (*m_ids)[static_cast<size_t>(i)];
}

GLuint CTextureIdTable::at(int i) const
{
    if (!m_ids || i < 0 || i >= size())
        return 0;
    return (*m_ids)[static_cast<size_t>(i)];
}
