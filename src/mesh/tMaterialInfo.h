#pragma once

#include <cstring>

// One material of a mesh model as the 3DS reader found it.
// Plain data, zero-initialised; copying is member-wise.
struct tMaterialInfo {
    static constexpr int NameSize = 255;

    char name[NameSize] = {};
    // Texture picture name as the file gives it; the texture loader replaces it by the full path.
    char textureFile[NameSize] = {};
    float shininess = 0.0f;     // percentage, 0-255 as read
    float transparency = 0.0f;  // percentage, 0-255 as read
    unsigned char ambient[3] = {0, 0, 0};
    unsigned char diffuse[3] = {0, 0, 0};
    unsigned char specular[3] = {0, 0, 0};
    // Entry of the loader's texture table that belongs to this material.
    int textureSlot = 0;
    // Texture tiling and offset; always 0, nothing reads them.
    float reserved[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    // Store text, cut to NameSize - 1 characters and always terminated. A null text stores "".
    void setName(const char* text) { copyText(name, text); }
    void setTextureFile(const char* text) { copyText(textureFile, text); }

private:
    static void copyText(char (&dst)[NameSize], const char* text)
    {
        const std::size_t n = text ? ::strnlen(text, NameSize - 1) : 0;
        if (n > 0)
            std::memcpy(dst, text, n);
        std::memset(dst + n, 0, NameSize - n);
    }
};
