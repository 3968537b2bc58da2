// Velloq's photo, colour and light edits and its swimming gyotaku: the commands
// ID_PHOTO_SATURATION_EMPHASIS to ID_PHOTO_SWIMMING_GYOTAKU_DOWN (but for
// ID_PHOTO_ABOUT and the two numbers of that range that Velloq leaves unused).
//
// Each command: the background becomes a copy of the display, the work plane
// is zeroed and the save plane takes the display; CPhotoEditDialog runs in
// the command's mode and previews into the display. Cancel puts the saved
// display back, drops the background copy and changes nothing else. OK runs
// the mode's kernels and blend on the whole picture as one edit step of
// Velloq's step template (progress range 5 x the height: only the step-file
// writer steps it), named after the command, and ends by switching to actual
// size. An OK refused for the memory left puts the display back as Cancel
// does.
//
// A mode's kernel steps are written once (a recipe) and run either on the
// whole picture (the command) or on the preview rectangle through the
// kernels' preview twins (the dialog).
#pragma once

#include <vector>

class CDextrelDoc;
class CFwImage;
struct DialogValues;
struct EffectCommand;

// What the dialog hands a recipe.
struct PhotoEditValues {
    int strength = 0;   // top slider
    int effect = 0;     // middle slider
    int precision = 0;  // bottom slider
    int red = 0;        // red slider (the acceleration of the swimming modes)
    int green = 0;
    int blue = 0;
    int lightRed = 0, lightGreen = 0, lightBlue = 0;  // the light colour
    int keyRed = 0, keyGreen = 0, keyBlue = 0;        // the attention colour
    double meanLuma = 0.0, meanChroma = 0.0;          // mode 34's preview
};

// The dialog's results (CPhotoEditDialog::results order) as values.
PhotoEditValues photoEditValuesFrom(const DialogValues& values);

// Where a recipe works: the whole picture, or the rectangle whose lower-left
// pixel is column x of stored row y (the preview, inside the picture).
struct PhotoEditArea {
    bool whole = true;
    int x = 0, y = 0, width = 0, height = 0;
};

using PhotoEditRecipe = void (*)(CFwImage& image, const PhotoEditValues& values, const PhotoEditArea& area);

// The kernel steps and blend of a dialog mode; null for the modes that no
// command opens (the dialog then previews nothing).
PhotoEditRecipe photoEditRecipe(int mode);

// One photo-edit command: id, dialog mode, and its operation name and
// history row.
struct PhotoEditCommand {
    int id;
    int mode;
    const char* name;
};
const std::vector<PhotoEditCommand>& photoEditCommands();

// The command template above. Nothing without a picture or while another
// command runs.
void runPhotoEditCommand(CDextrelDoc& doc, const PhotoEditCommand& command);

// ID_PHOTO_ABOUT: the message about the photo edits, whatever the document's
// state.
void OnAboutPhotoEdit();
extern const char* const kAboutPhotoEditText;

// The 37 commands and ID_PHOTO_ABOUT as rows of Velloq's effect table (each a
// special handler of its own).
void appendPhotoEditRows(std::vector<EffectCommand>& rows);
