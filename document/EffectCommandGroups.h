// The row builders of the effect command tables, and the families of shared
// effect commands, each appending its rows to the shared table
// (EffectCommands.cpp builds the table from them in this order).
#pragma once

#include "EffectRunner.h"

#include <vector>

// ---- Row builders -------------------------------------------------------------------
// Every row of a table starts from one of these; a row that departs from the
// template sets the fields it departs in (EffectCommand) on the result. A
// family whose rows share a departure wraps a builder in a local helper.

// The template with no settings dialog: the method, one step.
EffectCommand templateEffectRow(int id, const char* name, EffectMethod run);
// The template with the settings dialog before the step.
EffectCommand dialogRow(int id, const char* name, EffectDialogSpec dialog, EffectMethod run);
// Changes planes, shows displayMode and redraws the picture: no cursor, no
// progress, no step. With applies, a picture that fails it is left alone.
EffectCommand planesRow(int id, EffectMethod run, int displayMode, ImageTest applies = nullptr);
// The handler does everything.
EffectCommand specialRow(int id, const char* name, SpecialHandler handler);

// ---- Families -----------------------------------------------------------------------

// The colour the colour-dialog commands keep under key in the profile's
// section "color" (white when none is stored): the colour dialog opens on it.
int storedDialogColour(const char* key);

// Colour and tone, colour-dialog, hue, noise and neighbourhood commands.
void appendColourCommands(std::vector<EffectCommand>& rows);
// Kernel filters, outline extraction, resize and reduced-image, outline
// drawing, ink and sketch commands, and the disc blurs.
void appendKernelCommands(std::vector<EffectCommand>& rows);
// The spray-dialog commands, the spray move and the base edges.
void appendSprayCommands(std::vector<EffectCommand>& rows);
// Pile and roll, colour-filter-dialog and printed-matter commands.
void appendFilterCommands(std::vector<EffectCommand>& rows);
// The cell mosaics: chocolate bar, beads, circles, cylinders, crystals,
// weave, glass and square pyramids.
void appendMosaicCommands(std::vector<EffectCommand>& rows);
// Light-source, metal, liquid, painting and washi commands.
void appendArtCommands(std::vector<EffectCommand>& rows);
// Pattern, blinds and button, random-polygon and polygon-mosaic, and
// light-diffusion commands.
void appendPatternCommands(std::vector<EffectCommand>& rows);
