/*
 * Configures the cTextureTargetFBO base for one linearly filtered red byte channel.
 */
#include "RenderSystem/SSAOFBO.h"

cSSAOFBO::cSSAOFBO(int w, int h)
    : cTextureTargetFBO(w, h, {1, {GL_RED, GL_RED, GL_UNSIGNED_BYTE, GL_LINEAR, false}, OnResize::RebuildAll,
                               ".\\RenderSystem\\SSAOFBO", 45})
{
}
