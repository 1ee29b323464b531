#pragma once
#include <GL/glew.h>

#include <array>
#include <memory>
#include <vector>

// A table of GL texture names shared by everyone who draws with it: a scene object,
// the geometry copies made from it and the 3DS reader that created the textures.
//
// Copying a table gives a second handle to the same storage (the names are not
// duplicated); the storage goes with its last handle. The table never deletes GL
// names itself: the last scene object that holds it does (see CObject).
class CTextureIdTable
{
public:
    // No table.
    CTextureIdTable() = default;
    // A table of `capacity` names, all 0.
    explicit CTextureIdTable(int capacity);

    bool isNull() const { return !m_ids; }
    explicit operator bool() const { return m_ids != nullptr; }

    // Number of entries (0 for no table).
    int size() const { return m_ids ? m_ids->size : 0; }
    // First entry, or null for no table.
    GLuint* data() { return m_ids ? m_ids->data() : nullptr; }
    const GLuint* data() const { return m_ids ? m_ids->data() : nullptr; }

    // Entry i; i must lie in 0..size()-1.
    GLuint& operator[](int i);
    GLuint operator[](int i) const;
    // Entry i, or 0 when there is no such entry.
    GLuint at(int i) const;

    // Number of handles that share the storage (0 for no table).
    long shareCount() const { return m_ids ? m_ids.use_count() : 0; }
    // Drops this handle's share.
    void reset() { m_ids.reset(); }

    // Handles are equal when they share one storage.
    friend bool operator==(const CTextureIdTable& a, const CTextureIdTable& b)
    {
        return a.m_ids == b.m_ids;
    }
    friend bool operator!=(const CTextureIdTable& a, const CTextureIdTable& b) { return !(a == b); }

private:
    // The names, in place up to the 20 every room, floor, ceiling and wall takes, so that
    // such a table is a single allocation with its count (scene objects make one each).
    struct Names {
        static constexpr int inPlace = 20;
        explicit Names(int count);
        GLuint* data() { return more.empty() ? first.data() : more.data(); }
        const GLuint* data() const { return more.empty() ? first.data() : more.data(); }

        int size;
        std::array<GLuint, inPlace> first{};
        std::vector<GLuint> more;
    };
    std::shared_ptr<Names> m_ids;
};
