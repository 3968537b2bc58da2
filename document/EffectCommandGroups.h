// The families of shared effect commands, each appending its rows to the
// shared table (EffectCommands.cpp builds the table from them in this order).
#pragma once

#include "EffectRunner.h"

#include <vector>

// A row of the template: a picture needed, the method, one step.
EffectCommand templateEffectRow(int id, const char* name, EffectMethod run);

// The colour the colour-dialog commands keep under key in the profile's
// section "color" (white when none is stored): the colour dialog opens on it.
int storedDialogColour(const char* key);

// Colour and tone, colour-dialog, hue, noise and neighbourhood commands.
void appendColourCommands(std::vector<EffectCommand>& rows);
// Kernel filters, resize and reduced-image, sketch and ink commands.
void appendKernelCommands(std::vector<EffectCommand>& rows);
// The spray-dialog commands.
void appendSprayCommands(std::vector<EffectCommand>& rows);
// Pile and roll, colour-filter-dialog and printed-matter commands.
void appendFilterCommands(std::vector<EffectCommand>& rows);
// Pattern, blinds, button, random-polygon, mosaic, cell and light-diffusion
// commands.
void appendMosaicCommands(std::vector<EffectCommand>& rows);
// Light-source, metal, liquid, painting and washi commands.
void appendArtCommands(std::vector<EffectCommand>& rows);
// Pattern, blinds and button, random-polygon and polygon-mosaic, and
// light-diffusion commands.
void appendPatternCommands(std::vector<EffectCommand>& rows);
