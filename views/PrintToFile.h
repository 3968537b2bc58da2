// Printing into a PDF file, as every other file the user names is written:
// through platform::writeFileReplacing, never by the printer opening the file
// itself. Qt's printer and its print dialog open the named file directly,
// following any link in its path, so that another user's link planted in a
// shared folder would lead the page into the user's files, and a replaced
// file would be cut short by a failed print.
#pragma once

#include <QString>

#include <functional>

class QPrintDialog;
class QPrintPreviewDialog;
class QPrinter;
class QWidget;

namespace print_to_file {

// True when the printer is set to write a PDF file rather than to print
// (and is not drawing a preview).
bool printsToFile(const QPrinter& printer);

// Draws the pages through paint into a PDF in memory, with every setting of
// printer (page, resolution, colour mode), then writes it to the printer's
// output file through the replacing writer. A failure says
// "ファイルを保存できませんでした。" and leaves the named file as it was; a
// success remembers the file's folder for the next file dialog.
bool printIntoFile(QPrinter& printer, const std::function<void(QPrinter&)>& paint);

// The PDF a print proposes: the document's name in the folder of the user's
// last choice (fileDialogFolder()), never the programs' own folder.
QString proposedFile();

// Before a PDF is written to path: false, after saying why, for a folder or a
// file that cannot be written; true for a new file, and for an existing one
// only after the user agreed to replace it. Opens nothing.
bool confirmFile(QWidget* parent, const QString& path);

// Sets up Qt's print dialog for the programs: its file output proposes
// proposedFile(), and its own check of that file, which opens the file
// (creating it through a link) to see that it can be written, gives way to
// confirmFile(). The dialog's other checks still run.
void guardPrintDialog(QPrintDialog& dialog);

// The preview's print button opens print instead of Qt's own print dialog.
void replacePreviewPrint(QPrintPreviewDialog& preview, const std::function<void()>& print);

} // namespace print_to_file
