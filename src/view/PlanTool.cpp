/*
 * Defines the virtual destructor, so deleting through a CPlanTool pointer destroys the derived
 * tool.
 */
#include "view/PlanTool.h"

CPlanTool::~CPlanTool() = default;
