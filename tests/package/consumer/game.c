/*
 * Compiles only if textures.h defines both macros as constant expressions.
 */
#include "textures.h"

const unsigned short game_texture_pages[] = {GAME_FOUR_TIM_TPAGE, GAME_EIGHT_TIM_TPAGE};
