/*
 * A colour value of four floats with clamping, scaling and exact comparison, followed by constant
 * colours. Construction and scaling do not limit the channels; only clampTo01 does.
 */
#pragma once

// RGBA colour, channels nominally in [0, 1].
class COLOR
{
public:
    float r;
    float g;
    float b;
    float a;

    constexpr COLOR(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}

    // Clamps every channel, alpha included, into [0, 1].
    void clampTo01()
    {
        r = clamp01(r);
        g = clamp01(g);
        b = clamp01(b);
        a = clamp01(a);
    }

    // Alpha is scaled too: 0.5 times colorRed is (0.5, 0, 0, 0.5).
    COLOR operator*(float s) const { return COLOR(s * r, s * g, s * b, s * a); }

    bool operator==(const COLOR& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }

private:
    static float clamp01(float v)
    {
        // A NaN fails both tests and is returned unchanged.
        if (v > 1.0f)
            return 1.0f;
        if (v < 0.0f)
            return 0.0f;
        return v;
    }
};

inline COLOR operator*(float s, const COLOR& c)
{
    return c * s;
}

// Named colours; every source file that includes this header has its own copies.
static const COLOR colorWhite(1.0f, 1.0f, 1.0f, 1.0f);
// Alpha is 0 here, unlike the other named colours, so this does not equal COLOR(0, 0, 0, 1).
static const COLOR colorBlack(0.0f, 0.0f, 0.0f, 0.0f);
static const COLOR colorRed(1.0f, 0.0f, 0.0f, 1.0f);
static const COLOR colorGreen(0.0f, 1.0f, 0.0f, 1.0f);
static const COLOR colorBlue(0.0f, 0.0f, 1.0f, 1.0f);
static const COLOR colorCyan(0.0f, 1.0f, 1.0f, 1.0f);
static const COLOR colorMagenta(1.0f, 0.0f, 1.0f, 1.0f);
static const COLOR colorYellow(1.0f, 1.0f, 0.0f, 1.0f);
