/*
 * Defines the virtual destructor that lets renderers be deleted through CRenderSystem.
 */
#include "RenderSystem/RenderSystem.h"

CRenderSystem::~CRenderSystem() = default;
