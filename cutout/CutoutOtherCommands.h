// Scalmark's builds of shared commands that no menu of Scalmark carries but
// that its command table still holds: save as (ID_FILE_SAVE_IMAGE_AS), open
// work image (ID_FILE_OPEN_WORK_IMAGE) and the resize effect (ID_IMAGE_RESIZE)
// in its nearest-neighbour form.
#pragma once

class CDextrelDoc;
class CFwImage;
class CPaneView;

namespace platform {
class CommandTable;
}

// Puts Scalmark's handlers over the shared ones; runs after the shared frame
// has registered its commands.
void registerCutoutOtherCommands(platform::CommandTable& table);

// ID_FILE_SAVE_IMAGE_AS: the shared save as, except that once a name is chosen
// the progress bar shows "保存　：　”<path>”" with the range 0 .. the picture's
// height (it is not stepped) before the display is written.
void OnSaveImageAsWithProgress(CDextrelDoc& doc);
// ID_FILE_OPEN_WORK_IMAGE: the shared open work image, then the remainder pane
// (which shows that image) refits its zoom and scroll sizes and repaints, also
// after a failed open has left no work image.
void OnOpenWorkImageAndRefit(CDextrelDoc& doc);
// The shared nearest-neighbour resize as a long operation: one row step per
// new row (progress, events, frame disabled, wait cursor, bar shown when
// hidden). The same pixels as CFwImage::ResizeNearest; the same refusals.
void ResizeNearestWithRowSteps(CFwImage& image, int newWidth, int newHeight);
// A pane after its picture changed: zoom, scroll sizes and a whole repaint
// (nothing for null).
void refitPane(CPaneView* pane);
