// The file dialog that shows the size of the edited picture and the size and
// colour depth of the selected BMP file below the standard controls (static
// texts with the object names "1056", "1055" and "1057").
#pragma once

#include <QFileDialog>

#include <optional>
#include <string>

class QLabel;

// "現在編集中の画像サイズは    Width = <w> pixels , Length = <h> pixels"
std::string editedSizeText(int width, int height);
// The texts of 1055 and 1057 for the file at path: nothing when it cannot be
// opened or its two headers cannot be read; depth nothing for a bit count
// outside 1, 4, 8, 16, 24, 32 (the text stays as it was).
struct SelectedFileTexts {
    std::string size;
    std::optional<std::string> depth;
};
std::optional<SelectedFileTexts> selectedFileTexts(const std::string& path);

// "desc|pattern|...||" filters as Qt name filters.
QStringList nameFiltersFrom(const QString& filter);

// The extension a name filter gives a typed name without one: "jpg" for
// "Jpegファイル(*.jpg)", empty where its first pattern names no single
// extension ("*.*", "*").
QString extensionOfNameFilter(const QString& nameFilter);

// Where the programs' file dialogs open: the folder of the last file (or
// folder) chosen in one of them while this program runs, else the user's
// pictures folder, else the home folder; never the programs' own folder,
// which is their current folder.
QString fileDialogFolder();
// Notes a chosen path for the next dialog: a folder as itself, a file by the
// folder it lies in. An empty path forgets the last choice.
void rememberFileDialogChoice(const QString& path);

// Sets up any of the programs' file dialogs the one way: Qt's own dialog on
// every desktop (a desktop's native dialog would have its own language and
// its own name checks), opening in fileDialogFolder(), "desc|pattern|...||"
// filters, the default extension (with or without its dot), an initial name
// and the overwrite question. A name typed without an extension takes the
// extension of the type chosen in the dialog (the default extension until
// the user picks another type), and the overwrite question asks about that
// name. It opens large enough to show its size and date columns, and an
// accepted choice is remembered.
void prepareFileDialog(QFileDialog& dialog, bool open, const QString& defaultExtension, const QString& fileName,
                       const QString& filter, bool overwritePrompt = true);
// The longest file name, in bytes, the file system of folder takes (255 when
// it cannot tell).
long longestFileName(const QString& folder);
// "ファイル名が長すぎます。…": said when a name to save is longer than
// longestBytes allows; the limit given in half-width and full-width letters.
QString nameTooLongText(long longestBytes);

// Qt's own file dialog with the programs' check on the name to save: a name
// longer than its folder's file system takes is said so (Qt's dialog would
// stay open without a word) and the dialog stays open, the name in it, for a
// shorter one.
class CheckedFileDialog : public QFileDialog {
    Q_OBJECT
public:
    using QFileDialog::QFileDialog;
    void accept() override;
};

// Runs a prepared dialog: the chosen path, or nothing when it was cancelled.
std::optional<std::string> runPreparedFileDialog(QFileDialog& dialog);
// Both steps for a plain dialog parented to parent.
std::optional<std::string> askFilePath(QWidget* parent, bool open, const QString& defaultExtension,
                                       const QString& fileName, const QString& filter, bool overwritePrompt = true);
// The folder chooser, as the file dialogs open (Qt's own, in
// fileDialogFolder(), remembered): the chosen folder, empty when cancelled.
QString chooseFolder(QWidget* parent, const QString& title);

class CCustomFileDialog : public CheckedFileDialog {
    Q_OBJECT
public:
    // editedWidth / editedHeight: the document's current picture.
    CCustomFileDialog(bool open, const QString& defaultExtension, const QString& fileName, const QString& filter,
                      int editedWidth, int editedHeight, QWidget* parent = nullptr);

    // The selected path changed.
    void OnFileNameChange(const QString& path);

private:
    QLabel* edited_;
    QLabel* selectedSize_;
    QLabel* selectedDepth_;
};
