// Velloq's own builds of shared settings dialogs, registered over the shared
// ones under the same class names.
#pragma once

void registerVelloqSettingsDialogs();
// The families, each in its own file.
void registerVelloqToneDialogs();
void registerVelloqArtDialogs();
void registerVelloqSprayDialogs();
void registerVelloqTileDialogs();  // the chocolate bar
void registerVelloqKernelDialogs();  // blur, unsharp mask and flow, colour adjustment
void registerVelloqSmoothShrinkDialog();  // without the ignore colour
