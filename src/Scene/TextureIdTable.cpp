/*
 * Backs copied handles with one shared block of names, so a write through one handle shows in them
 * all.
 */
#include "Scene/TextureIdTable.h"

#include <cassert>

CTextureIdTable::Names::Names(int count) : size(count > 0 ? count : 0)
{
    // 20 names stay in the array; 21 fill the vector, and data() then switches to it.
    if (size > inPlace)
        more.assign(static_cast<size_t>(size), 0u);
}

CTextureIdTable::CTextureIdTable(int capacity) : m_ids(std::make_shared<Names>(capacity))
{
}

GLuint& CTextureIdTable::operator[](int i)
{
    assert(m_ids && i >= 0 && i < size());
    return m_ids->data()[i];
}

GLuint CTextureIdTable::operator[](int i) const
{
    assert(m_ids && i >= 0 && i < size());
    return m_ids->data()[i];
}

GLuint CTextureIdTable::at(int i) const
{
    if (!m_ids || i < 0 || i >= size())
        return 0;
    return m_ids->data()[i];
}
