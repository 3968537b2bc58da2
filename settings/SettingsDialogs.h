// The shared effect settings dialogs as the effect commands reach them: each
// is registered under its class name and run modally in the command's mode.
#pragma once

#include "DialogRecord.h"
#include "EffectCommandsFrame.h"

#include <QDialog>

#include <vector>

// Registers every shared settings dialog; each program calls it at start-up
// (a program may then replace a dialog with its own variant).
void registerSettingsDialogs();
// The families, each in its own file.
void registerToneDialogs();    // tone
void registerArtDialogs();     // painting, liquid, metal
void registerSprayDialogs();   // spray
void registerColourFilterDialogs();  // two-colour filter, gradations, fade-outs
void registerMosaicDialogs();  // tile mosaic
void registerKernelDialogs();  // blur, custom filter, shake, outline, brightness extremes
void registerPatternDialogs(); // patterns, blinds, button, square pyramid, circle mosaic
void registerLightDialogs();   // light diffusion, light source, beads, pile, roll
void registerTextureDialogs(); // weave, cylinder, washi, random polygons, polygon mosaics, photo filters
void registerSketchDialogs();  // sketch and ink, resize, smooth shrink, glass, crystal

// Makes Dialog, sets the mode, runs it; after OK hands the result members
// back in the order results gives them.
template <class Dialog, class Results>
void registerPreviewDialog(const char* className, Results results)
{
    registerSettingsDialog(className, [results](DialogValues& values) {
        Dialog dialog;
        dialog.m_nMode = values.mode;
        if (dialog.exec() != QDialog::Accepted)
            return false;
        values.values = results(dialog);
        return true;
    });
}

// As registerPreviewDialog for a dialog that hands back its typed record
// (values(); see DialogRecord.h).
template <class Dialog>
void registerRecordDialog(const char* className)
{
    registerPreviewDialog<Dialog>(className, [](const Dialog& d) { return recordValues(d.values()); });
}
